// Maps the three levels of a ChannelTree to model indexes; the internal id holds the level and the number.
#include "selector/channel_tree_model.h"

#include <QFont>

namespace tovanek::ui {
namespace {

// Presents a ChannelTree to Qt views as machines, devices and channels, and turns check changes
// back into picks. Each index packs its level above bit 32 and its number in the tree's vector
// below, so parent and data need no lookup by name. Rows are positions under the parent, which for
// devices differ from their numbers; rowInMachine_ bridges the two and must match tree_. Check
// changes enter through setData, update the tree and are then announced for the channels and their
// device.
constexpr int kKindShift = 32;
constexpr quintptr kNumberMask = (quintptr{1} << kKindShift) - 1;

// "Sim1/ai0" gives "ai0"; without a slash the position is -1 + 1 = 0, so the whole name is kept.
QString ChannelShortName(const QString &name) { return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1); }

// With 4 channels, 0 picked is unchecked, 1 to 3 partial and 4 checked.
Qt::CheckState DeviceCheckState(int picked, int count) {
    if (picked == 0) return Qt::Unchecked;
    return picked == count ? Qt::Checked : Qt::PartiallyChecked;
}

}  // namespace

ChannelTreeModel::ChannelTreeModel(bool multiSelect, QObject *parent)
    : QAbstractItemModel(parent), multiSelect_(multiSelect) {}

void ChannelTreeModel::Reset(ChannelTree tree) {
    // Views drop their old indexes on a reset, which matters because the numbers packed in them
    // refer to the old tree. rowInMachine_ has to be rebuilt before endResetModel, when views
    // start asking for indexes again.
    beginResetModel();
    tree_ = std::move(tree);
    rowInMachine_.assign(tree_.Devices().size(), 0);
    for (const ChannelTree::Machine &machine : tree_.Machines())
        for (size_t row = 0; row < machine.devices.size(); ++row)
            rowInMachine_[static_cast<size_t>(machine.devices[row])] = static_cast<int>(row);
    endResetModel();
}

// Device 5 has the id (2 << 32) | 5: the shift gives back 2, Kind::Device, and the mask in
// NumberOf gives 5.
ChannelTreeModel::Kind ChannelTreeModel::KindOf(const QModelIndex &index) {
    return static_cast<Kind>(index.internalId() >> kKindShift);
}

int ChannelTreeModel::NumberOf(const QModelIndex &index) { return static_cast<int>(index.internalId() & kNumberMask); }

QModelIndex ChannelTreeModel::MachineIndex(int machine) const {
    return createIndex(machine, 0, (static_cast<quintptr>(Kind::Machine) << kKindShift) | static_cast<quintptr>(machine));
}

QModelIndex ChannelTreeModel::DeviceIndex(int device) const {
    return createIndex(rowInMachine_[static_cast<size_t>(device)], 0,
                       (static_cast<quintptr>(Kind::Device) << kKindShift) | static_cast<quintptr>(device));
}

QModelIndex ChannelTreeModel::ChannelIndex(int channel) const {
    const ChannelTree::Device &device = tree_.Devices()[static_cast<size_t>(tree_.Channels()[static_cast<size_t>(channel)].device)];
    // A device's channels are contiguous, so the row is the distance from its first one: channel 6
    // of a device starting at 4 is row 2.
    return createIndex(channel - device.firstChannel, 0,
                       (static_cast<quintptr>(Kind::Channel) << kKindShift) | static_cast<quintptr>(channel));
}

QModelIndex ChannelTreeModel::index(int row, int column, const QModelIndex &parent) const {
    // rowCount is 0 below a channel, so a channel parent is turned away here and the last line of
    // this method meets device parents only.
    if (row < 0 || column != 0 || row >= rowCount(parent)) return {};
    if (!parent.isValid()) return MachineIndex(row);
    if (KindOf(parent) == Kind::Machine) return DeviceIndex(tree_.Machines()[static_cast<size_t>(parent.row())].devices[static_cast<size_t>(row)]);
    return ChannelIndex(tree_.Devices()[static_cast<size_t>(NumberOf(parent))].firstChannel + row);
}

QModelIndex ChannelTreeModel::parent(const QModelIndex &child) const {
    if (!child.isValid()) return {};
    switch (KindOf(child)) {
    case Kind::Machine: return {};
    case Kind::Device: return MachineIndex(tree_.Devices()[static_cast<size_t>(NumberOf(child))].machine);
    case Kind::Channel: return DeviceIndex(tree_.Channels()[static_cast<size_t>(NumberOf(child))].device);
    }
    return {};
}

int ChannelTreeModel::rowCount(const QModelIndex &parent) const {
    if (!parent.isValid()) return static_cast<int>(tree_.Machines().size());
    // By Qt's convention only column 0 has children.
    if (parent.column() != 0) return 0;
    switch (KindOf(parent)) {
    case Kind::Machine: return static_cast<int>(tree_.Machines()[static_cast<size_t>(parent.row())].devices.size());
    case Kind::Device: return tree_.Devices()[static_cast<size_t>(NumberOf(parent))].channelCount;
    case Kind::Channel: return 0;
    }
    return 0;
}

int ChannelTreeModel::columnCount(const QModelIndex &) const { return 1; }

