// How long input would have waited for the window: the lateness of a fine timer on the window's event
// loop, which an input event arriving at the same moment shares.
#ifndef TOVANEK_BENCH_LOOP_WAIT_H
#define TOVANEK_BENCH_LOOP_WAIT_H

#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>

namespace bench {

class LoopWait {
public:
    LoopWait();
    // The longest wait since the last call, in milliseconds, and the longest of the whole run.
    int64_t TakeLongest();
    int64_t LongestOfRun() const { return longestOfRun_; }

private:
    void Probe();

    static constexpr int kProbeMs = 20;
    QTimer timer_;
    QElapsedTimer clock_;
    int64_t due_ = kProbeMs;
    int64_t longest_ = 0;
    int64_t longestOfRun_ = 0;
};

}  // namespace bench

#endif
