// Lines wider than the entry are cut at its edge, except the name, which loses its middle instead.
#include "chart/legend_entry_delegate.h"

#include <QApplication>
#include <QPainter>

namespace tovanek::ui {
namespace {

constexpr int kMargin = 2;

}  // namespace

// Uses the view's font and takes only the strike-out from the entry's own, so line heights match
// those sizeHint measures; the pen colour comes from the entry's foreground.
void LegendEntryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    painter->save();
    QFont font = option.font;
    font.setStrikeOut(index.data(Qt::FontRole).value<QFont>().strikeOut());
    painter->setFont(font);
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    painter->setClipRect(option.rect);
    const QFontMetrics metrics(font);
    const QRect text = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QStringList lines = index.data(Qt::DisplayRole).toString().split(u'\n');
    for (int line = 0; line < lines.size(); ++line) {
        const QString shown = line == 0 ? metrics.elidedText(lines[0], Qt::ElideMiddle, text.width()) : lines[line];
        // drawText takes a baseline, hence the ascent: with text.top() at 2, ascent 12 and line
        // spacing 15, the first two lines sit at 14 and 29.
        painter->drawText(QPointF(text.left(), text.top() + line * metrics.lineSpacing() + metrics.ascent()), shown);
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // The base assignment copies state, rect and palette but leaves the option's type as a
        // focus rectangle, which styles check.
        focus.QStyleOption::operator=(option);
        const QWidget *view = option.widget;
        (view ? view->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, view);
    }
    painter->restore();
}

// The height is for kLines lines whatever the entry holds, since the index is ignored.
QSize LegendEntryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    const QFontMetrics metrics(option.font);
    return {metrics.averageCharWidth() * 16, kLines * metrics.lineSpacing() + 2 * kMargin};
}

}  // namespace tovanek::ui
