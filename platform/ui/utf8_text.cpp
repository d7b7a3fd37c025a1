// Backs a cut up over continuation bytes (10xxxxxx) so that it falls between two characters.
#include "utf8_text.h"

#include <algorithm>
#include <cstring>

namespace tovanek::ui {

void CopyUtf8Cut(const QByteArray &text, char *buffer, size_t capacity) {
    if (capacity == 0) return;
    const auto available = static_cast<size_t>(text.size());
    size_t length = std::min(available, capacity - 1);
    while (length > 0 && length < available && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memcpy(buffer, text.constData(), length);
    buffer[length] = '\0';
}

}  // namespace tovanek::ui
