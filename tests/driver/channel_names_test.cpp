// Channel lists expanded into canonical names, and a task's channel names, through the C interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_test_support.h"

using namespace tovanek::test;

namespace {

// Calls the driver's text functions as a client would: once with a null buffer to learn the size,
// then again with a buffer of that size. The helpers expand and taskChannelNames wrap this pair of
// calls and return the text with its status. Expected names are built from the test device's own
// name, and the cases use channels up to ai7, so that device needs at least eight.
const std::string &dev() { return testDevice().name; }

// The names DaqExpandChannelList writes, or the status it failed with.
struct Expansion {
    int32_t status;
    std::string names;
};

Expansion expand(const std::string &list) {
    const int32_t size = DaqExpandChannelList(list.c_str(), nullptr, 0);
    // A good size counts the terminator and so is at least 1; anything else is passed on as the
    // status.
    if (size <= 0) {
        return {size, ""};
    }
    // The filler holds no zero byte, so the string made below ends correctly only if the call
    // writes its own terminator.
    std::vector<char> buffer(static_cast<size_t>(size), '#');
    const int32_t status = DaqExpandChannelList(list.c_str(), buffer.data(), static_cast<uint32_t>(size));
    return {status, status == DAQ_SUCCESS ? std::string(buffer.data()) : ""};
}

TEST(ExpandChannelList, GivesTheNamesATaskWouldGetOrTheStatusItWouldFailWith) {
    const std::string d = dev();
    struct Case {
        std::string list;
        int32_t status;
        std::string names;
    };
    // Leading zeros are dropped, a range may run downwards and a repeated channel stays repeated.
    // A task, by contrast, refuses a channel it already has.
    const Case cases[] = {
        {d + "/ai007", DAQ_SUCCESS, d + "/ai7"},
        {d + "/ai2:0", DAQ_SUCCESS, d + "/ai2, " + d + "/ai1, " + d + "/ai0"},
        {" \t" + d + "/ai0 ,  " + d + "/ai1:2\t", DAQ_SUCCESS, d + "/ai0, " + d + "/ai1, " + d + "/ai2"},
        {d + "/ai0, " + d + "/ai0", DAQ_SUCCESS, d + "/ai0, " + d + "/ai0"},
        {"", DAQ_ERROR_EMPTY_CHANNEL_LIST, ""},
        {d + "/ai0,", DAQ_ERROR_MALFORMED_CHANNEL, ""},
        {d + "/ai 1", DAQ_ERROR_MALFORMED_CHANNEL, ""},
        {"NoSuchDevice/ai0", DAQ_ERROR_UNKNOWN_DEVICE, ""},
        {d + "/ai" + std::to_string(testDevice().channels), DAQ_ERROR_CHANNEL_OUT_OF_RANGE, ""},
        {d + "/ai99999999999", DAQ_ERROR_NUMBER_OVERFLOW, ""},
        {std::string(5000, ' '), DAQ_ERROR_CHANNEL_LIST_TOO_LONG, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("list \"" + c.list.substr(0, 40) + "\"");
        const Expansion got = expand(c.list);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.names, c.names);
        if (c.status < 0) {
            EXPECT_NE(latestErrorText().find("DaqExpandChannelList failed with status " + std::to_string(c.status)),
                      std::string::npos)
                << latestErrorText();
        }
    }
}

TEST(ExpandChannelList, ASmallBufferIsLeftUntouchedAndNullIsRefused) {
    const std::string list = dev() + "/ai0:1";
    const int32_t needed = DaqExpandChannelList(list.c_str(), nullptr, 0);
    ASSERT_EQ(needed, static_cast<int32_t>((dev() + "/ai0, " + dev() + "/ai1").size() + 1));
    std::vector<char> buffer(static_cast<size_t>(needed), '#');
    // One byte short, the call must refuse outright rather than write a shortened list.
    EXPECT_EQ(DaqExpandChannelList(list.c_str(), buffer.data(), static_cast<uint32_t>(needed - 1)),
              DAQ_ERROR_BUFFER_TOO_SMALL);
    // Built from iterators, because the untouched buffer has no terminator to stop at.
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(static_cast<size_t>(needed), '#'));
    EXPECT_EQ(DaqExpandChannelList(nullptr, buffer.data(), 1), DAQ_ERROR_NULL_ARGUMENT);
}

// An empty text can mean a task without channels or a failure; only status tells them apart. The
// buffer starts zeroed, so a failed second call that writes nothing also gives an empty text.
std::string taskChannelNames(uint32_t task, int32_t &status) {
    const int32_t size = DaqGetTaskChannelNames(task, nullptr, 0);
    if (size <= 0) {
        status = size;
        return "";
    }
    std::vector<char> buffer(static_cast<size_t>(size));
    status = DaqGetTaskChannelNames(task, buffer.data(), static_cast<uint32_t>(size));
    return buffer.data();
}

TEST(TaskChannelNames, FollowTheOrderOfTheTasksValuesAcrossAdds) {
    ScopedTask task;
    // Without channels only the terminator needs room.
    EXPECT_EQ(DaqGetTaskChannelNames(task.handle(), nullptr, 0), 1);
    int32_t status = 0;
    EXPECT_EQ(taskChannelNames(task.handle(), status), "");
    ASSERT_EQ(task.add(dev() + "/ai3:2"), DAQ_SUCCESS);
    ASSERT_EQ(task.add(dev() + "/ai005"), DAQ_SUCCESS);
    EXPECT_EQ(taskChannelNames(task.handle(), status), dev() + "/ai3, " + dev() + "/ai2, " + dev() + "/ai5");
    EXPECT_EQ(status, DAQ_SUCCESS);
    EXPECT_EQ(task.add(dev() + "/ai2"), DAQ_ERROR_DUPLICATE_CHANNEL);
    // The refused add must leave the earlier names and their order as they were.
    EXPECT_EQ(taskChannelNames(task.handle(), status), dev() + "/ai3, " + dev() + "/ai2, " + dev() + "/ai5");
}

TEST(TaskChannelNames, AClosedTaskIsRefused) {
    uint32_t handle = 0;
    {
        // The handle's number is copied out and outlives the task, which ends with this scope.
        ScopedTask task;
        handle = task.handle();
    }
    char buffer[8];
    EXPECT_EQ(DaqGetTaskChannelNames(handle, buffer, sizeof buffer), DAQ_ERROR_INVALID_TASK);
    EXPECT_EQ(DaqGetTaskChannelNames(0, nullptr, 0), DAQ_ERROR_INVALID_TASK);
}

}  // namespace
