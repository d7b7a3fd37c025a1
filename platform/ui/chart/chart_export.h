// A chart as an image or as the recording's CSV of its held history, for the chart's context menu.
#ifndef TOVANEK_UI_CHART_EXPORT_H
#define TOVANEK_UI_CHART_EXPORT_H

#include <QImage>
#include <QString>
#include <string>

namespace tovanek::ui {

class StripChart;

// The chart as it shows now, axes and legend included, at the screen's pixel density.
QImage ChartImage(StripChart &chart);
void CopyChartImage(StripChart &chart);
// False with a reason naming the file when it cannot be written; a file is never left half written.
bool SaveChartImage(StripChart &chart, const QString &path, QString &error);
// One row per point held, time in seconds from the chart's first point; points lost in missed ticks
// are left out. The chart's group is taken from its name ("chartB" is group B, any other group A).
std::string ChartDataCsv(const StripChart &chart);
bool SaveChartData(const StripChart &chart, const QString &path, QString &error);

}  // namespace tovanek::ui

#endif
