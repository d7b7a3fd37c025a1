// Every channel's name, unit and scaling, and each group's unit: remembered in the settings file.
#ifndef TOVANEK_UI_UNITS_UNITS_STORE_H
#define TOVANEK_UI_UNITS_UNITS_STORE_H

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

#include "chart/trace_scaling.h"
#include "units/channel_unit.h"

namespace tovanek::ui {

// What a group's chart takes: one scaling per trace, the unit of them all, and the legend's names.
struct GroupScaling {
    std::vector<chart::TraceScaling> scalings;
    QString unit = "V";
    QStringList names;
};

struct UnitsStore {
    // Keyed by the channel's physical name, "Sim1/ai3"; only channels that differ from plain volts.
    QMap<QString, ChannelUnit> channels;
    // Keyed by the group's name, "A"; a group without a unit shows volts.
    QMap<QString, QString> groupUnits;

    ChannelUnit Channel(const QString &physical) const { return channels.value(physical); }
    void SetChannel(const QString &physical, const ChannelUnit &unit);
    QString GroupUnit(const QString &group) const;
    void SetGroupUnit(const QString &group, const QString &unit);
    // Why `channel` cannot be shown in `group`'s unit, or empty.
    QString Conflict(const QString &group, const QString &physical, const ChannelUnit &channel) const;
    // The group's channels as its chart shows them. A group in volts whose channels set nothing stays
    // exactly as it was; a channel whose unit differs from its group's is shown in volts, marked so.
    GroupScaling ForGroup(const QString &group, const QStringList &physicalNames) const;

    bool operator==(const UnitsStore &) const = default;
};

// The program's store, read from the settings file at first use.
UnitsStore &ChannelUnits();
// Writes the store under its own scope of the settings file; false when the file cannot be written.
bool SaveChannelUnits(const UnitsStore &store);
// Reads the store from the settings file; an absent file or scope gives an empty store.
UnitsStore LoadChannelUnits();

}  // namespace tovanek::ui

#endif
