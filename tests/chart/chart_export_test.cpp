// Chart export: the held history as a recording's CSV, the image at the chart's size, the menu from the
// keyboard; and the label and toggle calls of the recording controls.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QXmlStreamReader>
#include <cmath>
#include <thread>

#include "callback_recorder.h"
#include "chart/chart_export.h"
#include "chart/chart_svg.h"
#include "chart/pause_button.h"
#include "chart/strip_chart.h"
#include "csv_file.h"
#include "panel/panel_registry.h"
#include "temp_folder.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::FindControlAs;
using tovanek::ui::StripChart;

namespace {

constexpr int kExportedChart = 15, kExportButton = 13, kExportLabel = 30;

class ChartExport : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = LoadGood();
        chart = FindControlAs<StripChart>(panel, kExportedChart);
        ASSERT_NE(chart, nullptr);
        ASSERT_FALSE(folder.Path().empty());
    }

    int panel = 0;
    StripChart *chart = nullptr;
    TempFolder folder;
};

// The chart holds its points as float32, so only the values a float represents exactly come back whole.
// What is saved is what the chart held when Save data was chosen.
TEST_F(ChartExport, SaveDataWritesTheHeldHistoryInTheRecordingFormat) {
    ASSERT_EQ(UiSetAttribute(panel, kExportedChart, UI_ATTR_NUM_TRACES, 2), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kExportedChart, UI_ATTR_XAXIS_GAIN, 0.01), UI_SUCCESS);
    ASSERT_EQ(UiSetChartTraceNames(panel, kExportedChart, "Sim1/ai0,Sim1/ai1"), UI_SUCCESS);
    std::vector<double> scans;
    for (int scan = 0; scan < 150; ++scan) {
        scans.push_back(scan * 0.125);
        scans.push_back(-1.0 / (scan + 1));
    }
    ASSERT_EQ(UiAppendChartPoints(panel, kExportedChart, scans.data(), 300, 0, 0, UI_VAL_DOUBLE), UI_SUCCESS);

    // The menu copies the points, then writes them on another thread while points keep coming.
    const tovanek::ui::ChartData taken = tovanek::ui::TakeChartData(*chart);
    QString error;
    bool written = false;
    std::thread writer([&] { written = tovanek::ui::WriteChartData(taken, QString::fromStdString(folder / "chart.csv"), error); });
    const std::vector<double> later(200, 9.0);
    ASSERT_EQ(UiAppendChartPoints(panel, kExportedChart, later.data(), 200, 0, 0, UI_VAL_DOUBLE), UI_SUCCESS);
    writer.join();
    ASSERT_TRUE(written) << error.toStdString();
    const CsvFile file = ReadCsvFile(folder / "chart.csv");
    EXPECT_EQ(file.header, (std::vector<std::string>{"time [s]", "A Sim1/ai0 [V]", "A Sim1/ai1 [V]"}));
    ASSERT_EQ(file.rows.size(), 150u);
    for (size_t row = 0; row < file.rows.size(); ++row) {
        const int scan = static_cast<int>(row);
        EXPECT_NEAR(ParseDouble(file.rows[row][0]), scan * 0.01, 1e-9);
        EXPECT_EQ(ParseDouble(file.rows[row][1]), scan * 0.125);
        EXPECT_NEAR(ParseDouble(file.rows[row][2]), -1.0 / (scan + 1), 1e-7 / (scan + 1));
    }
    EXPECT_TRUE(file.partialLine.empty());
}

TEST_F(ChartExport, SaveImageWritesAPngOfTheChartsSize) {
    chart->resize(420, 210);
    QString error;
    ASSERT_TRUE(tovanek::ui::SaveChartImage(*chart, QString::fromStdString(folder / "chart.png"), error))
        << error.toStdString();
    const QImage image(QString::fromStdString(folder / "chart.png"), "PNG");
    EXPECT_EQ(image.size(), chart->size() * chart->devicePixelRatio());
    // The Pause button stays on the screen and out of the picture.
    auto *pause = chart->findChild<tovanek::ui::PauseButton *>();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->isHidden());
    const QImage withButton = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    pause->hide();
    const QImage withoutButton = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    pause->show();
    EXPECT_NE(withButton, withoutButton);
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), withoutButton);
}

// What a drawing holds: the stroke colour of each line and how many points each has.
struct SvgContents {
    QString root;
    std::vector<std::pair<QString, int>> lines;
    QStringList texts;
};

SvgContents ReadSvg(const QByteArray &drawing) {
    SvgContents contents;
    QXmlStreamReader reader(drawing);
    QStringList strokes{""};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("g")) strokes.removeLast();
        if (!reader.isStartElement()) continue;
        if (contents.root.isEmpty()) contents.root = reader.name().toString();
        if (reader.name() == QLatin1String("g")) {
            const QString stroke = reader.attributes().value("stroke").toString();
            strokes << (stroke.isEmpty() ? strokes.last() : stroke);
        } else if (reader.name() == QLatin1String("polyline")) {
            const auto points = reader.attributes().value("points").toString().split(' ', Qt::SkipEmptyParts);
            contents.lines.emplace_back(strokes.last(), static_cast<int>(points.size()));
        } else if (reader.name() == QLatin1String("text")) {
            contents.texts << reader.readElementText();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return contents;
}

