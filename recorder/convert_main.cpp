// tovanek-convert: turns a recording, or a span of it, into the other format.
#include <cstdio>
#include <string>

#include "convert_options.h"
#include "recording_convert.h"
#include "recording_reader.h"
#include "tovanek/version.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;

int Fail(const std::string &message) {
    std::fprintf(stderr, "tovanek-convert: %s\n", message.c_str());
    return kExitFile;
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
    if (!ResolveMarkerSpan(reader->Info(), options, error)) {
        std::fprintf(stderr, "tovanek-convert: %s\n", error.c_str());
        return kExitUsage;
    }
    if (!reader->Info().tail.empty())
        std::fprintf(stderr, "tovanek-convert: note: %s: %s; read up to there\n", options.input.c_str(),
                     reader->Info().tail.c_str());
    if (!tovanek::recording::ConvertRecording(*reader, options.output, options.format, options.span, error)) return Fail(error);
    return kExitDone;
}
