// The field's own validator keeps Qt's rules for what may be typed, with two changes: a comma becomes
// the decimal point, and a plain number the field cannot take (out of range, or with decimals where
// none are) is left standing until editing ends, when the value from before the edit comes back.
#include "panel/number_field.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QToolTip>
#include <type_traits>

namespace tovanek::ui {
namespace {

QLocale NumberLocale() {
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

template <typename Spin>
constexpr bool kHasDecimals = std::is_same_v<Spin, QDoubleSpinBox>;

}  // namespace

template <typename Spin>
NumberField<Spin>::NumberField(QWidget *parent) : Spin(parent) {
    Spin::setLocale(NumberLocale());
    // The line edit tells of a keystroke before the spin box takes the new text as its value.
    QObject::connect(Spin::lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!editing_) valueBeforeEdit_ = Spin::value();
        editing_ = true;
        MarkWhetherInRange(text);
    });
    QObject::connect(this, &QAbstractSpinBox::editingFinished, this, [this] { ReportRefusal(); });
}

template <typename Spin>
QValidator::State NumberField<Spin>::validate(QString &input, int &pos) const {
    if (kHasDecimals<Spin>) input.replace(',', '.');
    if (Refusable(input)) return QValidator::Intermediate;
    return Spin::validate(input, pos);
}

// A number with a decimal separator in a whole-number field is refused as a whole, so that "1,5" never
// becomes 15.
template <typename Spin>
bool NumberField<Spin>::Refusable(const QString &input) const {
    QString number = input;
    if (number.startsWith(Spin::prefix())) number.remove(0, Spin::prefix().size());
    if (number.endsWith(Spin::suffix())) number.chop(Spin::suffix().size());
    number = number.trimmed().replace(',', '.');
    static const QRegularExpression kDecimal("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$");
    if (!kDecimal.match(number).hasMatch()) return false;
    if (!kHasDecimals<Spin> && number.contains('.')) return true;
    const double value = QLocale::c().toDouble(number);
    return value < Spin::minimum() || value > Spin::maximum();
}

template <typename Spin>
QString NumberField<Spin>::RangeText() const {
    return QString(kHasDecimals<Spin> ? "the field takes %1%3 to %2%3" : "the field takes whole numbers, %1%3 to %2%3")
        .arg(Spin::textFromValue(Spin::minimum()), Spin::textFromValue(Spin::maximum()), Spin::suffix());
}

template <typename Spin>
void NumberField<Spin>::MarkWhetherInRange(const QString &text) {
    if (Refusable(text)) {
        refusedText_ = text.trimmed();
        Mark(QString("%1 cannot be taken: %2").arg(refusedText_, RangeText()));
    } else {
        refusedText_.clear();
        Unmark();
    }
}

// What was typed is named, so that the refusal is plain.
template <typename Spin>
void NumberField<Spin>::ReportRefusal() {
    if (!refusedText_.isEmpty()) {
        Spin::setValue(valueBeforeEdit_);
        Mark(QString("%1 refused: %2").arg(refusedText_, RangeText()));
        refusedText_.clear();
    }
    editing_ = false;
}

template <typename Spin>
void NumberField<Spin>::Mark(const QString &warning) {
    if (!marked_) {
        ownToolTip_ = Spin::toolTip();
        ownDescription_ = Spin::accessibleDescription();
        marked_ = true;
    }
    Spin::setToolTip(warning);
    Spin::setAccessibleDescription(warning);
    QToolTip::showText(Spin::mapToGlobal(QPoint(0, Spin::height())), warning, this);
}

template <typename Spin>
void NumberField<Spin>::Unmark() {
    if (!marked_) return;
    marked_ = false;
    Spin::setToolTip(ownToolTip_);
    Spin::setAccessibleDescription(ownDescription_);
    QToolTip::hideText();
}

template class NumberField<QDoubleSpinBox>;
template class NumberField<QSpinBox>;

}  // namespace tovanek::ui
