// Level measurements over a span of one trace's samples.
#ifndef TOVANEK_ANALYSIS_MEASUREMENTS_H
#define TOVANEK_ANALYSIS_MEASUREMENTS_H

#include <cstddef>
#include <span>

namespace tovanek::analysis {

// In the samples' unit. The AC RMS divides by the count (the RMS of what is left once the mean is
// taken away); the standard deviation divides by the count less one (the estimate of the spread of the
// source). Samples that are not finite (the chart's gaps) are left out and not counted; with no sample
// left every value is NaN, and a lone sample has no standard deviation (NaN).
struct SampleMeasurements {
    size_t count;
    double mean;
    double rms;
    double acRms;
    double standardDeviation;
    double minimum;
    double maximum;
    double peakToPeak;
};

SampleMeasurements MeasureSamples(std::span<const double> samples);

}  // namespace tovanek::analysis

#endif
