// Every bin is given to at most one component (DC, the tone, a harmonic, or noise), so that nothing is
// counted twice when lobes touch.
#include "analysis/tone_analysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/peak.h"

namespace tovanek::analysis {
namespace {

// Splits a spectrum's power into DC, tone, harmonics and noise, and forms the distortion and noise
// ratios from them. AnalyseTone takes the peak, then claims bins through one BinClaims in a fixed
// order: DC, the tone, the harmonics upwards. A bin within reach of two components goes to the
// earlier claim, so reordering changes the figures. The unclaimed mean has to be read after the
// last claim.
class BinClaims {
public:
    explicit BinClaims(const PowerSpectrum &spectrum)
        : power_(spectrum.power), claimed_(spectrum.power.size(), false) {}

    // The unclaimed power of the bins within `halfWidth` of `centre`, which are then claimed.
    double Claim(double centre, int halfWidth) {
        // Worked in double so that the lower end can go below zero before it is clamped: centre
        // 12.4 with half width 20 gives bins 0 to 32.
        const double nearest = std::round(centre);
        const double first = std::max(0.0, nearest - halfWidth);
        const double last = std::min(static_cast<double>(power_.size()) - 1.0, nearest + halfWidth);
        double sum = 0.0;
        for (auto k = static_cast<size_t>(first); static_cast<double>(k) <= last; ++k) {
            if (claimed_[k]) continue;
            claimed_[k] = true;
            sum += power_[k];
        }
        return sum;
    }

    // The mean power of the bins nobody claimed.
    double UnclaimedMean() const {
        double sum = 0.0;
        size_t count = 0;
        for (size_t k = 0; k < power_.size(); ++k) {
            if (claimed_[k]) continue;
            sum += power_[k];
            ++count;
        }
        return count ? sum / static_cast<double>(count) : 0.0;
    }

private:
    // Refers to the spectrum's own bins, so the spectrum must outlive this object.
    const std::vector<double> &power_;
    std::vector<bool> claimed_;
};

double Decibels(double ratio) { return 10.0 * std::log10(ratio); }

}  // namespace

std::optional<ToneAnalysis> AnalyseTone(const PowerSpectrum &spectrum, int highestHarmonic) {
    const std::optional<SpectralPeak> peak = FindPeak(spectrum);
    if (!peak) return std::nullopt;
    const WindowProperties &window = PropertiesOf(spectrum.window);
    const int halfWidth = window.leakageHalfWidthBins;
    const double bandwidth = window.noiseBandwidthBins;
    const double nyquistBin = static_cast<double>(spectrum.power.size() - 1);

    BinClaims claims(spectrum);
    claims.Claim(0.0, halfWidth);
    // The window spreads a tone over several bins: with Hann, a tone of power P on a bin reads P
    // there and P/4 on either side, and 1.5 P / 1.5 gives P back.
    const double tonePower = claims.Claim(peak->positionBins, halfWidth) / bandwidth;
    double harmonicPower = 0.0;
    int harmonicsCounted = 0;
    for (int harmonic = 2; harmonic <= highestHarmonic; ++harmonic) {
        // Multiplies the fractional position, since rounding first would multiply the error too:
        // 100.4 puts the fifth harmonic at bin 502, not 500.
        const double position = peak->positionBins * harmonic;
        if (position > nyquistBin) break;
        harmonicPower += claims.Claim(position, halfWidth) / bandwidth;
        ++harmonicsCounted;
    }
    const double noisePower = claims.UnclaimedMean() * nyquistBin / bandwidth;

    const double thdRatio = harmonicPower / tonePower;
    return ToneAnalysis{peak->frequencyHz,
                        1.0 / peak->frequencyHz,
                        tonePower,
                        harmonicPower,
                        noisePower,
                        harmonicsCounted,
                        Decibels(thdRatio),
                        100.0 * std::sqrt(thdRatio),
                        Decibels(tonePower / noisePower),
                        Decibels(tonePower / (noisePower + harmonicPower))};
}

}  // namespace tovanek::analysis
