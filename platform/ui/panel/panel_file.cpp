// Reading a Designer form; Qt's own warnings during the read are kept as the reason instead of printed.
#include "panel/panel_file.h"

#include <QFile>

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
    QFile file(form.path);
    if (!file.open(QIODevice::ReadOnly)) {
        form.error = "cannot open the file: " + file.errorString();
        return form;
    }
    WarningCapture capture;
    WidgetLoader loader;
    form.root.reset(loader.load(&file));
    if (!form.root) form.error = NotAFormReason(loader);
    return form;
}

}  // namespace tovanek::ui
