// A chart as an image or as the recording's CSV of its held history, for the chart's context menu.
#ifndef TOVANEK_UI_CHART_EXPORT_H
#define TOVANEK_UI_CHART_EXPORT_H

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "recording_setup.h"

namespace tovanek::ui {

class StripChart;

// The chart as it shows now, axes and legend included, at the screen's pixel density.
QImage ChartImage(StripChart &chart);
void CopyChartImage(StripChart &chart);
// False with a reason naming the file when it cannot be written; a file is never left half written.
bool SaveChartImage(StripChart &chart, const QString &path, QString &error);
// The points a chart holds, copied at once on the chart's thread, so that the slow part of saving ten
// minutes of them (hundreds of megabytes of text) can run on another thread while the ticks go on.
struct ChartData {
    RecordingSetup setup;
    bool groupB = false;
    double secondsPerPoint = 1;
    uint64_t firstIndex = 0;
    std::vector<std::vector<float>> traces;  // all of one length
};
ChartData TakeChartData(const StripChart &chart);
// One row per point held, time in seconds from the chart's first point; points lost in missed ticks
// are left out. The chart's group is taken from its name ("chartB" is group B, any other group A).
// Written in pieces to a file that appears whole or not at all; callable from any thread.
bool WriteChartData(const ChartData &data, const QString &path, QString &error);

}  // namespace tovanek::ui

#endif
