// Paints a legend row as a colour swatch and columns of text, one call a cell: the general item painting
// lays each item out three times (to size it, to elide it, to draw it), which cost more than the rest of a
// frame. The columns are fitted once per width, font or range, never per refresh.
#ifndef TOVANEK_CHART_LEGEND_ENTRY_DELEGATE_H
#define TOVANEK_CHART_LEGEND_ENTRY_DELEGATE_H

#include <QStyledItemDelegate>

#include "chart/label_shapes.h"

namespace tovanek::chart {

class LegendEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Sizes the readout columns for `widestReadout` and the header, and gives the name what is left of
    // `width`; readouts lose their middle only when even a short name leaves them too little.
    void FitColumns(const QFont &font, const QString &widestReadout, int width);
    // The width that shows a name of ordinary length and every readout whole.
    int PreferredWidth() const;
    int RowHeight() const;
    // The unit the column names give; the columns are fitted anew by the next FitColumns.
    void SetUnit(const QString &unit) { unit_ = unit; }
    // The column names over the readouts, in `area` one row high.
    void PaintHeader(QPainter &painter, const QRect &area, const QColor &text) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int ReadoutLeft(const QRect &row, int column) const;
    QString ColumnName(const char *readout) const;
    void PaintSwatch(QPainter &painter, const QRect &row, const QColor &colour, bool visible) const;
    void PaintFitted(QPainter &painter, int left, int width, int baseline, const QString &text, bool readout) const;

    // Widths of names and of readouts with their digits as zeros, which repeat from one refresh to the next.
    mutable LabelShapes widths_;
    // The legend's text, a little smaller than the chart's, so that a row of five columns fits beside the plot.
    QFont font_;
    int swatch_ = 0;
    int name_ = 0;
    int preferredName_ = 0;
    // Readout columns shown: those that fit whole, from "now" on; a narrow legend drops the rest.
    int readoutsShown_ = 0;
    int fullReadout_ = 0;
    QString unit_ = "V";
};

}  // namespace tovanek::chart

#endif
