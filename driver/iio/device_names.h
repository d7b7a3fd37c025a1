// The names under which IIO devices appear in the driver's registry.
//
// A name is made of letters, digits, '_' and '-' (plus one '.' between a remote machine and its
// device), so that it can be written in a channel list and never needs quoting.
#pragma once

#include <string>
#include <vector>

namespace tovanek::daq::iio {

// Replaces every character other than a letter, digit, '_' or '-' by '_'; `fallback` when empty.
std::string sanitizeName(const std::string &name, const std::string &fallback);

// Keeps the first of equal names and numbers the others "-2", "-3", ... skipping taken names.
std::vector<std::string> makeNamesUnique(const std::vector<std::string> &names);

}  // namespace tovanek::daq::iio
