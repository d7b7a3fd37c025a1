// One libiio context shared by the devices it holds: the local machine, or one remote machine.
#include "context_link.h"

#include <cerrno>
#include <chrono>
#include <system_error>

#include "iio_status.h"
#include "tovanek_daq.h"

namespace tovanek::daq::iio {

ContextPtr openContext(const std::string &uri, int &failure) {
    errno = 0;
    ContextPtr context(uri.empty() ? iio_create_local_context() : iio_create_context_from_uri(uri.c_str()));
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
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        error = description() + " did not answer within the time-out";
        return DAQ_ERROR_TIMEOUT;
    }
    return isRemote() ? setNetworkTimeout(left, error) : DAQ_SUCCESS;
}

void ContextLink::readFailed(int32_t status) {
    if (isRemote() && (status == DAQ_ERROR_TIMEOUT || status == DAQ_ERROR_DEVICE_GONE)) {
        context_.reset();
    }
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

int32_t ContextLink::setNetworkTimeout(std::chrono::milliseconds left, std::string &error) {
    const int result = iio_context_set_timeout(context_.get(), static_cast<unsigned int>(left.count()));
    if (result < 0) {
        error = "cannot set the time-out for " + description() + ": " + describeIioError(result);
        return DAQ_ERROR_BACKEND;
    }
    return DAQ_SUCCESS;
}

}  // namespace tovanek::daq::iio
