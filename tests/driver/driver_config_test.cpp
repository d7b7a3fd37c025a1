// Configuration files and injected faults: each case runs in a fresh child process with its own file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "driver_test_support.h"

using tovanek::test::latestErrorText;

namespace {

// A probe runs in the child against a driver that has not been used yet and describes what it saw.
using Probe = std::function<std::string()>;

// Runs the driver against a table of configuration files and checks what it answers to each.
// configCases pairs a configuration text with a probe and with pieces of text that the probe's
// answer must contain. For each entry the parent writes daq.toml and forks; the child sets the
// environment variables, runs the probe and sends its text back through a pipe. The readTimes and
// twoOperations probes put their statuses, separated by spaces, ahead of the latest error text, so
// one piece such as "-40 -40 |" pins a whole sequence of calls. The parent makes no driver calls
// of its own, since a forked child would inherit whatever state they left.
std::string status(int32_t value) {
    return std::to_string(value) + " ";
}

std::string physicalChannels() {
    // The first call passes no buffer and only asks for the size; a negative answer is an error
    // status, which then becomes the probe's text.
    const int32_t needed = DaqGetPhysicalChannels(nullptr, 0);
    if (needed < 0) {
        return status(needed) + latestErrorText();
    }
    std::string list(static_cast<size_t>(needed), '\0');
    DaqGetPhysicalChannels(list.data(), static_cast<uint32_t>(needed));
    // Going through c_str() ends the result at the first zero byte, so the terminator and any
    // unused tail of the buffer stay out of it.
    return list.c_str();
}

// Reads `reads` single scans of `list` with `timeout`; the statuses in order, then the latest text.
Probe readTimes(const char *list, int reads, double timeout) {
    // The capture copies the pointer `list`, not the characters behind it, and the lambda runs
    // only later in the child. Callers must therefore pass text that outlives the table, as the
    // string literals in configCases do.
    return [=] {
        uint32_t task = 0;
        std::string seen = status(DaqCreateTask("", &task));
        seen += status(DaqAddVoltageChannels(task, list, "", -1, -1.0, 1.0, DAQ_VAL_VOLTS, nullptr));
        // Each read asks for one scan, so eight values are enough for lists of up to eight
        // channels.
        double values[8];
        for (int i = 0; i < reads; ++i) {
            // A failed read does not end the loop, which lets a case show that the driver
            // recovers. With fail_read = 3 and four reads the text is "0 0 0 0 -34 0 |": two zeros
            // for creating the task and adding channels, then reads 1 and 2, the failing read 3,
            // and read 4.
            seen += status(DaqReadAnalog(task, 1, timeout, 1, values, 8, nullptr, nullptr));
        }
        // The text is fetched after the last read, yet the fail_read case still expects the
        // message of read 3 here: a later success leaves the latest error text in place.
        return seen + "| " + latestErrorText();
    };
}

// Reads 40 scans of all eight channels of Sim1, then of Sim2; "alike: N" counts the channels whose
// readouts never differ by more than the noise could make them.
std::string builtInDevicesAlike() {
    std::vector<double> devices[2];
    for (int device = 0; device < 2; ++device) {
        uint32_t task = 0;
        DaqCreateTask("", &task);
        const std::string list = "Sim" + std::to_string(device + 1) + "/ai0:7";
        DaqAddVoltageChannels(task, list.c_str(), "", -1, -10.0, 10.0, DAQ_VAL_VOLTS, nullptr);
        // Statuses are not checked in this probe. If neither device delivered anything, both
        // buffers would stay at zero and the result would be "alike: 8", which the case expecting
        // "alike: 0" rejects.
        devices[device].resize(8 * 40);
        DaqReadAnalog(task, 40, 1.0, DAQ_VAL_GROUP_BY_CHANNEL, devices[device].data(), 8 * 40, nullptr, nullptr);
        DaqClearTask(task);
    }
    int alike = 0;
    for (size_t channel = 0; channel < 8; ++channel) {
        double largest = 0.0;
        for (size_t scan = 0; scan < 40; ++scan) {
            // Grouping by channel puts the 40 scans of one channel side by side, so scan 5 of
            // channel 2 is at 2 * 40 + 5 = 85.
            largest = std::max(largest, std::abs(devices[0][channel * 40 + scan] - devices[1][channel * 40 + scan]));
        }
        // One scan that differs by 1 V or more is enough to make a channel count as different; the
        // comparison adds 1 or 0.
        alike += largest < 1.0;
    }
    return "alike: " + std::to_string(alike);
}

// Two unrelated calls tell a broken configuration from a single injected fault. A rejected file
// fails both, giving "-40 -40 |" and a text that names the second call; fail_task_creation gives
// -5 for the first only, and the text still names DaqCreateTask.
std::string twoOperations() {
    uint32_t task = 0;
    std::string seen = status(DaqCreateTask("", &task));
    seen += status(DaqGetPhysicalChannels(nullptr, 0));
    return seen + "| " + latestErrorText();
}

// A marker recognised by its address, not its characters: a case must use this very constant, and
// its text is never written to a file.
const char *const kAFolder = "(a folder)";

// One row of the table. The pieces in `expected` are searched for separately, so their order in
// the list does not matter, and `name` appears in the trace of a failed check.
struct ConfigCase {
    const char *name;
    const char *toml;          // nullptr: TOVANEK_DAQ_CONFIG names a file that does not exist; kAFolder: a folder
    Probe probe;
    std::vector<std::string> expected;  // each must appear in what the probe saw
    const char *pluginPath = nullptr;   // TOVANEK_DAQ_IIO_PLUGIN, and the plugin left on
};

// Builds the 16 names from "Sim1/ai0" to "Sim2/ai7" in the driver's own order and with its ", "
// separator, because the whole list is matched as one piece.
std::string builtInList() {
    std::string list;
    for (const char *device : {"Sim1", "Sim2"}) {
        for (int channel = 0; channel < 8; ++channel) {
            list += (list.empty() ? "" : ", ") + std::string(device) + "/ai" + std::to_string(channel);
        }
    }
    return list;
}

const char *kSim3 = R"([[sim]]
name = "Sim3"
channels = 4
minimum = -5.0
maximum = 5
waveform = "square"
noise = 0.05
seed = 7
)";

