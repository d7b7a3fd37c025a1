// UiChooseFolder: the operator picks a folder in a modal dialog.
#include <QFileDialog>

#include "run_time.h"
#include "ui.h"
#include "utf8_cut.h"

using namespace tovanek::ui;

extern "C" int UiChooseFolder(const char *title, const char *start, char *folder, size_t size) {
    return Guarded([&] {
        if (!CurrentRunTime()) return UI_ERR_NOT_INITIALISED;
        if (!title || !start || !folder || size == 0) return UI_ERR_BAD_VALUE;
        const QString chosen = QFileDialog::getExistingDirectory(nullptr, QString::fromUtf8(title), QString::fromUtf8(start));
        if (chosen.isEmpty()) return 0;
        const QByteArray utf8 = chosen.toUtf8();
        tovanek::platform::CopyUtf8Cut({utf8.constData(), static_cast<size_t>(utf8.size())}, folder, size);
        return 1;
    });
}
