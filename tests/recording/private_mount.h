// A tmpfs over a test folder, in a mount namespace of this process only; needs root.
#pragma once

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/mount.h>

class PrivateMount {
public:
    PrivateMount(const std::string &target, const char *options, unsigned long flags) : target_(target) {
        if (unshare(CLONE_NEWNS) != 0) {
            why_ = std::string("no private mount namespace (needs root): ") + std::strerror(errno);
        } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                   mount("tmpfs", target.c_str(), "tmpfs", flags, options) != 0) {
            why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        }
    }
    ~PrivateMount() {
        if (why_.empty()) umount2(target_.c_str(), MNT_DETACH);
    }
    PrivateMount(const PrivateMount &) = delete;
    PrivateMount &operator=(const PrivateMount &) = delete;
    // Empty when mounted; otherwise why not, for the skip message.
    const std::string &Unavailable() const { return why_; }

private:
    std::string target_;
    std::string why_;
};
