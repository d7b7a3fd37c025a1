// The text of the latest failure: how it is composed and how it is handed out to a caller's buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovanek::daq {

// "<operation> failed with status <n>: <detail>"
std::string failureText(std::string_view operation, int32_t status, std::string_view detail);

// Copies `text` into `buffer`, cut to fit at a UTF-8 character boundary and always terminated.
// With a NULL buffer or a size of 0 nothing is written. Returns the size the whole text needs,
// terminator included.
uint32_t copyTextCut(std::string_view text, char *buffer, uint32_t bufferSize);

}  // namespace tovanek::daq
