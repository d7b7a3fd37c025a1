// The measurement table under a chart's plot: one row per shown trace, its span in the caption.
#ifndef TOVANEK_CHART_MEASUREMENT_TABLE_H
#define TOVANEK_CHART_MEASUREMENT_TABLE_H

#include <QTableWidget>
#include <string>

#include "chart/trace_analysis.h"

namespace tovanek::chart {

class MeasurementTable : public QTableWidget {
    Q_OBJECT

public:
    explicit MeasurementTable(QWidget *parent);
    void Show(const MeasuredSpan &span, const std::string &unit);
    // The text of a cell, "" where there is none.
    QString Cell(int row, int column) const;
};

}  // namespace tovanek::chart

#endif