std::vector<ConfigCase> configCases() {
    // Several limits depend on other keys. A range of 0 to 2 has a half-span of 1, so noise 1.5 is
    // refused; -1 to 3 has a half-span of 2, so amplitude 2.5 is refused. Harmonics add to the
    // peak: the accepted "Tone" device reaches 2.5 * (1 + 0.5 + 0.5 + 0) = 5 V, exactly its
    // half-span, and its noise and frequency also sit at their upper limits. Ratios 0.2 and 0.1 on
    // the default amplitude give 10.4 V, which corresponds to a default of 8 V.
    return {
        {"empty file keeps the built-in devices", "", physicalChannels, {builtInList()}},
        {"the built-in devices have waveforms of their own", "", builtInDevicesAlike, {"alike: 0"}},
        {"declared devices replace the built-in ones", kSim3, physicalChannels,
         {"Sim3/ai0, Sim3/ai1, Sim3/ai2, Sim3/ai3"}},
        {"the third read fails, the others succeed",
         "[[sim]]\nname = \"Flaky\"\n[sim.faults]\nfail_read = 3\n", readTimes("Flaky/ai0:1", 4, 1.0),
         {"0 0 0 0 -34 0 |", "DaqReadAnalog failed with status -34: ", "read number 3", "\"Flaky\""}},
        {"a device that never answers times out",
         "[[sim]]\nname = \"Mute\"\n[sim.faults]\nnever_answer = true\n", readTimes("Mute/ai0", 1, 0.2),
         {"0 0 -33 |", "DaqReadAnalog failed with status -33: timed out after 0.2 s"}},
        {"a slow device answers within a long time-out",
         "[[sim]]\nname = \"Slow\"\n[sim.faults]\nread_delay_ms = 20\n", readTimes("Slow/ai0", 2, 5.0), {"0 0 0 0 |"}},
        {"a slow device times out within a short one",
         "[[sim]]\nname = \"Slow\"\n[sim.faults]\nread_delay_ms = 500\n", readTimes("Slow/ai0", 1, 0.05),
         {"0 0 -33 |", "timed out after 0.05 s"}},
        {"task creation fails", "[faults]\nfail_task_creation = true\n", twoOperations,
         {"-5 ", "DaqCreateTask failed with status -5"}},
        {"a complete IIO section is accepted",
         "[iio]\nlocal = false\ndefault_minimum = -5.0\ndefault_maximum = 5.0\n"
         "[[iio.remote]]\nname = \"bench\"\nuri = \"ip:127.0.0.1\"\n",
         physicalChannels, {builtInList()}},
        {"an absent plugin leaves the simulated devices", "", physicalChannels, {builtInList()},
         "/nonexistent/libtovanek-daq-iio.so"},
        {"syntax error", "[[sim]]\nname = \"Sim3\nchannels = 4\n", twoOperations,
         {"-40 -40 |", "DaqGetPhysicalChannels failed with status -40: configuration file \"", "line 2"}},
        {"unknown key", "[[sim]]\nname = \"Sim3\"\nchanels = 4\n", twoOperations,
         {"-40 -40 |", "line 3", "unknown key \"chanels\""}},
        {"unknown table", "[simulation]\nname = \"x\"\n", twoOperations, {"-40 -40 |", "unknown key \"simulation\""}},
        {"unknown fault", "[[sim]]\nname = \"A\"\n[sim.faults]\nfail_reads = 1\n", twoOperations,
         {"-40 -40 |", "line 4", "unknown key \"fail_reads\""}},
        {"wrong type", "[[sim]]\nname = \"Sim3\"\nchannels = \"four\"\n", twoOperations,
         {"-40 -40 |", "line 3", "\"channels\" in [[sim]] must be an integer"}},
        {"sim not an array of tables", "sim = 3\n", twoOperations, {"-40 -40 |", "array of tables"}},
        {"no channels", "[[sim]]\nname = \"A\"\nchannels = 0\n", twoOperations, {"-40 -40 |", "\"channels\""}},
        {"too many channels", "[[sim]]\nname = \"A\"\nchannels = 100000\n", twoOperations, {"-40 -40 |", "\"channels\""}},
        {"a device with a tone, harmonics and noise in volts",
         "[[sim]]\nname = \"Tone\"\nminimum = -5\nmaximum = 5\nwaveform = \"square\"\nfrequency = 100000\n"
         "amplitude = 2.5\nharmonics = [0.5, 0.5, 0]\nnoise = 5\n",
         physicalChannels, {"Tone/ai0, Tone/ai1"}},
        {"negative noise", "[[sim]]\nname = \"A\"\nnoise = -0.1\n", twoOperations,
         {"-40 -40 |", "line 3", "\"noise\" in [[sim]] must be from 0 to 10"}},
        {"noise above half the range", "[[sim]]\nname = \"A\"\nminimum = 0\nmaximum = 2\nnoise = 1.5\n",
         twoOperations, {"-40 -40 |", "\"noise\" in [[sim]] must be from 0 to 1"}},
        {"zero frequency", "[[sim]]\nname = \"A\"\nfrequency = 0\n", twoOperations,
         {"-40 -40 |", "line 3", "\"frequency\" in [[sim]] must be above 0"}},
        {"frequency above its maximum", "[[sim]]\nname = \"A\"\nfrequency = 100001\n", twoOperations,
         {"-40 -40 |", "\"frequency\" in [[sim]] must be from 0 to 100000"}},
        {"frequency as text", "[[sim]]\nname = \"A\"\nfrequency = \"50 Hz\"\n", twoOperations,
         {"-40 -40 |", "\"frequency\" in [[sim]] must be a number"}},
        {"frequency of a constant", "[[sim]]\nname = \"A\"\nwaveform = \"constant\"\nfrequency = 50\n",
         twoOperations, {"-40 -40 |", "line 4", "\"frequency\" in [[sim]] needs a periodic waveform"}},
        {"amplitude past the range", "[[sim]]\nname = \"A\"\nminimum = -1\nmaximum = 3\namplitude = 2.5\n",
         twoOperations, {"-40 -40 |", "line 5", "peaks at 2.5 V from the range's middle, beyond its half-span of 2 V"}},
        {"negative amplitude", "[[sim]]\nname = \"A\"\namplitude = -1\n", twoOperations,
         {"-40 -40 |", "\"amplitude\" in [[sim]] must be from 0"}},
        {"harmonics that take the default amplitude past the range",
         "[[sim]]\nname = \"A\"\nfrequency = 50\nharmonics = [0.2, 0.1]\n", twoOperations,
         {"-40 -40 |", "line 4", "peaks at 10.4 V"}},
        {"harmonics without a frequency", "[[sim]]\nname = \"A\"\nharmonics = [0.1]\n", twoOperations,
         {"-40 -40 |", "line 3", "\"harmonics\" in [[sim]] need a \"frequency\""}},
        {"harmonics not a list", "[[sim]]\nname = \"A\"\nfrequency = 5\nharmonics = 0.1\n", twoOperations,
         {"-40 -40 |", "\"harmonics\" in [[sim]] must be a list of numbers"}},
        {"a harmonic as text", "[[sim]]\nname = \"A\"\nfrequency = 5\nharmonics = [0.1, \"x\"]\n", twoOperations,
         {"-40 -40 |", "\"harmonics\" in [[sim]] must be a list of numbers"}},
        {"a harmonic above 1", "[[sim]]\nname = \"A\"\nfrequency = 5\namplitude = 1\nharmonics = [1.5]\n",
         twoOperations, {"-40 -40 |", "each of \"harmonics\" in [[sim]] must be from 0 to 1"}},
        {"too many harmonics",
         "[[sim]]\nname = \"A\"\nfrequency = 5\namplitude = 1\n"
         "harmonics = [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
         "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]\n",
         twoOperations, {"-40 -40 |", "at most 32"}},
        {"negative delay", "[[sim]]\nname = \"A\"\n[sim.faults]\nread_delay_ms = -1\n", twoOperations,
         {"-40 -40 |", "\"read_delay_ms\""}},
        {"maximum not above minimum", "[[sim]]\nname = \"A\"\nminimum = 5\nmaximum = 5\n", twoOperations,
         {"-40 -40 |", "\"maximum\" must be above \"minimum\""}},
        {"not-a-number range", "[[sim]]\nname = \"A\"\nmaximum = nan\n", twoOperations, {"-40 -40 |", "\"maximum\""}},
        {"unknown waveform", "[[sim]]\nname = \"A\"\nwaveform = \"noise\"\n", twoOperations,
         {"-40 -40 |", "unknown waveform \"noise\""}},
        {"missing name", "[[sim]]\nchannels = 2\n", twoOperations, {"-40 -40 |", "\"name\" is missing"}},
        {"name with a slash", "[[sim]]\nname = \"Sim/3\"\n", twoOperations, {"-40 -40 |", "invalid name \"Sim/3\""}},
        {"name with a space", "[[sim]]\nname = \"Sim 3\"\n", twoOperations, {"-40 -40 |", "invalid name \"Sim 3\""}},
        {"same name twice", "[[sim]]\nname = \"A\"\n[[sim]]\nname = \"A\"\n", twoOperations,
         {"-40 -40 |", "line 4", "used twice"}},
        {"remote without an ip uri", "[iio]\n[[iio.remote]]\nname = \"bench\"\nuri = \"local:\"\n", twoOperations,
         {"-40 -40 |", "\"uri\""}},
        {"no aggregate rate", "[[sim]]\nname = \"A\"\nmax_aggregate_rate = 0\n", twoOperations,
         {"-40 -40 |", "line 3", "\"max_aggregate_rate\" in [[sim]] must be from 1 to 1e+09"}},
        {"an overrun before the start", "[[sim]]\nname = \"A\"\n[sim.faults]\noverrun_after_s = -1\n", twoOperations,
         {"-40 -40 |", "\"overrun_after_s\" in [sim.faults] must be from 0 to 86400"}},
        {"unknown IIO key", "[iio]\nlocals = true\n", twoOperations, {"-40 -40 |", "unknown key \"locals\""}},
        {"a named file that does not exist", nullptr, twoOperations, {"-40 -40 |", "cannot be read"}},
        {"a folder named as the file", kAFolder, twoOperations, {"-40 -40 |", "daq.toml\" is a folder, not a file"}},
    };
}

