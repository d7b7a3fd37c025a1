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
#include "chart/trace_palette.h"

namespace tovanek::chart {

// Behind the traces, and behind the legend so that both read as one surface.
inline const QColor kPlotBackground(16, 20, 24);

// One device pixel wide at any scale, never antialiased.
QPen TracePen(QColor colour);

// Where points land: point n of a trace belongs to absolute column n * width / pointsPerScreen, and a
// trace's newest point sits in the rightmost column.
struct PlotScale {
    int width = 1;
    int height = 1;
    int pointsPerScreen = 1;
    double yMinimum = -10;
    double yMaximum = 10;

    int64_t AbsoluteColumn(uint64_t pointIndex) const;
    // The image column of the oldest point `history` holds.
    int64_t OldestColumn(const TraceHistory &history) const;
    int Row(double value) const;
};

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
    static constexpr size_t kAllPoints = SIZE_MAX;

    // Draws the newest `newestPoints` points of every trace (traces may hold different counts), each
    // joined to the next, from no further back than the last point left of the plot; with several
    // points in one column only that column's span from lowest to highest is drawn. One painter serves
    // all traces, which matters with a thousand of them.
    void DrawTraces(const std::vector<TraceHistory> &traces, size_t newestPoints, const PlotScale &scale,
                    const TracePalette &palette);
    // Copies the image onto `target`, which it fills at one image pixel per device pixel.
    void Show(QPainter &painter, const QRect &target) const;

private:
    QImage image_;
    // Kept between frames so that drawing a frame's lines reuses its room.
    std::vector<QLine> lines_;
};

}  // namespace tovanek::chart

#endif
