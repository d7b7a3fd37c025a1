// The text selector and the channel selector on top of it: the browser it opens, refreshed choices, compact lists.
#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <cstring>
#include <string>

#include "callback_recorder.h"
#include "channel_ranges.h"
#include "daq.h"
#include "panel/panel_registry.h"
#include "selector/channel_browser.h"
#include "ui.h"

using namespace tovanek::test;
using namespace tovanek::ui;

namespace {

// Fixture for the selector tests: each test gets a freshly loaded panel and works on control 6 as
// a line edit. The edit starts as a plain field; a test turns it into a selector with
// UiMakeTextSelector or DaqMakeChannelSelector, and only then has it an action that opens the
// dialog.
class ChannelSelector : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = LoadGood();
        edit = FindControlAs<QLineEdit>(panel, 6);
    }
    // Gives null while no selector has been made. Choose triggers the result directly, so a test
    // must make the selector first.
    QAction *ChooseAction() const { return edit->actions().isEmpty() ? nullptr : edit->actions().first(); }
    // Opens the choose dialog as an operator would, hands it to `inspect`, then presses OK or Cancel.
    void Choose(const std::function<void(ChannelBrowser &)> &inspect, bool accept) {
        // The trigger below does not return until the dialog closes, so the inspection has to be
        // queued before it. The zero timer fires inside the dialog's own event loop, and the
        // captured references stay valid because Choose is still on the stack.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<ChannelBrowser *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            inspect(*dialog);
            dialog->findChild<QDialogButtonBox *>()->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        ChooseAction()->trigger();
    }
    // Cancels the dialog, so the result is what was ticked on opening and nothing is written back
    // to the field.
    QStringList PickedAfterOpening(const QString &text) {
        edit->setText(text);
        QStringList picked;
        Choose([&](ChannelBrowser &dialog) { picked = dialog.Picked(); }, false);
        return picked;
    }
    int panel = 0;
    QLineEdit *edit = nullptr;
};

TEST_F(ChannelSelector, MissingDriverLeavesAPlainTextControl) {
    // A failed driver load must cost the operator only the dialog: the field gets no action and
    // can still be typed in.
    setenv("TOVANEK_DAQ_LIBRARY", "/nonexistent/libtovanek-daq.so", 1);
    EXPECT_EQ(DaqMakeChannelSelector(panel, 6, 1), DAQ_ERROR_DRIVER_NOT_LOADED);
    EXPECT_TRUE(edit->actions().isEmpty());
    EXPECT_FALSE(edit->isReadOnly());
}

// Follows the two-call buffer convention: without a buffer it returns the bytes needed, here 1 for
// the terminator, and with one it writes the empty string and returns 0.
int32_t NoChoices(char *buffer, uint32_t size) {
    if (buffer && size > 0) *buffer = '\0';
    return buffer && size > 0 ? 0 : 1;
}

TEST_F(ChannelSelector, OnlyTextControlsAndCompleteSourcesMakeSelectors) {
    // This source can list choices but has no function to expand a typed text, so it is as
    // unacceptable as no source at all.
    const UiTextChoicesSource noExpansion{NoChoices, nullptr, nullptr, nullptr};
    EXPECT_EQ(UiMakeTextSelector(panel, 6, 1, &noExpansion), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiMakeTextSelector(panel, 6, 1, nullptr), UI_ERR_BAD_VALUE);
    EXPECT_EQ(DaqMakeChannelSelector(panel, 13, 1), UI_ERR_BAD_CONTROL);
    EXPECT_EQ(DaqMakeChannelSelector(panel, 99, 1), UI_ERR_BAD_CONTROL);
    EXPECT_EQ(DaqMakeChannelSelector(panel + 1000, 6, 1), UI_ERR_BAD_PANEL);
    EXPECT_TRUE(edit->actions().isEmpty());
}

// A source whose list grows by one choice each time it is asked, as when devices are found later.
int timesListed = 0;

std::string GrowingList() {
    std::string list = "Dev/ai0";
    for (int added = 1; added <= timesListed; ++added) list += ", Dev/ai" + std::to_string(added);
    return list;
}

