// Where a spectrum's bins lie in frequency, and where a frequency sits on a logarithmic axis.
#ifndef TOVANEK_ANALYSIS_FREQUENCY_AXIS_H
#define TOVANEK_ANALYSIS_FREQUENCY_AXIS_H

#include <cstddef>

namespace tovanek::analysis {

struct FrequencyAxis {
    double binWidthHz = 0.0;
    size_t binCount = 0;

    double FrequencyOf(double bin) const { return bin * binWidthHz; }
    double BinOf(double frequencyHz) const { return frequencyHz / binWidthHz; }
};

// 0 at `lowestHz`, 1 at `highestHz`, linear in the logarithm between; NaN for a frequency at or below zero
// (DC has no place on a logarithmic axis) or for a range that is not ascending and positive.
double LogAxisPosition(double frequencyHz, double lowestHz, double highestHz);

}  // namespace tovanek::analysis

#endif
