// The strongest tone of a spectrum, placed between bins and its level corrected for scalloping.
#ifndef TOVANEK_ANALYSIS_PEAK_H
#define TOVANEK_ANALYSIS_PEAK_H

#include <cstddef>
#include <optional>

#include "analysis/power_spectrum.h"

namespace tovanek::analysis {

struct SpectralPeak {
    size_t bin;           // the largest bin
    double positionBins;  // interpolated: bin plus an offset within ±0.5
    double frequencyHz;
    double power;  // the tone's mean square (A²/2), corrected for where it falls between bins
};

// The largest bin outside DC's main lobe. Its position comes from inverting the window's own response on
// the ratio of the larger neighbour to the peak, which is exact for a lone tone whatever the window; its
// power is the peak bin's divided by the response at that offset. Empty when there is no such bin or
// the spectrum holds no power there.
std::optional<SpectralPeak> FindPeak(const PowerSpectrum &spectrum);

}  // namespace tovanek::analysis

#endif
