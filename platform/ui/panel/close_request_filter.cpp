// A window's close request becomes the close event of its panel; only UiDiscardPanel removes the window.
#include "panel/close_request_filter.h"

#include <QCloseEvent>

#include "panel/callback_dispatcher.h"
#include "ui.h"

namespace tovanek::ui {

bool CloseRequestFilter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Close) return QObject::eventFilter(watched, event);
    event->ignore();
    DeliverPanelEvent(panel_, UI_EVENT_CLOSE);
    return true;
}

}  // namespace tovanek::ui
