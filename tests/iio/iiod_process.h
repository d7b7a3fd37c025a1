// A real iiod serving the fake IIO tree on loopback, started and stopped by the test that owns it.
#pragma once

#include <sys/types.h>

#include <string>

namespace tovanek::daq::test {

class IiodProcess {
public:
    IiodProcess() = default;
    ~IiodProcess();
    IiodProcess(const IiodProcess &) = delete;
    IiodProcess &operator=(const IiodProcess &) = delete;

    // Starts iiod and waits until it accepts connections; false with `error` when it does not.
    bool start(std::string &error);
    void kill();
    void pause();
    void resume();

    static constexpr const char *uri = "ip:127.0.0.1";

private:
    pid_t pid_ = -1;
};

}  // namespace tovanek::daq::test
