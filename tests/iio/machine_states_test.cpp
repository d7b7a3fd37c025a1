// The remote machines' states as the driver lists them: in configuration order, at once, filled in as they settle.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "loopback_peers.h"
#include "tovanek_daq.h"

namespace tovanek::daq::test {
namespace {

using StatesClock = std::chrono::steady_clock;

// A null buffer asks for the size and the second call fills it. A size of zero or less, or a
// failed second call, becomes "status N", so the comparison that uses it prints the code. If a
// state settles between the calls, the text can outgrow the buffer ("connection refused" is two
// characters longer than "still connecting"), and the polling loop below simply asks again.
std::string machineStates() {
    const int32_t needed = DaqGetMachineStates(nullptr, 0);
    if (needed <= 0) return "status " + std::to_string(needed);
    std::string states(static_cast<size_t>(needed), '\0');
    const int32_t status = DaqGetMachineStates(states.data(), static_cast<uint32_t>(states.size()));
    return status == DAQ_SUCCESS ? std::string(states.c_str()) : "status " + std::to_string(status);
}

TEST(MachineStates, ListedAtOnceInConfigurationOrderAndFilledInAsTheySettle) {
    HungPeer hung;
    ASSERT_TRUE(hung.listening());
    useDriverConfiguration("[iio]\nlocal = false\n"
                           "[[iio.remote]]\nname = \"bench2\"\nuri = \"" + hung.uri() + "\"\n"
                           "[[iio.remote]]\nname = \"far\"\nuri = \"" + refusingUri() + "\"\n");
    const auto started = StatesClock::now();
    const std::string first = machineStates();
    EXPECT_LT(StatesClock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(first.find("bench2: still connecting\n"), 0u) << first;
    // Only the name is checked here, because the refusal may already have arrived by the first
    // listing.
    EXPECT_NE(first.find("\nfar: "), std::string::npos) << first;

    std::string settled = first;
    // The limit counts from the first call. On a timeout the last listing is kept, so the
    // comparison below shows how far it got.
    for (const auto giveUp = started + std::chrono::seconds(5);
         settled.find("far: connection refused\n") == std::string::npos && StatesClock::now() < giveUp;
         std::this_thread::sleep_for(std::chrono::milliseconds(50)))
        settled = machineStates();
    EXPECT_EQ(settled, "bench2: still connecting\nfar: connection refused\n");

    char tooSmall[4] = "xyz";
    EXPECT_EQ(DaqGetMachineStates(tooSmall, sizeof tooSmall), DAQ_ERROR_BUFFER_TOO_SMALL);
    EXPECT_STREQ(tooSmall, "xyz") << "a buffer too small is left untouched";
}

TEST(MachineStates, NoRemoteMachinesIsAnEmptyList) {
    useDriverConfiguration("[iio]\nlocal = false\n");
    EXPECT_EQ(machineStates(), "");
    char empty[1] = {'x'};
    // One byte is enough for an empty list, which is just its terminator; the 'x' proves that it
    // gets written.
    EXPECT_EQ(DaqGetMachineStates(empty, 1), DAQ_SUCCESS);
    EXPECT_EQ(empty[0], '\0');
}

}  // namespace
}  // namespace tovanek::daq::test
