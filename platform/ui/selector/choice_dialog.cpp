// Checkable list of choices with OK and Cancel; accessible names let screen readers and tests find it.
#include "selector/choice_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovanek::ui {
namespace {

// Shows the choices as a checkable list and returns the checked ones. The constructor builds a row
// for each choice, marks those named in `checked` and passes later item changes to
// KeepSingleCheck, which enforces single selection. The check marks are the only record of the
// picks, so Picked reads them from the rows. Each row is released to the list widget, which owns
// it from addItem on.
QListWidgetItem *CheckableItem(const QString &choice, bool checked) {
    auto item = std::make_unique<QListWidgetItem>(choice);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item.release();
}

}  // namespace

ChoiceDialog::ChoiceDialog(const QStringList &choices, const QSet<QString> &checked, bool multiSelect, QWidget *parent)
    : QDialog(parent), list_(new QListWidget(this)), multiSelect_(multiSelect) {
    setWindowTitle(multiSelect ? tr("Choose channels") : tr("Choose a channel"));
    setAccessibleName(windowTitle());
    list_->setAccessibleName(tr("Channels"));
    for (const QString &choice : choices) list_->addItem(CheckableItem(choice, checked.contains(choice)));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemChanged, this, &ChoiceDialog::KeepSingleCheck);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

// The result follows the order of the list, not the order of checking.
QStringList ChoiceDialog::Picked() const {
    QStringList picked;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->checkState() == Qt::Checked) picked.append(list_->item(row)->text());
    return picked;
}

void ChoiceDialog::KeepSingleCheck(QListWidgetItem *changed) {
    // Unchecking passes through untouched, so a single selection can also be emptied.
    if (multiSelect_ || changed->checkState() != Qt::Checked) return;
    // Each setCheckState below would emit itemChanged and call this method again. Only the list
    // widget's own signals are blocked; its model still tells the view to redraw the rows.
    const QSignalBlocker blocker(list_);
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row) != changed) list_->item(row)->setCheckState(Qt::Unchecked);
}

}  // namespace tovanek::ui
