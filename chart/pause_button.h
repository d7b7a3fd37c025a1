// The Pause toggle that heads a strip chart's legend; it reads "Paused" while the view is held.
#ifndef TOVANEK_CHART_PAUSE_BUTTON_H
#define TOVANEK_CHART_PAUSE_BUTTON_H

#include <QToolButton>

namespace tovanek::chart {

class ChartViewport;

class PauseButton : public QToolButton {
    Q_OBJECT

public:
    explicit PauseButton(ChartViewport &chart);

private:
    void ShowState(bool paused);

    ChartViewport &chart_;
};

}  // namespace tovanek::chart

#endif
