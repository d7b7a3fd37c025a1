// The channel selector: compact lists, the choose dialog, and a plain text control when the driver is missing.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>

#include "callback_recorder.h"
#include "selector/channel_dialog.h"
#include "selector/channel_list_text.h"
#include "daq.h"
#include "panel/panel_registry.h"
#include "ui.h"

using namespace tovanek::test;
using namespace tovanek::ui;

namespace {

TEST(ChannelListText, ConsecutiveChannelsOfOneDeviceBecomeRanges) {
    struct Case {
        QStringList channels;
        QString compact;
    };
    const Case cases[] = {
        {{"Sim1/ai0", "Sim1/ai1", "Sim1/ai2", "Sim1/ai3", "Sim2/ai5"}, "Sim1/ai0:3, Sim2/ai5"},
        {{"Sim1/ai0", "Sim1/ai1"}, "Sim1/ai0:1"},
        {{"Sim1/ai0", "Sim1/ai2", "Sim1/ai3"}, "Sim1/ai0, Sim1/ai2:3"},
        {{"Sim1/ai3", "Sim2/ai4"}, "Sim1/ai3, Sim2/ai4"},
        {{"ip:host/voltage/ai0", "ip:host/voltage/ai1"}, "ip:host/voltage/ai0:1"},
        {{}, ""},
    };
    for (const Case &c : cases) EXPECT_EQ(CompactChannelList(c.channels), c.compact) << c.compact.toStdString();
}

TEST(ChannelListText, TextNamesEveryChannelOfItsRangesInEitherDirection) {
    const QSet<QString> expected{"Sim1/ai1", "Sim1/ai2", "Sim1/ai3", "Sim2/ai5"};
    EXPECT_EQ(ChannelsNamedIn(" Sim1/ai3:1 ,Sim2/ai5, junk, Sim3/ai0:99999999"), expected);
}

class ChannelSelector : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = LoadGood();
        edit = FindControlAs<QLineEdit>(panel, 6);
    }
    int panel = 0;
    QLineEdit *edit = nullptr;
};

TEST_F(ChannelSelector, DialogPreChecksTheTextAndReturnsTheCheckedInListOrder) {
    ChannelDialog dialog({"Sim1/ai0", "Sim1/ai1", "Sim1/ai2", "Sim2/ai0"}, ChannelsNamedIn("Sim2/ai0, Sim1/ai1"), true,
                         nullptr);
    EXPECT_EQ(dialog.Picked(), (QStringList{"Sim1/ai1", "Sim2/ai0"}));
    auto *list = dialog.findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->accessibleName(), "Channels");
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(dialog.Picked(), (QStringList{"Sim1/ai0", "Sim1/ai1", "Sim2/ai0"}));
}

TEST_F(ChannelSelector, SingleSelectionKeepsOneChannel) {
    ChannelDialog dialog({"Sim1/ai0", "Sim1/ai1"}, {"Sim1/ai0"}, false, nullptr);
    dialog.findChild<QListWidget *>()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(dialog.Picked(), (QStringList{"Sim1/ai1"}));
}

TEST_F(ChannelSelector, MissingDriverLeavesAPlainTextControl) {
    setenv("TOVANEK_DAQ_LIBRARY", "/nonexistent/libtovanek-daq.so", 1);
    EXPECT_LT(DaqMakeChannelSelector(panel, 6, 1), 0);
    EXPECT_TRUE(edit->actions().isEmpty());
    EXPECT_FALSE(edit->isReadOnly());
}

TEST_F(ChannelSelector, OnlyTextControlsCanBecomeSelectors) {
    EXPECT_EQ(DaqMakeChannelSelector(panel, 13, 1), UI_ERR_BAD_CONTROL);
    EXPECT_EQ(DaqMakeChannelSelector(panel, 99, 1), UI_ERR_BAD_CONTROL);
    EXPECT_EQ(DaqMakeChannelSelector(panel + 1000, 6, 1), UI_ERR_BAD_PANEL);
}

#ifdef TOVANEK_TEST_DRIVER
// Checks one more channel in the dialog and accepts it, as an operator would.
void CheckThirdChannelAndAccept() {
    auto *dialog = qobject_cast<ChannelDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->accessibleName(), "Choose channels");
    dialog->findChild<QListWidget *>()->item(2)->setCheckState(Qt::Checked);
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

TEST_F(ChannelSelector, ChooseActionWritesTheCompactList) {
    setenv("TOVANEK_DAQ_LIBRARY", TOVANEK_TEST_DRIVER, 1);
    unsetenv("TOVANEK_DAQ_CONFIG");
    ASSERT_EQ(DaqMakeChannelSelector(panel, 6, 1), 0);
    ASSERT_EQ(edit->actions().size(), 1);
    QAction *choose = edit->actions().first();
    bool named = false;
    for (QToolButton *button : edit->findChildren<QToolButton *>()) named |= button->accessibleName() == "Choose channels";
    EXPECT_TRUE(named);
    edit->setText("Sim1/ai0:1");
    QTimer::singleShot(0, CheckThirdChannelAndAccept);
    choose->trigger();
    EXPECT_EQ(edit->text(), "Sim1/ai0:2");
}
#endif

}  // namespace
