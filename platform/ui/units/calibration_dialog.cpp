// The dialog stays open on points that make no line, saying why, so nothing typed is lost.
#include "calibration_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <cmath>

namespace tovanek::ui {
namespace {

// Builds a form with a volts field and a value field for each of two points, and on OK asks
// ScalingThrough for the line through them. Text that is not a number is passed on as NaN. The
// dialog closes as accepted only when a scaling results; otherwise the reason appears in the
// problem label.
double NumberIn(const QLineEdit &field) { return ParseNumber(field.text()).value_or(NAN); }

}  // namespace

CalibrationDialog::CalibrationDialog(const QString &channel, const QString &unit, QWidget *parent)
    : QDialog(parent), problem_(new QLabel(this)) {
    setWindowTitle(QString("Calibrate %1").arg(channel));
    auto *form = new QFormLayout(this);
    for (int point = 0; point < 2; ++point) {
        // Counts down so that volts come before the value in each point; fields_ holds volts at
        // index 0 and the value at 1.
        for (int volts = 1; volts >= 0; --volts) {
            auto *field = new QLineEdit(this);
            const QString label = volts ? QString("Point %1, volts").arg(point + 1)
                                        : QString("Point %1, value in %2").arg(point + 1).arg(unit);
            field->setAccessibleName(label);
            auto *caption = new QLabel(label + ":", this);
            caption->setTextFormat(Qt::PlainText);  // the unit is the user's text, never markup
            caption->setBuddy(field);
            form->addRow(caption, field);
            fields_[point][volts ? 0 : 1] = field;
        }
    }
    problem_->setTextFormat(Qt::PlainText);
    problem_->setAccessibleName("Calibration problem");
    problem_->setWordWrap(true);
    form->addRow(problem_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CalibrationDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CalibrationDialog::reject);
    form->addRow(buttons);
}

void CalibrationDialog::accept() {
    QString error;
    // Overwritten on every attempt, so a refused one also clears an earlier scaling.
    scaling_ = ScalingThrough(NumberIn(*fields_[0][0]), NumberIn(*fields_[0][1]), NumberIn(*fields_[1][0]),
                              NumberIn(*fields_[1][1]), error);
    if (!scaling_) {
        // Turns a phrase such as "points coincide" into "Points coincide."; the error must not be
        // empty, as its first character is read.
        problem_->setText(error[0].toUpper() + error.mid(1) + ".");
        return;
    }
    QDialog::accept();
}

}  // namespace tovanek::ui
