// Two calibration points fix a line; two readings at the same voltage fix nothing.
#include "channel_unit.h"

#include <QLocale>
#include <cmath>

namespace tovanek::ui {

std::optional<double> ParseNumber(const QString &text) {
    QLocale c = QLocale::c();
    // The C locale takes ',' as its group separator, so without this option "1,000" would read as
    // 1000 instead of being refused.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool isNumber = false;
    const double number = c.toDouble(text.trimmed(), &isNumber);
    return isNumber ? std::optional<double>(number) : std::nullopt;
}

QString ScalingProblem(double scale, double offset) {
    // NaN compares unequal to 0, so the finite test is what catches it.
    if (!std::isfinite(scale) || scale == 0) return "the scale must be a number other than 0";
    if (!std::isfinite(offset)) return "the offset must be a number";
    return {};
}

std::optional<LinearScaling> ScalingThrough(double volts1, double value1, double volts2, double value2,
                                            QString &error) {
    if (!std::isfinite(volts1) || !std::isfinite(value1) || !std::isfinite(volts2) || !std::isfinite(value2)) {
        error = "every calibration value must be a number";
        return std::nullopt;
    }
    if (volts1 == volts2) {
        error = "the two calibration points need different voltages";
        return std::nullopt;
    }
    // The points (1 V, 50) and (2 V, 150) give scale 100 / 1 = 100 and offset 50 - 100 × 1 = -50.
    const double scale = (value2 - value1) / (volts2 - volts1);
    const LinearScaling line{scale, value1 - scale * volts1};
    // Finite inputs can still fail here: two equal values give a scale of 0, and extreme ones can
    // overflow to infinity.
    error = ScalingProblem(line.scale, line.offset);
    if (!error.isEmpty()) return std::nullopt;
    return line;
}

}  // namespace tovanek::ui
