// One libiio context shared by the devices it holds: the local machine, or one remote machine.
#include "context_link.h"

#include <cerrno>
#include <chrono>
#include <system_error>

#include "iio_status.h"
#include "sigpipe_guard.h"
#include "tovanek_daq.h"

namespace tovanek::daq::iio {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How far a network read may run past its deadline before the time-out is set again.
constexpr milliseconds timeoutTolerance{50};

void ContextDeleter::operator()(iio_context *context) const {
    const SigpipeGuard guard;  // a remote context says goodbye to its daemon
    iio_context_destroy(context);
}

ContextPtr openContext(const std::string &uri, int &failure) {
    const SigpipeGuard guard;
    // libiio writes into the URI it is given while splitting off a port, so it gets a copy.
    std::string scratch = uri;
    errno = 0;
    ContextPtr context(uri.empty() ? iio_create_local_context() : iio_create_context_from_uri(scratch.data()));
    failure = context ? 0 : -(errno != 0 ? errno : EIO);
    return context;
}

ContextLink::ContextLink(std::string uri, std::string description, ContextPtr context)
    : uri_(std::move(uri)), description_(std::move(description)), context_(std::move(context)) {}

std::shared_ptr<ContextLink> ContextLink::local(ContextPtr context) {
    return std::make_shared<ContextLink>(std::string{}, "this machine", std::move(context));
}

std::shared_ptr<ContextLink> ContextLink::remote(const std::string &machine, std::string uri, ContextPtr context) {
    std::string description = "remote machine '" + machine + "' (" + uri + ")";
    return std::make_shared<ContextLink>(std::move(uri), std::move(description), std::move(context));
}

int32_t ContextLink::prepareRead(Deadline deadline, std::string &error) {
    const int32_t status = context_ ? DAQ_SUCCESS : awaitReconnection(deadline, error);
    if (status < 0) {
        return status;
    }
    const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
        error = description() + " did not answer within the time-out";
        return DAQ_ERROR_TIMEOUT;
    }
    return isRemote() ? keepTimeoutWithin(left, error) : DAQ_SUCCESS;
}

// libiio reports a network time-out as a broken pipe, so a failure that took the whole time-out
// is taken for one.
int32_t ContextLink::readFailed(int result, Clock::time_point started) {
    const bool tookTheTimeout = isRemote() && networkTimeout_.count() > 0 &&
                                Clock::now() - started >= networkTimeout_ - timeoutTolerance;
    const int32_t status = tookTheTimeout ? DAQ_ERROR_TIMEOUT : statusFromIioError(result);
    if (isRemote() && (status == DAQ_ERROR_TIMEOUT || status == DAQ_ERROR_DEVICE_GONE)) {
        context_.reset();
        networkTimeout_ = milliseconds(0);
    }
    return status;
}

int32_t ContextLink::awaitReconnection(Deadline deadline, std::string &error) {
    if (!reconnection_.valid() && !startReconnection(error)) {
        return DAQ_ERROR_BACKEND;
    }
    if (reconnection_.wait_until(deadline) != std::future_status::ready) {
        error = description() + " did not answer within the time-out (still trying to reconnect)";
        return DAQ_ERROR_TIMEOUT;
    }
    Attempt attempt = reconnection_.get();
    if (!attempt.context) {
        error = description() + " is unreachable: " + describeIioError(attempt.failure);
        return DAQ_ERROR_DEVICE_GONE;
    }
    context_ = std::move(attempt.context);
    ++generation_;
    return DAQ_SUCCESS;
}

bool ContextLink::startReconnection(std::string &error) {
    try {
        reconnection_ = std::async(std::launch::async, [uri = uri_] {
            Attempt attempt;
            attempt.context = openContext(uri, attempt.failure);
            return attempt;
        });
        return true;
    } catch (const std::system_error &failure) {
        error = "cannot reconnect to " + description() + ": " + failure.what();
        return false;
    }
}

// Setting the time-out costs a message to the daemon, so it is changed only when the time left
// is shorter than the one in force by more than the tolerance, or less than half of it.
int32_t ContextLink::keepTimeoutWithin(milliseconds left, std::string &error) {
    const bool tooLong = networkTimeout_ > left + timeoutTolerance;
    const bool tooShort = networkTimeout_ * 2 < left;
    if (!tooLong && !tooShort) {
        return DAQ_SUCCESS;
    }
    const auto started = Clock::now();
    networkTimeout_ = left;  // the daemon's answer to this very change is awaited that long
    const int result = iio_context_set_timeout(context_.get(), static_cast<unsigned int>(left.count()));
    if (result < 0) {
        const int32_t status = readFailed(result, started);
        error = status == DAQ_ERROR_TIMEOUT
                    ? description() + " did not answer within the time-out"
                    : description() + " dropped the connection (" + describeIioError(result) + ")";
        return status;
    }
    return DAQ_SUCCESS;
}

}  // namespace tovanek::daq::iio
