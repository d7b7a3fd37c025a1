// A chart as a scalable drawing: traces as lines, axes and legend as text, for reports that get printed
// or zoomed.
#ifndef TOVANEK_CHART_CHART_SVG_H
#define TOVANEK_CHART_CHART_SVG_H

#include <QByteArray>
#include <QString>

namespace tovanek::chart {

class ChartViewport;

QByteArray ChartSvg(ChartViewport &chart);
// False with a reason naming the file when it cannot be written; a file is never left half written.
bool SaveChartSvg(ChartViewport &chart, const QString &path, QString &error);

}  // namespace tovanek::chart

#endif