// 20,000 points on a plot a few hundred pixels wide: each column keeps only its lowest and highest point.
TEST_F(ChartExport, SvgDrawsVisibleTracesAsLinesInTheirColoursAndNamesThem) {
    chart->resize(420, 210);
    chart->setPointsPerScreen(20000);
    ASSERT_EQ(UiSetAttribute(panel, kExportedChart, UI_ATTR_NUM_TRACES, 3), UI_SUCCESS);
    ASSERT_EQ(UiSetChartTraceNames(panel, kExportedChart, "Sim1/ai0,Sim1/ai1,Sim1/ai2"), UI_SUCCESS);
    std::vector<double> scans;
    for (int scan = 0; scan < 20000; ++scan)
        for (int trace = 0; trace < 3; ++trace) scans.push_back(std::sin(scan * 0.01 + trace));
    ASSERT_EQ(UiAppendChartPoints(panel, kExportedChart, scans.data(), static_cast<int>(scans.size()), 0, 0, UI_VAL_DOUBLE),
              UI_SUCCESS);
    chart->SetTraceVisible(1, false);

    const SvgContents svg = ReadSvg(tovanek::ui::ChartSvg(*chart));
    EXPECT_EQ(svg.root, "svg");
    QStringList strokes;
    for (const auto &[stroke, points] : svg.lines) {
        strokes << stroke;
        EXPECT_LE(points, 2 * chart->width()) << stroke.toStdString();
    }
    EXPECT_TRUE(strokes.contains(chart->TraceColour(0).name()));
    EXPECT_FALSE(strokes.contains(chart->TraceColour(1).name()));
    EXPECT_TRUE(strokes.contains(chart->TraceColour(2).name()));
    EXPECT_TRUE(svg.texts.filter("Sim1/ai2").size() > 0) << svg.texts.join('|').toStdString();
    EXPECT_TRUE(svg.texts.filter(" V").size() > 0) << svg.texts.join('|').toStdString();

    // Paused and zoomed into ten points, the drawing holds those and one either side.
    chart->view().ZoomTo(chart->Live(), 9000, 9009, -1, 1);
    const SvgContents zoomed = ReadSvg(tovanek::ui::ChartSvg(*chart));
    EXPECT_FALSE(zoomed.lines.empty());
    for (const auto &[stroke, points] : zoomed.lines) EXPECT_LE(points, 12) << stroke.toStdString();

    QString error;
    ASSERT_TRUE(tovanek::ui::SaveChartSvg(*chart, QString::fromStdString(folder / "chart.svg"), error)) << error.toStdString();
    EXPECT_FALSE(tovanek::ui::SaveChartSvg(*chart, QString::fromStdString(folder / "missing/chart.svg"), error));
    EXPECT_TRUE(error.contains("missing/chart.svg")) << error.toStdString();
}

TEST_F(ChartExport, AFileThatCannotBeWrittenIsRefusedNamingIt) {
    const QString path = QString::fromStdString(folder / "missing/chart.csv");
    QString error;
    EXPECT_FALSE(tovanek::ui::WriteChartData(tovanek::ui::TakeChartData(*chart), path, error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(tovanek::ui::SaveChartImage(*chart, QString::fromStdString(folder / "missing/chart.png"), error));
}

TEST_F(ChartExport, ShiftF10OnTheChartOpensItsMenu) {
    QStringList seen;
    QTimer::singleShot(50, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions()) seen << action->text();
            menu->close();
        }
    });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    QApplication::sendEvent(chart, &press);
    EXPECT_EQ(seen, (QStringList{"Save &image…", "&Copy image", "Save &data…"}));
}

TEST_F(ChartExport, LabelTextAndToggleStateReachTheirControls) {
    EXPECT_EQ(UiSetCtrlText(panel, kExportLabel, "run.csv \xE2\x80\x94 1.2 MB"), UI_SUCCESS);
    EXPECT_EQ(FindControlAs<QLabel>(panel, kExportLabel)->text(), QString::fromUtf8("run.csv \xE2\x80\x94 1.2 MB"));
    EXPECT_EQ(UiSetCtrlText(panel, kExportedChart, "x"), UI_ERR_BAD_CONTROL);

    int checked = -1;
    EXPECT_EQ(UiGetToggle(panel, kExportButton, &checked), UI_ERR_BAD_CONTROL);
    FindControlAs<QAbstractButton>(panel, kExportButton)->setCheckable(true);
    EXPECT_EQ(UiSetToggle(panel, kExportButton, 1), UI_SUCCESS);
    EXPECT_EQ(UiGetToggle(panel, kExportButton, &checked), UI_SUCCESS);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(UiSetToggle(panel, kExportButton, 2), UI_ERR_BAD_VALUE);
}

}  // namespace
