// Readouts give no more digits than the data holds: a time is a whole number of steps, a value is read
// to the chart's range, and a frequency from a time is only as fine as the step of that time.
#include "chart/readout_digits.h"

#include <algorithm>
#include <cmath>

namespace tovanek::chart {
namespace {

constexpr int kSignificantDigits = 5;
constexpr int kMostDecimals = 6;
constexpr int kMostStepDecimals = 9;

}  // namespace

int DecimalsForStep(double step) {
    if (!(step > 0) || !std::isfinite(step)) return 0;
    return std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, kMostStepDecimals);
}

int DecimalsForRange(double minimum, double maximum) {
    const double span = std::abs(maximum - minimum);
    const int decimals =
        span > 0 && std::isfinite(span) ? kSignificantDigits - 1 - static_cast<int>(std::floor(std::log10(span))) : 3;
    return std::clamp(decimals, 0, kMostDecimals);
}

int DecimalsForReciprocal(double seconds, double step) {
    const double magnitude = std::abs(seconds);
    if (!(magnitude > 0) || !(step > 0)) return 0;
    return DecimalsForStep(1 / magnitude - 1 / (magnitude + step));
}

}  // namespace tovanek::chart
