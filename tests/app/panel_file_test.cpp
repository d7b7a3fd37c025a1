// The panel file against the control catalogue: every id present once, of the kind and value type the
// program reads, with the right callback, a label for assistive technology, and the required defaults.
#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "program_callbacks.h"
#include "control_catalogue.h"

namespace {

// Parses the panel's XML into a flat list of widgets in document order, then indexes those with a
// ctrlId by that number. The fixture repeats this for each test, so the tests share no state.
// Controls are looked up through the index, while checks that concern the root or widgets without
// an id walk the full list. Property values stay as text, and a property missing from the file
// reads as an empty string, which several checks rely on.
struct Widget {
    QString className;
    QMap<QString, QString> properties;
};

// Reads each widget's class and its simple-valued properties; nested widgets are read as their own.
QList<Widget> ReadWidgets(const QString &path) {
    QFile file(path);
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QList<Widget> widgets;
    // Stack of the widgets not yet closed, innermost last. It holds indices, since appending to
    // the list may move its elements and leave pointers dangling.
    QList<int> open;
    // Name of the property whose value is still to come; empty when none is awaited.
    QString property;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"widget") {
            open.push_back(widgets.size());
            widgets.push_back({xml.attributes().value("class").toString(), {}});
        } else if (xml.isEndElement() && xml.name() == u"widget") {
            open.pop_back();
        } else if (xml.isStartElement() && xml.name() == u"property") {
            property = xml.attributes().value("name").toString();
        } else if (xml.isStartElement() && !property.isEmpty() && !open.isEmpty()) {
            // The first element inside a property is its value: for minimum holding a number
            // element with 1, the text "1" is stored. Reading consumes that element to its end
            // tag, children included, and clearing the name keeps later elements from overwriting
            // the value.
            widgets[open.back()].properties[property] = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            property.clear();
        }
    }
    // The reader also counts as at its end after a parse error, so without this check a malformed
    // file would look like a short panel.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return widgets;
}

// What the panel file must say of one control. An empty callback means that the control must have
// none.
struct ExpectedControl {
    int id;
    const char *className;
    const char *callback;
};

// An id may stand here only once, because the number of entries is compared with the number of
// controls in the file.
const ExpectedControl kCatalogue[] = {
    {PANEL_CHANNEL_A, "QLineEdit", ""},      {PANEL_MIN_A, "QDoubleSpinBox", ""},
    {PANEL_MAX_A, "QDoubleSpinBox", ""},     {PANEL_INTERVAL_A, "QSpinBox", ""},
    {PANEL_CHART_A, "StripChart", ""},       {PANEL_SWATCH1_A, "QFrame", ""},
    {PANEL_SWATCH2_A, "QFrame", ""},         {PANEL_CHANNEL_B, "QLineEdit", ""},
    {PANEL_MIN_B, "QDoubleSpinBox", ""},     {PANEL_MAX_B, "QDoubleSpinBox", ""},
    {PANEL_INTERVAL_B, "QSpinBox", ""},      {PANEL_CHART_B, "StripChart", ""},
    {PANEL_SWATCH1_B, "QFrame", ""},         {PANEL_SWATCH2_B, "QFrame", ""},
    {PANEL_PACE_NOTE_B, "QLabel", ""},
    {PANEL_START, "QPushButton", "StartCallback"},
    {PANEL_STOP, "QPushButton", "StopCallback"},
    {PANEL_TIMER, "TimerControl", "TimerCallback"},
    {PANEL_RECORD, "QPushButton", "RecordCallback"},
    {PANEL_RECORD_FOLDER, "QPushButton", "RecordFolderCallback"},
    {PANEL_RECORD_STATUS, "QLabel", ""},
    {PANEL_RECORD_POLL, "TimerControl", "RecordingPollCallback"},
    {PANEL_RECORD_FOLDER_PATH, "QLineEdit", ""},
    {PANEL_CONNECT_POLL, "TimerControl", "ConnectPollCallback"},
    {PANEL_CONNECT_STATUS, "QLabel", ""},
    {PANEL_RECORD_CSV, "QCheckBox", "RecordFormatCallback"},
    {PANEL_RATE_A, "QDoubleSpinBox", ""},
    {PANEL_RATE_B, "QDoubleSpinBox", ""},
    {PANEL_MARK, "QPushButton", "MarkCallback"},
    {PANEL_MARK_TEXT, "QLineEdit", ""},
    {PANEL_MARKERS, "MarkerList", ""},
};

