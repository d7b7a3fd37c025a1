// One IIO buffer of a streaming task, on a libiio context of its own: refilled block by block and
// turned into scans in volts, in the task's channel order.
#include "buffer_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "iio_status.h"
#include "tovanek_daq.h"

namespace tovanek::daq::iio {
namespace {

// A sample as libiio hands it over after iio_channel_convert: shifted, sign-extended, in this
// machine's byte order, in a word of the sample's storage length.
double rawSample(const iio_channel *channel, const iio_data_format &format, const void *stored) {
    uint64_t word = 0;
    iio_channel_convert(channel, &word, stored);
    switch (format.length) {
    case 8:
        return format.is_signed ? double(int8_t(word)) : double(uint8_t(word));
    case 16:
        return format.is_signed ? double(int16_t(word)) : double(uint16_t(word));
    case 32:
        return format.is_signed ? double(int32_t(word)) : double(uint32_t(word));
    default:
        return format.is_signed ? double(int64_t(word)) : double(word);
    }
}

// Blocks the kernel keeps for a reader that is late, so that a refill delayed by a busy machine does
// not lose samples in the device: a quarter of a second of them, 4 (libiio's own count) at the least.
unsigned int kernelBlocks(size_t scansPerRefill, double rate) {
    const double blocks = std::ceil(0.25 * rate / static_cast<double>(scansPerRefill));
    return static_cast<unsigned int>(std::clamp(blocks, 4.0, 64.0));
}

int32_t openFailed(int result, const std::string &what, const StreamSource &source, std::string &error) {
    error = what + " of device \"" + source.deviceName + "\" on " + source.description + " failed (" +
            describeIioError(result) + ")";
    return statusFromIioError(result) == DAQ_ERROR_DEVICE_GONE ? DAQ_ERROR_DEVICE_GONE : DAQ_ERROR_READ_FAILED;
}

}  // namespace

int32_t BufferReader::open(const StreamSource &source, size_t scansPerRefill, std::chrono::milliseconds timeout,
                           std::string &error) {
    int failure = 0;
    context_ = openContext(source.uri, failure);
    if (!context_) {
        return openFailed(failure, "opening a connection for the buffer", source, error);
    }
    (void)iio_context_set_timeout(context_.get(), static_cast<unsigned int>(timeout.count()));
    const iio_device *device = iio_context_find_device(context_.get(), source.iioId.c_str());
    if (device == nullptr) {
        return openFailed(-ENODEV, "finding " + source.iioId, source, error);
    }
    for (unsigned int position = 0; position < iio_device_get_channels_count(device); ++position) {
        iio_channel_disable(iio_device_get_channel(device, position));
    }
    for (const VoltageChannel &channel : source.channels) {
        const iio_channel *handle = findInputChannel(device, channel.id);
        if (handle == nullptr || !iio_channel_is_scan_element(handle)) {
            return openFailed(-ENODEV, "finding the buffered channel " + channel.id, source, error);
        }
        iio_channel_enable(const_cast<iio_channel *>(handle));
        handles_.push_back(handle);
    }
    channels_ = source.channels;
    // A device that cannot keep more blocks still streams with the ones it has.
    (void)iio_device_set_kernel_buffers_count(device, kernelBlocks(scansPerRefill, source.rate));
    errno = 0;
    buffer_.reset(iio_device_create_buffer(device, scansPerRefill, false));
    if (!buffer_) {
        return openFailed(errno != 0 ? -errno : -EIO, "creating the buffer", source, error);
    }
    return DAQ_SUCCESS;
}

ssize_t BufferReader::refill(std::vector<double> &scans) {
    scans.clear();
    const ssize_t bytes = iio_buffer_refill(buffer_.get());
    if (bytes < 0) {
        return bytes;
    }
    const auto *end = static_cast<const char *>(iio_buffer_end(buffer_.get()));
    const ptrdiff_t step = iio_buffer_step(buffer_.get());
    const auto *first = static_cast<const char *>(iio_buffer_first(buffer_.get(), handles_.front()));
    const ssize_t count = step > 0 ? (end - first + step - 1) / step : 0;
    scans.resize(static_cast<size_t>(count) * handles_.size());
    for (size_t c = 0; c < handles_.size(); ++c) {
        const iio_data_format &format = *iio_channel_get_data_format(handles_[c]);
        const auto *sample = static_cast<const char *>(iio_buffer_first(buffer_.get(), handles_[c]));
        for (ssize_t scan = 0; scan < count; ++scan, sample += step) {
            scans[static_cast<size_t>(scan) * handles_.size() + c] =
                toVolts(rawSample(handles_[c], format, sample), channels_[c]);
        }
    }
    return count;
}

bool localDevicePresent(const std::string &iioId) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::path("/sys/bus/iio/devices") / iioId, ignored);
}

}  // namespace tovanek::daq::iio
