// Controls a panel file ties together: a button usable only while a timer runs, pressed at once by its
// key or by Enter in its text field, and a marker list that follows a chart's markers.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <cmath>

#include "callback_recorder.h"
#include "chart/strip_chart.h"
#include "panel/panel_registry.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::chart::StripChart;
using tovanek::ui::FindControlAs;

namespace {

constexpr int kLinkTimer = 1, kLinkedButton = 2, kLinkedField = 3, kPlainField = 4, kLinkChart = 5, kLinkList = 6;

class ControlLinks : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = Load("linked.ui");
        ASSERT_GT(panel, 0);
        UiShowPanel(panel);
        QWidget *window = FindControlAs<QWidget>(panel, kLinkedButton)->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void RunTimer(int running) { ASSERT_EQ(UiSetAttribute(panel, kLinkTimer, UI_ATTR_ENABLED, running), UI_SUCCESS); }
    // Commits of the button that came within the key's own handling, nothing waited for.
    int PressesBy(int control, Qt::Key key) {
        QWidget *focus = FindControlAs<QWidget>(panel, control);
        focus->setFocus();
        RecordedEvents().clear();
        QTest::keyClick(focus, key);
        return CountEvents(kLinkedButton, UI_EVENT_COMMIT);
    }
    int panel = 0;
};

TEST_F(ControlLinks, TheButtonIsUsableOnlyWhileItsTimerRuns) {
    auto *button = FindControlAs<QAbstractButton>(panel, kLinkedButton);
    EXPECT_FALSE(button->isEnabled());
    RunTimer(1);
    EXPECT_TRUE(button->isEnabled());
    RunTimer(0);
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(ControlLinks, ItsKeyAndEnterInItsFieldPressItAtOnceWhileUsable) {
    auto *plain = FindControlAs<QLineEdit>(panel, kPlainField);
    EXPECT_EQ(PressesBy(kLinkChart, Qt::Key_M), 0) << "timer off";
    EXPECT_EQ(PressesBy(kLinkedField, Qt::Key_Return), 0) << "timer off";
    RunTimer(1);
    EXPECT_EQ(PressesBy(kLinkChart, Qt::Key_M), 1);
    EXPECT_EQ(PressesBy(kLinkedField, Qt::Key_Return), 1);
    // Where the key is typing it stays a letter; Enter in another field presses nothing.
    EXPECT_EQ(PressesBy(kPlainField, Qt::Key_M), 0);
    EXPECT_EQ(plain->text(), "m");
    EXPECT_EQ(PressesBy(kPlainField, Qt::Key_Return), 0);
    EXPECT_EQ(PressesBy(kLinkedField, Qt::Key_M), 0);
}

TEST_F(ControlLinks, MarkersAddedToTheChartAreListedAndBadOnesRefused) {
    auto *chart = FindControlAs<StripChart>(panel, kLinkChart);
    auto *list = FindControlAs<QComboBox>(panel, kLinkList);
    ASSERT_EQ(UiAddChartMarker(panel, kLinkChart, 1.5, "valve open"), UI_SUCCESS);
    ASSERT_EQ(UiAddChartMarker(panel, kLinkChart, 0.5, ""), UI_SUCCESS);
    ASSERT_EQ(chart->Markers().size(), 2u);
    EXPECT_EQ(chart->Markers()[1].text, "valve open");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(1), "1.500 s  valve open");

    const std::string tooLong(UI_MARKER_TEXT_SIZE, 'x');
    EXPECT_EQ(UiAddChartMarker(panel, kLinkChart, NAN, "x"), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiAddChartMarker(panel, kLinkChart, 1, nullptr), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiAddChartMarker(panel, kLinkChart, 1, tooLong.c_str()), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiAddChartMarker(panel, kPlainField, 1, "x"), UI_ERR_BAD_CONTROL);
    EXPECT_EQ(UiAddChartMarker(panel, 99, 1, "x"), UI_ERR_BAD_CONTROL);
    EXPECT_EQ(UiAddChartMarker(panel + 100, kLinkChart, 1, "x"), UI_ERR_BAD_PANEL);
    EXPECT_EQ(chart->Markers().size(), 2u);
}

}  // namespace
