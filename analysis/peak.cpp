// Peak interpolation by the window's response, so that one method serves every window with its own accuracy.
#include "analysis/peak.h"

#include <algorithm>
#include <cmath>

namespace tovanek::analysis {
namespace {

// The neighbour-to-peak magnitude ratio grows with the offset for every window here, from its value at a
// centred tone to 1 half-way between bins, so bisection finds the one offset that explains the ratio.
double OffsetFromRatio(WindowKind window, double ratio) {
    double low = 0.0;
    double high = 0.5;
    for (int step = 0; step < 50; ++step) {
        const double middle = 0.5 * (low + high);
        const double modelRatio = WindowResponse(window, 1.0 - middle) / WindowResponse(window, middle);
        (modelRatio < ratio ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

SpectralPeak RefinePeak(const PowerSpectrum &spectrum, size_t bin) {
    const std::vector<double> &power = spectrum.power;
    const double below = bin > 0 ? power[bin - 1] : 0.0;
    const double above = bin + 1 < power.size() ? power[bin + 1] : 0.0;
    const double neighbour = std::max(below, above);
    double offset = 0.0;
    if (power[bin] > 0.0 && neighbour > 0.0) {
        offset = OffsetFromRatio(spectrum.window, std::sqrt(std::min(1.0, neighbour / power[bin])));
        if (below > above) offset = -offset;
    }
    const double position = static_cast<double>(bin) + offset;
    const double response = WindowResponse(spectrum.window, offset);
    return {bin, position, spectrum.axis().FrequencyOf(position), power[bin] / (response * response)};
}

}  // namespace

std::optional<SpectralPeak> FindPeak(const PowerSpectrum &spectrum) {
    const size_t first = static_cast<size_t>(PropertiesOf(spectrum.window).mainLobeHalfWidthBins);
    size_t best = first;
    for (size_t k = first; k < spectrum.power.size(); ++k) {
        if (spectrum.power[k] > spectrum.power[best]) best = k;
    }
    if (best >= spectrum.power.size() || !(spectrum.power[best] > 0.0)) return std::nullopt;
    return RefinePeak(spectrum, best);
}

}  // namespace tovanek::analysis
