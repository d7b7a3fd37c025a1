// Draws the outlines the analysis made, a point or so per pixel column, so that a picture costs the
// same whatever the block size.
#include "chart/spectrum_painter.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "chart/analysis_text.h"
#include "chart/chart_axes.h"

namespace tovanek::chart {
namespace {

constexpr int kLevelTicks = 6;
constexpr int kFrequencyTicks = 6;
constexpr int kSpectrumGap = 4;
const QColor kSpectrumBackground{20, 20, 20};
const QColor kSpectrumGrid{70, 70, 70};
const QColor kSpectrumCursor{230, 230, 120};
const QColor kReadoutText{230, 230, 230};

// The pointers refer into `result`, so they hold only while its spectra stay in place.
std::vector<const SpectrumOutline *> OutlinesOf(const AnalysisResult &result) {
    std::vector<const SpectrumOutline *> outlines;
    for (const TraceSpectrum &spectrum : result.spectra) outlines.push_back(&spectrum.outline);
    return outlines;
}

// The first spectrum that was computed from a block gives its own bin width, since its block may
// differ from the one in the settings. Without one, the settings decide: 8192 samples per second
// over 4096 samples make bins of 2 Hz.
double BinWidth(const AnalysisResult &result) {
    for (const TraceSpectrum &spectrum : result.spectra)
        if (spectrum.blockSize) return spectrum.axis.binWidthHz;
    return result.sampleRateHz / static_cast<double>(result.settings.blockSize);
}

void PaintLevelAxis(QPainter &painter, const SpectrumFrame &frame, const SpectrumSettings &settings, QColor text) {
    const double step = NiceStep((frame.highestLevel - frame.lowestLevel) / kLevelTicks);
    // Ticks are multiples of the step, starting at the first one inside the range: from -30 with a
    // step of 20, the first is -20.
    for (double level = std::ceil(frame.lowestLevel / step) * step; level <= frame.highestLevel; level += step) {
        const int y = static_cast<int>(frame.YOf(level));
        painter.setPen(kSpectrumGrid);
        painter.drawLine(frame.plot.left(), y, frame.plot.right(), y);
        painter.setPen(text);
        const QRect box(0, y - painter.fontMetrics().height() / 2, frame.plot.left() - kSpectrumGap, painter.fontMetrics().height());
        // Repeated addition can leave a tiny remainder where zero is meant, so a level below a
        // millionth of a step is labelled as exactly 0.
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, FormatLevel(std::fabs(level) < step / 1e6 ? 0 : level, settings));
    }
}

std::vector<double> FrequencyTicks(const SpectrumFrame &frame) {
    std::vector<double> ticks;
    if (frame.logarithmic) {
        // Ticks fall on powers of ten, from the first at or above the lowest frequency: 0.25 Hz
        // starts at 1 Hz. The logarithm needs lowestHz above zero, which holds because a
        // logarithmic frame starts at one bin width.
        for (double decade = std::pow(10, std::ceil(std::log10(frame.lowestHz))); decade <= frame.highestHz; decade *= 10)
            ticks.push_back(decade);
        return ticks;
    }
    const double step = NiceStep((frame.highestHz - frame.lowestHz) / kFrequencyTicks);
    for (double hertz = std::ceil(frame.lowestHz / step) * step; hertz <= frame.highestHz; hertz += step) ticks.push_back(hertz);
    return ticks;
}

void PaintFrequencyAxis(QPainter &painter, const SpectrumFrame &frame, QColor text) {
    const QFontMetrics metrics = painter.fontMetrics();
    for (double hertz : FrequencyTicks(frame)) {
        const int x = static_cast<int>(frame.XOf(hertz));
        painter.setPen(kSpectrumGrid);
        painter.drawLine(x, frame.plot.top(), x, frame.plot.bottom());
        painter.setPen(text);
        const QString label = FormatFrequency(hertz);
        const int width = metrics.horizontalAdvance(label);
        // Each label is centred under its grid line, so one at the right end reaches past the plot
        // into the margin left by SpectrumFrameIn.
        painter.drawText(QRect(x - width / 2, frame.plot.bottom() + kSpectrumGap, width, metrics.height()), Qt::AlignCenter, label);
    }
}

void PaintTrace(QPainter &painter, const SpectrumFrame &frame, const TraceSpectrum &spectrum, QColor colour) {
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(spectrum.outline.size()));
    for (const auto &[hertz, level] : spectrum.outline) line << QPointF(frame.XOf(hertz), frame.YOf(level));
    // Width 0 is a cosmetic pen: the line stays one pixel wide under any painter scaling.
    painter.setPen(QPen(colour, 0));
    painter.drawPolyline(line);
}

