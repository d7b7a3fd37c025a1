// Reads a whole file that must be a regular one, without ever waiting on what stands behind the name.
#ifndef TOVANEK_UI_REGULAR_FILE_H
#define TOVANEK_UI_REGULAR_FILE_H

#include <QByteArray>
#include <QString>

namespace tovanek::ui {

// False with a reason when the name is not a regular file, cannot be read, or holds more than
// maxBytes. Resource paths (":/...") are read as they are, being compiled in.
bool ReadRegularFile(const QString &path, qint64 maxBytes, QByteArray &contents, QString &error);

}  // namespace tovanek::ui

#endif
