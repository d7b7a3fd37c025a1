// The configuration file's schema: which tables and keys exist, their types and their ranges.
//
// Anything the schema does not know is an error, so that a misspelt key never passes silently;
// nothing of a file with an error is used.
#include "config_parser.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <toml++/toml.h>

#include "device_name.h"
#include "tovanek_daq.h"

namespace tovanek::daq {

namespace {

// Builds a DriverConfig from two built-in simulated devices and, when a path is given, overlays it
// with a TOML file. loadConfig checks the path, parseInto parses the file, and readRoot walks its
// tables through TableReader objects. Their bool results are chained with &&, so reading stops at
// the first failure. One Problems object is shared by all readers and holds the message that
// becomes the error text. After a failure the config may be partly filled, so a caller must go by
// the status.
constexpr int64_t kMaxSimChannels = 1024;
// In milliseconds, as the file gives it; readSimFaults converts it, so the longest delay is 600
// seconds.
constexpr double kMaxReadDelayMs = 600000.0;
constexpr double kMaxFrequencyHz = 100000.0;
constexpr double kMaxVolts = 1.0e6;
constexpr size_t kMaxHarmonics = 32;
constexpr double kMaxAggregateRate = 1.0e9;
constexpr double kMaxFaultSeconds = 86400.0;

// Collects the first problem found, with its place in the file.
class Problems {
public:
    explicit Problems(std::string path) : path_(std::move(path)) {}
    // Returns false, so that a reader can report and fail in one return statement.
    bool report(const toml::node &where, const std::string &problem) {
        return report(where.source().begin.line, problem);
    }
    bool report(uint32_t line, const std::string &problem) {
        // An empty text_ means no problem so far. Later reports are dropped, so the message names
        // the first failure met.
        if (text_.empty()) {
            text_ = "configuration file \"" + path_ + "\", line " + std::to_string(line) + ": " + problem;
        }
        return false;
    }
    const std::string &text() const { return text_; }

private:
    std::string path_;
    std::string text_;
};

// Reads typed, range-checked values out of one table; a missing key keeps the caller's default.
class TableReader {
public:
    // Keeps references to the table and to Problems, so the parsed root and the Problems object
    // must both outlive the reader.
    TableReader(const toml::table &table, std::string where, Problems &problems)
        : table_(table), where_(std::move(where)), problems_(problems) {}

    bool onlyKeys(const std::set<std::string> &known) {
        for (const auto &[key, node] : table_) {
            if (known.count(std::string(key.str())) == 0) {
                return problems_.report(node, "unknown key \"" + std::string(key.str()) + "\" in " + where_);
            }
        }
        return true;
    }

    // Writes `out` only after the type and the range have passed, so a refused value never
    // replaces the default. Both bounds are inclusive.
    bool number(const char *key, double &out, double lowest, double highest) {
        const toml::node *node = table_.get(key);
        if (node == nullptr) {
            return true;
        }
        if (!node->is_number()) {
            return wrongType(*node, key, "a number");
        }
        // Integers are accepted where a number is due, so "frequency = 50" reads as 50.0.
        const double value = node->is_integer() ? static_cast<double>(node->as_integer()->get())
                                                : node->as_floating_point()->get();
        // TOML allows nan and inf. NaN compares false with both bounds, so only the isfinite test
        // catches it.
        if (!std::isfinite(value) || value < lowest || value > highest) {
            return outOfRange(*node, key, lowest, highest);
        }
        out = value;
        return true;
    }

    bool integer(const char *key, int64_t &out, int64_t lowest, int64_t highest) {
        const toml::node *node = table_.get(key);
        if (node == nullptr) {
            return true;
        }
        // Looks at the TOML type and not the value: 4.0 is refused though it is whole.
        if (!node->is_integer()) {
            return wrongType(*node, key, "an integer");
        }
        const int64_t value = node->as_integer()->get();
        if (value < lowest || value > highest) {
            // The bounds become doubles for the message only; the comparison above is exact in 64
            // bits.
            return outOfRange(*node, key, static_cast<double>(lowest), static_cast<double>(highest));
        }
        out = value;
        return true;
    }

    bool boolean(const char *key, bool &out) {
        const toml::node *node = table_.get(key);
        if (node == nullptr) {
            return true;
        }
        if (!node->is_boolean()) {
            return wrongType(*node, key, "true or false");
        }
        out = node->as_boolean()->get();
        return true;
    }

