// A probe is due every kProbeMs; however late it runs is how long the loop was held by other work.
#include "loop_wait.h"

#include <algorithm>

namespace bench {

LoopWait::LoopWait() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Probe(); });
    clock_.start();
    timer_.start(kProbeMs);
}

void LoopWait::Probe() {
    const int64_t now = clock_.elapsed();
    longest_ = std::max(longest_, now - due_);
    longestOfRun_ = std::max(longestOfRun_, longest_);
    while (due_ <= now) due_ += kProbeMs;
}

int64_t LoopWait::TakeLongest() {
    const int64_t longest = longest_;
    longest_ = 0;
    return longest;
}

}  // namespace bench
