// Groups a flat list of channel names into machines and devices, and keeps the picks.
#include "selector/channel_tree.h"

namespace tovanek::ui {

// Turns a flat, ordered list of names into three vectors that refer to each other by index: a
// machine lists its device numbers, a device covers a run of channels, and a channel knows its
// device. The constructor builds them in one pass; after that only the channels' two flags change.
// Machine 0 is the local one, so the remote machine at position i is stored at i + 1.
ChannelTree::ChannelTree(const QStringList &choices, const QList<MachineState> &remoteMachines) {
    machines_.push_back({QString(), QStringLiteral("connected"), {}});
    for (const MachineState &machine : remoteMachines) machines_.push_back({machine.name, machine.state, {}});
    channels_.reserve(static_cast<size_t>(choices.size()));
    for (const QString &choice : choices) {
        // Without a slash, lastIndexOf gives -1 and left(-1) returns the whole string, so such a
        // name becomes its own device.
        const QString device = choice.left(choice.lastIndexOf(QLatin1Char('/')));
        const int index = DeviceNamed(device, MachineOf(device, remoteMachines));
        channels_.push_back({choice, index, false, false});
        ++devices_[static_cast<size_t>(index)].channelCount;
    }
}

// The longest configured machine name wins, so "lab" and "lab.east" can both be machines.
int ChannelTree::MachineOf(const QString &device, const QList<MachineState> &remoteMachines) {
    int found = 0;
    qsizetype longest = 0;
    for (qsizetype index = 0; index < remoteMachines.size(); ++index) {
        // The dot belongs to the prefix, so "lab" does not claim "lab2.Dev1". For "lab.east.Dev1"
        // both "lab." (4) and "lab.east." (9) match, and 9 wins.
        const QString prefix = remoteMachines[index].name + QLatin1Char('.');
        if (prefix.size() > longest && device.startsWith(prefix)) {
            found = static_cast<int>(index) + 1;
            longest = prefix.size();
        }
    }
    return found;
}

// The source lists a device's channels together, so only the last device can be the one named.
int ChannelTree::DeviceNamed(const QString &name, int machine) {
    if (!devices_.empty() && devices_.back().name == name) return static_cast<int>(devices_.size()) - 1;
    const int index = static_cast<int>(devices_.size());
    // The caller appends the channel after this returns, so the current size is the index that
    // channel will get: with 4 channels stored, firstChannel is 4.
    devices_.push_back({name, machine, static_cast<int>(channels_.size()), 0});
    machines_[static_cast<size_t>(machine)].devices.push_back(index);
    return index;
}

// Replaces the earlier picks rather than adding to them; names the tree does not hold are ignored.
void ChannelTree::Pick(const QSet<QString> &names) {
    for (Channel &channel : channels_) channel.picked = names.contains(channel.name);
}

void ChannelTree::MarkUsedElsewhere(const QSet<QString> &names) {
    for (Channel &channel : channels_) channel.usedElsewhere = names.contains(channel.name);
}

void ChannelTree::SetPicked(int channel, bool picked) { channels_[static_cast<size_t>(channel)].picked = picked; }

void ChannelTree::SetDevicePicked(int device, bool picked) {
    const Device &picks = devices_[static_cast<size_t>(device)];
    for (int channel = picks.firstChannel; channel < picks.firstChannel + picks.channelCount; ++channel)
        SetPicked(channel, picked);
}

int ChannelTree::PickedIn(int device) const {
    const Device &picks = devices_[static_cast<size_t>(device)];
    int count = 0;
    for (int channel = picks.firstChannel; channel < picks.firstChannel + picks.channelCount; ++channel)
        count += channels_[static_cast<size_t>(channel)].picked ? 1 : 0;
    return count;
}

QStringList ChannelTree::Picked() const {
    QStringList picked;
    for (const Channel &channel : channels_)
        if (channel.picked) picked.append(channel.name);
    return picked;
}

}  // namespace tovanek::ui
