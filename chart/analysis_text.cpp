// Numbers keep enough digits to be checked against a meter: six significant, decibels to two places.
#include "chart/analysis_text.h"

#include <cmath>

namespace tovanek::chart {
namespace {

// Stands in for a value that is not finite and for the tone figures of a row without a tone.
const QString kMissing = QStringLiteral("—");

QString Number(double value, int digits = 6) { return std::isfinite(value) ? QString::number(value, 'g', digits) : kMissing; }
QString Decibels(double value) { return std::isfinite(value) ? QString::number(value, 'f', 2) : kMissing; }

}  // namespace

QString FormatFrequency(double hertz) {
    // The prefix is chosen by magnitude, before rounding, so a value just under a limit keeps the
    // smaller unit: 999999.9 Hz reads "1000 kHz", not "1 MHz".
    const double size = std::fabs(hertz);
    if (size >= 1e6) return QString::number(hertz / 1e6, 'g', 6) + " MHz";
    if (size >= 1e3) return QString::number(hertz / 1e3, 'g', 6) + " kHz";
    return QString::number(hertz, 'g', 6) + " Hz";
}

QString FormatLevel(double level, const SpectrumSettings &settings) {
    const QString unit = QString::fromStdString(analysis::ScaleLabel(settings.scale, settings.unit));
    // Only this scale gets fixed decimals; the others may span many decades and keep significant
    // digits. A level that is not finite shows the dash, still followed by its unit.
    if (settings.scale == analysis::SpectrumScale::DecibelRms) return Decibels(level) + " " + unit;
    return Number(level) + " " + unit;
}

QString PeakLine(const TraceSpectrum &spectrum, const SpectrumSettings &settings) {
    const QString name = QString::fromStdString(spectrum.name);
    // The error is tested before the peak, so a failed spectrum gives its reason instead of "no
    // peak", and the peak is dereferenced only once both tests have passed. Passing both strings
    // in one arg call fills the places in a single pass, so a "%2" inside a trace name stays as it
    // is.
    if (!spectrum.error.empty()) return QString("%1: no spectrum, %2").arg(name, QString::fromStdString(spectrum.error));
    if (!spectrum.peak) return QString("%1: no peak").arg(name);
    return QString("%1: peak %2, %3").arg(name, FormatFrequency(spectrum.peak->frequencyHz), FormatLevel(spectrum.peakLevel, settings));
}

// Twelve columns, in the order in which MeasurementCells builds a row. DescribeMeasurements pairs
// the two lists by index, so a column added, removed or moved here needs the same change there.
QStringList MeasurementHeadings(const std::string &unit) {
    const QString u = QString::fromStdString(unit);
    return {"Trace", "Mean (" + u + ")", "RMS (" + u + ")", "AC RMS (" + u + ")", "Std dev (" + u + ")",
            "Min (" + u + ")", "Max (" + u + ")", "Peak-to-peak (" + u + ")", "Frequency (Hz)", "Period (s)",
            "SNR (dB)", "THD (dB)"};
}

QStringList MeasurementCells(const MeasuredTrace &row, int digits) {
    const analysis::SampleMeasurements &m = row.values;
    QStringList cells{QString::fromStdString(row.name)};
    // The order of this list is the order of the seven headings that carry the unit.
    for (double value : {m.mean, m.rms, m.acRms, m.standardDeviation, m.minimum, m.maximum, m.peakToPeak})
        cells << Number(value, digits);
    // Four dashes, one per tone column, keep the row at 1 + 7 + 4 = 12 cells, so later lookups by
    // column still match.
    if (!row.tone) return cells << kMissing << kMissing << kMissing << kMissing;
    return cells << Number(row.tone->frequencyHz, digits) << Number(row.tone->periodSeconds, digits)
                 << Decibels(row.tone->snrDb) << Decibels(row.tone->thdDb);
}

QString MeasuredSpanTitle(const MeasuredSpan &span) {
    return QString("Measured from %1 s to %2 s %3")
        .arg(span.firstSeconds, 0, 'g', 6)
        .arg(span.lastSeconds, 0, 'g', 6)
        .arg(span.betweenCursors ? "between cursors A and B" : "on screen");
}

// Builds one sentence for the span and one per row, as in "ai0: Mean (V) 0.5, RMS (V) 0.7, …".
// Without rows only the span's sentence remains.
QString DescribeMeasurements(const MeasuredSpan &span, const std::string &unit) {
    const QStringList headings = MeasurementHeadings(unit);
    QString text = MeasuredSpanTitle(span) + ".";
    for (const MeasuredTrace &row : span.rows) {
        const QStringList cells = MeasurementCells(row);
        QStringList said;
        // Column 0 is the trace name, which opens the sentence below, so the pairs start at column
        // 1.
        for (qsizetype column = 1; column < cells.size(); ++column) said << headings[column] + " " + cells[column];
        text += " " + cells[0] + ": " + said.join(", ") + ".";
    }
    return text;
}

}  // namespace tovanek::chart
