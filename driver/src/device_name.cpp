// The device-name character rule.
#include "device_name.h"

#include <algorithm>

namespace tovanek::daq {

namespace {
// Plain ranges keep the locale out and turn down each byte of a non-ASCII character.
bool isNameCharacter(char c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    return letter || digit || c == '_' || c == '-' || c == '.';
}
}  // namespace

bool isValidDeviceName(std::string_view name) {
    // all_of holds for an empty range, hence the separate test.
    return !name.empty() && std::all_of(name.begin(), name.end(), isNameCharacter);
}

}  // namespace tovanek::daq