// Only a call that fills the buffer advances the counter. If the size query advanced it too, the
// list would outgrow the size just reported to the caller.
int32_t ListGrowing(char *buffer, uint32_t size) {
    const std::string list = GrowingList();
    if (!buffer || size == 0) return static_cast<int32_t>(list.size() + 1);
    std::memcpy(buffer, list.c_str(), list.size() + 1);
    ++timesListed;
    return 0;
}

int32_t ExpandNothing(const char *, char *buffer, uint32_t size) { return NoChoices(buffer, size); }

TEST_F(ChannelSelector, ChoicesAreListedAgainEachTimeTheDialogOrTheSuggestionsOpen) {
    // The counter is global, so it is reset here. A fill made with the counter at n returns n + 1
    // choices; the expected 2, 3 and 4 therefore mean one fill before the first dialog's own and
    // one more for each opening.
    timesListed = 0;
    const UiTextChoicesSource growing{ListGrowing, ExpandNothing, nullptr, nullptr};
    ASSERT_EQ(UiMakeTextSelector(panel, 6, 1, &growing), UI_SUCCESS);
    int shown = 0;
    Choose([&](ChannelBrowser &dialog) { shown = static_cast<int>(dialog.findChild<ChannelTreeModel *>()->Tree().Channels().size()); }, false);
    EXPECT_EQ(shown, 2);
    Choose([&](ChannelBrowser &dialog) { shown = static_cast<int>(dialog.findChild<ChannelTreeModel *>()->Tree().Channels().size()); }, false);
    EXPECT_EQ(shown, 3);

    auto *completer = edit->findChild<QCompleter *>();
    ASSERT_NE(completer, nullptr);
    edit->setFocus();
    edit->setText("Dev/ai");
    // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand to
    // imitate the operator. The row count below is of the completer's source model, which the
    // typed prefix does not filter.
    emit edit->textEdited(edit->text());
    EXPECT_EQ(completer->model()->rowCount(), 4);
}

TEST_F(ChannelSelector, PickedChoicesJoinedWhenTheSourceCannotCompactThem) {
    // Starting at 2 makes even the first list hold Dev/ai0 to Dev/ai2, so both picked names exist.
    timesListed = 2;
    const UiTextChoicesSource growing{ListGrowing, ExpandNothing, nullptr, nullptr};
    ASSERT_EQ(UiMakeTextSelector(panel, 6, 1, &growing), UI_SUCCESS);
    Choose([](ChannelBrowser &dialog) { dialog.Pick({"Dev/ai0", "Dev/ai1"}); }, true);
    EXPECT_EQ(edit->text(), "Dev/ai0, Dev/ai1");
}

#ifdef TOVANEK_TEST_DRIVER
class DriverChannelSelector : public ChannelSelector {
protected:
    void SetUp() override {
        // Overwrites the path that MissingDriverLeavesAPlainTextControl may have left in this
        // process, and must come before the DaqMakeChannelSelector call below.
        setenv("TOVANEK_DAQ_LIBRARY", TOVANEK_TEST_DRIVER, 1);
        setenv("TOVANEK_DAQ_IIO", "0", 1);
        unsetenv("TOVANEK_DAQ_CONFIG");
        ChannelSelector::SetUp();
        ASSERT_EQ(DaqMakeChannelSelector(panel, 6, 1), 0);
    }
};

