// How many digits after the point a number deserves, from the resolution of what it was made from.
#ifndef TOVANEK_CHART_READOUT_DIGITS_H
#define TOVANEK_CHART_READOUT_DIGITS_H

namespace tovanek::chart {

// Enough digits to tell apart two numbers `step` apart (0.2 -> 1, 0.05 -> 2, 5 -> 0).
int DecimalsForStep(double step);
// Five significant digits across a value range, never finer than a millionth: on ±10 that is 3 decimals.
int DecimalsForRange(double minimum, double maximum);
// Digits of 1/Δt when Δt is known to `step`: enough to tell 1/Δt from 1/(Δt + step).
int DecimalsForReciprocal(double seconds, double step);

}  // namespace tovanek::chart

#endif
