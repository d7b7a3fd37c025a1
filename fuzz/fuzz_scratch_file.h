// A private scratch folder for fuzz targets whose parser reads a file rather than a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tovanek::fuzz {

// Creates the folder on first use (under $TMPDIR or /tmp) and returns the path of `fileName` in it.
std::string ScratchPath(const std::string &fileName);

// Replaces the file's content with `data`; aborts the run if the file cannot be written, because
// every input after that would test nothing.
void WriteScratchFile(const std::string &path, const uint8_t *data, size_t size);

}  // namespace tovanek::fuzz
