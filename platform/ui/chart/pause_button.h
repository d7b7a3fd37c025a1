// The Pause toggle that heads a strip chart's legend; it reads "Paused" while the view is held.
#ifndef TOVANEK_UI_PAUSE_BUTTON_H
#define TOVANEK_UI_PAUSE_BUTTON_H

#include <QToolButton>

namespace tovanek::ui {

class StripChart;

class PauseButton : public QToolButton {
    Q_OBJECT

public:
    explicit PauseButton(StripChart &chart);

private:
    void ShowState(bool paused);

    StripChart &chart_;
};

}  // namespace tovanek::ui

#endif
