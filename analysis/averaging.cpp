// A running mean for linear sets, so that K identical spectra average to exactly that spectrum.
#include "analysis/averaging.h"

#include <stdexcept>

namespace tovanek::analysis {

SpectrumAverager::SpectrumAverager(AveragingSetup setup) : setup_(setup) {
    if (setup_.mode == AveragingMode::Linear && setup_.count == 0) {
        throw std::invalid_argument("linear averaging needs at least one spectrum per set");
    }
    // Written as a negated range test so that a NaN factor, which fails every comparison, is
    // refused too.
    if (setup_.mode == AveragingMode::Exponential && !(setup_.factor > 0.0 && setup_.factor <= 1.0)) {
        throw std::invalid_argument("the exponential averaging factor must lie in (0, 1]");
    }
}

void SpectrumAverager::Reset() {
    average_ = PowerSpectrum{};
    averaged_ = 0;
}

// Equal sizes keep the loop in Add inside both vectors; the rate is compared exactly, so even a
// tiny change restarts the average.
bool SpectrumAverager::Matches(const PowerSpectrum &spectrum) const {
    return spectrum.power.size() == average_.power.size() && spectrum.blockSize == average_.blockSize &&
           spectrum.sampleRateHz == average_.sampleRateHz && spectrum.window == average_.window;
}

void SpectrumAverager::Add(const PowerSpectrum &spectrum) {
    const bool setFull = setup_.mode == AveragingMode::Linear && averaged_ >= setup_.count;
    // Copying the first spectrum whole starts an exponential average at that level instead of
    // letting it climb from zero.
    if (averaged_ == 0 || setup_.mode == AveragingMode::None || setFull || !Matches(spectrum)) {
        average_ = spectrum;
        averaged_ = 1;
        return;
    }
    ++averaged_;
    // The count already includes the new spectrum: powers 2, 4, 9 in a linear set give 2, then 2 +
    // 2/2 = 3, then 3 + 6/3 = 5, their mean.
    const double weight = setup_.mode == AveragingMode::Linear ? 1.0 / static_cast<double>(averaged_) : setup_.factor;
    for (size_t k = 0; k < average_.power.size(); ++k) {
        average_.power[k] += weight * (spectrum.power[k] - average_.power[k]);
    }
}

bool SpectrumAverager::complete() const {
    // Equality suffices because Add goes back to 1 rather than past the count.
    if (setup_.mode == AveragingMode::Linear) return averaged_ == setup_.count;
    return averaged_ > 0;
}

}  // namespace tovanek::analysis
