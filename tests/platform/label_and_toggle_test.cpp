// The label and toggle calls that the recording controls use, on the controls that take them.
#include <QAbstractButton>
#include <QLabel>

#include "callback_recorder.h"
#include "panel/panel_registry.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::FindControlAs;

namespace {

constexpr int kChart = 15, kButton = 13, kLabel = 30;

using LabelAndToggle = GoodPanelTest;

TEST_F(LabelAndToggle, LabelTextAndToggleStateReachTheirControls) {
    // The three escaped bytes are one em dash in UTF-8. The space after them also ends the last
    // escape, which would otherwise take in any hex digit that followed.
    EXPECT_EQ(UiSetCtrlText(panel, kLabel, "run.csv \xE2\x80\x94 1.2 MB"), UI_SUCCESS);
    EXPECT_EQ(FindControlAs<QLabel>(panel, kLabel)->text(), QString::fromUtf8("run.csv \xE2\x80\x94 1.2 MB"));
    EXPECT_EQ(UiSetCtrlText(panel, kChart, "x"), UI_ERR_BAD_CONTROL);

    // Neither 0 nor 1, so the 1 expected below can only have come from the call.
    int checked = -1;
    EXPECT_EQ(UiGetToggle(panel, kButton, &checked), UI_ERR_BAD_CONTROL);
    // The same button is refused before this and accepted after it, so being checkable is what
    // decides.
    FindControlAs<QAbstractButton>(panel, kButton)->setCheckable(true);
    EXPECT_EQ(UiSetToggle(panel, kButton, 1), UI_SUCCESS);
    EXPECT_EQ(UiGetToggle(panel, kButton, &checked), UI_SUCCESS);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(UiSetToggle(panel, kButton, 2), UI_ERR_BAD_VALUE);
}

}  // namespace
