// The completer works on the last entry of the list and puts a chosen name in its place.
#include "selector/choice_completer.h"

#include <QAbstractItemView>

#include "selector/value_size_validator.h"

namespace tovanek::ui {
namespace {

qsizetype LastEntryStart(const QString &text) { return text.lastIndexOf(QLatin1Char(',')) + 1; }

}  // namespace

ChoiceCompleter::ChoiceCompleter(std::shared_ptr<ChoicesSource> source, QLineEdit *edit)
    : QCompleter(edit), source_(std::move(source)), model_(new QStringListModel(source_->Choices(), this)), edit_(edit) {
    setModel(model_);
    setCaseSensitivity(Qt::CaseInsensitive);
    setFilterMode(Qt::MatchContains);
    setWidget(edit);
    popup()->setAccessibleName(QStringLiteral("Channel suggestions"));
    connect(edit, &QLineEdit::textEdited, this, &ChoiceCompleter::OnTextEdited);
    connect(this, qOverload<const QString &>(&QCompleter::activated), this, &ChoiceCompleter::OnActivated);
}

void ChoiceCompleter::OnTextEdited(const QString &text) {
    const QString entry = text.mid(LastEntryStart(text)).trimmed();
    if (entry.isEmpty()) {
        popup()->hide();
        return;
    }
    if (!popup()->isVisible() && source_->Refresh() == 0 && model_->stringList() != source_->Choices())
        model_->setStringList(source_->Choices());
    setCompletionPrefix(entry);
    complete();
}

// setText would cut a text longer than the field holds in the middle of a name, so it is refused whole.
void ChoiceCompleter::OnActivated(const QString &completion) {
    const QString text = edit_->text();
    const qsizetype start = LastEntryStart(text);
    const QString completed = text.left(start) + (start > 0 ? QStringLiteral(" ") : QString()) + completion;
    if (completed.size() <= edit_->maxLength() && ValueSizeValidator::Fits(completed)) edit_->setText(completed);
}

}  // namespace tovanek::ui
