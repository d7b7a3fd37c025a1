// Where frequencies and levels fall in a spectrum's plot, linear or logarithmic in frequency: shared by
// the painter and the pointer, so that a click lands on the frequency drawn under it.
#ifndef TOVANEK_CHART_SPECTRUM_FRAME_H
#define TOVANEK_CHART_SPECTRUM_FRAME_H

#include <QRect>
#include <vector>

#include "chart/trace_analysis.h"

namespace tovanek::chart {

struct SpectrumFrame {
    QRect plot;
    double lowestHz = 0;
    double highestHz = 1;
    bool logarithmic = false;
    double lowestLevel = 0;
    double highestLevel = 1;

    double XOf(double frequencyHz) const;
    double FrequencyAt(double x) const;
    double YOf(double level) const;
};

// A frame over bins of `binWidthHz` up to Nyquist, its level range fitted to the outlines (decibels keep
// a span of at least 20 dB below the highest; other scales start at 0).
SpectrumFrame FitSpectrumFrame(const QRect &plot, double binWidthHz, double nyquistHz, bool logarithmic,
                               bool decibels, const std::vector<const SpectrumOutline *> &outlines);

}  // namespace tovanek::chart

#endif
