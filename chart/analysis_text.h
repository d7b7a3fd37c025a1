// Frequencies, levels and measurement rows as text: one wording for the plot, the table, the screen
// reader and saved data.
#ifndef TOVANEK_CHART_ANALYSIS_TEXT_H
#define TOVANEK_CHART_ANALYSIS_TEXT_H

#include <QString>
#include <QStringList>
#include <string>

#include "chart/trace_analysis.h"

namespace tovanek::chart {

// "50 Hz", "1.5 kHz", "2.048 MHz": six significant digits.
QString FormatFrequency(double hertz);
// A level on the settings' scale with its unit: "-3.01 dBV", "0.707 V", "1.2e-06 V/√Hz".
QString FormatLevel(double level, const SpectrumSettings &settings);
// "ai0: peak 1 kHz, -3.01 dBV", or why the trace has no spectrum.
QString PeakLine(const TraceSpectrum &spectrum, const SpectrumSettings &settings);

// The table's columns, in order, with their units.
QStringList MeasurementHeadings(const std::string &unit);
// One row's cells, matching the headings, with `digits` significant digits (decibels to two places);
// figures that could not be had read "—".
QStringList MeasurementCells(const MeasuredTrace &row, int digits = 6);
// "Measured from 1 s to 2 s between cursors A and B" or "… on screen".
QString MeasuredSpanTitle(const MeasuredSpan &span);
// The table in sentences, for a screen reader.
QString DescribeMeasurements(const MeasuredSpan &span, const std::string &unit);

}  // namespace tovanek::chart

#endif
