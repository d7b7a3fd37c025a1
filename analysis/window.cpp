// The window samples and their transform, both from the same cosine coefficients as the stated constants.
#include "analysis/window.h"

#include <cmath>
#include <numbers>

namespace tovanek::analysis {
namespace {

double NormalisedSinc(double x) {
    if (x == 0.0) return 1.0;
    const double angle = std::numbers::pi * x;
    return std::sin(angle) / angle;
}

}  // namespace

const WindowProperties &PropertiesOf(WindowKind kind) {
    switch (kind) {
        case WindowKind::Hann:
            return kHannWindow;
        case WindowKind::FlatTop:
            return kFlatTopWindow;
        case WindowKind::BlackmanHarris:
            return kBlackmanHarrisWindow;
        case WindowKind::Rectangular:
            break;
    }
    return kRectangularWindow;
}

std::vector<double> WindowSamples(WindowKind kind, size_t size) {
    const std::span<const double> terms = PropertiesOf(kind).coefficients;
    std::vector<double> samples(size);
    for (size_t n = 0; n < size; ++n) {
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(size);
        double value = 0.0;
        double sign = 1.0;
        for (size_t m = 0; m < terms.size(); ++m, sign = -sign) value += sign * terms[m] * std::cos(phase * m);
        samples[n] = value;
    }
    return samples;
}

// Each cosine term shifts the rectangular window's sinc by its harmonic number; the alternating signs of
// the terms cancel against the shift's phase, so every shifted sinc adds with the term's own weight.
double WindowResponse(WindowKind kind, double offsetBins) {
    const std::span<const double> terms = PropertiesOf(kind).coefficients;
    double response = terms[0] * NormalisedSinc(offsetBins);
    for (size_t m = 1; m < terms.size(); ++m) {
        const double shift = static_cast<double>(m);
        response += 0.5 * terms[m] * (NormalisedSinc(offsetBins - shift) + NormalisedSinc(offsetBins + shift));
    }
    return std::abs(response) / terms[0];
}

}  // namespace tovanek::analysis
