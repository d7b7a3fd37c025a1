// Reading a Designer form; Qt's own warnings during the read are kept as the reason instead of printed.
// The form reader gets the bytes already read and checked, never the name again, which may by then
// stand for another file.
#include "panel/panel_file.h"

#include <QBuffer>

#include "panel/panel_file_limits.h"
#include "panel/regular_file.h"
#include "panel/widget_loader.h"

namespace tovanek::ui {
namespace {

QString capturedWarning;

void CaptureWarning(QtMsgType, const QMessageLogContext &, const QString &message) {
    if (capturedWarning.isEmpty()) capturedWarning = message.simplified();
}

// Restores the previous message handler however the read ends.
class WarningCapture {
public:
    WarningCapture() : previous_(qInstallMessageHandler(CaptureWarning)) { capturedWarning.clear(); }
    ~WarningCapture() { qInstallMessageHandler(previous_); }

private:
    QtMessageHandler previous_;
};

QString NotAFormReason(const WidgetLoader &loader) {
    QString reason = loader.errorString().simplified();
    if (reason.isEmpty()) reason = capturedWarning;
    return "not a panel form" + (reason.isEmpty() ? QString() : ": " + reason);
}

}  // namespace

LoadedForm ReadForm(const QString &fileName) {
    LoadedForm form{nullptr, fileName, {}};
    QByteArray contents;
    if (!ReadRegularFile(form.path, kPanelFileMaxBytes, contents, form.error)) return form;
    form.error = PanelFormBreach(contents);
    if (!form.error.isEmpty()) return form;
    QBuffer buffer(&contents);
    buffer.open(QIODevice::ReadOnly);
    WarningCapture capture;
    WidgetLoader loader;
    form.root.reset(loader.load(&buffer));
    if (!form.root) form.error = NotAFormReason(loader);
    return form;
}

}  // namespace tovanek::ui
