// Every scale is read from power, so that averaging, done on power, means the same on all of them.
#include "analysis/spectrum_scale.h"

#include <cmath>

namespace tovanek::analysis {

std::vector<double> ScaleSpectrum(const PowerSpectrum &spectrum, SpectrumScale scale, const SignalUnit &unit) {
    const double unitPower = unit.perInputUnit * unit.perInputUnit;
    // A bin of noise gathers the density over the window's noise bandwidth, not over one bin's width.
    const double noiseBandwidthHz = PropertiesOf(spectrum.window).noiseBandwidthBins * spectrum.axis().binWidthHz;
    std::vector<double> values(spectrum.power.size());
    for (size_t k = 0; k < values.size(); ++k) {
        const double power = spectrum.power[k] * unitPower;
        switch (scale) {
            case SpectrumScale::DecibelRms:
                values[k] = 10.0 * std::log10(power);
                break;
            case SpectrumScale::DensityPerRootHz:
                values[k] = std::sqrt(power / noiseBandwidthHz);
                break;
            case SpectrumScale::LinearRms:
                values[k] = std::sqrt(power);
                break;
        }
    }
    return values;
}

std::string ScaleLabel(SpectrumScale scale, const SignalUnit &unit) {
    switch (scale) {
        case SpectrumScale::DecibelRms:
            return unit.name == "V" ? "dBV" : "dB re 1 " + unit.name;
        case SpectrumScale::DensityPerRootHz:
            return unit.name + "/\u221AHz";
        case SpectrumScale::LinearRms:
            break;
    }
    return unit.name;
}

}  // namespace tovanek::analysis
