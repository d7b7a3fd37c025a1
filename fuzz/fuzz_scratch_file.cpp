// The fuzz targets' scratch folder: one per process, so parallel fuzzing jobs never share a file.
#include "fuzz_scratch_file.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace tovanek::fuzz {
namespace {

const std::string &ScratchFolder() {
    // The static runs the lambda once, at the first call; later calls return the same folder.
    static const std::string folder = [] {
        const char *base = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp overwrites the six X characters in place, so
        // pattern holds the real folder name afterwards.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tovanek-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("tovanek fuzz: cannot make a scratch folder");
            std::abort();
        }
        return pattern;
    }();
    return folder;
}

}  // namespace

std::string ScratchPath(const std::string &fileName) { return ScratchFolder() + "/" + fileName; }

void WriteScratchFile(const std::string &path, const uint8_t *data, size_t size) {
    // Truncating matters because targets reuse one path: a short input must not keep the tail of a
    // longer earlier one.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    // A failed open ends here too, because writing to an unopened stream sets its failure state.
    if (!file) {
        std::fprintf(stderr, "tovanek fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

}  // namespace tovanek::fuzz