class PanelFile : public ::testing::Test {
protected:
    void SetUp() override {
        widgets = ReadWidgets(TOVANEK_PANEL_FILE);
        // Keyed by id in a multimap, so a duplicate id is kept and can be counted instead of
        // replacing the first.
        for (const Widget &widget : widgets)
            if (widget.properties.contains("ctrlId")) byId.insert(widget.properties["ctrlId"].toInt(), widget);
    }
    QList<Widget> widgets;
    QMultiMap<int, Widget> byId;
};

TEST_F(PanelFile, RootIsPanelOneBoundToPanelCallback) {
    ASSERT_FALSE(widgets.isEmpty());
    // Widgets are appended when their start tag is read, so the first is the outermost one.
    EXPECT_EQ(widgets.front().properties["panel"], "1");
    EXPECT_EQ(widgets.front().properties["callback"], "PanelCallback");
}

TEST_F(PanelFile, EveryCatalogueControlIsPresentOnceWithItsKindAndCallback) {
    // Together with the count of one for each id below, this rules out controls that the catalogue
    // doesn't list.
    EXPECT_EQ(byId.size(), static_cast<qsizetype>(std::size(kCatalogue)));
    for (const ExpectedControl &expected : kCatalogue) {
        SCOPED_TRACE(expected.id);
        // Has to come before value(), which would return an empty widget for a missing id and just
        // one of several for a repeated id.
        ASSERT_EQ(byId.count(expected.id), 1);
        const Widget &widget = byId.value(expected.id);
        EXPECT_EQ(widget.className, expected.className);
        EXPECT_EQ(widget.properties.value("callback"), expected.callback);
        // Timer controls are the one kind let off having a label.
        if (widget.className != "TimerControl") {
            EXPECT_FALSE(widget.properties.value("accessibleName").isEmpty());
        }
    }
}

TEST_F(PanelFile, EveryCallbackNameIsOneTheProgramRegisters) {
    // Walks the full list and not the index, so the root's callback is checked as well.
    for (const Widget &widget : widgets) {
        if (!widget.properties.contains("callback")) continue;
        bool registered = false;
        // The table ends with an entry whose name is null.
        for (const UiCallbackEntry *entry = callbackTable; entry->name; ++entry)
            registered |= widget.properties["callback"] == entry->name;
        EXPECT_TRUE(registered) << widget.properties["callback"].toStdString();
    }
}

TEST_F(PanelFile, TimerStartsDisabledStartIsOperableAndInputsAreBounded) {
    // The timers must state "false" outright, as a missing property reads as empty and fails. The
    // start button passes without the property, since empty differs from "false".
    EXPECT_EQ(byId.value(PANEL_TIMER).properties.value("enabled"), "false");
    EXPECT_EQ(byId.value(PANEL_CONNECT_POLL).properties.value("enabled"), "false");
    EXPECT_NE(byId.value(PANEL_START).properties.value("enabled"), "false");
    for (int channels : {PANEL_CHANNEL_A, PANEL_CHANNEL_B})
        EXPECT_EQ(byId.value(channels).properties.value("maxLength"), "255");
    for (int interval : {PANEL_INTERVAL_A, PANEL_INTERVAL_B}) {
        // A missing minimum converts to 0 and fails here.
        EXPECT_GE(byId.value(interval).properties.value("minimum").toLongLong(), 1);
        // Read as 64 bits so that a maximum beyond the 32-bit int range is compared at its real
        // value; toInt would turn it into 0 and let it pass.
        EXPECT_LE(byId.value(interval).properties.value("maximum").toLongLong(), 2147483647LL);
    }
}

// What the operator sets up survives a restart; the recording folder sits in a field because only
// controls are remembered, and that field holds no more than the text a control value carries.
TEST_F(PanelFile, RemembersTheSetUpAndTheRecordingFolder) {
    QList<int> remembered;
    for (const Widget &widget : widgets)
        if (widget.properties.value("remember") == "true") remembered.append(widget.properties["ctrlId"].toInt());
    // Sorting makes the order in the file irrelevant. The expected list must therefore stand in
    // ascending order of the ids' values, and a new remembered control goes in at its place by
    // number.
    std::sort(remembered.begin(), remembered.end());
    EXPECT_EQ(remembered, (QList<int>{PANEL_CHANNEL_B, PANEL_MIN_B, PANEL_MAX_B, PANEL_INTERVAL_B, PANEL_CHANNEL_A,
                                      PANEL_MIN_A, PANEL_MAX_A, PANEL_INTERVAL_A, PANEL_RECORD_FOLDER_PATH,
                                      PANEL_RATE_A, PANEL_RATE_B}));
    EXPECT_EQ(byId.value(PANEL_RECORD_FOLDER_PATH).properties.value("readOnly"), "true");
    EXPECT_EQ(byId.value(PANEL_RECORD_FOLDER_PATH).properties.value("maxLength"), "255");
}

}  // namespace
