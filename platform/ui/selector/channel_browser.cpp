// Lays out the browser and keeps its tree in step with the source while it is open.
#include "selector/channel_browser.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace tovanek::ui {
namespace {

// Compares position by position, so the same machines in another order count as a change.
bool SameMachines(const QList<MachineState> &left, const QList<MachineState> &right) {
    if (left.size() != right.size()) return false;
    for (qsizetype index = 0; index < left.size(); ++index)
        if (left[index].name != right[index].name || left[index].state != right[index].state) return false;
    return true;
}

}  // namespace

// Chains model, proxy and view: the picks live in the model, so filtering hides rows without
// unpicking them.
ChannelBrowser::ChannelBrowser(Lister lister, bool multiSelect, QWidget *parent)
    : QDialog(parent), lister_(std::move(lister)), filter_(new QLineEdit(this)), model_(new ChannelTreeModel(multiSelect, this)),
      proxy_(new QSortFilterProxyModel(this)), view_(new ChannelTreeView(this)), count_(new QLabel(this)) {
    setWindowTitle(multiSelect ? tr("Choose channels") : tr("Choose a channel"));
    setAccessibleName(windowTitle());
    filter_->setAccessibleName(tr("Filter channels"));
    filter_->setPlaceholderText(tr("Filter: ai1, bench2, ads"));
    filter_->setClearButtonEnabled(true);
    proxy_->setSourceModel(model_);
    proxy_->setFilterRole(ChannelTreeModel::kFilterRole);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Together these keep a matching row's ancestors and its descendants: a match on a parent row
    // shows everything below it, and a match on a channel keeps the path down to it.
    proxy_->setRecursiveFilteringEnabled(true);
    proxy_->setAutoAcceptChildRows(true);
    view_->setModel(proxy_);
    view_->setAccessibleName(tr("Channels"));
    count_->setAccessibleName(tr("Channels picked"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(filter_, &QLineEdit::textChanged, this, &ChannelBrowser::ApplyFilter);
    connect(model_, &ChannelTreeModel::PicksChanged, this, &ChannelBrowser::ShowCount);
    // A reset can bring a tree with other picks, as Pick does, so the count follows it as well.
    connect(model_, &QAbstractItemModel::modelReset, this, &ChannelBrowser::ShowCount);
    connect(&refresh_, &QTimer::timeout, this, &ChannelBrowser::Refresh);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filter_);
    layout->addWidget(view_);
    layout->addWidget(count_);
    layout->addWidget(buttons);
    resize(420, 520);
    // The first listing waits until the view and the connections are in place, so its reset
    // already reaches the count.
    Refresh();
    refresh_.start(kRefreshMilliseconds);
}

// Edits a copy of the tree and hands it back through Reset, so the view is told of the change. A
// reset also folds the view's rows, hence the expandAll here and after the other resets.
void ChannelBrowser::Pick(const QSet<QString> &names) {
    ChannelTree tree = model_->Tree();
    tree.Pick(names);
    model_->Reset(std::move(tree));
    view_->expandAll();
}

void ChannelBrowser::MarkUsedBy(const QString &user, const QSet<QString> &names) {
    ChannelTree tree = model_->Tree();
    tree.MarkUsedElsewhere(names);
    // The name is set before the reset, so rows drawn because of the reset already find it.
    model_->SetOtherUserName(user);
    model_->Reset(std::move(tree));
    view_->expandAll();
}

// Asked on the GUI thread: the source answers from what its own threads found, never waiting on a
// machine; the tree is rebuilt only when something changed, so an unchanged list costs no redraw.
void ChannelBrowser::Refresh() {
    QStringList choices;
    QList<MachineState> machines;
    // A failed listing leaves the last tree and its picks as they are, and the next tick asks
    // again.
    if (!lister_(choices, machines) || (choices == listed_ && SameMachines(machines, machines_))) return;
    listed_ = choices;
    machines_ = machines;
    ChannelTree tree(choices, machines);
    QSet<QString> picked;
    QSet<QString> used;
    // Picks and marks are collected by name from the old tree and put on the new one. This has to
    // happen before Reset replaces the old tree, or each change in the list would lose the user's
    // ticks.
    for (const ChannelTree::Channel &channel : model_->Tree().Channels()) {
        if (channel.picked) picked.insert(channel.name);
        if (channel.usedElsewhere) used.insert(channel.name);
    }
    tree.Pick(picked);
    tree.MarkUsedElsewhere(used);
    model_->Reset(std::move(tree));
    view_->expandAll();
}

void ChannelBrowser::ApplyFilter(const QString &text) {
    // A fixed string matches characters such as "." and "*" literally. Trimming keeps a stray
    // blank from hiding everything, and an empty filter shows all rows.
    proxy_->setFilterFixedString(text.trimmed());
    view_->expandAll();
}

void ChannelBrowser::ShowCount() {
    // Counted in the model and not in the filtered view, so a pick the filter hides still counts.
    const qsizetype picked = Picked().size();
    count_->setText(picked == 1 ? tr("1 channel picked") : tr("%1 channels picked").arg(picked));
}

}  // namespace tovanek::ui