TEST_F(DriverChannelSelector, TheDialogTicksWhatTheDriverReadsInTheText) {
    struct Case {
        QString text;
        QStringList ticked;
    };
    // Leading zeros and a descending range are understood, and unknown entries are skipped without
    // losing the good ones. Case and inner spaces must match exactly. Ticks come back in the order
    // of the channel tree, not of the text: Sim2/ai5 is typed first but listed second.
    const Case cases[] = {
        {"Sim1/ai007", {"Sim1/ai7"}},
        {"Sim1/ai3:1", {"Sim1/ai1", "Sim1/ai2", "Sim1/ai3"}},
        {" \tSim2/ai5 ,  Sim1/ai0\t", {"Sim1/ai0", "Sim2/ai5"}},
        {"Sim1/ai0, junk, Sim9/ai0, Sim1/ai99, Sim2/ai1", {"Sim1/ai0", "Sim2/ai1"}},
        {"sim1/ai0, Sim1/ai 1, Sim1/AI2", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(PickedAfterOpening(c.text), c.ticked) << c.text.toStdString();
}

TEST_F(DriverChannelSelector, ChooseActionWritesTheCompactList) {
    bool named = false;
    for (QToolButton *button : edit->findChildren<QToolButton *>()) named |= button->accessibleName() == "Choose channels";
    EXPECT_TRUE(named);
    edit->setText("Sim1/ai0:1");
    Choose([](ChannelBrowser &dialog) {
        EXPECT_EQ(dialog.accessibleName(), "Choose channels");
        auto *model = dialog.findChild<ChannelTreeModel *>();
        // The inner index is the first top-level row and the outer one its first child, Sim1.
        // Ticking row 2 below it adds Sim1/ai2 to the range 0:1 already in the text, which gives
        // 0:2.
        const QModelIndex sim1 = model->index(0, 0, model->index(0, 0, {}));
        model->setData(model->index(2, 0, sim1), Qt::Checked, Qt::CheckStateRole);
    }, true);
    EXPECT_EQ(edit->text(), "Sim1/ai0:2");
}

TEST_F(DriverChannelSelector, CompactListsAreKeptOnlyWhenTheDriverReadsThemBack) {
    struct Case {
        std::string names;
        std::string compact;
    };
    // A run of rising neighbours on one device becomes first:last, and a lone channel keeps its
    // plain name. The reversed pair keeps its order instead of becoming a range, and names on an
    // unknown device stay written out.
    const Case cases[] = {
        {"Sim1/ai0, Sim1/ai1, Sim1/ai2, Sim1/ai3, Sim2/ai5", "Sim1/ai0:3, Sim2/ai5"},
        {"Sim1/ai0, Sim1/ai2, Sim1/ai3", "Sim1/ai0, Sim1/ai2:3"},
        {"Sim1/ai7, Sim2/ai0, Sim2/ai1", "Sim1/ai7, Sim2/ai0:1"},
        {"Sim1/ai1, Sim1/ai0", "Sim1/ai1, Sim1/ai0"},
        {"NoSuch/ai0, NoSuch/ai1", "NoSuch/ai0, NoSuch/ai1"},
        {"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(tovanek::platform::CompactChannelNames(c.names), c.compact) << c.names;
}
// The field may hold no more than the 256-byte value that Start reads, whatever the panel file allows:
// a list cut there became "malformed entry".
TEST_F(DriverChannelSelector, TheFieldHoldsNoMoreThanTheValueStartReads) {
    EXPECT_LE(edit->maxLength(), UI_TEXT_VALUE_SIZE - 1);
    edit->setText("Sim1/ai0");
    edit->selectAll();
    // The é takes two bytes in UTF-8, so 200 of them pass a limit of 255 characters but need 400
    // bytes. The refusal must also leave the selected text in place.
    edit->insert(QString(200, QChar(0x00E9)));
    EXPECT_EQ(edit->text(), "Sim1/ai0") << "a paste that does not fit in 255 bytes is refused whole";

    QString list;
    // Each entry is 10 characters long, so the loop stops at 25 entries and 250 characters; with
    // Sim2/ai7 the insert is 258, more than the field can hold.
    for (int channel = 0; list.size() < 250; ++channel) list += QString("Sim1/ai%1, ").arg(channel % 8);
    edit->clear();
    edit->insert(list + "Sim2/ai7");
    char value[UI_TEXT_VALUE_SIZE];
    ASSERT_EQ(UiGetValue(panel, 6, value), UI_SUCCESS);
    EXPECT_EQ(QString::fromUtf8(value), edit->text()) << "Start reads what the field shows";

    // With a full field and a limit of 255 this keeps 249 characters and adds 5, making 254.
    // Completing Sim to Sim2/ai7 needs 5 more, which no longer fits.
    const QString full = edit->text().left(edit->maxLength() - 6) + ", Sim";
    edit->setText(full);
    emit edit->findChild<QCompleter *>()->activated("Sim2/ai7");
    EXPECT_EQ(edit->text(), full) << "a completion that does not fit is refused whole";
}
#endif

}  // namespace
