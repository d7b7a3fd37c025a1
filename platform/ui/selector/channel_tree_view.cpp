// Picking in the browser's tree by mouse and keyboard; the model does the picking, the view decides which rows.
#include "selector/channel_tree_view.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <functional>

namespace tovanek::ui {
namespace {

// The view toggles picks itself, so that a click anywhere on a row, Shift-click and Space on a
// selection all act alike; the delegate only paints.
class PaintingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override {
        return false;
    }
};

// A screen reader's toggle action on a row selects or unselects that one item, with no other flag and
// not in answer to a key or a click; it then flips the row's pick, so that the action acts as Space does.
class AccessibleToggles : public QItemSelectionModel {
public:
    AccessibleToggles(QAbstractItemModel *model, QObject *parent, const int &handlingInput, std::function<void(const QModelIndex &)> toggle)
        : QItemSelectionModel(model, parent), handlingInput_(handlingInput), toggle_(std::move(toggle)) {}

    using QItemSelectionModel::select;
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override {
        QItemSelectionModel::select(selection, command);
        const bool fromAccessibility = handlingInput_ == 0 && (command == Select || command == Deselect);
        if (fromAccessibility && selection.size() == 1 && selection.first().topLeft() == selection.first().bottomRight())
            toggle_(selection.first().topLeft());
    }

private:
    const int &handlingInput_;
    std::function<void(const QModelIndex &)> toggle_;
};

}  // namespace

void ChannelTreeView::setModel(QAbstractItemModel *model) {
    QItemSelectionModel *previous = selectionModel();
    QTreeView::setModel(model);
    setSelectionModel(new AccessibleToggles(model, this, handlingInput_, [this](const QModelIndex &row) { Toggle(row); }));
    delete previous;
}

ChannelTreeView::ChannelTreeView(QWidget *parent) : QTreeView(parent) {
    setItemDelegate(new PaintingDelegate(this));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Item by item rather than by rows: the accessible toggle of a row in a tree then names that row,
    // where by rows it would name the row of that number counted from the top of the whole tree.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

bool ChannelTreeView::IsCheckable(const QModelIndex &index) {
    return index.isValid() && (index.flags() & Qt::ItemIsUserCheckable);
}

bool ChannelTreeView::IsPicked(const QModelIndex &index) {
    return index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void ChannelTreeView::Toggle(const QModelIndex &index) {
    if (!IsCheckable(index)) return;
    model()->setData(index, IsPicked(index) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    anchor_ = index;
}

void ChannelTreeView::ToggleSelection() {
    QModelIndexList rows = selectionModel()->selectedIndexes();
    if (!rows.contains(currentIndex())) rows = {currentIndex()};
    rows.removeIf([](const QModelIndex &row) { return !IsCheckable(row); });
    if (rows.isEmpty()) return;
    const bool allPicked = std::all_of(rows.begin(), rows.end(), IsPicked);
    const QList<QPersistentModelIndex> kept(rows.begin(), rows.end());
    for (const QPersistentModelIndex &row : kept) model()->setData(row, allPicked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    anchor_ = currentIndex();
}

void ChannelTreeView::PickRangeTo(const QModelIndex &last) {
    const QVariant state = anchor_.data(Qt::CheckStateRole);
    const bool downwards = visualRect(anchor_).top() <= visualRect(last).top();
    for (QModelIndex row = anchor_; row.isValid(); row = downwards ? indexBelow(row) : indexAbove(row)) {
        if (IsCheckable(row) && !row.model()->hasChildren(row)) model()->setData(row, state, Qt::CheckStateRole);
        if (row == last) break;
    }
}

void ChannelTreeView::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) {
        ToggleSelection();
        event->accept();
        return;
    }
    ++handlingInput_;
    QTreeView::keyPressEvent(event);
    --handlingInput_;
}

void ChannelTreeView::mousePressEvent(QMouseEvent *event) {
    ++handlingInput_;
    QTreeView::mousePressEvent(event);
    --handlingInput_;
}

void ChannelTreeView::mouseMoveEvent(QMouseEvent *event) {
    ++handlingInput_;
    QTreeView::mouseMoveEvent(event);
    --handlingInput_;
}

void ChannelTreeView::mouseReleaseEvent(QMouseEvent *event) {
    const QModelIndex clicked = indexAt(event->position().toPoint());
    ++handlingInput_;
    QTreeView::mouseReleaseEvent(event);
    --handlingInput_;
    if (event->button() != Qt::LeftButton || !IsCheckable(clicked)) return;
    if (event->modifiers() & Qt::ShiftModifier && IsCheckable(anchor_) && anchor_ != clicked)
        PickRangeTo(clicked);
    else if (!(event->modifiers() & Qt::ControlModifier))
        Toggle(clicked);
}

// A double click on a device opens or closes it; it must not toggle twice.
void ChannelTreeView::mouseDoubleClickEvent(QMouseEvent *event) {
    const QModelIndex clicked = indexAt(event->position().toPoint());
    if (clicked.isValid() && model()->hasChildren(clicked)) setExpanded(clicked, !isExpanded(clicked));
    event->accept();
}

}  // namespace tovanek::ui
