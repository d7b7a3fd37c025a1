// A chart's saved data reads like a recording: its group's columns, its times and its values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_export.h"
#include "chart_csv_rows.h"
#include "csv_file.h"
#include "temp_folder.h"

using tovanek::chart::ChartData;
using tovanek::ui::ChartCsvRows;

namespace {

// The chart holds float32, so its points are given here as floats, as it hands them over.
ChartData TwoChannels(const std::string &group, const std::string &device) {
    ChartData data;
    data.group = group;
    data.names = {device + "/ai0", device + "/ai1"};
    data.secondsPerPoint = 0.01;
    data.traces.resize(2);
    for (int scan = 0; scan < 150; ++scan) {
        data.traces[0].push_back(static_cast<float>(scan * 0.125));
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
        const std::string column = std::string(c.group) + " " + c.device;
        EXPECT_EQ(file.header, (std::vector<std::string>{"time [s]", column + "/ai0 [V]", column + "/ai1 [V]"}));
        ASSERT_EQ(file.rows.size(), 150u);
        for (size_t row = 0; row < file.rows.size(); ++row) {
            const int scan = static_cast<int>(row);
            EXPECT_NEAR(ParseDouble(file.rows[row][0]), scan * 0.01, 1e-9);
            EXPECT_EQ(ParseDouble(file.rows[row][1]), scan * 0.125);
            EXPECT_NEAR(ParseDouble(file.rows[row][2]), -1.0 / (scan + 1), 1e-7 / (scan + 1));
        }
        EXPECT_TRUE(file.partialLine.empty());
    }
}

}  // namespace
