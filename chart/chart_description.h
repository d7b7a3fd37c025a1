// What a strip chart shows, in words for a screen reader.
#ifndef TOVANEK_CHART_CHART_DESCRIPTION_H
#define TOVANEK_CHART_CHART_DESCRIPTION_H

#include <QString>
#include <QStringList>
#include <vector>

namespace tovanek::chart {

struct ChartFacts {
    double secondsOnScreen = 0;
    // A paused chart holds a span of its history still: the time at its right edge.
    bool paused = false;
    double rightSeconds = 0;
    double yMinimum = 0;
    double yMaximum = 0;
    QStringList traceNames;
    // NaN for a trace without a value yet, or whose newest point is a gap.
    std::vector<double> latestValues;
    QString unit = "V";
};

QString DescribeChart(const ChartFacts &facts);

}  // namespace tovanek::chart

#endif
