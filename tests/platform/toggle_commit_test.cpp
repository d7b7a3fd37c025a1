// Checkable controls commit once per change of state, however it was made, except by the program itself.
#include <QAbstractButton>
#include <QAccessible>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "callback_recorder.h"
#include "panel/panel_registry.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::FindControlAs;

namespace {

// Switches checkable controls by mouse, key, accessibility action, program call and restored
// state, and compares the recorded events with the changes made. The fixture loads and shows a new
// panel for each test, and the tests clear the event list just before the step they measure, so
// that what is left comes from that step alone.
constexpr int kCheckBox = 41, kLatch = 42, kTool = 43, kFirstRadio = 44, kSecondRadio = 45;

// Acts through Qt's accessibility interface, as an assistive tool would, without a mouse or key
// event. A failed assertion returns from this helper only, not from the calling test, whose own
// checks must then notice that nothing changed.
void AccessibleAction(QWidget *control, const QString &action) {
    QAccessible::setActive(true);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_TRUE(accessible && accessible->actionInterface());
    accessible->actionInterface()->doAction(action);
}

class ToggleCommits : public UiTest {
protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on a valid
    // panel.
    void SetUp() override {
        UiTest::SetUp();
        panel = Load("toggles.ui");
        ASSERT_GT(panel, 0);
        UiShowPanel(panel);
    }
    QAbstractButton *Button(int control) { return FindControlAs<QAbstractButton>(panel, control); }
    int panel = 0;
};

TEST_F(ToggleCommits, EveryWayOfSwitchingCommitsOncePerChange) {
    struct Way {
        const char *name;
        std::function<void(QAbstractButton *)> act;
    };
    const Way ways[] = {
        {"mouse", [](QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }},
        {"space key", [](QAbstractButton *b) { QTest::keyClick(b, Qt::Key_Space); }},
        {"accessible toggle", [](QAbstractButton *b) { AccessibleAction(b, QAccessibleActionInterface::toggleAction()); }},
        {"accessible press", [](QAbstractButton *b) { AccessibleAction(b, QAccessibleActionInterface::pressAction()); }},
    };
    for (const int control : {kCheckBox, kLatch, kTool}) {
        for (const Way &way : ways) {
            SCOPED_TRACE(testing::Message() << "control " << control << ", " << way.name);
            QAbstractButton *button = Button(control);
            button->setFocus();
            const bool before = button->isChecked();
            // Cleared after the focus change and just before the act, so the exact comparison
            // below covers only what the act caused.
            RecordedEvents().clear();
            way.act(button);
            // The press action clicks the way a mouse does, after showing the button down for a moment.
            EXPECT_TRUE(ProcessEventsUntil([&] { return button->isChecked() != before; }));
            // Starts at a value that is neither state, so a call that reported success without
            // writing would fail the comparison.
            int checked = -1;
            // The callback reads the new state, as the program's own callbacks do.
            ASSERT_EQ(UiGetToggle(panel, control, &checked), UI_SUCCESS);
            EXPECT_EQ(checked, button->isChecked() ? 1 : 0);
            EXPECT_EQ(RecordedEvents(), (std::vector<RecordedEvent>{{panel, control, UI_EVENT_COMMIT}}));
        }
    }
}

TEST_F(ToggleCommits, AnExclusiveChoiceCommitsForBothButtonsThatChanged) {
    RecordedEvents().clear();
    AccessibleAction(Button(kFirstRadio), QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(ProcessEventsUntil([&] { return Button(kFirstRadio)->isChecked(); }));
    EXPECT_EQ(CountEvents(kFirstRadio, UI_EVENT_COMMIT), 1);
    // Selecting the first radio button clears the second, which counts as a change of its own
    // although nobody touched it.
    EXPECT_EQ(CountEvents(kSecondRadio, UI_EVENT_COMMIT), 1);
    // Choosing the chosen one again changes nothing and tells nothing.
    RecordedEvents().clear();
    // A checked exclusive button stays checked when clicked, so there is no change to commit.
    Button(kFirstRadio)->click();
    EXPECT_TRUE(RecordedEvents().empty());
}

TEST_F(ToggleCommits, TheProgramsOwnSettingCallsNoCallback) {
    RecordedEvents().clear();
    ASSERT_EQ(UiSetToggle(panel, kLatch, 1), UI_SUCCESS);
    // The repeated call covers setting a state that is already there, after the first has covered
    // a real change.
    ASSERT_EQ(UiSetToggle(panel, kLatch, 1), UI_SUCCESS);
    // This also unchecks the second radio button, and that side effect must stay quiet too.
    ASSERT_EQ(UiSetToggle(panel, kFirstRadio, 1), UI_SUCCESS);
    EXPECT_TRUE(Button(kLatch)->isChecked());
    EXPECT_FALSE(Button(kSecondRadio)->isChecked());
    EXPECT_TRUE(RecordedEvents().empty());
    // Quiet setting ends with the call: the next change by hand is told again.
    Button(kLatch)->click();
    EXPECT_EQ(RecordedEvents(), (std::vector<RecordedEvent>{{panel, kLatch, UI_EVENT_COMMIT}}));
}

TEST_F(ToggleCommits, ARestoredStateThatDiffersIsCommittedSoTheProgramActsOnIt) {
    QTemporaryDir configHome;
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    // Points the saved state at a temporary folder, so the test neither reads nor overwrites the
    // user's own settings.
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    // Makes the saved state differ from what the panel file loads; without it the restore would
    // have nothing to commit.
    Button(kCheckBox)->setChecked(true);
    ASSERT_EQ(UiSavePanelState(panel, "toggles"), UI_SUCCESS);

    const int restored = Load("toggles.ui");
    RecordedEvents().clear();
    EXPECT_EQ(UiRestorePanelState(restored, "toggles"), UI_SUCCESS);
    EXPECT_EQ(RecordedEvents(), (std::vector<RecordedEvent>{{restored, kCheckBox, UI_EVENT_COMMIT}}));
    RecordedEvents().clear();
    // The panel now matches the saved state, so a second restore succeeds without any event.
    EXPECT_EQ(UiRestorePanelState(restored, "toggles"), UI_SUCCESS);
    EXPECT_TRUE(RecordedEvents().empty());
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
}

}  // namespace
