// The channels a browser offers, grouped machine ▸ device ▸ channel, and which of them are picked.
//
// Channels keep the order the source listed them in, so a device's channels are contiguous and
// the picked list comes out in that order; machines are the local one first, then the remote ones
// in the order the source named them.
#ifndef TOVANEK_UI_CHANNEL_TREE_H
#define TOVANEK_UI_CHANNEL_TREE_H

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace tovanek::ui {

struct MachineState {
    QString name;
    QString state;  // "connected" once reached, else why not ("still connecting", "connection refused")
};

class ChannelTree {
public:
    struct Machine {
        QString name;  // "" for the local machine
        QString state;
        std::vector<int> devices;
    };
    struct Device {
        QString name;
        int machine = 0;
        int firstChannel = 0;
        int channelCount = 0;
    };
    struct Channel {
        QString name;  // the full name the source listed
        int device = 0;
        bool picked = false;
        bool usedElsewhere = false;
    };

    ChannelTree() = default;
    // Names are "<device>/<channel>"; a device "<machine>.<rest>" belongs to that remote machine.
    ChannelTree(const QStringList &choices, const QList<MachineState> &remoteMachines);

    const std::vector<Machine> &Machines() const { return machines_; }
    const std::vector<Device> &Devices() const { return devices_; }
    const std::vector<Channel> &Channels() const { return channels_; }

    void Pick(const QSet<QString> &names);
    void MarkUsedElsewhere(const QSet<QString> &names);
    void SetPicked(int channel, bool picked);
    void SetDevicePicked(int device, bool picked);
    // How many of a device's channels are picked.
    int PickedIn(int device) const;
    QStringList Picked() const;

private:
    int DeviceNamed(const QString &name, int machine);
    static int MachineOf(const QString &device, const QList<MachineState> &remoteMachines);

    std::vector<Machine> machines_;
    std::vector<Device> devices_;
    std::vector<Channel> channels_;
};

}  // namespace tovanek::ui

#endif
