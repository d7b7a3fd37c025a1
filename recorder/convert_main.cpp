// tovanek-convert: turns a recording, or a span of it, into the other format or an HDF5 file.
#include <cstdio>
#include <string>

#include "convert_options.h"
#include "recording_convert.h"
#include "recording_reader.h"
#include "tovanek/version.h"
#ifdef TOVANEK_WITH_HDF5
#include "hdf5_export.h"
#endif

namespace {

// Runs a conversion as a straight chain: parse the command line, open the input, resolve marker
// names against it, then write the output. A step that fails prints its message to stderr and ends
// the program with a non-zero status.
constexpr int kExitDone = 0;
constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;

int Fail(const std::string &message) {
    std::fprintf(stderr, "tovanek-convert: %s\n", message.c_str());
    return kExitFile;
}

// Without HDF5 in the build, ChooseFormat has already refused that format, so ConvertRecording is
// not reached with options.hdf5 set.
bool Write(tovanek::recording::RecordingReader &reader, const ConvertOptions &options, std::string &error) {
#ifdef TOVANEK_WITH_HDF5
    if (options.hdf5) return tovanek::recording::ExportHdf5(reader, options.output, options.span, error);
#endif
    return tovanek::recording::ConvertRecording(reader, options.output, options.format, options.span, error);
}

}  // namespace

int main(int argc, char **argv) {
    ConvertOptions options;
    std::string error;
    if (!ParseConvertOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tovanek-convert: %s\n%s", error.c_str(), ConvertUsage());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(ConvertUsage(), stdout);
        return kExitDone;
    }
    if (options.version) {
        std::printf("tovanek-convert %s\n", TOVANEK_VERSION);
        return kExitDone;
    }
    auto reader = tovanek::recording::OpenRecording(options.input, error);
    if (!reader) return Fail(error);
    // Marker names can be looked up only once the input is open; a wrong one still counts as a
    // usage error, status 2.
    if (!ResolveMarkerSpan(reader->Info(), options, error)) {
        std::fprintf(stderr, "tovanek-convert: %s\n", error.c_str());
        return kExitUsage;
    }
    // A non-empty tail is only reported: the conversion goes on and can still end with status 0.
    if (!reader->Info().tail.empty())
        std::fprintf(stderr, "tovanek-convert: note: %s: %s; read up to there\n", options.input.c_str(),
                     reader->Info().tail.c_str());
    if (!Write(*reader, options, error)) return Fail(error);
    return kExitDone;
}
