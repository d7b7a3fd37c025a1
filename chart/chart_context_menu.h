// The chart's context menu: save or copy its image, save its held data, or only the data between cursors
// A and B while both are placed. Opens on the right mouse button, the Menu key or Shift+F10 while the
// chart has the focus.
#ifndef TOVANEK_CHART_CHART_CONTEXT_MENU_H
#define TOVANEK_CHART_CHART_CONTEXT_MENU_H

#include <QObject>
#include <QPoint>
#include <memory>

#include "chart/chart_export.h"

namespace tovanek::chart {

class ChartViewport;

class ChartContextMenu : public QObject {
    Q_OBJECT

public:
    // Makes the chart focusable and owned by it; the menu lives as long as the chart.
    explicit ChartContextMenu(ChartViewport &chart);
    void SetRowWriter(std::shared_ptr<const ChartRowWriter> writer) { rows_ = std::move(writer); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Open(QPoint globalPosition);
    void SaveImage();
    // Every point held, or the span between the cursors.
    void SaveData(bool betweenCursors);

    ChartViewport &chart_;
    std::shared_ptr<const ChartRowWriter> rows_;
};

}  // namespace tovanek::chart

#endif
