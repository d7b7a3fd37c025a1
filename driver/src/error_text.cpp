// Failure texts and their cut-to-fit copy.
#include "error_text.h"

#include <algorithm>
#include <cstring>

namespace tovanek::daq {

namespace {
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

// The longest prefix of `text` no longer than `limit` bytes that does not end inside a character.
size_t characterBoundaryAtMost(std::string_view text, size_t limit) {
    size_t cut = std::min(limit, text.size());
    while (cut > 0 && cut < text.size() && isContinuationByte(text[cut])) {
        --cut;
    }
    return cut;
}
}  // namespace

std::string failureText(std::string_view operation, int32_t status, std::string_view detail) {
    std::string text(operation);
    text += " failed with status ";
    text += std::to_string(status);
    text += ": ";
    text += detail;
    return text;
}

uint32_t copyTextCut(std::string_view text, char *buffer, uint32_t bufferSize) {
    const auto needed = static_cast<uint32_t>(text.size() + 1);
    if (buffer == nullptr || bufferSize == 0) {
        return needed;
    }
    const size_t length = characterBoundaryAtMost(text, bufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return needed;
}

}  // namespace tovanek::daq
