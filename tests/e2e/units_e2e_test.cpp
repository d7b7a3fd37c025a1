// Engineering units end to end: the driver's volts through the real program into a chart in °C, its
// axis, readouts and cursors, the recording with volts recoverable from its metadata, and saved data.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>

#include "chart/chart_export.h"
#include "chart/chart_viewport.h"
#include "chart/strip_chart.h"
#include "chart_csv_rows.h"
#include "csv_file.h"
#include "program_session.h"
#include "units/units_store.h"
#include "window_recording.h"

using tovanek::chart::StripChart;
using tovanek::ui::FindControlAs;

namespace {

// Sim1/ai0 is read a thousand units up, Sim1/ai1 upside down and a hundred times larger: values that
// no channel of ±10 V gives in volts.
tovanek::ui::UnitsStore CelsiusOnGroupA() {
    tovanek::ui::UnitsStore store;
    store.SetGroupUnit("A", "°C");
    store.SetChannel("Sim1/ai0", {"Oven top", "°C", 1, 1000});
    store.SetChannel("Sim1/ai1", {"", "", -100, 0});
    return store;
}

class UnitsEndToEnd : public WindowRecording {
protected:
    void SetUp() override {
        WindowRecording::SetUp();
        ASSERT_TRUE(configHome.isValid());
        setenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit().constData(), 1);
        ASSERT_TRUE(tovanek::ui::SaveChannelUnits(CelsiusOnGroupA()));
        tovanek::ui::ChannelUnits() = tovanek::ui::LoadChannelUnits();
    }

    QTemporaryDir configHome;
};

struct SeenOnChart {
    std::vector<std::vector<double>> received;  // chart A's traces, gaps left out
    std::pair<double, double> range;
    QStringList names;
    QStringList yLabels;
    QStringList measured;
    QString description;
    tovanek::chart::ChartData saved;
};

SeenOnChart Look(ProgramSession &program, StripChart &chart) {
    SeenOnChart seen;
    for (int trace = 0; trace < 2; ++trace) {
        seen.received.emplace_back();
        for (double value : program.History(PANEL_CHART_A, trace))
            if (!std::isnan(value)) seen.received.back().push_back(value);
    }
    seen.range = chart.ShownRange();
    seen.names = chart.LegendNames();
    for (const auto &label : chart.Viewport().Axes().yLabels) seen.yLabels << label.text;
    // On points that hold values: a tick missed under load leaves a gap.
    const std::vector<double> first = program.History(PANEL_CHART_A, 0);
    std::vector<int64_t> held;
    for (size_t index = 0; index < first.size(); ++index)
        if (!std::isnan(first[index])) held.push_back(static_cast<int64_t>(index));
    chart.Viewport().Cursors().Place(tovanek::chart::ChartCursors::Measure::A, held.front());
    chart.Viewport().Cursors().Place(tovanek::chart::ChartCursors::Measure::B, held.back());
    seen.measured = chart.Viewport().Cursors().MeasureLines(chart.Viewport().Contents());
    seen.description = chart.accessibleDescription();
    seen.saved = tovanek::chart::TakeChartData(chart.Viewport());
    return seen;
}

TEST_F(UnitsEndToEnd, TheDriversVoltsReachChartRecordingAndSavedDataInTheUnit) {
    SeenOnChart seen;
    QString unitsButton;
    int exit = ProgramSession::Run([&](ProgramSession &program) {
        RecordInto(folder.Path());
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.Press(PANEL_RECORD);
        program.Press(PANEL_START);
        auto *chart = FindControlAs<StripChart>(acquisitionState.panelHandle, PANEL_CHART_A);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 30; }));
        program.Press(PANEL_STOP);
        ASSERT_TRUE(program.WaitFor([&] { return chart->accessibleDescription().contains("°C"); }));
        seen = Look(program, *chart);
        if (auto *button = chart->window()->findChild<QPushButton *>("channelUnitsButtonA"))
            unitsButton = button->accessibleName();
        program.WaitFor([&] { return StatusText().find("ended") != std::string::npos; }, 1000);
        program.Close();
    });
    ASSERT_EQ(exit, 0);
    EXPECT_EQ(unitsButton, "Group A channel units");

    // The chart: values in °C, the axis over both channels' images of -10 to 10 V, every text in °C.
    EXPECT_EQ(seen.names, (QStringList{"Oven top", "Sim1/ai1"}));
    EXPECT_EQ(seen.range, std::make_pair(-1000.0, 1010.0));
    for (const QString &label : seen.yLabels) EXPECT_TRUE(label.endsWith(" °C")) << label.toStdString();
    for (double value : seen.received[0]) ASSERT_TRUE(value >= 990 && value <= 1010) << value;
    ASSERT_EQ(seen.measured.size(), 4);
    EXPECT_TRUE(seen.measured[2].startsWith("Oven top: Δv = ") && seen.measured[2].endsWith(" °C"))
        << seen.measured[2].toStdString();
    EXPECT_TRUE(seen.description.contains("y axis from -1000 °C to 1010 °C")) << seen.description.toStdString();

    // The recording: the chart's values, in °C, with the scalings that take them back to the driver's volts.
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 1u);
    const CsvFile file = ReadCsvFile(files[0]);
    EXPECT_EQ(file.header, (std::vector<std::string>{"time [s]", "A Sim1/ai0 [°C]", "A Sim1/ai1 [°C]", "B Sim2/ai0 [V]",
                                                     "B Sim2/ai1 [V]", "B Sim2/ai2 [V]"}));
    EXPECT_NE(std::find(file.metadata.begin(), file.metadata.end(),
                        "# group A scaling: value = scale * V + offset, in °C; Sim1/ai0 scale 1 offset 1000; Sim1/ai1 "
                        "scale -100 offset 0"),
              file.metadata.end());
    EXPECT_NE(std::find(file.metadata.begin(), file.metadata.end(),
                        "# group A: channels Sim1/ai0, Sim1/ai1; range -10 V to 10 V; interval 10 ms"),
              file.metadata.end());
    ASSERT_EQ(file.rows.size(), seen.received[0].size());
    for (size_t row = 0; row < file.rows.size(); ++row) {
        const double oven = ParseDouble(file.rows[row][1]), second = ParseDouble(file.rows[row][2]);
        EXPECT_NEAR(oven, seen.received[0][row], 1e-4) << row;
        EXPECT_NEAR(second, seen.received[1][row], 1e-4) << row;
        EXPECT_LE(std::fabs(oven - 1000), 10.0) << "volts taken back lie in the device's range";
        EXPECT_LE(std::fabs(second / -100), 10.0);
    }

    // Saved data from the chart's menu reads the same way.
    const std::string head = tovanek::ui::ChartCsvRows().Head(seen.saved);
    EXPECT_NE(head.find("A Oven top [°C],A Sim1/ai1 [°C]"), std::string::npos) << head;
    EXPECT_NE(head.find("# group A scaling: value = scale * V + offset, in °C; Oven top scale 1 offset 1000"),
              std::string::npos)
        << head;
    EXPECT_NE(head.find("range -10 V to 10 V"), std::string::npos) << head;
}

}  // namespace
