// Channel names hold slashes, which the settings file takes for groups, so channels are kept as an array
// of records rather than as keys. Entries that cannot be used are skipped on reading: a damaged file
// loses only those.
#include "units_store.h"

#include <QSettings>

#include "panel/panel_state.h"

namespace tovanek::ui {
namespace {

// Loading and saving must use the same scope; saving clears everything under it.
const char kScope[] = "units";
const char kVolts[] = "V";

// An empty unit and "V" mean the same. The comparison is exact, so "mV" or "v" counts as a unit of
// its own.
bool IsVolts(const QString &unit) { return unit.isEmpty() || unit == kVolts; }

}  // namespace

// Removing plain channels keeps one form for each state: Channel returns the same defaults for a
// missing entry, and two stores with equal settings compare equal.
void UnitsStore::SetChannel(const QString &physical, const ChannelUnit &unit) {
    if (unit.IsPlain())
        channels.remove(physical);
    else
        channels.insert(physical, unit);
}

QString UnitsStore::GroupUnit(const QString &group) const {
    const QString unit = groupUnits.value(group);
    return unit.isEmpty() ? QString(kVolts) : unit;
}

void UnitsStore::SetGroupUnit(const QString &group, const QString &unit) {
    // Typing "V" over "°C" therefore removes the entry instead of storing the default.
    if (IsVolts(unit))
        groupUnits.remove(group);
    else
        groupUnits.insert(group, unit);
}

QString UnitsStore::Conflict(const QString &group, const QString &physical, const ChannelUnit &channel) const {
    // A channel without a unit follows its group and cannot conflict. One set to "V" fits a group
    // without a unit, because GroupUnit returns "V" there, but conflicts with a group in "°C".
    if (channel.unit.isEmpty() || channel.unit == GroupUnit(group)) return {};
    return QString("%1 is in %2, but group %3 shows %4").arg(physical, channel.unit, group, GroupUnit(group));
}

// Names and scalings are built in step, one per trace in the order given. In a group in "°C", a
// channel with scale 100, offset -50 and no unit gets {100, -50}, while one in "bar" gets the
// default scaling and " (V)" after its alias or physical name.
GroupScaling UnitsStore::ForGroup(const QString &group, const QStringList &physicalNames) const {
    GroupScaling shown;
    shown.unit = GroupUnit(group);
    bool anyScaled = false;
    for (const QString &physical : physicalNames) {
        const ChannelUnit channel = Channel(physical);
        const bool conflicts = !Conflict(group, physical, channel).isEmpty();
        shown.names << (channel.name.isEmpty() ? physical : channel.name) + (conflicts ? " (V)" : "");
        shown.scalings.push_back(conflicts ? chart::TraceScaling{}
                                           : chart::TraceScaling{channel.scale, channel.offset});
        anyScaled = anyScaled || !shown.scalings.back().IsIdentity();
    }
    // The list is emptied only when the unit is volts and no trace is scaled; a group in another
    // unit keeps its scalings even if all are identities.
    if (!anyScaled && IsVolts(shown.unit)) shown.scalings.clear();
    return shown;
}

UnitsStore LoadChannelUnits() {
    UnitsStore store;
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    settings.beginGroup(kScope);
    const int count = settings.beginReadArray("channels");
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QString physical = settings.value("channel").toString();
        ChannelUnit unit{settings.value("name").toString(), settings.value("unit").toString(),
                         settings.value("scale", 1.0).toDouble(), settings.value("offset", 0.0).toDouble()};
        // Text that is no number converts to 0, so an unreadable scale is refused by the test for
        // 0 and its record skipped.
        if (!physical.isEmpty() && ScalingProblem(unit.scale, unit.offset).isEmpty()) store.SetChannel(physical, unit);
    }
    settings.endArray();
    // The units scope is still open after endArray, so this opens the groups inside it.
    settings.beginGroup("groups");
    for (const QString &group : settings.childKeys()) store.SetGroupUnit(group, settings.value(group).toString());
    return store;
}

bool SaveChannelUnits(const UnitsStore &store) {
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    // Clearing the scope first keeps deleted channels and groups from coming back at the next
    // load. It has to come before beginGroup, after which keys are relative to the scope.
    settings.remove(kScope);
    settings.beginGroup(kScope);
    settings.beginWriteArray("channels", static_cast<int>(store.channels.size()));
    int i = 0;
    for (auto entry = store.channels.cbegin(); entry != store.channels.cend(); ++entry, ++i) {
        settings.setArrayIndex(i);
        settings.setValue("channel", entry.key());
        settings.setValue("name", entry->name);
        settings.setValue("unit", entry->unit);
        settings.setValue("scale", entry->scale);
        settings.setValue("offset", entry->offset);
    }
    settings.endArray();
    settings.beginGroup("groups");
    for (auto entry = store.groupUnits.cbegin(); entry != store.groupUnits.cend(); ++entry)
        settings.setValue(entry.key(), entry.value());
    settings.endGroup();
    settings.endGroup();
    // Without sync the write could wait until the destructor runs, after the status had been
    // returned.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// The file is read once, on the first call, and callers share the one object by reference.
// Changing it does not write the file; that takes SaveChannelUnits.
UnitsStore &ChannelUnits() {
    static UnitsStore store = LoadChannelUnits();
    return store;
}

}  // namespace tovanek::ui
