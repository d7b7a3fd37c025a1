// A quick TCP check that a remote machine's daemon port takes connections, before libiio is asked.
//
// libiio connects with a time-out of its own of several seconds; a machine that is switched off or
// behind a firewall dropping packets is told apart here within the probe's own, shorter limit.
#include "reachability_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

namespace tovanek::daq::iio {
namespace {

constexpr const char *kDaemonPort = "30431";

struct HostAndPort {
    std::string host;
    std::string port = kDaemonPort;
};

// "ip:" is already checked by the caller; a bare IPv6 address (more than one ':') has no port.
HostAndPort splitAddress(const std::string &uri) {
    const std::string address = uri.substr(3);
    HostAndPort parts;
    if (address.starts_with('[')) {
        const size_t close = address.find(']');
        parts.host = address.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (close != std::string::npos && close + 1 < address.size() && address[close + 1] == ':') {
            parts.port = address.substr(close + 2);
        }
        return parts;
    }
    const size_t colon = address.find(':');
    if (colon != std::string::npos && address.find(':', colon + 1) == std::string::npos) {
        parts.host = address.substr(0, colon);
        parts.port = address.substr(colon + 1);
        return parts;
    }
    parts.host = address;
    return parts;
}

std::string lowerCaseReason(int code) {
    std::string reason = std::strerror(code);
    if (!reason.empty()) {
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    }
    return reason;
}

struct OpenSocket {
    explicit OpenSocket(int opened) : descriptor(opened) {}
    OpenSocket(const OpenSocket &) = delete;
    OpenSocket &operator=(const OpenSocket &) = delete;
    ~OpenSocket() {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
    const int descriptor;
};

std::string connectWithin(const addrinfo &address, std::chrono::milliseconds limit) {
    const OpenSocket opened(socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                   address.ai_protocol));
    const int descriptor = opened.descriptor;
    if (descriptor < 0) {
        return lowerCaseReason(errno);
    }
    if (connect(descriptor, address.ai_addr, address.ai_addrlen) == 0) {
        return "";
    }
    if (errno != EINPROGRESS) {
        return lowerCaseReason(errno);
    }
    pollfd waiting{descriptor, POLLOUT, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(limit.count()));
    if (ready == 0) {
        return "not answering after " + std::to_string((limit.count() + 999) / 1000) + " s";
    }
    int failure = 0;
    socklen_t size = sizeof failure;
    if (ready < 0 || getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &failure, &size) != 0) {
        return lowerCaseReason(errno);
    }
    return failure == 0 ? "" : lowerCaseReason(failure);
}

}  // namespace

std::string probeDaemonPort(const std::string &uri, std::chrono::milliseconds limit) {
    const HostAndPort target = splitAddress(uri);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int lookup = getaddrinfo(target.host.c_str(), target.port.c_str(), &hints, &found);
    if (lookup != 0) {
        return "unknown host \"" + target.host + "\" (" + gai_strerror(lookup) + ")";
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
    return connectWithin(*addresses, limit);
}

}  // namespace tovanek::daq::iio
