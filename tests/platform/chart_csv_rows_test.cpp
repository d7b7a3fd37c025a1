// A chart's saved data reads like a recording: its group's columns, its times and its values.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "callback_recorder.h"
#include "chart/chart_export.h"
#include "chart/strip_chart.h"
#include "chart_csv_rows.h"
#include "csv_file.h"
#include "temp_folder.h"

using std::chrono::system_clock;
using tovanek::chart::ChartData;
using tovanek::ui::ChartCsvRows;
using namespace std::chrono_literals;

namespace {

// The chart holds float32, so its points are given here as floats, as it hands them over.
ChartData TwoChannels(const std::string &group, const std::string &device) {
    ChartData data;
    data.group = group;
    data.names = {device + "/ai0", device + "/ai1"};
    // The time column follows from this: row n must read n * 0.01, so the last of the 150 rows
    // reads 1.49.
    data.secondsPerPoint = 0.01;
    data.traces.resize(2);
    for (int scan = 0; scan < 150; ++scan) {
        // Multiples of 0.125 up to 18.625 are exact in float32, so this column can be compared for
        // equality after its trip through the file.
        data.traces[0].push_back(static_cast<float>(scan * 0.125));
        // Most of these values, such as -1/3, have no exact float32 form. The narrowing moves them
        // by up to about 6e-8 of their size, which the check on this column has to allow for.
        data.traces[1].push_back(static_cast<float>(-1.0 / (scan + 1)));
    }
    return data;
}

TEST(ChartCsvLayout, EachGroupFillsItsOwnColumnsWithTheChartsTimesAndValues) {
    const struct {
        const char *group;
        const char *device;
    } cases[] = {{"A", "Sim1"}, {"B", "Sim2"}};
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.group);
        const std::string path = folder / (std::string(c.group) + ".csv");
        QString error;
        ASSERT_TRUE(tovanek::chart::WriteChartData(TwoChannels(c.group, c.device), ChartCsvRows(),
                                                   QString::fromStdString(path), error))
            << error.toStdString();
        const CsvFile file = ReadCsvFile(path);
        // For group A on Sim1 the first channel's column reads "A Sim1/ai0 [V]", so a file that
        // took the other group's name or device fails on its header.
        const std::string column = std::string(c.group) + " " + c.device;
        EXPECT_EQ(file.header, (std::vector<std::string>{"time [s]", column + "/ai0 [V]", column + "/ai1 [V]"}));
        // Checked before the loop, which would pass without comparing anything if no rows had been
        // read.
        ASSERT_EQ(file.rows.size(), 150u);
        for (size_t row = 0; row < file.rows.size(); ++row) {
            const int scan = static_cast<int>(row);
            EXPECT_NEAR(ParseDouble(file.rows[row][0]), scan * 0.01, 1e-9);
            EXPECT_EQ(ParseDouble(file.rows[row][1]), scan * 0.125);
            // The tolerance shrinks with the value, staying at 1e-7 of it: 1e-7 for row 0, but
            // 1e-9 for row 99, whose value is -0.01. A fixed one would let the small values lose
            // digits unnoticed.
            EXPECT_NEAR(ParseDouble(file.rows[row][2]), -1.0 / (scan + 1), 1e-7 / (scan + 1));
        }
        EXPECT_TRUE(file.partialLine.empty());
    }
}

class ChartCsvSaving : public tovanek::test::UiTest {};

// Rows are timed from the chart's first point, so "started" must be that point's time, not the saving's.
TEST_F(ChartCsvSaving, SavedDataIsDatedFromTheChartsFirstPoint) {
    tovanek::chart::StripChart chart;
    chart.setTraceCount(1);
    chart.setXGain(0.01);
    const double value = 1.5;
    const system_clock::time_point before = system_clock::now();
    chart.Append(&value, 1, 0, 0);
    const system_clock::time_point after = system_clock::now();
    // The pause puts the second point and the saving well after `after`, so a start time taken
    // from either of them breaks the upper bound below.
    std::this_thread::sleep_for(50ms);
    chart.Append(&value, 1, 0, 0);

    TempFolder folder;
    QString error;
    ASSERT_TRUE(tovanek::chart::WriteChartData(tovanek::chart::TakeChartData(chart.Viewport()), ChartCsvRows(),
                                               QString::fromStdString(folder / "chart.csv"), error))
        << error.toStdString();
    const system_clock::time_point started = StartedTime(ReadCsvFile(folder / "chart.csv"));
    // "started" has whole milliseconds.
    EXPECT_GE(started, std::chrono::floor<std::chrono::milliseconds>(before));
    // No allowance is needed on this side, since cutting a time to whole milliseconds only makes
    // it earlier.
    EXPECT_LE(started, after);
}

}  // namespace
