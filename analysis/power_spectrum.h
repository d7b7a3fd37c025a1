// One-sided power spectrum of a block: the value type that the calculator, the averager and the readers share.
#ifndef TOVANEK_ANALYSIS_POWER_SPECTRUM_H
#define TOVANEK_ANALYSIS_POWER_SPECTRUM_H

#include <cstddef>
#include <vector>

#include "analysis/frequency_axis.h"
#include "analysis/window.h"

namespace tovanek::analysis {

// power[k] is the mean-square (RMS²) reading of bin k in the input's unit squared, corrected for the window's
// coherent gain: a sine of amplitude A centred on bin k reads A²/2 there. Bins 0 .. N/2, DC to Nyquist.
// Power rather than magnitude, in double, because averaging and band sums are done on power.
struct PowerSpectrum {
    std::vector<double> power;
    double sampleRateHz = 0.0;
    size_t blockSize = 0;
    WindowKind window = WindowKind::Rectangular;

    FrequencyAxis axis() const { return {sampleRateHz / static_cast<double>(blockSize), power.size()}; }
};

}  // namespace tovanek::analysis

#endif
