// The text of a recording: numbers, quoting, channel names and the lines that frame the rows.
#include <chrono>
#include <gtest/gtest.h>

#include "channel_names.h"
#include "csv_file.h"
#include "csv_format.h"

using namespace tovanek::recording;

namespace {

// Pins the exact text that the CSV writer's functions produce, one piece at a time: values and
// times, quoted fields, rows, and the metadata, header and closing lines. No file is written; each
// function's text is compared with a literal, and quoted names also go back through the tests' own
// splitter. The last tests cover ChannelNames, which turns a driver's channel list into one name
// per column.
TEST(CsvFormat, ValuesCarryNineSignificantDigitsAndSecondsMicroseconds) {
    const struct {
        double value;
        const char *text;
    } values[] = {
        {1.0, "1"},
        {-0.0461739361234, "-0.0461739361"},
        {9.87654321987, "9.87654322"},
        {123456789.4, "123456789"},
        {1.5e-7, "1.5e-07"},
        {-10.0, "-10"},
    };
    // The digits are counted from the first one that is not zero, so 123456789.4 loses its
    // fraction while -0.0461739361234 keeps ten decimals.
    for (const auto &c : values) {
        std::string text;
        AppendValue(text, c.value);
        EXPECT_EQ(text, c.text) << c.value;
    }
    std::string seconds;
    AppendSeconds(seconds, 12.3456789);
    EXPECT_EQ(seconds, "12.345679");
}

TEST(CsvFormat, NamesAreQuotedOnlyWhereACsvReaderWouldSplitThem) {
    const struct {
        const char *name;
        const char *field;
    } names[] = {
        {"Sim1/ai0", "Sim1/ai0"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"Gerät/ai0", "Gerät/ai0"},
    };
    for (const auto &c : names) {
        std::string field;
        AppendField(field, c.name);
        EXPECT_EQ(field, c.field);
        // SplitCsvLine shares no code with the writer, so quoting that is wrong on one side shows
        // here.
        EXPECT_EQ(SplitCsvLine(field), std::vector<std::string>{c.name});
    }
}

TEST(CsvFormat, RowsLeaveTheCellsOfAGroupNotReadEmpty) {
    const double a[] = {1.25, -2.5};
    const double b[] = {3.0};
    std::string rows;
    AppendRow(rows, 0.5, a, 2, nullptr, 1);
    // A null pointer still comes with its channel count, which decides how many empty cells are
    // written. Without them the 3 of group B would slide into a column of group A.
    AppendRow(rows, 0.75, nullptr, 2, b, 1);
    EXPECT_EQ(rows, "0.500000,1.25,-2.5,\n0.750000,,,3\n");
}

TEST(CsvFormat, MetadataAndEndLinesStayOneLineEach) {
    RecordingSetup setup;
    // The line break in this name is treated in two ways: a space in the "#" line, which must stay
    // one line, but kept inside quotes in the header.
    setup.a.channels = {"Sim1/ai0", "odd\nname"};
    setup.a.minimum = -10;
    setup.a.maximum = 10;
    setup.a.intervalMs = 1;
    setup.version = "0.1.0";
    const auto started = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'781'623'812'345));
    const std::string metadata = MetadataLines(setup, started);
    EXPECT_NE(metadata.find("# started: 2026-06-16T15:30:12.345Z\n"), std::string::npos) << metadata;
    EXPECT_NE(metadata.find("# group A: channels Sim1/ai0, odd name; range -10 V to 10 V; interval 1 ms\n"),
              std::string::npos) << metadata;
    EXPECT_NE(metadata.find("# group B: none\n"), std::string::npos);
    EXPECT_EQ(HeaderRow(setup), "time [s],A Sim1/ai0 [V],\"A odd\nname [V]\"\n");
    // CR and LF each become a space, hence the two spaces before "failed".
    EXPECT_EQ(EndLine("driver failure: read\r\nfailed"), "# ended: driver failure: read  failed\n");
}

TEST(ChannelNames, ListsExpandOrFallBackToNumberedColumns) {
    using Names = std::vector<std::string>;
    // A range includes both ends and may run downwards. When the expanded list does not have
    // exactly as many names as the count asked for, all columns fall back to ch0, ch1 and so on.
    EXPECT_EQ(ChannelNames("Sim1/ai0:2, Sim2/ai5", 4), (Names{"Sim1/ai0", "Sim1/ai1", "Sim1/ai2", "Sim2/ai5"}));
    EXPECT_EQ(ChannelNames(" b.dev/ai3:1 ", 3), (Names{"b.dev/ai3", "b.dev/ai2", "b.dev/ai1"}));
    EXPECT_EQ(ChannelNames("Sim1/ai0:3", 2), (Names{"ch0", "ch1"}));
    // This range has 2^32 names, a count that wraps to 0 in 32 bits; it must end in the fallback.
    EXPECT_EQ(ChannelNames("Sim1/ai0:4294967295", 2), (Names{"ch0", "ch1"}));
    EXPECT_EQ(ChannelNames("nonsense", 1), (Names{"ch0"}));
}

TEST(ChannelNames, EveryKindOfWhiteSpaceAroundANameIsTrimmed) {
    for (const char *space : {" ", "\t", "\r", "\n", "\v", "\f", " \t\r\n\v\f"}) {
        const std::string list = std::string(space) + "Sim1/ai0," + space + "Sim1/ai1" + space;
        // The character's code is printed because white space would not show in a failure message.
        EXPECT_EQ(ChannelNames(list, 2), (std::vector<std::string>{"Sim1/ai0", "Sim1/ai1"})) << int(space[0]);
    }
}

}  // namespace
