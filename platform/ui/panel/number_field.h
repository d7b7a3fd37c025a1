// The panel's numeric fields, made in place of Qt's spin boxes when a panel file asks for one.
//
// Numbers on the panel read as they do on the charts, in the legends and in recordings, whatever the
// desktop's language: '.' before the decimals and no thousands marks. A decimal comma, which a German
// keyboard types, is taken as the point and never as a thousands mark. A number outside the field's
// range stays in the field as typed, marked, and is refused where the operator sees and a screen reader
// hears it, rather than cut to a number that fits.
#ifndef TOVANEK_UI_NUMBER_FIELD_H
#define TOVANEK_UI_NUMBER_FIELD_H

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QString>
#include <utility>

namespace tovanek::ui {

template <typename Spin>
class NumberField : public Spin {
public:
    explicit NumberField(QWidget *parent);
    QValidator::State validate(QString &input, int &pos) const override;

private:
    using Value = decltype(std::declval<const Spin &>().value());

    bool Refusable(const QString &input) const;
    QString RangeText() const;
    void MarkWhetherInRange(const QString &text);
    void ReportRefusal();
    void Mark(const QString &warning);
    void Unmark();

    // While marked, the field's tool tip and accessible description carry the warning; the form's own
    // are kept to be put back.
    bool marked_ = false;
    QString ownToolTip_;
    QString ownDescription_;
    QString refusedText_;
    // What the field held when the operator began to type: Qt's own correction goes back only to the
    // last number that fitted while typing, which for 2000 is 200.
    Value valueBeforeEdit_{};
    bool editing_ = false;
};

using DecimalField = NumberField<QDoubleSpinBox>;
using WholeNumberField = NumberField<QSpinBox>;

extern template class NumberField<QDoubleSpinBox>;
extern template class NumberField<QSpinBox>;

}  // namespace tovanek::ui

#endif