// A cursor off the frequency axis gets an x outside the plot, and the clip set by PaintSpectrum
// hides it.
void PaintCursor(QPainter &painter, const SpectrumFrame &frame, std::optional<double> hertz, const QString &name) {
    if (!hertz) return;
    const int x = static_cast<int>(frame.XOf(*hertz));
    painter.setPen(QPen(kSpectrumCursor, 0, Qt::DashLine));
    painter.drawLine(x, frame.plot.top(), x, frame.plot.bottom());
    // The y passed here is the text's baseline, so adding the ascent keeps the name below the
    // plot's top edge.
    painter.drawText(x + 2, frame.plot.top() + painter.fontMetrics().ascent(), name);
}

void PaintReadout(QPainter &painter, const QRect &plot, const QStringList &lines, QColor text) {
    if (lines.isEmpty()) return;
    const QFontMetrics metrics = painter.fontMetrics();
    int width = 0;
    for (const QString &line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    // The box fits the widest line: three lines of height 14 with a gap of 4 make it 46 pixels
    // tall.
    const QRect box(plot.left() + kSpectrumGap, plot.top() + kSpectrumGap, width + 2 * kSpectrumGap, metrics.height() * static_cast<int>(lines.size()) + kSpectrumGap);
    painter.fillRect(box.intersected(plot), QColor(0, 0, 0, 160));
    painter.setPen(text);
    painter.drawText(box.adjusted(kSpectrumGap, kSpectrumGap / 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, lines.join('\n'));
}

}  // namespace

SpectrumFrame SpectrumFrameIn(const QRect &area, const QFontMetrics &metrics, const AnalysisResult &result) {
    const int left = metrics.horizontalAdvance("-000.00 dBV") + 2 * kSpectrumGap;
    // The left margin holds a long level label, the right one half a frequency label, and the
    // bottom one two rows of text: the tick labels and the note. All are measured in `metrics`, so
    // painter and pointer must pass the same font to get the same frame.
    const QRect plot = area.adjusted(left, kSpectrumGap, -metrics.horizontalAdvance("00 kHz") / 2, -2 * metrics.height() - 2 * kSpectrumGap);
    const bool decibels = result.settings.scale == analysis::SpectrumScale::DecibelRms;
    return FitSpectrumFrame(plot, BinWidth(result), result.sampleRateHz / 2, result.settings.logarithmicFrequency, decibels,
                            OutlinesOf(result));
}

void PaintSpectrum(QPainter &painter, const QRect &area, const SpectrumPicture &picture) {
    painter.fillRect(area, picture.background);
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(picture.text);
    // The note is drawn before the result is checked, so it shows while the first spectrum is
    // still being computed.
    painter.drawText(area.adjusted(kSpectrumGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignBottom, picture.note);
    if (!picture.result) {
        painter.drawText(area, Qt::AlignCenter, "Computing the spectrum…");
        return;
    }
    const SpectrumFrame frame = SpectrumFrameIn(area, metrics, *picture.result);
    // An area smaller than the margins leaves no plot, and only the background and note are drawn.
    if (!frame.plot.isValid()) return;
    painter.fillRect(frame.plot, kSpectrumBackground);
    PaintLevelAxis(painter, frame, picture.result->settings, picture.text);
    PaintFrequencyAxis(painter, frame, picture.text);
    painter.save();
    // Traces and cursors are clipped to the plot. The axes come before this because their labels
    // lie outside it, and the restore lifts the clip again.
    painter.setClipRect(frame.plot);
    for (const TraceSpectrum &spectrum : picture.result->spectra) {
        const size_t trace = static_cast<size_t>(spectrum.trace);
        // A trace without a colour is skipped; the cast makes a negative number huge, so this one
        // test rejects it too.
        if (trace < picture.colours.size()) PaintTrace(painter, frame, spectrum, picture.colours[trace]);
    }
    PaintCursor(painter, frame, picture.cursorAHz, "A");
    PaintCursor(painter, frame, picture.cursorBHz, "B");
    painter.restore();
    // Drawn last, so that its dark box covers the traces behind the text.
    PaintReadout(painter, frame.plot, picture.readout, kReadoutText);
}

}  // namespace tovanek::chart
