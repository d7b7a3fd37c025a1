// Events reaching the callbacks: commits, dimmed controls, close requests, termination signals, the loop.
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <csignal>

#include "callback_recorder.h"
#include "panel/panel_registry.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::FindControlAs;
using tovanek::ui::FindPanelWidget;

namespace {

class PanelEvents : public UiTest {};

TEST_F(PanelEvents, ClickCommitsUnlessTheButtonIsDimmed) {
    const int panel = LoadGood();
    auto *button = FindControlAs<QAbstractButton>(panel, 13);
    ASSERT_NE(button, nullptr);
    button->click();
    // The whole list is compared, so a second event from the same click would fail here too.
    EXPECT_EQ(RecordedEvents(), (std::vector<RecordedEvent>{{panel, 13, UI_EVENT_COMMIT}}));
    ASSERT_EQ(UiSetAttribute(panel, 13, UI_ATTR_DIMMED, 1), UI_SUCCESS);
    // Qt ignores click() on a disabled button, so the count stays at 1. The click after undimming
    // raises it to 2, which shows that the callback is still connected.
    button->click();
    EXPECT_EQ(RecordedEvents().size(), 1u);
    ASSERT_EQ(UiSetAttribute(panel, 13, UI_ATTR_DIMMED, 0), UI_SUCCESS);
    button->click();
    EXPECT_EQ(RecordedEvents().size(), 2u);
}

TEST_F(PanelEvents, ButtonWithoutCallbackIsHarmless) {
    const int panel = LoadGood();
    FindControlAs<QAbstractButton>(panel, 14)->click();
    EXPECT_TRUE(RecordedEvents().empty());
}

TEST_F(PanelEvents, CloseRequestBecomesEventElevenAndTheWindowStays) {
    const int panel = LoadGood();
    ASSERT_EQ(UiShowPanel(panel), UI_SUCCESS);
    QWidget *window = FindPanelWidget(panel);
    // close() returns false when the window turns the close event down. The request then reaches
    // the callback with 0 in place of a control id.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(RecordedEvents(), (std::vector<RecordedEvent>{{panel, 0, UI_EVENT_CLOSE}}));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PanelEvents, CallbackMayDiscardItsOwnPanel) {
    const int panel = LoadGood();
    UiShowPanel(panel);
    // A QPointer turns null when its widget is destroyed, so it can be checked after the panel has
    // gone.
    QPointer<QWidget> window = FindPanelWidget(panel);
    FindControlAs<QAbstractButton>(panel, 18)->click();
    // The handle is already refused here, before the pending deletions are delivered on the next
    // line. The widget itself may outlive the callback that is still running inside its button's
    // click.
    EXPECT_EQ(UiShowPanel(panel), UI_ERR_BAD_PANEL);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(PanelEvents, RunReturnsAfterQuit) {
    QTimer::singleShot(0, [] { UiQuit(0); });
    EXPECT_EQ(UiRun(), UI_SUCCESS);
    // This quit comes before the loop starts and must still count: if UiRun forgot it, the call
    // below would never return.
    UiQuit(0);
    EXPECT_EQ(UiRun(), UI_SUCCESS);
}

TEST_F(PanelEvents, TerminationSignalAsksShownPanelsToClose) {
    const int shown = LoadGood();
    const int hidden = LoadGood();
    UiShowPanel(shown);
    std::raise(SIGTERM);
    // The signal is raised outside any event loop, so the close request is waited for while events
    // are processed.
    ASSERT_TRUE(ProcessEventsUntil([] { return !RecordedEvents().empty(); }));
    // Leaves time for a stray second event, such as one for the hidden panel, before the list is
    // compared.
    ProcessEventsFor(20);
    EXPECT_EQ(RecordedEvents(), (std::vector<RecordedEvent>{{shown, 0, UI_EVENT_CLOSE}}));
    EXPECT_NE(FindPanelWidget(hidden), nullptr);
}

TEST_F(PanelEvents, InterruptDiscardsAPanelWithoutCallbackAndEndsTheLoop) {
    const int panel = Load("no_callback.ui", 2);
    UiShowPanel(panel);
    QTimer::singleShot(0, [] { std::raise(SIGINT); });
    QTimer safety;
    // Ends the loop after five seconds if the interrupt does not, so that a failure cannot hang
    // the test run.
    safety.callOnTimeout([] { UiQuit(0); });
    safety.start(5000);
    EXPECT_EQ(UiRun(), UI_SUCCESS);
    EXPECT_TRUE(safety.isActive());
    EXPECT_EQ(FindPanelWidget(panel), nullptr);
}

}  // namespace
