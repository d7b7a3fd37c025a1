// The plot area of a strip chart as an image that can be scrolled left and drawn on a few columns at a time.
#ifndef TOVANEK_CHART_PLOT_IMAGE_H
#define TOVANEK_CHART_PLOT_IMAGE_H

#include <QColor>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <cstdint>
#include <vector>

#include "chart/data/trace_history.h"
#include "chart/scale_map.h"
#include "chart/trace_envelope.h"
#include "chart/trace_palette.h"

namespace tovanek::chart {

// Behind the traces, and behind the legend so that both read as one surface.
inline const QColor kPlotBackground(16, 20, 24);

// One device pixel wide at any scale, never antialiased.
QPen TracePen(QColor colour);

class PlotImage {
public:
    void Resize(QSize size);
    const QImage &image() const { return image_; }
    QImage &canvas() { return image_; }
    void Clear();
    // Moves the picture left by `columns` and clears what comes in at the right.
    void ScrollLeft(int columns);
    // Clears the columns left of `column`, where only points no longer held were drawn.
    void ClearLeftOf(int column);
    static constexpr int64_t kFromLeftEdge = INT64_MIN;

    // Draws every trace from the column of point `fromIndex` on, joined to the column before, so that new
    // points join the picture already there. One painter serves all traces, which matters with a thousand.
    void DrawTraces(const std::vector<TraceHistory> &traces, int64_t fromIndex, const ScaleMap &map,
                    const TracePalette &palette);
    // Copies the image onto `target`, which it fills at one image pixel per device pixel.
    void Show(QPainter &painter, const QRect &target) const;

private:
    QImage image_;
    // Kept between frames so that drawing a frame reuses their room.
    std::vector<ColumnInk> columns_;
    std::vector<QLine> lines_;
};

}  // namespace tovanek::chart

#endif
