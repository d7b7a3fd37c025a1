// Creates the widgets of a Designer form, including the run time's own timer control, strip chart, marker
// list and labels.
#ifndef TOVANEK_UI_WIDGET_LOADER_H
#define TOVANEK_UI_WIDGET_LOADER_H

#include <QUiLoader>

namespace tovanek::ui {

class WidgetLoader : public QUiLoader {
    Q_OBJECT
public:
    using QUiLoader::QUiLoader;
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override;
};

}  // namespace tovanek::ui

#endif
