// The live picture, the held picture and the drawing export of one span put every trace's ink on the
// same pixels, with spans narrower and wider than the plot.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/chart_svg.h"
#include "chart/plot_image.h"
#include "chart_fixture.h"

namespace tovanek::test {
namespace {

constexpr int kTraces = 3;

// Three bands that never cross, so that each trace's ink is its own: a sine, a step, and a faster sine
// with short gaps and a long one.
double ValueOf(int trace, int index) {
    switch (trace) {
    case 0: return 6 + 3 * std::sin(index * 0.05);
    case 1: return (index / 37) % 2 ? 2 : -2;
    default: return index % 23 < 2 || (index % 900 >= 600 && index % 900 < 700) ? NAN : -6 + 3 * std::sin(index * 0.13);
    }
}

// The rows of one colour in one column, top and bottom; none when the column has no such ink.
struct InkRows {
    int top = -1;
    int bottom = -1;
    bool Any() const { return top >= 0; }
};

// At least half covered by `colour` over the plot's background: the drawing renderer smooths its lines
// whatever the painter asks, so its pixels are blends.
bool IsInk(QRgb pixel, QColor colour) {
    const QColor background = chart::kPlotBackground;
    const double toInk[] = {double(colour.red() - background.red()), double(colour.green() - background.green()),
                            double(colour.blue() - background.blue())};
    const double seen[] = {double(qRed(pixel) - background.red()), double(qGreen(pixel) - background.green()),
                           double(qBlue(pixel) - background.blue())};
    double along = 0, length = 0;
    for (int channel = 0; channel < 3; ++channel) {
        along += seen[channel] * toInk[channel];
        length += toInk[channel] * toInk[channel];
    }
    const double share = along / length;
    double off = 0;
    for (int channel = 0; channel < 3; ++channel) off += std::pow(seen[channel] - share * toInk[channel], 2);
    return share >= 0.5 && off < 40 * 40;
}

InkRows InkAt(const QImage &image, int column, QColor colour) {
    InkRows ink;
    for (int row = 0; row < image.height(); ++row) {
        if (!IsInk(image.pixel(column, row), colour)) continue;
        if (!ink.Any()) ink.top = row;
        ink.bottom = row;
    }
    return ink;
}

class PictureGeometry : public ChartTest, public ::testing::WithParamInterface<int> {
protected:
    // Fills the chart past one screen in chunks, each painted before the next, so that the live
    // picture is drawn a few new points at a time.
    void FillLive(int points) {
        chart->setTraceCount(kTraces);
        chart->setYRange(-10, 10);
        chart->setPointsPerScreen(GetParam());
        chart->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
        const int chunk = std::max(1, points / 9);
        std::vector<double> values;
        for (int first = 0; first < points; first += chunk) {
            values.clear();
            for (int index = first; index < std::min(points, first + chunk); ++index)
                for (int trace = 0; trace < kTraces; ++trace) values.push_back(ValueOf(trace, index));
            Append(values);
            WaitForPaint();
        }
    }

    QImage SvgPlotPixels() {
        QSvgRenderer renderer(chart::ChartSvg(viewport()));
        QImage drawing(chart->size(), QImage::Format_RGB32);
        drawing.fill(Qt::black);
        QPainter painter(&drawing);
        painter.setRenderHint(QPainter::Antialiasing, false);
        renderer.render(&painter);
        painter.end();
        return drawing.copy(viewport().Axes().plot);
    }
};

TEST_P(PictureGeometry, TheNewestPointsLandInTheRightmostColumnAtTheirRows) {
    const int points = GetParam() * 3 / 2 + 37;
    FillLive(points);
    const QImage live = PlotPixels();
    const int right = live.width() - 1;
    const chart::ScaleMap map = viewport().Visible().Map(live.width(), live.height());
    for (int trace = 0; trace < 2; ++trace) {
        const InkRows ink = InkAt(live, right, chart->TraceColour(trace));
        ASSERT_TRUE(ink.Any()) << trace;
        EXPECT_LE(ink.top, map.Row(ValueOf(trace, points - 1))) << trace;
        EXPECT_GE(ink.bottom, map.Row(ValueOf(trace, points - 1))) << trace;
    }
}

TEST_P(PictureGeometry, PausingMovesNoPixel) {
    FillLive(GetParam() * 3 / 2 + 37);
    const QImage live = PlotPixels();
    viewport().View().SetPaused(viewport().Live(), true);
    const int redraws = chart->fullRedraws;
    const QImage paused = PlotPixels();
    ASSERT_GT(chart->fullRedraws, redraws);
    ASSERT_EQ(live.size(), paused.size());
    for (int column = 0; column < live.width(); ++column)
        for (int row = 0; row < live.height(); ++row)
            ASSERT_EQ(live.pixel(column, row), paused.pixel(column, row)) << "column " << column << " row " << row;
}

// A steep line crosses a column in a few rows, which two rasterisers may share out differently between
// neighbouring columns; one pixel either way allows for that, and for caps and smoothing.
bool WithinAPixel(const QImage &image, const QImage &other, int column, QColor colour) {
    const InkRows ink = InkAt(image, column, colour);
    InkRows near;
    for (int neighbour = std::max(0, column - 1); neighbour <= std::min(other.width() - 1, column + 1); ++neighbour) {
        const InkRows there = InkAt(other, neighbour, colour);
        if (!there.Any()) continue;
        near.top = near.Any() ? std::min(near.top, there.top) : there.top;
        near.bottom = std::max(near.bottom, there.bottom);
    }
    return !ink.Any() || (near.Any() && ink.top >= near.top - 1 && ink.bottom <= near.bottom + 1);
}

TEST_P(PictureGeometry, TheDrawingExportInksTheSameColumnsWithinAPixel) {
    FillLive(GetParam() * 3 / 2 + 37);
    const QImage live = PlotPixels();
    const QImage drawing = SvgPlotPixels();
    ASSERT_EQ(live.size(), drawing.size());
    for (int trace = 0; trace < kTraces; ++trace) {
        const QColor colour = chart->TraceColour(trace);
        for (int column = 0; column < live.width(); ++column) {
            ASSERT_EQ(InkAt(live, column, colour).Any(), InkAt(drawing, column, colour).Any()) << "trace " << trace << " column " << column;
            // The edge columns' other neighbour, which shares out a steep line's rows, is off the picture.
            if (column == 0 || column == live.width() - 1) continue;
            EXPECT_TRUE(WithinAPixel(drawing, live, column, colour)) << "trace " << trace << " column " << column;
            EXPECT_TRUE(WithinAPixel(live, drawing, column, colour)) << "trace " << trace << " column " << column;
        }
    }
}

// Points across the plot: far fewer than its columns, a few fewer, a few more, and many more.
INSTANTIATE_TEST_SUITE_P(Spans, PictureGeometry, ::testing::Values(40, 300, 700, 20000));

}  // namespace
}  // namespace tovanek::test
