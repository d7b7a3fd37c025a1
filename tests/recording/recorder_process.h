// tovanek-record started as a child process in a test's folder, and its end awaited.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "temp_folder.h"

struct RecorderLaunch {
    std::string stdoutPath;    // "" for /dev/null
    std::string stderrPath;    // "" for /dev/null
    std::string driverConfig;  // "" keeps this process's
    uid_t asUser = 0;          // 0 runs it as this process's user
    std::function<void()> inChild;  // the last set-up in the child before it runs the recorder
};

// Runs the recorder in `folder` on the simulated devices only.
pid_t StartRecorderIn(const TempFolder &folder, const std::vector<std::string> &arguments,
                      const RecorderLaunch &launch = RecorderLaunch());

// The exit status, or -1 when it ended by a signal or did not end within `limit` (it is then killed).
int RecorderExitWithin(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(20));
