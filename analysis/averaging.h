// Averaging of successive power spectra: none, linear over a set of K, or exponential.
#ifndef TOVANEK_ANALYSIS_AVERAGING_H
#define TOVANEK_ANALYSIS_AVERAGING_H

#include <cstddef>

#include "analysis/power_spectrum.h"

namespace tovanek::analysis {

enum class AveragingMode { None, Linear, Exponential };

struct AveragingSetup {
    AveragingMode mode = AveragingMode::None;
    // Linear: the number of spectra in one set.
    size_t count = 1;
    // Exponential: the weight of the newest spectrum, in (0, 1].
    double factor = 0.1;
};

// Averages power, never decibels, so that noise reads its true mean level. A spectrum of another size,
// rate or window than the ones averaged so far restarts the average with itself: the settings changed.
class SpectrumAverager {
public:
    // Throws std::invalid_argument for a linear count of 0 or an exponential factor outside (0, 1].
    explicit SpectrumAverager(AveragingSetup setup);

    void Reset();
    void Add(const PowerSpectrum &spectrum);

    const PowerSpectrum &average() const { return average_; }
    // Spectra in the current average: for linear averaging, the spectrum after the K-th starts a new set.
    size_t averaged() const { return averaged_; }
    // True once a linear set holds all its K spectra, or once any spectrum has come in for the other modes.
    bool complete() const;

private:
    bool Matches(const PowerSpectrum &spectrum) const;

    AveragingSetup setup_;
    PowerSpectrum average_;
    size_t averaged_ = 0;
};

}  // namespace tovanek::analysis

#endif
