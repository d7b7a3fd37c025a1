// The recorder's exit statuses, which scripts rely on.
#pragma once

constexpr int kExitDone = 0;
constexpr int kExitDriverFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFileFailure = 3;
