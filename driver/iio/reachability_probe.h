// A quick TCP check that a remote machine's daemon port takes connections, before libiio is asked.
#pragma once

#include <chrono>
#include <string>

namespace tovanek::daq::iio {

// Connects to the host and port of `uri` ("ip:host", "ip:host:port", "ip:[v6]:port") and closes
// again. Returns "" when the port took the connection, else why not in a few words:
// "connection refused", "not answering after 2 s", "unknown host ...".
std::string probeDaemonPort(const std::string &uri, std::chrono::milliseconds limit);

}  // namespace tovanek::daq::iio
