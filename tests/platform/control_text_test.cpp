// Setting the text of controls: labels keep markup literal, unsupported controls and NULL are refused;
// the toggle calls that the recording controls use.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "callback_recorder.h"
#include "panel/panel_registry.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::FindControlAs;

namespace {

constexpr int kLabel = 30, kChannelText = 6, kSwatch = 16, kButton = 13, kNoSuchControl = 99;

using ControlText = GoodPanelTest;

TEST_F(ControlText, LabelShowsTheTextLiterallyAndEmptyClearsIt) {
    auto *label = FindControlAs<QLabel>(panel, kLabel);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(UiSetCtrlText(panel, kLabel, "<b>read every 3rd tick</b>: 30 µs"), UI_SUCCESS);
    EXPECT_EQ(label->text(), QString::fromUtf8("<b>read every 3rd tick</b>: 30 µs"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    ASSERT_EQ(UiSetCtrlText(panel, kLabel, ""), UI_SUCCESS);
    EXPECT_TRUE(label->text().isEmpty());
}

// A text wider than the window is shortened on screen only: the window keeps its width, and the text
// stays whole for the tool tip and a screen reader.
TEST_F(ControlText, LongLabelTextIsShortenedOnScreenOnly) {
    auto *label = FindControlAs<QLabel>(panel, kLabel);
    label->setAccessibleName("Status");
    QWidget *window = label->window();
    ASSERT_EQ(UiShowPanel(panel), UI_SUCCESS);
    const QString longText = "No space left on /" + QString(2000, QLatin1Char('d'));
    ASSERT_EQ(UiSetCtrlText(panel, kLabel, longText.toUtf8().constData()), UI_SUCCESS);
    QApplication::processEvents();
    EXPECT_LT(window->minimumSizeHint().width(), 640);
    EXPECT_LT(window->width(), 1000);
    EXPECT_EQ(label->text(), longText);
    EXPECT_EQ(label->toolTip(), longText);
    EXPECT_EQ(label->accessibleName(), "Status");
    EXPECT_EQ(label->accessibleDescription(), longText);

    ASSERT_EQ(UiSetCtrlText(panel, kLabel, "written 3 MB"), UI_SUCCESS);
    QApplication::processEvents();
    EXPECT_EQ(label->toolTip(), "");
    EXPECT_EQ(label->accessibleDescription(), "written 3 MB");
}

TEST_F(ControlText, TextFieldTakesTheText) {
    ASSERT_EQ(UiSetCtrlText(panel, kChannelText, "Sim2/ai7"), UI_SUCCESS);
    char text[UI_TEXT_VALUE_SIZE];
    ASSERT_EQ(UiGetValue(panel, kChannelText, text), UI_SUCCESS);
    EXPECT_STREQ(text, "Sim2/ai7");
}

TEST_F(ControlText, RefusesWhatCannotShowText) {
    EXPECT_EQ(UiSetCtrlText(panel, kLabel, nullptr), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiSetCtrlText(panel, kSwatch, "x"), UI_ERR_BAD_CONTROL);
    EXPECT_EQ(UiSetCtrlText(panel, kNoSuchControl, "x"), UI_ERR_BAD_CONTROL);
    EXPECT_EQ(UiSetCtrlText(panel + 50, kLabel, "x"), UI_ERR_BAD_PANEL);
}

// Only a checkable button has a toggle state.
TEST_F(ControlText, ToggleStateReachesACheckableButton) {
    int checked = -1;
    EXPECT_EQ(UiGetToggle(panel, kButton, &checked), UI_ERR_BAD_CONTROL);
    FindControlAs<QAbstractButton>(panel, kButton)->setCheckable(true);
    EXPECT_EQ(UiSetToggle(panel, kButton, 1), UI_SUCCESS);
    EXPECT_EQ(UiGetToggle(panel, kButton, &checked), UI_SUCCESS);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(UiSetToggle(panel, kButton, 2), UI_ERR_BAD_VALUE);
}

}  // namespace
