// Completion of the entry being typed in a comma-separated list of choices.
#ifndef TOVANEK_UI_CHOICE_COMPLETER_H
#define TOVANEK_UI_CHOICE_COMPLETER_H

#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>
#include <memory>

#include "selector/choices_source.h"

namespace tovanek::ui {

// Owned by the line edit; offers choices for the text after the last comma only, listed afresh each
// time the suggestions open.
class ChoiceCompleter : public QCompleter {
    Q_OBJECT
public:
    ChoiceCompleter(std::shared_ptr<ChoicesSource> source, QLineEdit *edit);

private:
    void OnTextEdited(const QString &text);
    void OnActivated(const QString &completion);

    std::shared_ptr<ChoicesSource> source_;
    QStringListModel *model_;
    QLineEdit *edit_;
};

}  // namespace tovanek::ui

#endif