// Returns the path even when nothing was created there, which is how the missing-file case works.
// It relies on the previous case's daq.toml being gone, or that case would find an old file.
std::filesystem::path writeConfig(const ConfigCase &c, const std::filesystem::path &folder) {
    const std::filesystem::path file = folder / "daq.toml";
    if (c.toml == kAFolder) {
        std::filesystem::create_directory(file);
    } else if (c.toml != nullptr) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the child is forked.
        std::ofstream(file) << c.toml;
    }
    return file;
}

// Runs only in the child and never returns. The environment has to be complete before the probe
// makes the process's first driver call.
void runChild(const ConfigCase &c, const std::filesystem::path &file, int output) {
    setenv("TOVANEK_DAQ_CONFIG", file.c_str(), 1);
    if (c.pluginPath != nullptr) {
        // Clears a value inherited from the shell that started the tests, which could otherwise
        // switch the plugin off in the one case that needs it on.
        unsetenv("TOVANEK_DAQ_IIO");
        setenv("TOVANEK_DAQ_IIO_PLUGIN", c.pluginPath, 1);
    } else {
        setenv("TOVANEK_DAQ_IIO", "0", 1);
    }
    const std::string seen = c.probe();
    // A failed or partial write turns into exit code 3, so the parent does not mistake cut-off
    // text for a complete answer.
    const bool written = write(output, seen.data(), seen.size()) == static_cast<ssize_t>(seen.size());
    // _exit skips exit handlers and the flushing of stdio buffers copied from the parent, which
    // would print pending test output twice. Returning instead would let the child carry on with
    // the parent's remaining cases.
    _exit(written ? 0 : 3);
}

