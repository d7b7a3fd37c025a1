// UiChooseFolder: the operator picks a folder in a modal dialog.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "run_time.h"
#include "ui.h"
#include "utf8_cut.h"

using namespace tovanek::ui;

namespace {

// The dialog opens in the working folder when told a folder that does not exist, as the default
// recording folder does until the first recording makes it; its nearest existing parent is closer
// to what the operator expects.
QString NearestExistingFolder(const QString &start) {
    QString folder = QDir::cleanPath(QDir(start).absolutePath());
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) return QDir::homePath();
        folder = parent;
    }
    return folder;
}

}  // namespace

extern "C" int UiChooseFolder(const char *title, const char *start, char *folder, size_t size) {
    return Guarded([&] {
        if (!CurrentRunTime()) return UI_ERR_NOT_INITIALISED;
        if (!title || !start || !folder || size == 0) return UI_ERR_BAD_VALUE;
        const QString opening = *start ? NearestExistingFolder(QString::fromUtf8(start)) : QDir::homePath();
        const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), QString::fromUtf8(title), opening);
        if (chosen.isEmpty()) return 0;
        const QByteArray utf8 = chosen.toUtf8();
        tovanek::platform::CopyUtf8Cut({utf8.constData(), static_cast<size_t>(utf8.size())}, folder, size);
        return 1;
    });
}
