// Draws a computed spectrum: axes, one line per trace, the cursors and the readout. It knows nothing of
// where the spectrum came from.
#ifndef TOVANEK_CHART_SPECTRUM_PAINTER_H
#define TOVANEK_CHART_SPECTRUM_PAINTER_H

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QStringList>
#include <optional>
#include <vector>

#include "chart/spectrum_frame.h"
#include "chart/trace_analysis.h"

namespace tovanek::chart {

struct SpectrumPicture {
    // None until the first spectrum arrives.
    const AnalysisResult *result = nullptr;
    // Indexed by trace number.
    std::vector<QColor> colours;
    std::optional<double> cursorAHz;
    std::optional<double> cursorBHz;
    // Peak and cursor lines, drawn in the plot's top-left corner.
    QStringList readout;
    // Said under the plot: how the sample period is known.
    QString note;
    QColor text;
    QColor background;
};

// The frame a picture of `result` takes within `area`, for the painter and for the pointer.
SpectrumFrame SpectrumFrameIn(const QRect &area, const QFontMetrics &metrics, const AnalysisResult &result);
void PaintSpectrum(QPainter &painter, const QRect &area, const SpectrumPicture &picture);

}  // namespace tovanek::chart

#endif
