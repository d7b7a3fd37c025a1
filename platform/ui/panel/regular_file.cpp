// A FIFO or a device would block in open() or read() and hold the program where no signal ends it, so
// the file is opened without blocking and looked at before a byte is read; the size is checked on the
// open file, never on the name, so that a swap between the check and the read cannot slip through.
#include "panel/regular_file.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovanek::ui {
namespace {

QString LimitReason(qint64 maxBytes) { return QString("the file is larger than %1 MiB").arg(maxBytes / (1 << 20)); }

bool ReadResource(const QString &path, qint64 maxBytes, QByteArray &contents, QString &error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot open the file: " + file.errorString();
        return false;
    }
    if (file.size() > maxBytes) {
        error = LimitReason(maxBytes);
        return false;
    }
    contents = file.readAll();
    return true;
}

// Reads one byte past the limit, so that a file that grew since fstat is caught as well.
bool ReadOpenFile(int descriptor, qint64 maxBytes, QByteArray &contents, QString &error) {
    contents.resize(maxBytes + 1);
    qint64 filled = 0;
    while (filled < contents.size()) {
        const ssize_t got = read(descriptor, contents.data() + filled, static_cast<size_t>(contents.size() - filled));
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = QString("cannot read the file: ") + std::strerror(errno);
            return false;
        }
        filled += got;
    }
    if (filled > maxBytes) {
        error = LimitReason(maxBytes);
        return false;
    }
    contents.resize(filled);
    return true;
}

bool ReadOpenRegularFile(int descriptor, qint64 maxBytes, QByteArray &contents, QString &error) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        error = QString("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "cannot open the file: not a regular file";
        return false;
    }
    if (status.st_size > maxBytes) {
        error = LimitReason(maxBytes);
        return false;
    }
    return ReadOpenFile(descriptor, maxBytes, contents, error);
}

}  // namespace

bool ReadRegularFile(const QString &path, qint64 maxBytes, QByteArray &contents, QString &error) {
    if (path.startsWith(':')) return ReadResource(path, maxBytes, contents, error);
    const int descriptor = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        error = QString("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    const bool read = ReadOpenRegularFile(descriptor, maxBytes, contents, error);
    close(descriptor);
    return read;
}

}  // namespace tovanek::ui
