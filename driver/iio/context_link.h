// One libiio context shared by the devices it holds: the local machine, or one remote machine
// reached through its IIO daemon.
//
// A remote link that fails (time-out, dropped connection) throws its context away, because a
// late answer would leave the protocol out of step; the next read connects again in the
// background and waits for that only until its own deadline, so a read never hangs on a machine
// that does not answer. The generation counts contexts, so devices know when to look up their
// channels again.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include <iio.h>

#include "backend.h"

namespace tovanek::daq::iio {

struct ContextDeleter {
    void operator()(iio_context *context) const;
};
using ContextPtr = std::unique_ptr<iio_context, ContextDeleter>;

// A new context for `uri`, or null with the negative errno in `failure`.
ContextPtr openContext(const std::string &uri, int &failure);

class ContextLink {
public:
    static std::shared_ptr<ContextLink> local(ContextPtr context);
    static std::shared_ptr<ContextLink> remote(const std::string &machine, std::string uri, ContextPtr context);
    // An empty `uri` is the local machine.
    ContextLink(std::string uri, std::string description, ContextPtr context);
    ContextLink(const ContextLink &) = delete;
    ContextLink &operator=(const ContextLink &) = delete;

    // Held for a whole scan by the device reading: one libiio context answers one request at a time.
    std::mutex &readLock() { return readLock_; }
    iio_context *context() const { return context_.get(); }
    uint64_t generation() const { return generation_; }
    bool isRemote() const { return !uri_.empty(); }
    const std::string &uri() const { return uri_; }
    // "remote machine 'bench2' (ip:10.0.0.9)", or "this machine".
    const std::string &description() const { return description_; }

    // Makes the link ready for one attribute read finishing by `deadline`: reconnects a broken
    // remote link and keeps the network time-out within the time left. Returns a driver status.
    int32_t prepareRead(Deadline deadline, std::string &error);
    // The driver status meant by libiio's `result` for a read begun at `started`; drops a remote
    // context that cannot be trusted any more.
    int32_t readFailed(int result, std::chrono::steady_clock::time_point started);

private:
    int32_t awaitReconnection(Deadline deadline, std::string &error);
    bool startReconnection(std::string &error);
    int32_t keepTimeoutWithin(std::chrono::milliseconds left, std::string &error);

    struct Attempt {
        ContextPtr context;
        int failure = 0;
    };

    std::mutex readLock_;
    std::string uri_;
    std::string description_;
    ContextPtr context_;
    uint64_t generation_ = 1;
    std::chrono::milliseconds networkTimeout_{0};  // as last set on the context; 0 = not yet
    // Its destructor waits for an attempt still under way, which runs code of this plugin.
    std::future<Attempt> reconnection_;
};

}  // namespace tovanek::daq::iio
