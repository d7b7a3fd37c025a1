// What turns one channel's volts into its own quantity: a name, a unit and a linear scaling.
#ifndef TOVANEK_UI_UNITS_CHANNEL_UNIT_H
#define TOVANEK_UI_UNITS_CHANNEL_UNIT_H

#include <QString>
#include <optional>

namespace tovanek::ui {

struct ChannelUnit {
    QString name;  // an alias the legend shows instead of the channel's own name; empty keeps that
    QString unit;  // empty takes the group's unit
    double scale = 1;
    double offset = 0;

    bool IsPlain() const { return name.isEmpty() && unit.isEmpty() && scale == 1 && offset == 0; }
    bool operator==(const ChannelUnit &) const = default;
};

// A number as the files and the table write it: '.' for the decimal mark and no grouping, whatever the
// locale; none for anything else.
std::optional<double> ParseNumber(const QString &text);

// Why a scale or offset cannot be used, or empty: a scale must be finite and not zero, so that the volts
// stay recoverable from every value, and an offset finite.
QString ScalingProblem(double scale, double offset);

// The scaling that maps volts1 to value1 and volts2 to value2; none when the two volts are equal or a
// number is not finite, with the reason in `error`.
struct LinearScaling {
    double scale = 1;
    double offset = 0;
};
std::optional<LinearScaling> ScalingThrough(double volts1, double value1, double volts2, double value2, QString &error);

}  // namespace tovanek::ui

#endif
