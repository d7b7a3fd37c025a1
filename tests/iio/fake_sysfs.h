// The fake IIO devices folder that run_in_fake_sysfs.sh mounts, for tests that run inside it.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace tovanek::daq::test {

class FakeSysfs {
public:
    static bool available();
    // Why the tests that need the fake tree cannot run here.
    static std::string unavailableReason();

    // Writes one attribute file of device `id` ("iio:device0"), making the device as needed.
    static void write(const std::string &id, const std::string &file, const std::string &value);
    // The first line of one attribute file, without the terminator libiio writes after a string.
    static std::string read(const std::string &id, const std::string &file);
    static void removeDevice(const std::string &id);
    // Leaves no device at all, for tests that build their own tree.
    static void clear();
};

}  // namespace tovanek::daq::test

#define SKIP_WITHOUT_FAKE_SYSFS()                                            \
    if (!::tovanek::daq::test::FakeSysfs::available())                       \
    GTEST_SKIP() << ::tovanek::daq::test::FakeSysfs::unavailableReason()
