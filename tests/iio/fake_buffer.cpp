// A fake IIO device that streams: scan elements, buffer attributes, a sampling frequency and a
// FIFO standing in for its /dev/iio:deviceN, which the test fills with the device's samples.
#include "fake_buffer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "fake_sysfs.h"

namespace tovanek::daq::test {
namespace {

// Room for a whole test's samples, so that a test can write them all before reading any.
constexpr int kPipeBytes = 1 << 20;

// A missing TOVANEK_FAKE_DEV leads to a path under a folder that is not expected to exist, so
// opening the node fails and isOpen() tells the test.
std::string devicePath(const std::string &id) {
    const char *folder = std::getenv("TOVANEK_FAKE_DEV");
    return std::string(folder != nullptr ? folder : "/nonexistent-fake-dev") + "/" + id;
}

struct SampleType {
    bool bigEndian;
    bool isSigned;
    unsigned bits;
    unsigned storage;
    unsigned shift;
};

// Takes "le:s12/16>>4" apart into little-endian, signed, 12 bits, 16 of storage and a shift of 4.
// All five fields must match, so a type without its ">>" part throws.
SampleType parseType(const std::string &type) {
    char endian[3] = {};
    char sign = 0;
    SampleType parsed{};
    if (std::sscanf(type.c_str(), "%2s:%c%u/%u>>%u", endian, &sign, &parsed.bits, &parsed.storage, &parsed.shift) != 5) {
        throw std::invalid_argument("not a scan_elements type: " + type);
    }
    parsed.bigEndian = std::string(endian) == "be";
    parsed.isSigned = sign == 's';
    return parsed;
}

}  // namespace

void addStreamingDevice(const FakeStreamingDevice &fake) {
    FakeSysfs::write(fake.id, "name", "adc");
    FakeSysfs::write(fake.id, "in_voltage_scale", std::to_string(fake.scale));
    // Channels are numbered from 0, and each one's scan index equals its number, which sets its
    // place within a scan.
    for (int channel = 0; channel < fake.channels; ++channel) {
        const std::string prefix = "in_voltage" + std::to_string(channel);
        FakeSysfs::write(fake.id, prefix + "_raw", "0");
        FakeSysfs::write(fake.id, "scan_elements/" + prefix + "_en", "0");
        FakeSysfs::write(fake.id, "scan_elements/" + prefix + "_index", std::to_string(channel));
        FakeSysfs::write(fake.id, "scan_elements/" + prefix + "_type", fake.type);
    }
    FakeSysfs::write(fake.id, "buffer/enable", "0");
    FakeSysfs::write(fake.id, "buffer/length", "0");
    FakeSysfs::write(fake.id, "buffer/watermark", "1");
    if (fake.withSamplingFrequency) {
        FakeSysfs::write(fake.id, "sampling_frequency", "1");
    }
    const std::string node = devicePath(fake.id);
    // A FIFO left by an earlier call for the same id is kept and used again; any other failure
    // throws.
    if (mkfifo(node.c_str(), 0600) != 0 && errno != EEXIST) {
        throw std::runtime_error("cannot make the FIFO " + node);
    }
}

// path_ is declared before fd_, so it is ready when open() uses it. O_RDWR lets the open succeed
// with no reader there yet, and O_NONBLOCK makes a full pipe return EAGAIN, which write() relies
// on.
DeviceNode::DeviceNode(const std::string &id)
    : path_(devicePath(id)), fd_(open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {
    if (fd_ >= 0) {
        (void)fcntl(fd_, F_SETPIPE_SZ, kPipeBytes);
    }
}

DeviceNode::~DeviceNode() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool DeviceNode::write(const std::vector<uint8_t> &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A pipe may take only part of the bytes, so each turn goes on from what is already done.
        const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<size_t>(written);
        } else if (written < 0 && errno == EAGAIN) {
            // Sleeps until the reader makes room, at most 100 ms at a time, then tries again;
            // there is no limit on the whole wait.
            pollfd writable{fd_, POLLOUT, 0};
            (void)poll(&writable, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

void DeviceNode::remove() {
    (void)unlink(path_.c_str());
}

void appendSample(const std::string &type, int64_t raw, std::vector<uint8_t> &bytes) {
    const SampleType parsed = parseType(type);
    // Shifting a 64-bit value by 64 is undefined, so full width gets its mask separately.
    const uint64_t mask = parsed.bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << parsed.bits) - 1;
    // The mask drops the sign extension above the sample's bits: for "le:s12/16>>4", raw -2
    // becomes 0xFFE, then 0xFFE0, stored as E0 FF; "be" stores FF E0.
    const uint64_t word = (static_cast<uint64_t>(raw) & mask) << parsed.shift;
    const unsigned count = parsed.storage / 8;
    for (unsigned byte = 0; byte < count; ++byte) {
        const unsigned position = parsed.bigEndian ? count - 1 - byte : byte;
        bytes.push_back(static_cast<uint8_t>(word >> (8 * position)));
    }
}

bool bufferReleased(const std::string &id, std::chrono::milliseconds within) {
    const auto giveUp = std::chrono::steady_clock::now() + within;
    // The attribute is read before the clock, so a buffer already released gives true even with a
    // limit of zero.
    while (FakeSysfs::read(id, "buffer/enable") != "0") {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace tovanek::daq::test
