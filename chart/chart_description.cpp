// The accessible description of a strip chart: span, range, and each trace's newest value.
#include "chart/chart_description.h"

#include <cmath>

namespace tovanek::chart {

// Builds one sentence for the time span and y range, then one for each entry of latestValues,
// where NaN is read out as "no value". A paused chart's left edge is worked out from its right
// one: 10 s on screen ending at 30 s reads "Paused, shows 20 s to 30 s".
QString DescribeChart(const ChartFacts &facts) {
    const QString span = facts.paused ? QString("Paused, shows %1 s to %2 s")
                                            .arg(facts.rightSeconds - facts.secondsOnScreen, 0, 'g', 6)
                                            .arg(facts.rightSeconds, 0, 'g', 6)
                                      : QString("Shows the last %1 s").arg(facts.secondsOnScreen, 0, 'g', 6);
    // One arg call fills every place with the same number, so the unit is passed once for both %4.
    QString text = QString("%1; y axis from %2 %4 to %3 %4.")
                       .arg(span)
                       .arg(facts.yMinimum, 0, 'g', 6)
                       .arg(facts.yMaximum, 0, 'g', 6)
                       .arg(facts.unit);
    for (size_t trace = 0; trace < facts.latestValues.size(); ++trace) {
        const double value = facts.latestValues[trace];
        const QString name = static_cast<qsizetype>(trace) < facts.traceNames.size() ? facts.traceNames[trace] : QString();
        text += std::isnan(value) ? QString(" %1: no value.").arg(name)
                                  : QString(" %1: %2 %3.").arg(name).arg(value, 0, 'g', 4).arg(facts.unit);
    }
    return text;
}

}  // namespace tovanek::chart
