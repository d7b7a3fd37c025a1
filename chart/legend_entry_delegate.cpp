// A line wider than the entry loses its middle; whether it fits is known without shaping it anew.
#include "chart/legend_entry_delegate.h"

#include <QApplication>
#include <QPainter>

namespace tovanek::chart {
namespace {

constexpr int kMargin = 2;

}  // namespace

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
    widths_.Fit(option.font);
    for (int line = 0; line < lines.size(); ++line) {
        const QString shown = Fitted(lines[line], line == 0, metrics, text.width());
        painter->drawText(QPointF(text.left(), text.top() + line * metrics.lineSpacing() + metrics.ascent()), shown);
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        const QWidget *view = option.widget;
        (view ? view->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, view);
    }
    painter->restore();
}

QString LegendEntryDelegate::Fitted(const QString &line, bool isName, const QFontMetrics &metrics, int width) const {
    const int needed = widths_.Width(isName ? line : LabelShapes::WithDigitsAsZeros(line));
    return needed <= width ? line : metrics.elidedText(line, Qt::ElideMiddle, width);
}

QSize LegendEntryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    const QFontMetrics metrics(option.font);
    return {metrics.averageCharWidth() * 16, kLines * metrics.lineSpacing() + 2 * kMargin};
}

}  // namespace tovanek::chart
