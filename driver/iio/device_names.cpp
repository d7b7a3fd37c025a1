// The names under which IIO devices appear in the driver's registry.
#include "device_names.h"

#include <set>

namespace tovanek::daq::iio {
namespace {

bool isNameCharacter(char character) {
    // Plain ASCII ranges keep the result independent of the locale. A two-byte UTF-8 letter fails
    // on both bytes and ends up as two underscores.
    const bool letter = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
    const bool digit = character >= '0' && character <= '9';
    return letter || digit || character == '_' || character == '-';
}

std::string firstFreeName(const std::string &name, const std::set<std::string> &taken) {
    if (!taken.contains(name)) {
        return name;
    }
    for (unsigned number = 2;; ++number) {
        std::string candidate = name + "-" + std::to_string(number);
        if (!taken.contains(candidate)) {
            return candidate;
        }
    }
}

}  // namespace

std::string sanitizeName(const std::string &name, const std::string &fallback) {
    // The fallback is returned as it stands, so the caller has to pass one that is already clean.
    if (name.empty()) {
        return fallback;
    }
    std::string clean = name;
    for (char &character : clean) {
        if (!isNameCharacter(character)) {
            character = '_';
        }
    }
    return clean;
}

std::vector<std::string> makeNamesUnique(const std::vector<std::string> &names) {
    // Starting with all the given names keeps a made-up name from colliding with a later one:
    // "adc", "adc", "adc-2" become "adc", "adc-3", "adc-2".
    std::set<std::string> taken(names.begin(), names.end());
    std::set<std::string> used;
    std::vector<std::string> unique;
    for (const std::string &name : names) {
        // The test is on `used`, since `taken` already holds the first of equal names too.
        std::string chosen = used.contains(name) ? firstFreeName(name, taken) : name;
        taken.insert(chosen);
        used.insert(chosen);
        unique.push_back(std::move(chosen));
    }
    return unique;
}

}  // namespace tovanek::daq::iio
