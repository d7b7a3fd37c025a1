// The browser's tree: a click or Space toggles a pick, Shift-click picks a range, Space acts on the selection.
#ifndef TOVANEK_UI_CHANNEL_TREE_VIEW_H
#define TOVANEK_UI_CHANNEL_TREE_VIEW_H

#include <QPersistentModelIndex>
#include <QTreeView>

namespace tovanek::ui {

class ChannelTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit ChannelTreeView(QWidget *parent);
    void setModel(QAbstractItemModel *model) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    static bool IsCheckable(const QModelIndex &index);
    static bool IsPicked(const QModelIndex &index);
    void Toggle(const QModelIndex &index);
    void ToggleSelection();
    // Every checkable row from the anchor down (or up) to `last`, as the view shows them, takes the
    // anchor's state.
    void PickRangeTo(const QModelIndex &last);

    QPersistentModelIndex anchor_;
    // Above zero while the view handles the operator's own keys and clicks.
    int handlingInput_ = 0;
};

}  // namespace tovanek::ui

#endif
