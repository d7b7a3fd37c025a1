// A paint counter installed from outside, as Qt's own tests count what a widget receives.
#include "paint_counter.h"

#include <QEvent>
#include <QWidget>

namespace bench {

uint64_t PaintsOf(QWidget &widget) {
    auto *counter = widget.findChild<PaintCounter *>(QString(), Qt::FindDirectChildrenOnly);
    if (counter == nullptr) counter = new PaintCounter(widget);
    return counter->paints();
}

PaintCounter::PaintCounter(QWidget &widget) : QObject(&widget) { widget.installEventFilter(this); }

bool PaintCounter::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parent() && event->type() == QEvent::Paint) ++paints_;
    return false;
}

}  // namespace bench
