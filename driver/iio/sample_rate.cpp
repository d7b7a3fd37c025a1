// Sets an IIO device's sample rate through its `sampling_frequency` and reads back the rate it keeps.
#include "sample_rate.h"

#include <sstream>

#include "iio_status.h"
#include "tovanek_daq.h"

namespace tovanek::daq::iio {
namespace {

// Finds the one object that carries the rate attribute, trying the device first, then the channel,
// then the device's trigger. setSampleRate chooses by attribute lookup alone and hands
// writeAndReadBack the libiio functions that fit the chosen object. Once an object is chosen its
// failure is final: the next candidate is not tried. The rate in force is the one read back, which
// may differ from the one asked for, so callers should go on with `used`.
constexpr const char *kAttribute = "sampling_frequency";

std::string formatRate(double value) {
    std::ostringstream text;
    // The default of six digits would turn 1234567.5 into 1.23457e+06 in the error text.
    text.precision(10);
    text << value;
    return text.str();
}

int32_t failed(int result, const std::string &what, std::string &error) {
    error = what + " failed (" + describeIioError(result) + ")";
    const int32_t status = statusFromIioError(result);
    // A general read failure means here that the rate was not taken, so it is reported as such;
    // other statuses pass through unchanged.
    return status == DAQ_ERROR_READ_FAILED ? DAQ_ERROR_RATE_NOT_SUPPORTED : status;
}

// The same write and read back, whichever object holds the attribute.
template <typename Object, typename Write, typename Read>
int32_t writeAndReadBack(const Object *object, Write write, Read read, const std::string &owner, double rate,
                         double &used, std::string &error) {
    int result = write(object, kAttribute, rate);
    if (result < 0) {
        return failed(result, "setting " + owner + " " + kAttribute + " to " + formatRate(rate), error);
    }
    result = read(object, kAttribute, &used);
    if (result < 0) {
        return failed(result, "reading back " + owner + " " + kAttribute, error);
    }
    // Written as a negation so that NaN is turned away along with zero and negative rates.
    if (!(used > 0.0)) {
        error = owner + " " + kAttribute + " reads back " + formatRate(used) + " after " + formatRate(rate) + " was set";
        return DAQ_ERROR_RATE_NOT_SUPPORTED;
    }
    return DAQ_SUCCESS;
}

}  // namespace

int32_t setSampleRate(const iio_device *device, const iio_channel *channel, double rate, double &used,
                      std::string &error) {
    const std::string id = iio_device_get_id(device);
    if (iio_device_find_attr(device, kAttribute) != nullptr) {
        return writeAndReadBack(device, iio_device_attr_write_double, iio_device_attr_read_double,
                                "the device's", rate, used, error);
    }
    if (iio_channel_find_attr(channel, kAttribute) != nullptr) {
        return writeAndReadBack(channel, iio_channel_attr_write_double, iio_channel_attr_read_double,
                                "its channels'", rate, used, error);
    }
    const iio_device *trigger = nullptr;
    // A failed trigger lookup counts as having no trigger and ends in the error below.
    if (iio_device_get_trigger(device, &trigger) == 0 && trigger != nullptr &&
        iio_device_find_attr(trigger, kAttribute) != nullptr) {
        return writeAndReadBack(trigger, iio_device_attr_write_double, iio_device_attr_read_double,
                                std::string("its trigger's (") + iio_device_get_id(trigger) + ")", rate, used, error);
    }
    error = id + " has no " + kAttribute + " attribute, on the device, its channels or a trigger, so its rate cannot be set";
    return DAQ_ERROR_CLOCK_NOT_SUPPORTED;
}

}  // namespace tovanek::daq::iio
