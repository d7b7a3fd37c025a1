// Feeds arbitrary bytes to the csv recording reader as a file, then reads every span and summary it offers.
#include <cstdint>
#include <string>

#include "csv_reader.h"
#include "fuzz_scratch_file.h"
#include "recording_fuzz_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = tovanek::fuzz::ScratchPath("recording.csv");
    tovanek::fuzz::WriteScratchFile(path, data, size);
    std::string error;
    const auto reader = tovanek::recording::OpenCsvRecording(path, error);
    if (reader) tovanek::fuzz::ReadEverything(*reader);
    return 0;
}
