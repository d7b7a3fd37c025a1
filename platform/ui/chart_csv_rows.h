// A chart's saved data in the recording's CSV layout, so that both files read the same way.
#ifndef TOVANEK_UI_CHART_CSV_ROWS_H
#define TOVANEK_UI_CHART_CSV_ROWS_H

#include "chart/chart_export.h"

namespace tovanek::ui {

// A chart of group "B" fills group B's columns; any other group A's.
class ChartCsvRows : public chart::ChartRowWriter {
public:
    QString FileFilter() const override { return "CSV (*.csv)"; }
    QString SuggestedName() const override { return "chart.csv"; }
    std::string Head(const chart::ChartData &data) const override;
    void AppendRow(std::string &text, const chart::ChartData &data, double seconds, const double *values,
                   size_t count) const override;
};

}  // namespace tovanek::ui

#endif
