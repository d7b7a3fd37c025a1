// A logarithmic axis starts at the first bin above DC: DC has no place on it.
#include "chart/spectrum_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/frequency_axis.h"

namespace tovanek::chart {
namespace {

constexpr double kDecibelSpan = 20;
constexpr double kHeadroom = 1.1;

}  // namespace

// Dividing the span into width - 1 steps puts highestHz on the last pixel column, not one past it.
// The result is not clamped, so a frequency outside the axis falls outside the plot.
double SpectrumFrame::XOf(double frequencyHz) const {
    const double share = logarithmic ? analysis::LogAxisPosition(frequencyHz, lowestHz, highestHz)
                                     : (frequencyHz - lowestHz) / (highestHz - lowestHz);
    return plot.left() + share * (plot.width() - 1);
}

double SpectrumFrame::FrequencyAt(double x) const {
    // A pointer outside the plot reads as the nearer end of the axis, and the floor of 1 keeps the
    // division defined in a plot one pixel wide.
    const double share = std::clamp((x - plot.left()) / std::max(1, plot.width() - 1), 0.0, 1.0);
    // Equal steps in x multiply the frequency on a logarithmic axis: halfway between 10 and 1000
    // Hz is 100 Hz.
    return logarithmic ? lowestHz * std::pow(highestHz / lowestHz, share) : lowestHz + share * (highestHz - lowestHz);
}

double SpectrumFrame::YOf(double level) const {
    const double share = (level - lowestLevel) / (highestLevel - lowestLevel);
    // Pixel rows grow downwards, so the lowest level sits on the bottom row; levels beyond the
    // range are held at the edge.
    return plot.bottom() - std::clamp(share, 0.0, 1.0) * (plot.height() - 1);
}

SpectrumFrame FitSpectrumFrame(const QRect &plot, double binWidthHz, double nyquistHz, bool logarithmic,
                               bool decibels, const std::vector<const SpectrumOutline *> &outlines) {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (const SpectrumOutline *outline : outlines)
        for (const auto &[hertz, level] : *outline) lowest = std::min(lowest, level), highest = std::max(highest, level);
    // With no points, highest is still minus infinity.
    if (!std::isfinite(highest)) lowest = decibels ? -100 : 0, highest = decibels ? 0 : 1;
    SpectrumFrame frame{plot, logarithmic ? binWidthHz : 0.0, std::max(nyquistHz, binWidthHz * 2), logarithmic, 0, 1};
    if (decibels) {
        const double step = 10;
        // A flat outline at -20 dB gets a top of -10 and, through the minimum span, a bottom of
        // -30.
        frame.highestLevel = std::ceil(highest / step) * step + step;
        frame.lowestLevel = std::min(std::floor(lowest / step) * step, frame.highestLevel - kDecibelSpan);
    } else {
        frame.lowestLevel = 0;
        frame.highestLevel = highest > 0 ? highest * kHeadroom : 1;
    }
    return frame;
}

}  // namespace tovanek::chart
