// A click is told from a drag by the platform's drag distance; a drag with Shift draws the zoom
// rectangle, any other drag scrolls. Every gesture that moves a live view pauses it first.
#include "chart/chart_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWheelEvent>
#include <cmath>

#include "chart/chart_viewport.h"

namespace tovanek::chart {
namespace {

// One wheel notch or arrow key zooms by this much.
constexpr double kZoomStep = 0.8;
// Qt gives wheel angles in eighths of a degree, and a usual notch is 15 degrees. Finer wheels and
// touchpads send less at a time and so give fractions of a notch.
constexpr double kWheelNotch = 120;
// The share of the visible span that an arrow key or a wheel notch scrolls: 100 points when 1000
// are shown.
constexpr double kScrollShare = 0.1;

}  // namespace

// This object and the rubber band are both children of the chart's widget, which deletes them.
// Without mouse tracking, moves would arrive only while a button is held and the hover line would
// not follow the pointer.
ChartInput::ChartInput(ChartViewport &chart)
    : QObject(&chart.Widget()), chart_(chart), band_(new QRubberBand(QRubberBand::Rectangle, &chart.Widget())) {
    chart.Widget().setMouseTracking(true);
    chart.Widget().installEventFilter(this);
}

// Returning true keeps an event from the widget. Wheel turns and double-clicks stop here, and so
// do the keys OnKey uses; presses, moves and releases are handled and still passed on.
bool ChartInput::eventFilter(QObject *watched, QEvent *event) {
    if (watched != &chart_.Widget()) return false;
    switch (event->type()) {
    case QEvent::KeyPress: return OnKey(*static_cast<QKeyEvent *>(event));
    case QEvent::Wheel: OnWheel(*static_cast<QWheelEvent *>(event)); return true;
    case QEvent::MouseButtonPress: OnPress(*static_cast<QMouseEvent *>(event)); return false;
    case QEvent::MouseMove: OnMove(*static_cast<QMouseEvent *>(event)); return false;
    case QEvent::MouseButtonRelease: OnRelease(*static_cast<QMouseEvent *>(event)); return false;
    case QEvent::MouseButtonDblClick: OnDoubleClick(); return true;
    case QEvent::Leave:
        chart_.Cursors().SetHover(std::nullopt);
        chart_.HoverMoved();
        return false;
    default: return false;
    }
}

bool ChartInput::OnKey(const QKeyEvent &key) {
    // Keys with Ctrl, Alt or Meta belong to the window's shortcuts.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    ChartView &view = chart_.View();
    const LiveSpan live = chart_.Live();
    const VisibleSpan span = chart_.Visible();
    // The keyboard has no pointer position to zoom around, so time zooms hold the middle of the
    // plot, and value zooms the middle of the range.
    const auto centreIndex = [&] { return span.IndexAtColumn(CentreColumn(), chart_.Axes().plot.width()); };
    const double middleValue = (span.yMinimum + span.yMaximum) / 2;
    switch (key.key()) {
    case Qt::Key_Space: view.SetPaused(live, !view.IsPaused()); return true;
    case Qt::Key_End: view.SetPaused(live, false); return true;
    case Qt::Key_Home: view.ResetZoom(live); return true;
    case Qt::Key_Left: view.ScrollBy(live, -span.points * kScrollShare); return true;
    case Qt::Key_Right: view.ScrollBy(live, span.points * kScrollShare); return true;
    case Qt::Key_PageUp: view.ScrollBy(live, -span.points); return true;
    case Qt::Key_PageDown: view.ScrollBy(live, span.points); return true;
    case Qt::Key_Plus:
    // On many layouts plus is Shift with the equals key, so taking both lets it work without
    // Shift.
    case Qt::Key_Equal: view.ZoomTime(live, kZoomStep, centreIndex()); return true;
    case Qt::Key_Minus: view.ZoomTime(live, 1 / kZoomStep, centreIndex()); return true;
    case Qt::Key_Up: view.ZoomValues(live, kZoomStep, middleValue); return true;
    case Qt::Key_Down: view.ZoomValues(live, 1 / kZoomStep, middleValue); return true;
    case Qt::Key_A:
    // The cursor goes where the hover line is, or to the middle of the plot when the pointer is
    // elsewhere, so it can be placed by keyboard alone.
    case Qt::Key_B: PlaceCursor(key.key() == Qt::Key_B, chart_.Cursors().hoverColumn().value_or(CentreColumn())); return true;
    case Qt::Key_Escape:
        chart_.Cursors().ClearMeasures();
        chart_.MeasuresChanged();
        return true;
    default: return false;
    }
}

void ChartInput::OnWheel(const QWheelEvent &wheel) {
    // Some platforms turn a wheel turned with Shift into a horizontal one.
    const QPoint angle = wheel.angleDelta();
    const double notches = (angle.y() != 0 ? angle.y() : angle.x()) / kWheelNotch;
    if (notches == 0) return;
    const QPoint position = wheel.position().toPoint();
    const VisibleSpan span = chart_.Visible();
    const QRect plot = chart_.Axes().plot;
    // A power makes turns cancel out: two notches forward give 0.64 and two back 1.5625, whose
    // product is 1. Fractions of a notch add up to the same zoom as a whole one.
    const double factor = std::pow(kZoomStep, notches);
    if (wheel.modifiers().testFlag(Qt::ControlModifier)) {
        chart_.View().ZoomTime(chart_.Live(), factor, span.IndexAtColumn(ColumnAt(position), plot.width()));
    } else if (wheel.modifiers().testFlag(Qt::ShiftModifier)) {
        chart_.View().ZoomValues(chart_.Live(), factor, span.ValueAtRow(position.y() - plot.top(), plot.height()));
    } else {
        // A forward turn is positive and moves to earlier points, hence the minus sign.
        chart_.View().ScrollBy(chart_.Live(), -notches * span.points * kScrollShare);
    }
}

void ChartInput::OnPress(const QMouseEvent &mouse) {
    // Only a left press inside the plot starts a gesture; moves and releases after any other press
    // find None and leave the view alone.
    if (mouse.button() != Qt::LeftButton || !chart_.Axes().plot.contains(mouse.position().toPoint())) return;
    gesture_ = Gesture::Pending;
    pressedAt_ = mouse.position().toPoint();
    pressedWithCtrl_ = mouse.modifiers().testFlag(Qt::ControlModifier);
    // Kept for the whole drag, as the fixed point that OnMove measures from.
    rightAtPress_ = chart_.Visible().rightIndex;
    if (mouse.modifiers().testFlag(Qt::ShiftModifier)) gesture_ = Gesture::Banding;
}

void ChartInput::OnMove(const QMouseEvent &mouse) {
    const QPoint position = mouse.position().toPoint();
    Hover(position);
    const bool dragged = (position - pressedAt_).manhattanLength() >= QApplication::startDragDistance();
    // Once scrolling has begun it goes on until release, even if the pointer comes back near the
    // place of the press.
    if (gesture_ == Gesture::Pending && dragged) gesture_ = Gesture::Scrolling;
    if (gesture_ == Gesture::Banding && dragged) {
        band_->setGeometry(QRect(pressedAt_, position).normalized());
        band_->show();
    }
    if (gesture_ != Gesture::Scrolling) return;
    const VisibleSpan span = chart_.Visible();
    // Measured from the press rather than the last move, so rounding does not add up over a long
    // drag. With 1000 points across 500 pixels, dragging 50 to the right from a right edge of 5000
    // aims at 4900; ScrollBy then gets only the difference from the present edge.
    const double target = rightAtPress_ - (position.x() - pressedAt_.x()) * static_cast<double>(span.points) / chart_.Axes().plot.width();
    chart_.View().ScrollBy(chart_.Live(), target - static_cast<double>(span.rightIndex));
}

void ChartInput::OnRelease(const QMouseEvent &mouse) {
    if (mouse.button() != Qt::LeftButton || gesture_ == Gesture::None) return;
    const QPoint position = mouse.position().toPoint();
    const bool dragged = (position - pressedAt_).manhattanLength() >= QApplication::startDragDistance();
    if (gesture_ == Gesture::Banding && dragged) {
        band_->hide();
        const QRect plot = chart_.Axes().plot;
        const VisibleSpan span = chart_.Visible();
        // The pointer may be released outside the plot, so the rectangle is cut down to it before
        // its edges become indices and values.
        const QRect chosen = QRect(pressedAt_, position).normalized().intersected(plot);
        chart_.View().ZoomTo(chart_.Live(), span.IndexAtColumn(chosen.left() - plot.left(), plot.width()),
                             span.IndexAtColumn(chosen.right() - plot.left(), plot.width()),
                             span.ValueAtRow(chosen.bottom() - plot.top(), plot.height()),
                             span.ValueAtRow(chosen.top() - plot.top(), plot.height()));
    } else if (!dragged) {
        // Must be read before PlaceCursor overwrites it, because only a later event tells whether
        // this click began a double-click.
        aBeforeClick_ = chart_.Cursors().Position(ChartCursors::Measure::A);
        PlaceCursor(pressedWithCtrl_, ColumnAt(position));
    }
    gesture_ = Gesture::None;
}

// The first click of a double-click placed cursor A; a double-click means only the zoom reset.
void ChartInput::OnDoubleClick() {
    // Puts back the earlier position, or removes A if there was none. Qt sends the second press of
    // a double-click as this event and not as a press, so the gesture stays None and the release
    // that follows places no cursor.
    chart_.Cursors().Place(ChartCursors::Measure::A, aBeforeClick_);
    chart_.View().ResetZoom(chart_.Live());
    chart_.MeasuresChanged();
}

void ChartInput::Hover(QPoint position) {
    const QRect plot = chart_.Axes().plot;
    // Outside the plot the hover is cleared, also during a drag that leaves it.
    chart_.Cursors().SetHover(plot.contains(position) ? std::optional<double>(ColumnAt(position)) : std::nullopt);
    chart_.HoverMoved();
}

void ChartInput::PlaceCursor(bool b, double column) {
    // The same conversion as for the hover line in ChartCursors::Paint, so a click picks the very
    // point whose values the hover readout shows.
    const int64_t index = chart_.Visible().Map(chart_.Axes().plot.width()).IndexAtPixel(static_cast<int64_t>(std::floor(column)));
    chart_.Cursors().Place(b ? ChartCursors::Measure::B : ChartCursors::Measure::A, index);
    chart_.MeasuresChanged();
}

// Counted from the plot's left edge; negative when the position lies to the left of it.
double ChartInput::ColumnAt(QPoint position) const { return position.x() - chart_.Axes().plot.left(); }

// Columns run from 0 to width - 1, so a plot 501 wide has its centre at 250 and one 500 wide at
// 249.5.
double ChartInput::CentreColumn() const { return (chart_.Axes().plot.width() - 1) / 2.0; }

}  // namespace tovanek::chart
