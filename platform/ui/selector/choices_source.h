// A text selector's view of its UiTextChoicesSource: the C callbacks' lists as Qt strings.
#ifndef TOVANEK_UI_CHOICES_SOURCE_H
#define TOVANEK_UI_CHOICES_SOURCE_H

#include <QSet>
#include <QString>
#include <QStringList>

#include "selector/channel_tree.h"
#include "ui.h"

namespace tovanek::ui {

class ChoicesSource {
public:
    explicit ChoicesSource(const UiTextChoicesSource &source) : source_(source) {}

    // Lists the choices again; on failure the previous list stays, so an open selector keeps working.
    int32_t Refresh();
    const QStringList &Choices() const { return choices_; }
    // The remote machines as of the last Refresh; empty for a source without them.
    const QList<MachineState> &Machines() const { return machines_; }
    // The choices each comma-separated entry of `text` names; an entry the source refuses names none,
    // so one typing error does not hide the others.
    QSet<QString> NamedIn(const QString &text) const;
    // The same choices in the order the text names them, repeats kept.
    QStringList ExpandInOrder(const QString &text) const;
    // The text to put in the control for `picked`.
    QString Compact(const QStringList &picked) const;

private:
    UiTextChoicesSource source_;
    QStringList choices_;
    QList<MachineState> machines_;
};

}  // namespace tovanek::ui

#endif
