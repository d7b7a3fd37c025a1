// An item model over a ChannelTree: machines at the top, their devices, then the devices' channels.
#ifndef TOVANEK_UI_CHANNEL_TREE_MODEL_H
#define TOVANEK_UI_CHANNEL_TREE_MODEL_H

#include <QAbstractItemModel>
#include <vector>

#include "selector/channel_tree.h"

namespace tovanek::ui {

// Channels and devices are checkable; checking a device picks all its channels, unchecking picks
// none. With single selection, picking a channel drops every other pick and devices are not checkable.
class ChannelTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // What the filter matches: a channel's full name, a device's name, a machine's name and state.
    static constexpr int kFilterRole = Qt::UserRole + 1;

    ChannelTreeModel(bool multiSelect, QObject *parent);

    // Replaces the tree, picks and marks included.
    void Reset(ChannelTree tree);
    const ChannelTree &Tree() const { return tree_; }
    // How a channel the other fields use is marked ("Group B channels").
    void SetOtherUserName(const QString &name) { otherUser_ = name; }

    QModelIndex index(int row, int column, const QModelIndex &parent) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent) const override;
    int columnCount(const QModelIndex &parent) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void PicksChanged();

private:
    enum class Kind : quintptr { Machine = 1, Device = 2, Channel = 3 };
    static Kind KindOf(const QModelIndex &index);
    static int NumberOf(const QModelIndex &index);
    QModelIndex DeviceIndex(int device) const;
    QModelIndex MachineIndex(int machine) const;
    QModelIndex ChannelIndex(int channel) const;
    QVariant MachineData(int machine, int role) const;
    QVariant DeviceData(int device, int role) const;
    QVariant ChannelData(int channel, int role) const;
    void PickChannel(int channel, bool picked);
    void PickDevice(int device, bool picked);
    void AnnounceDevice(int device);

    ChannelTree tree_;
    std::vector<int> rowInMachine_;  // per device
    bool multiSelect_;
    QString otherUser_;
};

}  // namespace tovanek::ui

#endif
