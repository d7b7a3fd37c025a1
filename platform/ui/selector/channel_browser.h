// The modal channel browser: a filter field over a tree of machines, devices and channels to pick.
#ifndef TOVANEK_UI_CHANNEL_BROWSER_H
#define TOVANEK_UI_CHANNEL_BROWSER_H

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <functional>

#include "selector/channel_tree_model.h"
#include "selector/channel_tree_view.h"

namespace tovanek::ui {

class ChannelBrowser : public QDialog {
    Q_OBJECT
public:
    // Lists the channels and machines as they are now; false when they cannot be listed.
    using Lister = std::function<bool(QStringList &choices, QList<MachineState> &machines)>;

    // Lists once at once, then again while open, so machines still being reached fill in.
    ChannelBrowser(Lister lister, bool multiSelect, QWidget *parent);

    // Ticks these channels; a name no longer listed is dropped.
    void Pick(const QSet<QString> &names);
    // Marks the channels another field uses, under that field's name.
    void MarkUsedBy(const QString &user, const QSet<QString> &names);
    // The picked channels, in the order the source lists them.
    QStringList Picked() const { return model_->Tree().Picked(); }

    // How often the list is asked for again while the browser is open.
    static constexpr int kRefreshMilliseconds = 500;

private:
    void Refresh();
    void ApplyFilter(const QString &text);
    void ShowCount();

    Lister lister_;
    QStringList listed_;
    QList<MachineState> machines_;
    QLineEdit *filter_;
    ChannelTreeModel *model_;
    QSortFilterProxyModel *proxy_;
    ChannelTreeView *view_;
    QLabel *count_;
    QTimer refresh_;
};

}  // namespace tovanek::ui

#endif
