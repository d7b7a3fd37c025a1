// Feeds arbitrary channel-list text to DaqAddVoltageChannels on a fixed set of simulated devices.
//
// Beyond not crashing, every answer must be consistent: a success adds at least one channel, and a
// failure adds none and leaves an error text that names the operation.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_scratch_file.h"
#include "tovanek_daq.h"

namespace {

// Devices of one, eight and the largest number of channels, with names using every allowed kind of character.
const char kBench[] = R"(
[[sim]]
name = "Sim1"
[[sim]]
name = "Sim2"
[[sim]]
name = "one_input"
channels = 1
[[sim]]
name = "rack-7.card2"
channels = 1024
)";

void Require(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "channel list fuzzer: %s\n", what);
        std::abort();
    }
}

uint32_t ChannelCount(uint32_t task) {
    uint32_t count = 0;
    Require(DaqGetTaskAttribute(task, DAQ_ATTR_NUM_CHANNELS, &count) == DAQ_SUCCESS, "channel count unavailable");
    return count;
}

void CheckFailureText() {
    char text[2048];
    DaqGetErrorText(text, sizeof text);
    Require(std::strstr(text, "DaqAddVoltageChannels") != nullptr, "error text does not name the operation");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const std::string path = tovanek::fuzz::ScratchPath("daq.toml");
    tovanek::fuzz::WriteScratchFile(path, reinterpret_cast<const uint8_t *>(kBench), sizeof kBench - 1);
    setenv("TOVANEK_DAQ_CONFIG", path.c_str(), 1);
    setenv("TOVANEK_DAQ_IIO", "0", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string channels(reinterpret_cast<const char *>(data), size);
    uint32_t task = 0;
    Require(DaqCreateTask("", &task) == DAQ_SUCCESS, "cannot create a task");
    const int32_t status = DaqAddVoltageChannels(task, channels.c_str(), "", DAQ_VAL_CFG_DEFAULT, -10.0, 10.0,
                                                 DAQ_VAL_VOLTS, nullptr);
    if (status < 0) {
        Require(ChannelCount(task) == 0, "a rejected list added channels");
        CheckFailureText();
    } else {
        Require(ChannelCount(task) > 0, "an accepted list added no channel");
    }
    Require(DaqClearTask(task) == DAQ_SUCCESS, "cannot clear the task");
    return 0;
}
