// A fake IIO device that streams: scan elements, buffer attributes, a sampling frequency and a
// FIFO standing in for its /dev/iio:deviceN, which the test fills with the device's samples.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tovanek::daq::test {

struct FakeStreamingDevice {
    std::string id = "iio:device0";
    int channels = 3;
    std::string type = "le:s12/16>>4";  // every channel's scan_elements type
    double scale = 2.0;                 // millivolts per step, shared by the channels
    bool withSamplingFrequency = true;
};

// Writes the device into the fake tree (which must be mounted with --device-nodes) and makes
// its FIFO.
void addStreamingDevice(const FakeStreamingDevice &fake);

// Waits until nothing has the device's buffer enabled, up to `within`; false when it still is.
// iiod lets go of a buffer some time after its client closed the connection, and until then its
// reader takes whatever the test writes to the FIFO, which a converter would only ever give to
// an enabled buffer.
bool bufferReleased(const std::string &id, std::chrono::milliseconds within);

// The test's end of a device's FIFO. It is opened for reading and writing, as the device's
// reader opens it too, so the samples written stay in the pipe until they are read, and
// closing it never ends the reader's stream.
class DeviceNode {
public:
    explicit DeviceNode(const std::string &id);
    ~DeviceNode();
    DeviceNode(const DeviceNode &) = delete;
    DeviceNode &operator=(const DeviceNode &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Writes all of `bytes`, waiting while the pipe is full. False when the write fails.
    bool write(const std::vector<uint8_t> &bytes);
    void remove();

private:
    std::string path_;
    int fd_;
};

// Stores `raw` as the kernel would for a channel of `type` ("le:s12/16>>4": little-endian, 12
// signed bits in 16, shifted left by 4), appending the sample's bytes to `bytes`.
void appendSample(const std::string &type, int64_t raw, std::vector<uint8_t> &bytes);

}  // namespace tovanek::daq::test
