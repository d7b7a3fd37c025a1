// Messages from the writer thread, kept until the owner's thread takes them.
#pragma once

#include <deque>
#include <mutex>
#include <string>

namespace tovanek::recording {

class MessageQueue {
public:
    void Post(std::string message) {
        std::lock_guard lock(mutex_);
        messages_.push_back(std::move(message));
    }
    bool Take(std::string &message) {
        std::lock_guard lock(mutex_);
        if (messages_.empty()) return false;
        message = std::move(messages_.front());
        messages_.pop_front();
        return true;
    }

private:
    std::mutex mutex_;
    std::deque<std::string> messages_;
};

}  // namespace tovanek::recording
