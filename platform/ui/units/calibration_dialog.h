// Two calibration points, volts and the value read at each, for one channel's scale and offset.
#ifndef TOVANEK_UI_UNITS_CALIBRATION_DIALOG_H
#define TOVANEK_UI_UNITS_CALIBRATION_DIALOG_H

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "units/channel_unit.h"

namespace tovanek::ui {

class CalibrationDialog : public QDialog {
    Q_OBJECT

public:
    CalibrationDialog(const QString &channel, const QString &unit, QWidget *parent = nullptr);
    // The scaling through both points, once they make one.
    std::optional<LinearScaling> Scaling() const { return scaling_; }
    QLineEdit &Field(int point, bool volts) { return *fields_[point][volts ? 0 : 1]; }
    const QLabel &Problem() const { return *problem_; }

    void accept() override;

private:
    QLineEdit *fields_[2][2] = {};
    QLabel *problem_;
    std::optional<LinearScaling> scaling_;
};

}  // namespace tovanek::ui

#endif
