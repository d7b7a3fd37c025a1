// Turns the negative errno values that libiio returns into driver statuses and readable reasons.
#include "iio_status.h"

#include <array>
#include <cerrno>
#include <cstdlib>

#include <iio.h>

#include "tovanek_daq.h"

namespace tovanek::daq::iio {
namespace {

// Errors that mean the device, its file or the machine serving it is no longer there.
constexpr std::array goneErrors{ENOENT, ENODEV, ENXIO, EBADF, EPIPE, ECONNRESET, ECONNABORTED,
                                ECONNREFUSED, ENOTCONN, ESHUTDOWN, EHOSTUNREACH, ENETUNREACH,
                                EHOSTDOWN, ENETDOWN};

bool isGone(int code) {
    for (int gone : goneErrors) {
        if (code == gone) {
            return true;
        }
    }
    return false;
}

}  // namespace

int32_t statusFromIioError(int negativeErrno) {
    const int code = std::abs(negativeErrno);
    if (code == ETIMEDOUT || code == EAGAIN) {
        return DAQ_ERROR_TIMEOUT;
    }
    return isGone(code) ? DAQ_ERROR_DEVICE_GONE : DAQ_ERROR_READ_FAILED;
}

std::string describeIioError(int negativeErrno) {
    std::array<char, 256> text{};
    iio_strerror(std::abs(negativeErrno), text.data(), text.size());
    return text.data();
}

}  // namespace tovanek::daq::iio
