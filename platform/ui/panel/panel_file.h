// Reads a panel file into a widget tree, with a one-line reason when that fails.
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

// The name is used as given: a path, relative to the working folder or absolute, or a resource path
// (":/..."); where panels are kept is the program's business.
LoadedForm ReadForm(const QString &fileName);

}  // namespace tovanek::ui

#endif
