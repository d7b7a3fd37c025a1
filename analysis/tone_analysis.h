// Frequency, period, distortion and noise of the dominant tone of a spectrum.
#ifndef TOVANEK_ANALYSIS_TONE_ANALYSIS_H
#define TOVANEK_ANALYSIS_TONE_ANALYSIS_H

#include <optional>

#include "analysis/power_spectrum.h"

namespace tovanek::analysis {

// Powers are mean squares in the input's unit squared. A component's power is the sum of the bins around
// its nearest bin, ± the window's leakage half width, over the window's noise bandwidth, which holds for a
// tone wherever it falls between bins. What the tone leaks past that width (about -80 dB of it) bounds the
// THD and SNR that can be read.
// - Harmonics 2 .. highestHarmonic that lie below Nyquist make the harmonic power; THD is
//   harmonicPower / tonePower, in dB as 10·log10 and in percent as 100·sqrt.
// - Noise is every other bin except those of DC, taken as a component of its own; its mean is extended over the whole
// band from DC to
//   Nyquist, so that the bins set aside for DC, the tone and its harmonics do not count as silence.
// - SNR is tonePower / noisePower, SINAD tonePower / (noisePower + harmonicPower), both in dB.
// With no harmonic below Nyquist the THD is -infinity dB; with no noise the SNR is +infinity.
// The rectangular window leaks a tone off the bin grid into every bin: these figures want a tapered window.
struct ToneAnalysis {
    double frequencyHz;
    double periodSeconds;
    double tonePower;
    double harmonicPower;
    double noisePower;
    int harmonicsCounted;
    double thdDb;
    double thdPercent;
    double snrDb;
    double sinadDb;
};

inline constexpr int kDefaultHighestHarmonic = 10;

// Empty when the spectrum has no tone (see FindPeak).
std::optional<ToneAnalysis> AnalyseTone(const PowerSpectrum &spectrum, int highestHarmonic = kDefaultHighestHarmonic);

}  // namespace tovanek::analysis

#endif
