// A chart as a scalable drawing: traces as lines, axes and legend as text, for reports that get printed
// or zoomed.
#ifndef TOVANEK_UI_CHART_SVG_H
#define TOVANEK_UI_CHART_SVG_H

#include <QByteArray>
#include <QString>

namespace tovanek::ui {

class StripChart;

QByteArray ChartSvg(StripChart &chart);
// False with a reason naming the file when it cannot be written; a file is never left half written.
bool SaveChartSvg(StripChart &chart, const QString &path, QString &error);

}  // namespace tovanek::ui

#endif
