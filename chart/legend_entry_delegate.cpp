// A row reads swatch, name, now, min, max, mean. Readouts are right-aligned by the width of their digits
// as zeros, so a column keeps its place from one refresh to the next without shaping the text anew.
#include "chart/legend_entry_delegate.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "chart/legend_model.h"

namespace tovanek::chart {
namespace {

constexpr int kMargin = 2;
constexpr int kGap = 4;
constexpr int kPadding = 0;
constexpr double kTextScale = 0.9;
// A name of ordinary length ("Sim1/ai31") and the shortest that still tells names apart.
constexpr int kNameCharacters = 10;
constexpr int kShortestNameCharacters = 4;
const char *const kColumnNames[LegendModel::kReadouts] = {"now", "min", "max", "mean"};

}  // namespace

void LegendEntryDelegate::FitColumns(const QFont &font, const QString &widestReadout, int width) {
    font_ = font;
    if (font_.pointSizeF() > 0) font_.setPointSizeF(font_.pointSizeF() * kTextScale);
    else font_.setPixelSize(std::max(1, static_cast<int>(font_.pixelSize() * kTextScale)));
    widths_.Fit(font_);
    const QFontMetrics &metrics = widths_.Metrics();
    swatch_ = std::max(4, metrics.ascent() * 3 / 4);
    fullReadout_ = widths_.Width(LabelShapes::WithDigitsAsZeros(widestReadout));
    for (const char *column : kColumnNames) fullReadout_ = std::max(fullReadout_, widths_.Width(ColumnName(column)));
    preferredName_ = metrics.averageCharWidth() * kNameCharacters;
    const int shortestName = metrics.averageCharWidth() * kShortestNameCharacters;
    const int fixed = 2 * kMargin + swatch_ + kGap;
    readoutsShown_ = std::clamp((width - fixed - shortestName) / (kGap + fullReadout_), 0, int{LegendModel::kReadouts});
    name_ = std::max(shortestName, width - fixed - readoutsShown_ * (kGap + fullReadout_));
}

QString LegendEntryDelegate::ColumnName(const char *readout) const { return QString(readout) + " " + unit_; }

int LegendEntryDelegate::PreferredWidth() const {
    return 2 * kMargin + swatch_ + kGap + preferredName_ + LegendModel::kReadouts * (kGap + fullReadout_);
}

int LegendEntryDelegate::RowHeight() const { return widths_.Metrics().height() + 2 * kPadding; }

QSize LegendEntryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return {option.rect.width(), RowHeight()};
}

int LegendEntryDelegate::ReadoutLeft(const QRect &row, int column) const {
    return row.left() + kMargin + swatch_ + kGap + name_ + kGap + column * (fullReadout_ + kGap);
}

void LegendEntryDelegate::PaintHeader(QPainter &painter, const QRect &area, const QColor &text) const {
    painter.setPen(text);
    painter.setFont(font_);
    const int baseline = area.top() + kPadding + widths_.Metrics().ascent();
    for (int column = 0; column < readoutsShown_; ++column)
        PaintFitted(painter, ReadoutLeft(area, column), fullReadout_, baseline, ColumnName(kColumnNames[column]), true);
}

void LegendEntryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    painter->save();
    const bool visible = !index.data(Qt::FontRole).value<QFont>().strikeOut();
    QFont font = font_;
    font.setStrikeOut(!visible);
    painter->setFont(font);
    painter->setClipRect(option.rect);
    const QVariant hiddenText = index.data(Qt::ForegroundRole);
    painter->setPen(hiddenText.isValid() ? hiddenText.value<QColor>() : option.palette.color(QPalette::Text));
    PaintSwatch(*painter, option.rect, index.data(Qt::DecorationRole).value<QColor>(), visible);
    const int baseline = option.rect.top() + kPadding + widths_.Metrics().ascent();
    PaintFitted(*painter, option.rect.left() + kMargin + swatch_ + kGap, name_, baseline, index.data().toString(), false);
    const QStringList readouts = index.data(LegendModel::kReadoutsRole).toStringList();
    for (int column = 0; column < std::min<int>(readoutsShown_, readouts.size()); ++column)
        PaintFitted(*painter, ReadoutLeft(option.rect, column), fullReadout_, baseline, readouts[column], true);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        const QWidget *view = option.widget;
        (view ? view->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, view);
    }
    painter->restore();
}

// A hidden trace's swatch is only outlined, so that the row tells shown from hidden without its colour.
void LegendEntryDelegate::PaintSwatch(QPainter &painter, const QRect &row, const QColor &colour, bool visible) const {
    const QRect swatch(row.left() + kMargin, row.top() + (row.height() - swatch_) / 2, swatch_, swatch_);
    if (visible) {
        painter.fillRect(swatch, colour);
        return;
    }
    const QPen text = painter.pen();
    painter.setPen(colour);
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    painter.setPen(text);
}

// Readouts are right-aligned. A name too wide for its column loses its start, since names of one group
// differ most at their ends ("…1/ai12"); a readout too wide loses its middle.
void LegendEntryDelegate::PaintFitted(QPainter &painter, int left, int width, int baseline, const QString &text,
                                      bool readout) const {
    const int needed = widths_.Width(readout ? LabelShapes::WithDigitsAsZeros(text) : text);
    if (needed > width) {
        const Qt::TextElideMode elide = readout ? Qt::ElideMiddle : Qt::ElideLeft;
        painter.drawText(QPointF(left, baseline), widths_.Metrics().elidedText(text, elide, width));
        return;
    }
    painter.drawText(QPointF(readout ? left + width - needed : left, baseline), text);
}

}  // namespace tovanek::chart
