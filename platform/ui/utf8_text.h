// Copying text into fixed C buffers without splitting a UTF-8 sequence.
#ifndef TOVANEK_UI_UTF8_TEXT_H
#define TOVANEK_UI_UTF8_TEXT_H

#include <QByteArray>
#include <cstddef>

namespace tovanek::ui {

// Copies at most capacity - 1 bytes, cut at a character boundary, and always terminates.
void CopyUtf8Cut(const QByteArray &text, char *buffer, size_t capacity);

}  // namespace tovanek::ui

#endif
