// The small modal dialog that lists every channel with a check box.
#ifndef TOVANEK_UI_CHANNEL_DIALOG_H
#define TOVANEK_UI_CHANNEL_DIALOG_H

#include <QDialog>
#include <QListWidget>
#include <QSet>
#include <QStringList>

namespace tovanek::ui {

class ChannelDialog : public QDialog {
    Q_OBJECT
public:
    // With multiSelect false, checking one channel unchecks the others.
    ChannelDialog(const QStringList &channels, const QSet<QString> &checked, bool multiSelect, QWidget *parent);
    // The checked channels, in the order of the list.
    QStringList Picked() const;

private:
    void KeepSingleCheck(QListWidgetItem *changed);

    QListWidget *list_;
    bool multiSelect_;
};

}  // namespace tovanek::ui

#endif
