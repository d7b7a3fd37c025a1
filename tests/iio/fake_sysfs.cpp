// The fake IIO devices folder that run_in_fake_sysfs.sh mounts, for tests that run inside it.
#include "fake_sysfs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tovanek::daq::test {
namespace {

namespace fs = std::filesystem;

// Null outside the fake tree. The methods that touch files build paths from it unchecked, so a
// test must pass available() first.
const char *devicesFolder() {
    return std::getenv("TOVANEK_FAKE_SYSFS");
}

}  // namespace

bool FakeSysfs::available() {
    return devicesFolder() != nullptr;
}

std::string FakeSysfs::unavailableReason() {
    const char *reason = std::getenv("TOVANEK_FAKE_SYSFS_UNAVAILABLE");
    return reason != nullptr ? reason : "not run through tests/iio/run_in_fake_sysfs.sh, so there is no fake IIO tree";
}

void FakeSysfs::write(const std::string &id, const std::string &file, const std::string &value) {
    const fs::path device = fs::path(devicesFolder()) / id;
    // The attribute may lie in a subfolder, as "scan_elements/in_voltage0_en" does, so its parent
    // is made and not just the device's folder. Opening the stream then replaces any earlier
    // value.
    fs::create_directories((device / file).parent_path());
    std::ofstream(device / file) << value << '\n';
}

std::string FakeSysfs::read(const std::string &id, const std::string &file) {
    std::ifstream in(fs::path(devicesFolder()) / id / file);
    std::string text;
    std::getline(in, text);
    // Without a terminator find() gives npos and the whole line is kept; a file that cannot be
    // opened reads as empty.
    return text.substr(0, text.find('\0'));
}

void FakeSysfs::removeDevice(const std::string &id) {
    fs::remove_all(fs::path(devicesFolder()) / id);
}

void FakeSysfs::clear() {
    // Only the entries go; the folder itself stays for the next device.
    for (const fs::directory_entry &entry : fs::directory_iterator(devicesFolder())) {
        fs::remove_all(entry.path());
    }
}

}  // namespace tovanek::daq::test
