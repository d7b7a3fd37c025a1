// The chart's context menu: save or copy its image, save its held data. Opens on the right mouse
// button, the Menu key or Shift+F10 while the chart has the focus.
#ifndef TOVANEK_UI_CHART_CONTEXT_MENU_H
#define TOVANEK_UI_CHART_CONTEXT_MENU_H

#include <QObject>
#include <QPoint>

namespace tovanek::ui {

class StripChart;

class ChartContextMenu : public QObject {
    Q_OBJECT

public:
    // Makes the chart focusable and owned by it; the menu lives as long as the chart.
    explicit ChartContextMenu(StripChart &chart);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Open(QPoint globalPosition);
    void SaveImage();
    void SaveData();

    StripChart &chart_;
};

}  // namespace tovanek::ui

#endif
