// Shortens a one-line plain text in the middle, where a path keeps its start and its file name.
#include "panel/eliding_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>

namespace tovanek::ui {
namespace {

const QChar kEllipsis(0x2026);

}  // namespace

void ElidingLabel::ShowPlainText(const QString &text) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setAccessibleDescription(text);
    UpdateToolTip();
}

// Markup, several lines, word wrap and mnemonics are left to QLabel, which lays them out itself.
bool ElidingLabel::IsElidable() const {
    const bool plain =
        textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()) && !buddy());
    return plain && !wordWrap() && !text().contains(QChar('\n')) && pixmap().isNull();
}

QRect ElidingLabel::TextArea() const { return contentsRect().adjusted(margin(), margin(), -margin(), -margin()); }

bool ElidingLabel::IsShortened() const {
    return IsElidable() && fontMetrics().horizontalAdvance(text()) > TextArea().width();
}

QSize ElidingLabel::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    if (!IsElidable()) return whole;
    const QMargins margins = contentsMargins();
    const int ellipsis = fontMetrics().horizontalAdvance(kEllipsis) + margins.left() + margins.right() + 2 * margin();
    return {std::min(whole.width(), ellipsis), whole.height()};
}

void ElidingLabel::paintEvent(QPaintEvent *event) {
    if (!IsShortened()) return QLabel::paintEvent(event);
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = TextArea();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

void ElidingLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

// A tool tip that the panel file gave the label comes back once the whole text fits again.
void ElidingLabel::UpdateToolTip() {
    if (IsShortened()) {
        if (!toolTipIsText_) ownToolTip_ = toolTip();
        setToolTip(text());
        toolTipIsText_ = true;
    } else if (toolTipIsText_) {
        setToolTip(ownToolTip_);
        toolTipIsText_ = false;
    }
}

}  // namespace tovanek::ui