QVariant ChannelTreeModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid()) return {};
    switch (KindOf(index)) {
    case Kind::Machine: return MachineData(index.row(), role);
    case Kind::Device: return DeviceData(NumberOf(index), role);
    case Kind::Channel: return ChannelData(NumberOf(index), role);
    }
    return {};
}

QVariant ChannelTreeModel::MachineData(int machine, int role) const {
    const ChannelTree::Machine &shown = tree_.Machines()[static_cast<size_t>(machine)];
    if (role != Qt::DisplayRole && role != kFilterRole && role != Qt::AccessibleTextRole) return {};
    const QString name = shown.name.isEmpty() ? tr("This machine") : shown.name;
    return shown.state == QLatin1String("connected") ? name : tr("%1 (%2)").arg(name, shown.state);
}

QVariant ChannelTreeModel::DeviceData(int device, int role) const {
    const ChannelTree::Device &shown = tree_.Devices()[static_cast<size_t>(device)];
    switch (role) {
    case Qt::DisplayRole:
    case kFilterRole:
    case Qt::AccessibleTextRole: return shown.name;
    case Qt::CheckStateRole:
        // The empty QVariant makes views draw no check box at all, where Unchecked would draw an
        // empty one.
        return multiSelect_ ? QVariant(DeviceCheckState(tree_.PickedIn(device), shown.channelCount)) : QVariant();
    case Qt::ToolTipRole: return tr("%1 of %2 channels picked").arg(tree_.PickedIn(device)).arg(shown.channelCount);
    default: return {};
    }
}

QVariant ChannelTreeModel::ChannelData(int channel, int role) const {
    const ChannelTree::Channel &shown = tree_.Channels()[static_cast<size_t>(channel)];
    // otherUser_ is read on each request, so a name set later shows the next time a view asks;
    // setting it announces no change.
    const QString usedNote = shown.usedElsewhere ? tr("used by %1").arg(otherUser_) : QString();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return usedNote.isEmpty() ? ChannelShortName(shown.name) : tr("%1 (%2)").arg(ChannelShortName(shown.name), usedNote);
    case kFilterRole: return shown.name;
    case Qt::CheckStateRole: return shown.picked ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: return usedNote.isEmpty() ? shown.name : shown.name + QStringLiteral(", ") + usedNote;
    case Qt::FontRole: {
        if (!shown.usedElsewhere) return {};
        QFont marked;
        marked.setItalic(true);
        return marked;
    }
    default: return {};
    }
}

// Rows that flags does not mark checkable are refused, which keeps machines out of the pick code
// below. Any state but Unchecked counts as picked, PartiallyChecked included. PicksChanged is
// emitted once per accepted call, after the tree is updated, however many channels changed.
bool ChannelTreeModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable)) return false;
    const bool picked = static_cast<Qt::CheckState>(value.toInt()) != Qt::Unchecked;
    if (KindOf(index) == Kind::Device)
        PickDevice(NumberOf(index), picked);
    else
        PickChannel(NumberOf(index), picked);
    emit PicksChanged();
    return true;
}

void ChannelTreeModel::PickChannel(int channel, bool picked) {
    // With single selection the old pick is cleared first, through PickDevice so that its rows are
    // redrawn. The order matters: the old pick may lie in the same device, and clearing that
    // device after SetPicked would wipe the new pick too.
    if (!multiSelect_ && picked)
        for (size_t device = 0; device < tree_.Devices().size(); ++device)
            if (tree_.PickedIn(static_cast<int>(device)) > 0) PickDevice(static_cast<int>(device), false);
    tree_.SetPicked(channel, picked);
    const QModelIndex changed = ChannelIndex(channel);
    emit dataChanged(changed, changed, {Qt::CheckStateRole});
    AnnounceDevice(tree_.Channels()[static_cast<size_t>(channel)].device);
}

void ChannelTreeModel::PickDevice(int device, bool picked) {
    tree_.SetDevicePicked(device, picked);
    const QModelIndex parent = DeviceIndex(device);
    const int last = tree_.Devices()[static_cast<size_t>(device)].channelCount - 1;
    // One signal covers all the device's rows, 0 to channelCount - 1; a device without channels
    // has no valid range to announce.
    if (last >= 0) emit dataChanged(index(0, 0, parent), index(last, 0, parent), {Qt::CheckStateRole});
    AnnounceDevice(device);
}

// A device stores no check state of its own: its box and tooltip are counted from its channels, so
// a change to a channel must be announced for the device as well.
void ChannelTreeModel::AnnounceDevice(int device) {
    const QModelIndex changed = DeviceIndex(device);
    emit dataChanged(changed, changed, {Qt::CheckStateRole, Qt::ToolTipRole});
}

// setData relies on these flags too, so the check box and the permission to change it stay
// together. ItemNeverHasChildren tells views that channels are leaves.
Qt::ItemFlags ChannelTreeModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    switch (KindOf(index)) {
    case Kind::Machine: return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case Kind::Device: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (multiSelect_ ? Qt::ItemIsUserCheckable : Qt::NoItemFlags);
    case Kind::Channel: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
    }
    return Qt::NoItemFlags;
}

}  // namespace tovanek::ui
