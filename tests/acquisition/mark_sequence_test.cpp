// Mark's platform calls: one marker on each chart at one time, the text field emptied only when it held
// text, and nothing at all while no acquisition runs.
#include "acquisition_state.h"
#include "control_catalogue.h"
#include "mark_callback.h"
#include "sequence_fixture.h"
#include "ui.h"

namespace {

void PressMark(int event = UI_EVENT_COMMIT) { MarkCallback(1, PANEL_MARK, event, nullptr, 0, 0); }

TEST_F(SequenceTest, MarkPutsOneMarkerOnEachChartAndTakesItsText) {
    PressMark();
    EXPECT_TRUE(platform.calls.empty()) << "before Start";

    Press(PANEL_START);
    const struct {
        const char *text;
        Calls calls;
    } cases[] = {
        {"valve open",
         {"UiGetValue(1,41)", "UiAddChartMarker(1,15,valve open)", "UiAddChartMarker(1,21,valve open)",
          "UiSetCtrlText(1,41,)"}},
        {"", {"UiGetValue(1,41)", "UiAddChartMarker(1,15,)", "UiAddChartMarker(1,21,)"}},
    };
    for (const auto &c : cases) {
        platform.texts[PANEL_MARK_TEXT] = c.text;
        platform.calls.clear();
        PressMark();
        EXPECT_EQ(platform.calls, c.calls) << c.text;
    }
    platform.calls.clear();
    PressMark(UI_EVENT_TIMER_TICK);
    EXPECT_TRUE(platform.calls.empty()) << "another event";

    Press(PANEL_STOP);
    platform.calls.clear();
    PressMark();
    EXPECT_TRUE(platform.calls.empty()) << "after Stop";
}

}  // namespace
