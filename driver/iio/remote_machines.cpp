// The configured remote IIO machines, each reached on a thread of its own.
//
// A thread owns a share of the record it reports to, never the driver's objects, and runs only
// this plugin's code, so it may outlive the driver's state at exit: nothing waits for a machine
// that does not answer. The plugin is linked never to be unmapped, so that such a thread stays safe.
//
// A machine that cannot be reached is tried again, less and less often, for as long as the driver
// is loaded: one switched on after the program started is found without a restart.
#include "remote_machines.h"

#include <algorithm>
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
#include "sigpipe_guard.h"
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
// The pause before trying an unreached machine again, doubled after each failure up to the last.
constexpr std::chrono::milliseconds firstRetryPause{1000};
constexpr std::chrono::milliseconds longestRetryPause{30000};
// The longest a caller waits for a machine's first connection: the probe's 2 s, libiio's 5 s to
// open a network context and the 2 s of the first request, rounded up.
constexpr std::chrono::milliseconds connectionTimeout{10000};
constexpr std::string_view stillConnecting = "still connecting";

struct Machine {
    std::string name;       // the device-name prefix, without its '.'
    std::string state;      // "still connecting", "" once reached, or why it cannot be

    bool holds(std::string_view deviceName) const {
        return deviceName.size() > name.size() + 1 && deviceName.starts_with(name) && deviceName[name.size()] == '.';
    }
    bool connecting() const { return state == stillConnecting; }
};

// What the threads report to: shared by them and the RemoteMachines object.
struct Reports {
    std::mutex lock;
    std::condition_variable settled;
    std::vector<Machine> machines;
    DeviceList found;
    size_t running = 0;      // machines still on their first attempt
    bool stopping = false;   // set when the driver lets go of its remote machines
};

// The outcome of one attempt to reach a machine.
struct ReachOutcome {
    std::string reason;      // "" once reached
    bool worthRetrying = true;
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
    const SigpipeGuard guard;  // the time-out and the device listing write to a daemon that may be gone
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

ReachOutcome tryToReach(const RemoteContextConfig &remote, VoltageRange range, DeviceList &devices) {
    if (!remote.uri.starts_with(networkScheme)) {
        return {"only network URIs of the form ip:host or ip:host:port are accepted", false};
    }
    try {
        return {reach(remote, range, devices), true};
    } catch (const std::exception &failure) {
        return {failure.what(), true};
    }
}

// Records one attempt's outcome; false when no further attempt is to be made.
bool record(Reports &reports, size_t index, const ReachOutcome &outcome, DeviceList &devices, bool first) {
    const std::lock_guard guard(reports.lock);
    reports.machines[index].state = outcome.reason;
    for (auto &device : devices) {
        reports.found.push_back(std::move(device));
    }
    if (first) {
        --reports.running;
        reports.settled.notify_all();
    }
    return !outcome.reason.empty() && outcome.worthRetrying && !reports.stopping;
}

// Sleeps for `pause` unless the driver lets go first; false when it did.
bool pauseUnlessStopping(Reports &reports, std::chrono::milliseconds pause) {
    std::unique_lock guard(reports.lock);
    return !reports.settled.wait_for(guard, pause, [&reports] { return reports.stopping; });
}

// Reaches one machine, trying again after failures; only the first failure is reported, so a
// machine that is switched off does not fill standard error.
void reachOne(const std::shared_ptr<Reports> &reports, size_t index, const RemoteContextConfig &remote,
              VoltageRange range) {
    auto pause = firstRetryPause;
    for (bool first = true;; first = false) {
        DeviceList devices;
        const ReachOutcome outcome = tryToReach(remote, range, devices);
        if (first && !outcome.reason.empty()) {
            reportUnavailable(remote, outcome.reason);
        }
        if (!record(*reports, index, outcome, devices, first) || !pauseUnlessStopping(*reports, pause)) {
            return;
        }
        pause = std::min(pause * 2, longestRetryPause);
    }
}

class ThreadedRemoteMachines final : public RemoteMachines {
public:
    explicit ThreadedRemoteMachines(const IioConfig &config) : reports_(std::make_shared<Reports>()) {
        for (const RemoteContextConfig &remote : config.remotes) {
            reports_->machines.push_back({remote.name, std::string(stillConnecting)});
        }
        const VoltageRange range{config.defaultMinimum, config.defaultMaximum};
        for (size_t index = 0; index < config.remotes.size(); ++index) {
            start(index, config.remotes[index], range);
        }
    }

    ~ThreadedRemoteMachines() override {
        const std::lock_guard guard(reports_->lock);
        reports_->stopping = true;
        reports_->settled.notify_all();
    }

    ThreadedRemoteMachines(const ThreadedRemoteMachines &) = delete;
    ThreadedRemoteMachines &operator=(const ThreadedRemoteMachines &) = delete;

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
            if (machine.holds(deviceName) && !machine.state.empty()) {
                return machine.name + ": " + machine.state;
            }
        }
        return "";
    }

    std::string connectingMachine(std::string_view deviceName) const override {
        const std::lock_guard guard(reports_->lock);
        const Machine *machine = machineHolding(deviceName);
        return machine && machine->connecting() ? machine->name : "";
    }

    // Every first attempt notifies `settled` when it ends, reached or not.
    void awaitConnection(std::string_view deviceName) override {
        std::unique_lock guard(reports_->lock);
        reports_->settled.wait_for(guard, connectionTimeout, [this, deviceName] {
            const Machine *machine = machineHolding(deviceName);
            return reports_->stopping || !machine || !machine->connecting();
        });
    }

    bool awaitSettled(std::chrono::milliseconds limit) override {
        std::unique_lock guard(reports_->lock);
        return reports_->settled.wait_for(guard, limit, [this] { return reports_->running == 0; });
    }

private:
    // Called with the reports' lock held.
    const Machine *machineHolding(std::string_view deviceName) const {
        for (const Machine &machine : reports_->machines) {
            if (machine.holds(deviceName)) {
                return &machine;
            }
        }
        return nullptr;
    }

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
