// Notices: shown without waiting for anyone, one at a time, in front of the panel they concern.
#include <QApplication>
#include <QMessageBox>
#include <vector>

#include "callback_recorder.h"
#include "panel/panel_registry.h"
#include "ui.h"

using namespace tovanek::test;

namespace {

std::vector<QMessageBox *> ShownBoxes() {
    std::vector<QMessageBox *> shown;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box && box->isVisible()) shown.push_back(box);
    }
    return shown;
}

// A modal box would not return here until someone answered it, and the test would hang.
TEST_F(GoodPanelTest, NoticeReturnsAtOnceAndANewerOneTakesThePlaceOfTheShownOne) {
    ASSERT_EQ(UiShowPanel(panel), UI_SUCCESS);
    ASSERT_EQ(UiShowNotice("Recording stopped", "the disk is full"), UI_SUCCESS);
    ASSERT_EQ(UiShowNotice("Recording stopped", "the file was deleted"), UI_SUCCESS);
    const std::vector<QMessageBox *> shown = ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0]->isModal());
    EXPECT_EQ(shown[0]->windowTitle(), "Recording stopped");
    EXPECT_EQ(shown[0]->text(), "the file was deleted");
    EXPECT_EQ(shown[0]->parentWidget(), tovanek::ui::FindPanelWidget(panel)->window());
    EXPECT_EQ(UiShowNotice(nullptr, "text"), UI_ERR_BAD_VALUE);
    shown[0]->close();
}

}  // namespace
