// Calls from several threads at once: a slow read holds up only its own task, texts stay per thread.
//
// Runs with a configuration of a quick device, Quick, and one whose every read takes 2 s, Slow.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "driver_test_support.h"

using tovanek::test::latestErrorText;
using tovanek::test::ScopedTask;

namespace {

TEST(Threads, ASlowReadHoldsUpNoOperationOnAnotherTask) {
    ScopedTask slow;
    ScopedTask quick;
    ASSERT_EQ(slow.add("Slow/ai0", -10, 10), DAQ_SUCCESS);
    ASSERT_EQ(quick.add("Quick/ai0:3", -10, 10), DAQ_SUCCESS);
    std::atomic<bool> slowStarted = false;
    std::atomic<bool> slowDone = false;
    int32_t slowStatus = 1;
    std::thread reader([&] {
        double value = 0.0;
        slowStarted = true;
        slowStatus = slow.read(1, DAQ_VAL_GROUP_BY_SCAN_NUMBER, &value, 1, 10.0);
        slowDone = true;
    });
    while (!slowStarted) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // well inside the slow read

    std::vector<double> values(4 * 10);
    EXPECT_EQ(quick.read(10, DAQ_VAL_GROUP_BY_SCAN_NUMBER, values.data(), 40), DAQ_SUCCESS) << latestErrorText();
    ScopedTask created;
    EXPECT_EQ(created.createStatus(), DAQ_SUCCESS);
    uint32_t open = 0;
    EXPECT_EQ(DaqGetOpenTaskCount(&open), DAQ_SUCCESS);
    EXPECT_EQ(DaqGetPhysicalChannels(nullptr, 0) > 0, true);
    EXPECT_FALSE(slowDone) << "the quick task waited for the slow read";

    reader.join();
    EXPECT_EQ(slowStatus, DAQ_SUCCESS);
}

// Each thread fails with a handle of its own and must read back its own text, never another's.
TEST(Threads, EachThreadReadsTheTextOfItsOwnLatestFailure) {
    constexpr int kThreads = 4;
    std::atomic<int> mismatches = 0;
    std::atomic<int> ready = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &mismatches, &ready] {
            const uint32_t madeUp = 0x7000000U + static_cast<uint32_t>(t);
            const std::string own = "task handle " + std::to_string(madeUp) + " ";
            for (++ready; ready < kThreads;) {
                std::this_thread::yield();
            }
            for (int round = 0; round < 5000; ++round) {
                if (DaqStartTask(madeUp) != DAQ_ERROR_INVALID_TASK || latestErrorText().find(own) == std::string::npos) {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, 0);
}

// Tasks on one shared device and on their own, created, read and cleared on several threads at once.
TEST(Threads, ConcurrentTasksAllReadInRangeAndAllAreCleared) {
    uint32_t openBefore = 0;
    ASSERT_EQ(DaqGetOpenTaskCount(&openBefore), DAQ_SUCCESS);
    constexpr int kThreads = 4;
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < 50; ++round) {
                ScopedTask task;
                const std::string list = t % 2 == 0 ? "Quick/ai0:3" : "Quick/ai" + std::to_string(t) + ", Quick2/ai0";
                const double limit = 2.0 + t;
                std::vector<double> values(4 * 5, 99.0);
                const bool read = task.add(list, -limit, limit) == DAQ_SUCCESS &&
                                  task.read(5, DAQ_VAL_GROUP_BY_CHANNEL, values.data(), 20) == DAQ_SUCCESS;
                const size_t used = static_cast<size_t>(task.channelCount()) * 5;
                for (size_t i = 0; i < used; ++i) {
                    failures += values[i] < -limit || values[i] > limit ? 1 : 0;
                }
                failures += read ? 0 : 1;
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0) << latestErrorText();
    uint32_t openAfter = 0;
    ASSERT_EQ(DaqGetOpenTaskCount(&openAfter), DAQ_SUCCESS);
    EXPECT_EQ(openAfter, openBefore);
}

// A task cleared on one thread while another thread reads it: the read finishes, the handle is gone,
// and clearing it twice from two threads clears it once.
TEST(Threads, ClearingATaskBeingReadLetsTheReadFinish) {
    uint32_t handle = 0;
    ASSERT_EQ(DaqCreateTask("", &handle), DAQ_SUCCESS);
    ASSERT_EQ(DaqAddVoltageChannels(handle, "Slow/ai1", "", DAQ_VAL_CFG_DEFAULT, -10, 10, DAQ_VAL_VOLTS, nullptr),
              DAQ_SUCCESS);
    std::atomic<bool> started = false;
    int32_t readStatus = 1;
    std::thread reader([&] {
        double value = 0.0;
        int32_t count = 0;
        started = true;
        readStatus = DaqReadAnalog(handle, 1, 10.0, DAQ_VAL_GROUP_BY_SCAN_NUMBER, &value, 1, &count, nullptr);
    });
    while (!started) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int32_t clears[2] = {1, 1};
    std::thread otherClear([&] { clears[1] = DaqClearTask(handle); });
    clears[0] = DaqClearTask(handle);
    otherClear.join();
    reader.join();
    EXPECT_EQ(readStatus, DAQ_SUCCESS);
    EXPECT_EQ(std::min(clears[0], clears[1]), DAQ_ERROR_INVALID_TASK);
    EXPECT_EQ(std::max(clears[0], clears[1]), DAQ_SUCCESS);
    EXPECT_EQ(DaqStartTask(handle), DAQ_ERROR_INVALID_TASK);
}

}  // namespace
