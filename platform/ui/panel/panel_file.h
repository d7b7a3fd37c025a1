// Finds a panel file and reads it into a widget tree, with a one-line reason when that fails.
#ifndef TOVANEK_UI_PANEL_FILE_H
#define TOVANEK_UI_PANEL_FILE_H

#include <QString>
#include <QWidget>
#include <memory>

namespace tovanek::ui {

struct LoadedForm {
    std::unique_ptr<QWidget> root;
    QString path;
    QString error;
};

// A relative name is looked for beside the executable, then in the installed data folder.
QString ResolvePanelFile(const QString &fileName);
LoadedForm ReadForm(const QString &fileName);

}  // namespace tovanek::ui

#endif
