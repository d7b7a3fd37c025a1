// DaqMakeChannelSelector: a text control gains channel completion and a "choose" button with a dialog.
#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QToolButton>
#include <vector>

#include "selector/channel_completer.h"
#include "selector/channel_dialog.h"
#include "selector/channel_list_text.h"
#include "daq.h"
#include "run_time.h"

using namespace tovanek::ui;

namespace {

// Gives a line edit channel completion and a button that opens a picking dialog.
// DaqMakeChannelSelector finds the control, fetches the driver's channel list once and shares that
// list between both. The edit's text sets the dialog's starting picks, and accepted picks return
// to it in compact form. The action's object name doubles as the mark of a control already set up.
const char *const kChooseActionName = "chooseChannelsAction";

// The first call, without a buffer, asks for the size and the second fills it. A size of 0 is
// reported as DAQ_ERROR_BACKEND, and `channels` is written only on success.
int32_t FetchPhysicalChannels(QStringList &channels) {
    const int32_t size = DaqGetPhysicalChannels(nullptr, 0);
    if (size <= 0) return size < 0 ? size : DAQ_ERROR_BACKEND;
    std::vector<char> text(static_cast<size_t>(size));
    const int32_t status = DaqGetPhysicalChannels(text.data(), static_cast<uint32_t>(size));
    if (status < 0) return status;
    channels = SplitChannelList(QString::fromUtf8(text.data()));
    return DAQ_SUCCESS;
}

void ChooseChannels(QLineEdit *edit, const QStringList &channels, bool multiSelect) {
    ChannelDialog dialog(channels, ChannelsNamedIn(edit->text()), multiSelect, edit->window());
    if (dialog.exec() != QDialog::Accepted) return;
    const QString text = CompactChannelList(dialog.Picked());
    // setText would cut a longer text, perhaps inside a name, so the old text stays instead.
    if (text.size() > edit->maxLength()) {
        QMessageBox::warning(edit->window(), QObject::tr("Too many channels"),
                             QObject::tr("The chosen channels do not fit in %1 characters.").arg(edit->maxLength()));
        return;
    }
    edit->setText(text);
}

void AddChooseAction(QLineEdit *edit, const QStringList &channels, bool multiSelect) {
    QAction *choose = edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogListView), QLineEdit::TrailingPosition);
    choose->setObjectName(kChooseActionName);
    choose->setText(QObject::tr("Choose channels"));
    choose->setToolTip(choose->text());
    // The captures are copies because the lambda outlives this call; with the edit as context, the
    // connection ends when the edit does.
    QObject::connect(choose, &QAction::triggered, edit, [=] { ChooseChannels(edit, channels, multiSelect); });
    for (QToolButton *button : edit->findChildren<QToolButton *>())
        if (button->defaultAction() == choose) button->setAccessibleName(choose->text());
}

}  // namespace

extern "C" int32_t DaqMakeChannelSelector(int panel, int control, int multiSelect) {
    return Guarded([&]() -> int32_t {
        const ControlLookup found = FindControl(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        auto *edit = qobject_cast<QLineEdit *>(found.widget);
        if (!edit) return UI_ERR_BAD_CONTROL;
        // A repeated call adds nothing, and its multiSelect has no effect.
        if (edit->findChild<QAction *>(kChooseActionName)) return UI_SUCCESS;
        QStringList channels;
        // Fetched before anything is attached, so a failure leaves the edit unchanged and a later
        // call can try again.
        const int32_t status = FetchPhysicalChannels(channels);
        if (status < 0) return status;
        new ChannelCompleter(channels, edit);
        AddChooseAction(edit, channels, multiSelect != 0);
        return UI_SUCCESS;
    });
}
