// The configured remote IIO machines, each reached on a thread of its own.
//
// A thread owns a share of the record it reports to, never the driver's objects, and runs only
// this plugin's code, so it may outlive the driver's state at exit: nothing waits for a machine
// that does not answer.
#include "remote_machines.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "context_devices.h"
#include "device_names.h"
#include "iio_status.h"
#include "reachability_probe.h"
#include "tovanek_daq.h"

namespace tovanek::daq::iio {
namespace {

using Clock = std::chrono::steady_clock;

// Only network contexts are accepted from the configuration, so that a configuration file
// cannot make the driver open serial lines or USB devices.
constexpr std::string_view networkScheme = "ip:";
// How long the TCP probe waits, and the time-out every network request gets from then on.
constexpr std::chrono::milliseconds probeLimit{2000};
constexpr unsigned int networkTimeoutMs = 2000;

struct Machine {
    std::string name;       // the device-name prefix, without its '.'
    std::string state;      // "still connecting", "" once reached, or why it cannot be
};

// What the threads report to: shared by them and the RemoteMachines object.
struct Reports {
    std::mutex lock;
    std::condition_variable settled;
    std::vector<Machine> machines;
    DeviceList found;
    size_t running = 0;
};

void reportUnavailable(const RemoteContextConfig &remote, const std::string &reason) {
    std::fprintf(stderr, "tovanek-daq: IIO remote machine '%s' (%s) is unavailable, its devices are left out: %s\n",
                 remote.name.c_str(), remote.uri.c_str(), reason.c_str());
}

// libiio reports a daemon that never answers as a broken pipe once its own time-out has run out, so
// a failure that took that long is told as what it is.
std::string describeOpenFailure(int failure, Clock::duration took) {
    if (statusFromIioError(failure) != DAQ_ERROR_TIMEOUT && took < std::chrono::seconds(1)) {
        return describeIioError(failure);
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(took + std::chrono::milliseconds(500));
    return "not answering after " + std::to_string(seconds.count()) + " s";
}

// The devices of `remote`, or why there are none.
std::string reach(const RemoteContextConfig &remote, VoltageRange range, DeviceList &devices) {
    if (!remote.uri.starts_with(networkScheme)) {
        return "only network URIs of the form ip:host or ip:host:port are accepted";
    }
    std::string reason = probeDaemonPort(remote.uri, probeLimit);
    if (!reason.empty()) {
        return reason;
    }
    const auto started = Clock::now();
    int failure = 0;
    ContextPtr context = openContext(remote.uri, failure);
    if (!context) {
        return describeOpenFailure(failure, Clock::now() - started);
    }
    const int result = iio_context_set_timeout(context.get(), networkTimeoutMs);
    if (result < 0) {
        return describeOpenFailure(result, Clock::now() - started);
    }
    const std::string machine = sanitizeName(remote.name, "remote");
    auto link = ContextLink::remote(machine, remote.uri, std::move(context));
    devices = toDevices(findVoltageDevices(link, machine + ".", range));
    return "";
}

void reachOne(const std::shared_ptr<Reports> &reports, size_t index, const RemoteContextConfig &remote,
              VoltageRange range) {
    DeviceList devices;
    std::string reason;
    try {
        reason = reach(remote, range, devices);
    } catch (const std::exception &failure) {
        reason = failure.what();
    }
    if (!reason.empty()) {
        reportUnavailable(remote, reason);
    }
    const std::lock_guard guard(reports->lock);
    reports->machines[index].state = reason;
    for (auto &device : devices) {
        reports->found.push_back(std::move(device));
    }
    --reports->running;
    reports->settled.notify_all();
}

class ThreadedRemoteMachines final : public RemoteMachines {
public:
    explicit ThreadedRemoteMachines(const IioConfig &config) : reports_(std::make_shared<Reports>()) {
        for (const RemoteContextConfig &remote : config.remotes) {
            reports_->machines.push_back({remote.name, "still connecting"});
        }
        const VoltageRange range{config.defaultMinimum, config.defaultMaximum};
        for (size_t index = 0; index < config.remotes.size(); ++index) {
            start(index, config.remotes[index], range);
        }
    }

    void takeFound(DeviceList &devices) override {
        const std::lock_guard guard(reports_->lock);
        for (auto &device : reports_->found) {
            devices.push_back(std::move(device));
        }
        reports_->found.clear();
    }

    std::string whyUnreached(std::string_view deviceName) const override {
        const std::lock_guard guard(reports_->lock);
        for (const Machine &machine : reports_->machines) {
            const bool ofMachine = deviceName.size() > machine.name.size() + 1 &&
                                   deviceName.starts_with(machine.name) && deviceName[machine.name.size()] == '.';
            if (ofMachine && !machine.state.empty()) {
                return machine.name + ": " + machine.state;
            }
        }
        return "";
    }

    bool awaitSettled(std::chrono::milliseconds limit) override {
        std::unique_lock guard(reports_->lock);
        return reports_->settled.wait_for(guard, limit, [this] { return reports_->running == 0; });
    }

private:
    void start(size_t index, const RemoteContextConfig &remote, VoltageRange range) {
        const std::lock_guard guard(reports_->lock);
        try {
            std::thread(reachOne, reports_, index, remote, range).detach();
            ++reports_->running;
        } catch (const std::system_error &failure) {
            reports_->machines[index].state = std::string("cannot start a thread to reach it: ") + failure.what();
            reportUnavailable(remote, reports_->machines[index].state);
        }
    }

    std::shared_ptr<Reports> reports_;
};

}  // namespace

std::unique_ptr<RemoteMachines> reachRemoteMachines(const IioConfig &config) {
    return std::make_unique<ThreadedRemoteMachines>(config);
}

}  // namespace tovanek::daq::iio
