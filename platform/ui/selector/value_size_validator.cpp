// The byte bound of a text value, as UiGetValue copies it.
#include "selector/value_size_validator.h"

#include "ui.h"

namespace tovanek::ui {

bool ValueSizeValidator::Fits(const QString &text) { return text.toUtf8().size() < UI_TEXT_VALUE_SIZE; }

QValidator::State ValueSizeValidator::validate(QString &text, int &) const { return Fits(text) ? Acceptable : Invalid; }

}  // namespace tovanek::ui
