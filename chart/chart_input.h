// Mouse and keyboard on a strip chart: pause, scroll and zoom the view, and place the cursors.
//
//   Space           pause or resume           End            back to live
//   wheel, drag     scroll through time       Left, Right    scroll a tenth of the width
//   Ctrl+wheel      zoom time at the pointer  PageUp/Down    scroll a whole width
//   Shift+wheel     zoom values               +, -           zoom time;  Up, Down  zoom values
//   Shift+drag      zoom into the rectangle   Home, double-click  undo the zoom
//   click, A        place cursor A            Ctrl+click, B  place cursor B;  Escape  remove them
#ifndef TOVANEK_CHART_CHART_INPUT_H
#define TOVANEK_CHART_CHART_INPUT_H

#include <QObject>
#include <QPoint>
#include <cstdint>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class QRubberBand;
class QWheelEvent;

namespace tovanek::chart {

class ChartViewport;

class ChartInput : public QObject {
    Q_OBJECT

public:
    // Owned by the chart; tracks the pointer over it.
    explicit ChartInput(ChartViewport &chart);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Gesture { None, Pending, Scrolling, Banding };

    bool OnKey(const QKeyEvent &key);
    void OnWheel(const QWheelEvent &wheel);
    void OnPress(const QMouseEvent &mouse);
    void OnMove(const QMouseEvent &mouse);
    void OnRelease(const QMouseEvent &mouse);
    void OnDoubleClick();
    void Hover(QPoint position);
    void PlaceCursor(bool b, double column);
    double ColumnAt(QPoint position) const;
    double CentreColumn() const;

    ChartViewport &chart_;
    QRubberBand *band_;
    Gesture gesture_ = Gesture::None;
    bool pressedWithCtrl_ = false;
    QPoint pressedAt_;
    int64_t rightAtPress_ = 0;
    // Cursor A before the latest click, given back when that click turns out to start a double-click.
    std::optional<int64_t> aBeforeClick_;
};

}  // namespace tovanek::chart

#endif
