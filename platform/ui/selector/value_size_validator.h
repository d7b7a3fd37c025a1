// Refuses a text whose UTF-8 would not fit, with its NUL, in the value buffer that a caller reads it into.
#ifndef TOVANEK_UI_VALUE_SIZE_VALIDATOR_H
#define TOVANEK_UI_VALUE_SIZE_VALIDATOR_H

#include <QValidator>

namespace tovanek::ui {

// A field's maxLength counts characters, and one character may take up to four bytes: a text that the
// field accepts could still be cut when it is read. An edit that would make it too long is refused whole.
class ValueSizeValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    static bool Fits(const QString &text);
    State validate(QString &text, int &position) const override;
};

}  // namespace tovanek::ui

#endif
