// The small modal dialog that lists every choice with a check box.
#ifndef TOVANEK_UI_CHOICE_DIALOG_H
#define TOVANEK_UI_CHOICE_DIALOG_H

#include <QDialog>
#include <QListWidget>
#include <QSet>
#include <QStringList>

namespace tovanek::ui {

class ChoiceDialog : public QDialog {
    Q_OBJECT
public:
    // With multiSelect false, checking one choice unchecks the others.
    ChoiceDialog(const QStringList &choices, const QSet<QString> &checked, bool multiSelect, QWidget *parent);
    // The checked choices, in the order of the list.
    QStringList Picked() const;

private:
    void KeepSingleCheck(QListWidgetItem *changed);

    QListWidget *list_;
    bool multiSelect_;
};

}  // namespace tovanek::ui

#endif
