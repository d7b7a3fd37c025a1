// The Pause toggle in a strip chart's top-right corner; it reads "Paused" while the view is held.
#ifndef TOVANEK_UI_PAUSE_BUTTON_H
#define TOVANEK_UI_PAUSE_BUTTON_H

#include <QToolButton>

namespace tovanek::ui {

class StripChart;

class PauseButton : public QToolButton {
    Q_OBJECT

public:
    explicit PauseButton(StripChart &chart);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowState(bool paused);
    void Place();

    StripChart &chart_;
};

}  // namespace tovanek::ui

#endif
