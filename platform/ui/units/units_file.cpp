// The file reads:
//
//   [groups]
//   A = "°C"
//
//   [channels."Sim1/ai0"]
//   name = "Oven top"
//   unit = "°C"
//   scale = 100.0
//   offset = -50.0
//
// Unknown keys are refused rather than ignored, so that a misspelt "sclae" is not silently volts.
#include "units_file.h"

#include <QFile>
#include <QSaveFile>
#include <set>
#include <sstream>
#include <string>
#include <toml++/toml.h>

namespace tovanek::ui {
namespace {

// The first problem found, with its place.
struct Problem {
    QString text;
    // The result is always false, so a reader can record a problem and fail in one return
    // statement. Later reports keep the first text. `what` is filled in last because it can quote
    // the user's keys, and a "%1" inside it must not be taken for a placeholder.
    bool Report(const toml::node &where, const QString &what) {
        if (text.isEmpty())
            text = QString("line %1, column %2: %3")
                       .arg(where.source().begin.line)
                       .arg(where.source().begin.column)
                       .arg(what);
        return false;
    }
};

// Far beyond thousands of channels; a larger file is not a units file.
constexpr qint64 kLargestFile = 4 << 20;

// These must match the keys that ReadChannel reads and AsToml writes: a key added to the writer
// alone would make an exported file fail on import.
const std::set<std::string> kChannelKeys{"name", "unit", "scale", "offset"};

// A missing key is no problem: `into` keeps the value it came with and the result is true. Only a
// value of another type fails.
bool ReadText(const toml::table &table, const char *key, QString &into, Problem &problem) {
    const toml::node *node = table.get(key);
    if (!node) return true;
    if (!node->is_string()) return problem.Report(*node, QString("\"%1\" must be text").arg(key));
    into = QString::fromStdString(node->as_string()->get());
    return true;
}

bool ReadNumber(const toml::table &table, const char *key, double &into, Problem &problem) {
    const toml::node *node = table.get(key);
    if (!node) return true;
    const std::optional<double> number = node->value<double>();
    // Both 100 and 100.0 are accepted, but a quoted "100" is not. TOML also allows inf and nan as
    // floats; they pass here and are stopped by ScalingProblem in ReadChannel.
    if (!number || !(node->is_floating_point() || node->is_integer()))
        return problem.Report(*node, QString("\"%1\" must be a number").arg(key));
    into = *number;
    return true;
}

bool ReadChannel(const std::string &physical, const toml::node &node, UnitsStore &store, Problem &problem) {
    const toml::table *table = node.as_table();
    if (!table)
        return problem.Report(node, QString("channel \"%1\" must be a table").arg(QString::fromStdString(physical)));
    // Keys are checked before any value is read, so a misspelt key is reported at its own place in
    // the file rather than leaving a default in force.
    for (const auto &[key, value] : *table)
        if (!kChannelKeys.count(std::string(key.str())))
            return problem.Report(value,
                                  QString("unknown key \"%1\"").arg(QString::fromStdString(std::string(key.str()))));
    // Keys left out keep these defaults: a channel that gives only a unit gets scale 1, offset 0
    // and no alias.
    ChannelUnit unit;
    if (!ReadText(*table, "name", unit.name, problem) || !ReadText(*table, "unit", unit.unit, problem) ||
        !ReadNumber(*table, "scale", unit.scale, problem) || !ReadNumber(*table, "offset", unit.offset, problem))
        return false;
    // The scaling is judged once both numbers are known, and the problem is placed at the
    // channel's table, with the channel named, rather than at one of the two keys.
    const QString scaling = ScalingProblem(unit.scale, unit.offset);
    if (!scaling.isEmpty())
        return problem.Report(node, QString("channel \"%1\": %2").arg(QString::fromStdString(physical), scaling));
    // SetChannel drops a channel whose settings are all defaults, so an empty channel table is
    // valid but adds no entry.
    store.SetChannel(QString::fromStdString(physical), unit);
    return true;
}

bool ReadGroups(const toml::node &node, UnitsStore &store, Problem &problem) {
    const toml::table *table = node.as_table();
    if (!table) return problem.Report(node, "\"groups\" must be a table");
    for (const auto &[group, unit] : *table) {
        if (!unit.is_string()) return problem.Report(unit, "a group's unit must be text");
        // A unit of "V" or an empty one is accepted too, but leaves no entry, since SetGroupUnit
        // stores only units other than volts.
        store.SetGroupUnit(QString::fromStdString(std::string(group.str())),
                           QString::fromStdString(unit.as_string()->get()));
    }
    return true;
}

// Both sections are optional, so an empty file gives an empty store. A channel whose unit differs
// from its group's is not refused here; the store's Conflict finds that later, when the group is
// known.
bool ReadRoot(const toml::table &root, UnitsStore &store, Problem &problem) {
    for (const auto &[key, node] : root) {
        const std::string name(key.str());
        if (name == "groups") {
            if (!ReadGroups(node, store, problem)) return false;
        } else if (name == "channels") {
            const toml::table *channels = node.as_table();
            if (!channels) return problem.Report(node, "\"channels\" must be a table");
            for (const auto &[physical, channel] : *channels)
                if (!ReadChannel(std::string(physical.str()), channel, store, problem)) return false;
        } else {
            return problem.Report(node, QString("unknown key \"%1\"").arg(QString::fromStdString(name)));
        }
    }
    return true;
}

// All four keys are written for each stored channel, defaults included, so the file shows what can
// be set. Plain channels and groups in volts are absent because the store does not keep them.
toml::table AsToml(const UnitsStore &store) {
    toml::table groups;
    for (auto entry = store.groupUnits.cbegin(); entry != store.groupUnits.cend(); ++entry)
        groups.insert(entry.key().toStdString(), entry.value().toStdString());
    toml::table channels;
    for (auto entry = store.channels.cbegin(); entry != store.channels.cend(); ++entry) {
        toml::table channel{{"name", entry->name.toStdString()},
                            {"unit", entry->unit.toStdString()},
                            {"scale", entry->scale},
                            {"offset", entry->offset}};
        channels.insert(entry.key().toStdString(), std::move(channel));
    }
    return toml::table{{"groups", std::move(groups)}, {"channels", std::move(channels)}};
}

}  // namespace

std::optional<UnitsStore> ReadUnitsFile(const QString &path, QString &error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QString("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // The size is tested before readAll, so an oversized file is never loaded into memory. The
    // limit is 4 × 1048576 = 4194304 bytes.
    if (file.size() > kLargestFile) {
        error = QString("%1: the file is larger than a units file can be").arg(path);
        return std::nullopt;
    }
    const std::string text = file.readAll().toStdString();
    // Entries collect in this local store, so when a later one is refused the half-filled store is
    // dropped and the caller gets none of it.
    UnitsStore store;
    Problem problem;
    try {
        const toml::table root = toml::parse(text, path.toStdString());
        // When ReadRoot fails it has already filled problem.text, so control falls through to the
        // same error line as a syntax error.
        if (ReadRoot(root, store, problem)) return store;
    } catch (const toml::parse_error &failure) {
        const toml::source_position where = failure.source().begin;
        // The parser's description is a view with its own length, so the size is passed along
        // instead of relying on a terminating zero.
        problem.text = QString("line %1, column %2: %3")
                           .arg(where.line)
                           .arg(where.column)
                           .arg(QString::fromUtf8(failure.description().data(),
                                                  static_cast<qsizetype>(failure.description().size())));
    }
    error = QString("%1, %2").arg(path, problem.text);
    return std::nullopt;
}

bool WriteUnitsFile(const UnitsStore &store, const QString &path, QString &error) {
    std::ostringstream text;
    text << AsToml(store) << '\n';
    const std::string written = text.str();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file, and only commit puts it in place of the old one. The
    // order matters: a failed open or a short write skips commit, and the destructor then discards
    // the temporary file, leaving any earlier file at the path as it was.
    if (file.open(QIODevice::WriteOnly) &&
        file.write(written.data(), static_cast<qint64>(written.size())) == static_cast<qint64>(written.size()) &&
        file.commit())
        return true;
    error = QString("%1: %2").arg(path, file.errorString());
    return false;
}

}  // namespace tovanek::ui
