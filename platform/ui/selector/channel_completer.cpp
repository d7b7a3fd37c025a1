// The completer works on the last entry of the list and puts a chosen name in its place.
#include "selector/channel_completer.h"

#include <QAbstractItemView>

namespace tovanek::ui {
namespace {

// Without a comma lastIndexOf returns -1, so the entry starts at 0 and is the whole text. In
// "a/ai0, b" the comma is at 5 and the entry starts at 6.
qsizetype LastEntryStart(const QString &text) { return text.lastIndexOf(QLatin1Char(',')) + 1; }

}  // namespace

ChannelCompleter::ChannelCompleter(const QStringList &channels, QLineEdit *edit) : QCompleter(channels, edit), edit_(edit) {
    setCaseSensitivity(Qt::CaseInsensitive);
    setFilterMode(Qt::MatchContains);
    // Attached with setWidget because QLineEdit::setCompleter would replace the whole text with
    // the chosen name.
    setWidget(edit);
    popup()->setAccessibleName(QStringLiteral("Channel suggestions"));
    // textEdited reports the user's typing only, so the setText in OnActivated does not open the
    // popup again.
    connect(edit, &QLineEdit::textEdited, this, &ChannelCompleter::OnTextEdited);
    connect(this, qOverload<const QString &>(&QCompleter::activated), this, &ChannelCompleter::OnActivated);
}

void ChannelCompleter::OnTextEdited(const QString &text) {
    const QString entry = text.mid(LastEntryStart(text)).trimmed();
    // An empty prefix would match every channel, so nothing is offered right after a comma.
    if (entry.isEmpty()) {
        popup()->hide();
        return;
    }
    setCompletionPrefix(entry);
    complete();
}

void ChannelCompleter::OnActivated(const QString &completion) {
    const QString text = edit_->text();
    const qsizetype start = LastEntryStart(text);
    // Any blanks typed after the comma become exactly one: "a/ai0,b" completed with "b/ai1" gives
    // "a/ai0, b/ai1".
    edit_->setText(text.left(start) + (start > 0 ? QStringLiteral(" ") : QString()) + completion);
}

}  // namespace tovanek::ui
