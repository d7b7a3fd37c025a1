// Checkable list of channels with OK and Cancel; accessible names let screen readers and tests find it.
#include "selector/channel_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovanek::ui {
namespace {

// The caller takes ownership of the returned item; the constructor passes it straight to the list,
// which deletes it.
QListWidgetItem *CheckableItem(const QString &channel, bool checked) {
    auto item = std::make_unique<QListWidgetItem>(channel);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    // Set even when unchecked, because an item without a check state shows no box at all.
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item.release();
}

}  // namespace

ChannelDialog::ChannelDialog(const QStringList &channels, const QSet<QString> &checked, bool multiSelect, QWidget *parent)
    : QDialog(parent), list_(new QListWidget(this)), multiSelect_(multiSelect) {
    setWindowTitle(multiSelect ? tr("Choose channels") : tr("Choose a channel"));
    setAccessibleName(windowTitle());
    list_->setAccessibleName(tr("Channels"));
    for (const QString &channel : channels) list_->addItem(CheckableItem(channel, checked.contains(channel)));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the list is filled, so only later changes reach KeepSingleCheck.
    connect(list_, &QListWidget::itemChanged, this, &ChannelDialog::KeepSingleCheck);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

// Reads the boxes as they stand at the call, whether the dialog was accepted or cancelled, so the
// caller must look at the dialog's result first. A name passed in `checked` but absent from the
// list can't appear here.
QStringList ChannelDialog::Picked() const {
    QStringList picked;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->checkState() == Qt::Checked) picked.append(list_->item(row)->text());
    return picked;
}

void ChannelDialog::KeepSingleCheck(QListWidgetItem *changed) {
    // Unchecking passes through untouched, so a single-choice list may end with nothing checked.
    if (multiSelect_ || changed->checkState() != Qt::Checked) return;
    // Each box cleared below would otherwise emit itemChanged and call this method again. Only the
    // list widget's own signals are held back; its model still tells the view to repaint.
    const QSignalBlocker blocker(list_);
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row) != changed) list_->item(row)->setCheckState(Qt::Unchecked);
}

}  // namespace tovanek::ui