    bool text(const char *key, std::string &out) {
        const toml::node *node = table_.get(key);
        if (node == nullptr) {
            return true;
        }
        if (!node->is_string()) {
            return wrongType(*node, key, "a string");
        }
        out = node->as_string()->get();
        return true;
    }

    const toml::node *node(const char *key) const { return table_.get(key); }
    const toml::table &table() const { return table_; }
    Problems &problems() { return problems_; }
    const std::string &where() const { return where_; }

private:
    bool wrongType(const toml::node &node, const char *key, const char *expected) {
        return problems_.report(node, "\"" + std::string(key) + "\" in " + where_ + " must be " + expected);
    }
    bool outOfRange(const toml::node &node, const char *key, double lowest, double highest) {
        // Default stream precision keeps six significant digits, so a bound such as INT64_MAX is
        // printed rounded.
        std::ostringstream text;
        text << "\"" << key << "\" in " << where_ << " must be from " << lowest << " to " << highest;
        return problems_.report(node, text.str());
    }

    const toml::table &table_;
    std::string where_;
    Problems &problems_;
};

// Returns null both for a missing key and for a key of another type. Only the second sets `ok` to
// false, so callers return `ok` when they get null.
const toml::table *subTable(TableReader &reader, const char *key, bool &ok) {
    const toml::node *node = reader.node(key);
    if (node != nullptr && !node->is_table()) {
        ok = reader.problems().report(*node, "\"" + std::string(key) + "\" in " + reader.where() + " must be a table");
    }
    return node != nullptr ? node->as_table() : nullptr;
}

// Both keys are optional. The comparison comes after both reads, so a file that gives only one end
// is checked against the value already in the other.
bool readRange(TableReader &reader, const char *minKey, const char *maxKey, double &minimum, double &maximum) {
    if (!reader.number(minKey, minimum, -kMaxVolts, kMaxVolts) ||
        !reader.number(maxKey, maximum, -kMaxVolts, kMaxVolts)) {
        return false;
    }
    // Equal ends are refused too, since a range of zero width has no span.
    if (maximum > minimum) {
        return true;
    }
    // Placed at the table, because either key may be missing and so have no line of its own.
    return reader.problems().report(reader.table(), "\"" + std::string(maxKey) + "\" must be above \"" +
                                                        minKey + "\" in " + reader.where());
}

bool readName(TableReader &reader, std::string &name, std::set<std::string> &taken) {
    // TableReader treats a missing key as success, so a compulsory one needs its own test. Past
    // it, the node can be dereferenced in the reports below.
    if (reader.node("name") == nullptr) {
        return reader.problems().report(reader.table(), "\"name\" is missing in " + reader.where());
    }
    if (!reader.text("name", name)) {
        return false;
    }
    if (!isValidDeviceName(name)) {
        return reader.problems().report(*reader.node("name"), "invalid name \"" + name + "\": " +
                                                                  std::string(kDeviceNameRule));
    }
    // insert gives false when the name is already in the set. The caller must pass the same set
    // for all tables of one array, or duplicates go unseen.
    if (!taken.insert(name).second) {
        return reader.problems().report(*reader.node("name"), "the name \"" + name + "\" is used twice");
    }
    return true;
}

bool readSimFaults(TableReader &device, SimFaults &faults) {
    bool ok = true;
    const toml::table *table = subTable(device, "faults", ok);
    if (table == nullptr) {
        return ok;
    }
    TableReader reader(*table, "[sim.faults]", device.problems());
    // Read into locals because the fields differ from the file: the count is converted to unsigned
    // and the delay is stored in seconds.
    int64_t failRead = 0;
    double delayMs = 0.0;
    const bool read =
        reader.onlyKeys({"fail_read", "read_delay_ms", "never_answer", "overrun_after_s", "vanish_after_s"}) &&
        reader.integer("fail_read", failRead, 0, INT64_MAX) &&
        reader.number("read_delay_ms", delayMs, 0.0, kMaxReadDelayMs) &&
        reader.boolean("never_answer", faults.neverAnswer) &&
        reader.number("overrun_after_s", faults.overrunAfterSeconds, 0.0, kMaxFaultSeconds) &&
        reader.number("vanish_after_s", faults.vanishAfterSeconds, 0.0, kMaxFaultSeconds);
    // Runs even when a read failed, which the false result tells the caller. The cast loses
    // nothing, as the value is 0 or has passed a lower bound of 0.
    faults.failReadNumber = static_cast<uint64_t>(failRead);
    // A read_delay_ms of 250 becomes 0.25.
    faults.readDelaySeconds = delayMs / 1000.0;
    return read;
}

bool readWaveform(TableReader &reader, std::string &waveform) {
    static const std::set<std::string> known = {"sine", "square", "triangle", "sawtooth", "constant"};
    if (!reader.text("waveform", waveform)) {
        return false;
    }
    // The default is tested as well when the key is missing. It must be in `known`, because the
    // report below dereferences the key's node.
    if (known.count(waveform) != 0) {
        return true;
    }
    return reader.problems().report(*reader.node("waveform"), "unknown waveform \"" + waveform +
                                                                  "\" (sine, square, triangle, sawtooth or constant)");
}

// A frequency makes the waveform a function of time; a constant has no period to run at it.
bool readFrequency(TableReader &reader, SimDeviceConfig &device) {
    const toml::node *node = reader.node("frequency");
    // Two cases share this return: a missing key gives true, while a key that number() refused
    // gives false with its problem already reported.
    if (node == nullptr || !reader.number("frequency", device.frequency, 0.0, kMaxFrequencyHz)) {
        return node == nullptr;
    }
    // number() lets 0 through because its bounds are inclusive, so zero is refused here.
    if (device.frequency <= 0.0) {
        return reader.problems().report(*node, "\"frequency\" in [[sim]] must be above 0 Hz");
    }
    // Relies on the waveform having been read before.
    if (device.waveform == "constant") {
        return reader.problems().report(*node, "\"frequency\" in [[sim]] needs a periodic waveform, not \"constant\"");
    }
    return true;
}

bool readHarmonics(TableReader &reader, SimDeviceConfig &device) {
    const toml::node *node = reader.node("harmonics");
    if (node == nullptr) {
        return true;
    }
    Problems &problems = reader.problems();
    // Tests the frequency already stored in the device, so readFrequency must run first.
    if (device.frequency <= 0.0) {
        return problems.report(*node, "\"harmonics\" in [[sim]] need a \"frequency\" to be harmonics of");
    }
    const toml::array *list = node->as_array();
    if (list == nullptr) {
        return problems.report(*node, "\"harmonics\" in [[sim]] must be a list of numbers");
    }
    if (list->size() > kMaxHarmonics) {
        return problems.report(*node, "\"harmonics\" in [[sim]] lists at most " + std::to_string(kMaxHarmonics) +
                                          " (the 2nd to the " + std::to_string(kMaxHarmonics + 1) + "th)");
    }
    // Position sets the order: the first element is the 2nd harmonic, the second the 3rd. A 0
    // leaves a harmonic out while keeping the places of those after it.
    for (const toml::node &element : *list) {
        const std::optional<double> value = element.is_number() ? element.value<double>() : std::nullopt;
        if (!value) {
            return problems.report(element, "\"harmonics\" in [[sim]] must be a list of numbers");
        }
        // Each value is a fraction of the amplitude: 0.5 on 4 V adds 2 V to the peak in
        // checkSignalFits.
        if (!std::isfinite(*value) || *value < 0.0 || *value > 1.0) {
            return problems.report(element, "each of \"harmonics\" in [[sim]] must be from 0 to 1");
        }
        device.harmonics.push_back(*value);
    }
    return true;
}

bool readAmplitude(TableReader &reader, SimDeviceConfig &device) {
    double amplitude = 0.0;
    if (!reader.number("amplitude", amplitude, 0.0, kMaxVolts)) {
        return false;
    }
    // The member is written only when the key is present; otherwise the local's 0 would replace
    // what the device holds.
    if (reader.node("amplitude") != nullptr) {
        device.amplitude = amplitude;
    }
    return true;
}

// Refused rather than clipped: a tone whose peaks the device cuts off is no longer the tone asked for.
bool checkSignalFits(TableReader &reader, const SimDeviceConfig &device) {
    // Adds all peaks as if they fell together, the worst case. An amplitude of 4 V with harmonics
    // 0.5 and 0.25 gives 4 + 2 + 1 = 7 V, too much for a half-span of 5 V.
    double peak = amplitudeOf(device);
    for (double harmonic : device.harmonics) {
        peak += harmonic * amplitudeOf(device);
    }
    // The small relative margin keeps rounding in the sum from refusing a signal that exactly
    // fills the range.
    if (peak <= halfSpan(device) * (1.0 + 1e-12)) {
        return true;
    }
    // Points at the amplitude if given, else at the harmonics, else at the table itself.
    const toml::node *where = reader.node("amplitude") != nullptr ? reader.node("amplitude") : reader.node("harmonics");
    std::ostringstream text;
    text << "the signal of [[sim]] \"" << device.name << "\" peaks at " << peak
         << " V from the range's middle, beyond its half-span of " << halfSpan(device)
         << " V: lower \"amplitude\" or \"harmonics\"";
    return reader.problems().report(where != nullptr ? *where : static_cast<const toml::node &>(reader.table()),
                                    text.str());
}

// The waveform, its time base, its size and the noise on it, each checked against the device's range.
bool readSimSignal(TableReader &reader, SimDeviceConfig &device) {
    // The order matters: the frequency check needs the waveform, the harmonics need the frequency,
    // and the fit check needs amplitude and harmonics. Noise has its own limit of one half-span
    // and is not counted in the peak.
    return readWaveform(reader, device.waveform) && readFrequency(reader, device) && readAmplitude(reader, device) &&
           readHarmonics(reader, device) && checkSignalFits(reader, device) &&
           reader.number("noise", device.noise, 0.0, halfSpan(device));
}

bool readSimDevice(const toml::table &table, SimDeviceConfig &device, Problems &problems,
                   std::set<std::string> &names) {
    TableReader reader(table, "[[sim]]", problems);
    // integer() works on int64_t, so channels and seed pass through locals. They start from the
    // device's own values, which a missing key then keeps.
    int64_t channels = device.channelCount;
    int64_t seed = static_cast<int64_t>(device.seed);
    // The range must be read before the signal, whose checks use the half-span.
    const bool read =
        reader.onlyKeys({"name", "channels", "minimum", "maximum", "waveform", "frequency", "amplitude", "harmonics",
                         "noise", "seed", "max_aggregate_rate", "faults"}) &&
        readName(reader, device.name, names) && reader.integer("channels", channels, 1, kMaxSimChannels) &&
        readRange(reader, "minimum", "maximum", device.minimum, device.maximum) && readSimSignal(reader, device) &&
        reader.integer("seed", seed, 0, INT64_MAX) &&
        reader.number("max_aggregate_rate", device.maxAggregateRate, 1.0, kMaxAggregateRate) &&
        readSimFaults(reader, device.faults);
    // Fits uint32_t, since a value from the file has passed the bounds 1 to 1024.
    device.channelCount = static_cast<uint32_t>(channels);
    device.seed = static_cast<uint64_t>(seed);
    return read;
}

// Calls `readOne` for each table of the array `key`; false at the first problem.
template <typename ReadOne>
bool forEachTableIn(const toml::table &parent, const char *key, Problems &problems, ReadOne readOne) {
    const toml::node *node = parent.get(key);
    if (node == nullptr) {
        return true;
    }
    // Refuses a single [sim] table as well. Past this test each element is a table, so as_table()
    // can be dereferenced in the loop.
    if (!node->is_array_of_tables()) {
        return problems.report(*node, "\"" + std::string(key) + "\" must be an array of tables ([[" + key + "]])");
    }
    for (const toml::node &element : *node->as_array()) {
        if (!readOne(*element.as_table())) {
            return false;
        }
    }
    return true;
}

bool readSimDevices(const toml::table &root, DriverConfig &config, Problems &problems) {
    // Without any [[sim]] the built-in devices stay. One [[sim]] is enough to replace them all, as
    // the list is cleared before reading.
    if (root.get("sim") == nullptr) {
        return true;
    }
    config.simDevices.clear();
    std::set<std::string> names;
    return forEachTableIn(root, "sim", problems, [&](const toml::table &table) {
        SimDeviceConfig device;
        // The device is added first and filled in place, so a table that fails stays in the list
        // half read. `names` lives outside the lambda to catch duplicates across tables.
        config.simDevices.push_back(device);
        return readSimDevice(table, config.simDevices.back(), problems, names);
    });
}

bool readDriverFaults(TableReader &root, DriverConfig &config) {
    bool ok = true;
    const toml::table *table = subTable(root, "faults", ok);
    if (table == nullptr) {
        return ok;
    }
    TableReader reader(*table, "[faults]", root.problems());
    return reader.onlyKeys({"fail_task_creation"}) && reader.boolean("fail_task_creation", config.failTaskCreation);
}

bool readRemote(const toml::table &table, RemoteContextConfig &remote, Problems &problems,
                std::set<std::string> &names) {
    TableReader reader(table, "[[iio.remote]]", problems);
    if (!reader.onlyKeys({"name", "uri"}) || !readName(reader, remote.name, names) || !reader.text("uri", remote.uri)) {
        return false;
    }
    // rfind with position 0 is a starts-with test. "ip:" alone fails for want of a host, and
    // blanks are refused anywhere; the port is not examined.
    const bool ipUri = remote.uri.rfind("ip:", 0) == 0 && remote.uri.size() > 3 &&
                       remote.uri.find_first_of(" \t\r\n") == std::string::npos;
    if (ipUri) {
        return true;
    }
    // A missing uri is not reported on its own. It leaves remote.uri as it was, and when that
    // fails the test, the problem is placed at the table.
    const toml::node *where = reader.node("uri");
    return problems.report(where != nullptr ? *where : static_cast<const toml::node &>(table),
                           "\"uri\" in [[iio.remote]] must be \"ip:<host>\" or \"ip:<host>:<port>\"");
}

bool readIio(TableReader &root, IioConfig &iio) {
    bool ok = true;
    const toml::table *table = subTable(root, "iio", ok);
    if (table == nullptr) {
        return ok;
    }
    TableReader reader(*table, "[iio]", root.problems());
    // Shared by all [[iio.remote]] tables and separate from the set used for simulated devices.
    std::set<std::string> names;
    return reader.onlyKeys({"local", "default_minimum", "default_maximum", "remote"}) &&
           reader.boolean("local", iio.local) &&
           readRange(reader, "default_minimum", "default_maximum", iio.defaultMinimum, iio.defaultMaximum) &&
           forEachTableIn(*table, "remote", root.problems(), [&](const toml::table &remoteTable) {
               iio.remotes.emplace_back();
               return readRemote(remoteTable, iio.remotes.back(), root.problems(), names);
           });
}

bool readRoot(const toml::table &root, DriverConfig &config, Problems &problems) {
    TableReader reader(root, "the file", problems);
    // Problems surface in this order, not in line order: an unknown top-level key comes first,
    // then the simulated devices, the faults and iio.
    return reader.onlyKeys({"sim", "faults", "iio"}) && readSimDevices(root, config, problems) &&
           readDriverFaults(reader, config) && readIio(reader, config.iio);
}

// A folder or a device node named as the configuration would otherwise read as an empty file and
// silently give the built-in devices.
int32_t checkReadableFile(const std::string &path, std::string &error) {
    // Passing an error_code makes status() report failure without throwing. A missing path then
    // matches neither file-type test and ends at the attempt to open it.
    std::error_code failure;
    const auto status = std::filesystem::status(path, failure);
    if (std::filesystem::is_directory(status)) {
        error = "configuration file \"" + path + "\" is a folder, not a file";
    } else if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = "configuration file \"" + path + "\" is not a regular file";
    } else if (!std::ifstream(path)) {
        error = "configuration file \"" + path + "\" cannot be read";
    } else {
        return DAQ_SUCCESS;
    }
    return DAQ_ERROR_CONFIGURATION;
}

int32_t parseInto(const std::string &path, DriverConfig &config, std::string &error) {
    Problems problems(path);
    try {
        const toml::table root = toml::parse_file(path);
        if (readRoot(root, config, problems)) {
            return DAQ_SUCCESS;
        }
    } catch (const toml::parse_error &failure) {
        // parse_file throws before readRoot has run, so Problems is still empty and the syntax
        // error takes the same form as a schema error.
        problems.report(failure.source().begin.line, std::string(failure.description()));
    }
    error = problems.text();
    return DAQ_ERROR_CONFIGURATION;
}

}  // namespace

DriverConfig builtInConfig() {
    DriverConfig config;
    for (const char *name : {"Sim1", "Sim2"}) {
        SimDeviceConfig device;
        device.name = name;
        // Taken before the push, so Sim1 gets seed 1 and Sim2 seed 2.
        device.seed = config.simDevices.size() + 1;
        config.simDevices.push_back(device);
    }
    return config;
}

int32_t loadConfig(const ConfigLocation &location, DriverConfig &config, std::string &error) {
    // Discards whatever the caller's config held. The file is read over these values, so keys it
    // omits keep their defaults.
    config = builtInConfig();
    if (location.path.empty()) {
        return DAQ_SUCCESS;
    }
    // Set before the file is checked, so the path is recorded even when loading fails.
    config.sourcePath = location.path;
    const int32_t status = checkReadableFile(location.path, error);
    return status < 0 ? status : parseInto(location.path, config, error);
}

}  // namespace tovanek::daq
