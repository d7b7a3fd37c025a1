// UiShowNotice: a message box nobody has to answer, for failures that the acquisition goes on through.
#include <QAccessible>
#include <QMessageBox>
#include <QPointer>

#include "run_time.h"
#include "ui.h"

using namespace tovanek::ui;

namespace {

// In front of the first shown panel, and gone with it; a notice with nothing shown stands alone.
QWidget *NoticeOwner() {
    for (const auto &[handle, panel] : CurrentRunTime()->panels.All())
        if (panel->root->isVisible()) return panel->root->window();
    return nullptr;
}

QMessageBox &Notice() {
    static QPointer<QMessageBox> notice;
    if (!notice) {
        notice = new QMessageBox(QMessageBox::Warning, {}, {}, QMessageBox::Ok, NoticeOwner());
        notice->setTextFormat(Qt::PlainText);
        notice->setWindowModality(Qt::NonModal);
    }
    return *notice;
}

}  // namespace

extern "C" int UiShowNotice(const char *title, const char *message) {
    return Guarded([&] {
        if (!CurrentRunTime()) return UI_ERR_NOT_INITIALISED;
        if (!title || !message) return UI_ERR_BAD_VALUE;
        if (SentToStandardErrorOnTheWayOut(title, message)) return UI_SUCCESS;
        QMessageBox &notice = Notice();
        const bool shownAlready = notice.isVisible();
        notice.setWindowTitle(QString::fromUtf8(title));
        notice.setText(QString::fromUtf8(message));
        notice.show();
        notice.raise();
        // A box announces itself to screen readers as it opens; new text in one already open must too.
        if (shownAlready) {
            QAccessibleEvent alert(&notice, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
        return UI_SUCCESS;
    });
}
