// Copying text into a fixed C buffer without splitting a UTF-8 character; one copy for the run time and the loader.
#ifndef TOVANEK_PLATFORM_UTF8_CUT_H
#define TOVANEK_PLATFORM_UTF8_CUT_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace tovanek::platform {

// Copies at most capacity - 1 bytes, backed up over continuation bytes (10xxxxxx) so that the cut falls
// between two characters, and always terminates; a capacity of 0 writes nothing.
inline void CopyUtf8Cut(std::string_view text, char *buffer, size_t capacity) {
    if (capacity == 0) return;
    size_t length = std::min(text.size(), capacity - 1);
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace tovanek::platform

#endif
