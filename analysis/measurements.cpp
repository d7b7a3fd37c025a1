// Two passes in double: the spread is summed about the mean already known, so that a large offset does not
// swallow a small signal as it would in the difference of the mean square and the squared mean.
#include "analysis/measurements.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovanek::analysis {

SampleMeasurements MeasureSamples(std::span<const double> samples) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    size_t count = 0;
    double sum = 0.0;
    double sumOfSquares = 0.0;
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    for (const double value : samples) {
        if (!std::isfinite(value)) continue;
        ++count;
        sum += value;
        sumOfSquares += value * value;
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
    if (count == 0) return {0, kNone, kNone, kNone, kNone, kNone, kNone, kNone};

    const double mean = sum / static_cast<double>(count);
    double deviationSum = 0.0;
    double deviationSquares = 0.0;
    for (const double value : samples) {
        if (!std::isfinite(value)) continue;
        deviationSum += value - mean;
        deviationSquares += (value - mean) * (value - mean);
    }
    // The deviations of a rounded mean do not quite sum to zero; taking out what they sum to corrects it.
    deviationSquares = std::max(0.0, deviationSquares - deviationSum * deviationSum / static_cast<double>(count));
    const double acRms = std::sqrt(deviationSquares / static_cast<double>(count));
    const double deviation = count > 1 ? std::sqrt(deviationSquares / static_cast<double>(count - 1)) : kNone;
    return {count,
            mean + deviationSum / static_cast<double>(count),
            std::sqrt(sumOfSquares / static_cast<double>(count)),
            acRms,
            deviation,
            minimum,
            maximum,
            maximum - minimum};
}

}  // namespace tovanek::analysis
