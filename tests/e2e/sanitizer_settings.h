// A program started by a test in a sanitizer build must get the suite's sanitizer settings, the leak
// suppressions among them, or a system library's process-long cache reads as a leak of ours.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace tovanek::test {

inline void AddSanitizerSettings(std::vector<std::string> &environment) {
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char *value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
}

}  // namespace tovanek::test
