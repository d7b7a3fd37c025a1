// A power spectrum read on one of the scales the view offers, in the trace's own unit.
#ifndef TOVANEK_ANALYSIS_SPECTRUM_SCALE_H
#define TOVANEK_ANALYSIS_SPECTRUM_SCALE_H

#include <string>
#include <vector>

#include "analysis/power_spectrum.h"

namespace tovanek::analysis {

enum class SpectrumScale {
    DecibelRms,        // 20·log10 of the RMS reading: dBV for volts, dB re 1 unit otherwise
    DensityPerRootHz,  // noise density, one-sided, corrected by the window's noise bandwidth
    LinearRms,         // the RMS reading itself
};

// The samples' unit as the group names it, and how many of that unit one input unit (a volt) makes, so
// that a group with a scale set reads in its own unit. The default reads in volts.
struct SignalUnit {
    std::string name = "V";
    double perInputUnit = 1.0;
};

// The bin values on `scale` in `unit`; an empty bin reads -infinity on the decibel scale.
std::vector<double> ScaleSpectrum(const PowerSpectrum &spectrum, SpectrumScale scale, const SignalUnit &unit);

// The label of the values that ScaleSpectrum gives: "dBV", "dB re 1 Pa", "V/√Hz", "V".
std::string ScaleLabel(SpectrumScale scale, const SignalUnit &unit);

}  // namespace tovanek::analysis

#endif