// What the probe saw in a child process, or a note on how the child ended badly.
std::string runInChild(const ConfigCase &c, const std::filesystem::path &folder) {
    const std::filesystem::path file = writeConfig(c, folder);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        runChild(c, file, pipeEnds[1]);
    }
    // The parent must give up its copy of the write end; while it stays open, the loop below never
    // sees the end of the pipe and hangs.
    close(pipeEnds[1]);
    std::string seen;
    char chunk[4096];
    // The pipe is drained before waitpid: a child whose text exceeds the pipe's capacity blocks in
    // write until someone reads, so waiting first could leave both processes stuck.
    for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) {
        seen.append(chunk, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int childStatus = 0;
    waitpid(child, &childStatus, 0);
    // The exit code means something only if the child exited by itself, so WIFEXITED is tested
    // first; a child killed by a signal counts as a bad end too.
    const bool clean = WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0;
    // The raw wait status is printed, not the exit code: on Linux, exit code 3 shows up as 768.
    // Text received before the bad end is kept for diagnosis.
    return clean ? seen : "child ended badly (wait status " + std::to_string(childStatus) + "): " + seen;
}

TEST(Configuration, EachFileGivesItsDevicesFaultsOrError) {
    // Has to be a writable array, because mkdtemp replaces the X characters in place with the name
    // it chose.
    char folderTemplate[] = "/tmp/tovanek-daq-config-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::filesystem::path folder = folderTemplate;
    for (const ConfigCase &c : configCases()) {
        SCOPED_TRACE(c.name);
        const std::string seen = runInChild(c, folder);
        for (const std::string &part : c.expected) {
            // EXPECT rather than ASSERT, so one missing piece still lets the other pieces and the
            // later cases be checked.
            EXPECT_NE(seen.find(part), std::string::npos) << "expected \"" << part << "\" in: " << seen;
        }
        // daq.toml may be a file, a folder or absent at this point, and remove_all copes with all
        // three. The next case needs the name free.
        std::filesystem::remove_all(folder / "daq.toml");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
