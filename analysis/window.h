// The spectral windows, each a sum of cosines, with the constants that correct a spectrum for it.
#ifndef TOVANEK_ANALYSIS_WINDOW_H
#define TOVANEK_ANALYSIS_WINDOW_H

#include <cstddef>
#include <span>
#include <vector>

namespace tovanek::analysis {

enum class WindowKind { Rectangular, Hann, FlatTop, BlackmanHarris };

// w[n] = a0 - a1 cos(2πn/N) + a2 cos(4πn/N) - ..., periodic (the DFT-even form), so that a tone centred on a
// bin is read at that bin's full coherent gain. The constants follow from the coefficients alone:
// coherent gain = a0, noise bandwidth = (a0² + Σ am²/2) / a0² bins, and the main lobe reaches as many bins
// either side of a tone as the window has terms. The scalloping loss is the worst level error of a tone
// read at its nearest bin without correction, over every offset from the bin; the flat-top window's
// error is a ripple of -0.0098 to +0.0023 dB, and its larger magnitude is given. The leakage half width
// is how far either side of a tone its power has to be gathered to leave less than about -80 dB of it
// outside (-86 dB for Blackman-Harris); the rectangular window's leakage falls too slowly for any width.
struct WindowProperties {
    std::span<const double> coefficients;
    double coherentGain;
    double noiseBandwidthBins;
    double scallopingLossDb;
    int mainLobeHalfWidthBins;
    int leakageHalfWidthBins;
};

namespace window_terms {
inline constexpr double kRectangular[] = {1.0};
inline constexpr double kHann[] = {0.5, 0.5};
// The usual five-term flat-top, whose worst scalloping loss stays under 0.01 dB.
inline constexpr double kFlatTop[] = {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368};
// The four-term Blackman-Harris whose highest side lobe is at -92 dB.
inline constexpr double kBlackmanHarris[] = {0.35875, 0.48829, 0.14128, 0.01168};
}  // namespace window_terms

inline constexpr WindowProperties kRectangularWindow{window_terms::kRectangular, 1.0, 1.0, 3.9224, 1, 1};
inline constexpr WindowProperties kHannWindow{window_terms::kHann, 0.5, 1.5, 1.4236, 2, 20};
inline constexpr WindowProperties kFlatTopWindow{window_terms::kFlatTop, 0.21557895, 3.7702, 0.0098, 5, 5};
inline constexpr WindowProperties kBlackmanHarrisWindow{window_terms::kBlackmanHarris, 0.35875, 2.0044, 0.8256, 4, 4};

const WindowProperties &PropertiesOf(WindowKind kind);

// The window's N samples, in double so that the samples are weighted before the FFT's float rounding.
std::vector<double> WindowSamples(WindowKind kind, size_t size);

// The magnitude of the window's transform at `offsetBins` from a tone, relative to the tone's own bin
// (1 at offset 0), in the limit of a long block: what the peak interpolation inverts.
double WindowResponse(WindowKind kind, double offsetBins);

}  // namespace tovanek::analysis

#endif
