// How a chart's spectrum is taken and shown: block size, window, averaging, scale and frequency axis.
#ifndef TOVANEK_CHART_SPECTRUM_SETTINGS_H
#define TOVANEK_CHART_SPECTRUM_SETTINGS_H

#include <cstddef>

#include "analysis/averaging.h"
#include "analysis/spectrum_scale.h"
#include "analysis/window.h"

namespace tovanek::chart {

struct SpectrumSettings {
    // Samples per spectrum while live; a held view takes the span on screen instead.
    size_t blockSize = 4096;
    analysis::WindowKind window = analysis::WindowKind::Hann;
    analysis::AveragingSetup averaging;
    analysis::SpectrumScale scale = analysis::SpectrumScale::DecibelRms;
    bool logarithmicFrequency = false;
    // Volts today; a group with its own unit replaces it.
    analysis::SignalUnit unit;
};

// Tone figures want a window that leaks little whatever the view shows: the four-term window's
// leakage stays below -86 dB within four bins.
inline constexpr analysis::WindowKind kToneWindow = analysis::WindowKind::BlackmanHarris;

}  // namespace tovanek::chart

#endif
