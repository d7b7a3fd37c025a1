// Paints a legend entry as its lines of text, one call a line: the general item painting lays each entry
// out three times (to size it, to elide it, to draw it), which cost more than the rest of a frame.
#ifndef TOVANEK_CHART_LEGEND_ENTRY_DELEGATE_H
#define TOVANEK_CHART_LEGEND_ENTRY_DELEGATE_H

#include <QStyledItemDelegate>

#include "chart/label_shapes.h"

namespace tovanek::chart {

class LegendEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Lines of text in an entry: the name and four readouts.
    static constexpr int kLines = 5;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QString Fitted(const QString &line, bool isName, const QFontMetrics &metrics, int width) const;

    // Widths of names and of readouts with their digits as zeros, which repeat from one refresh to the next.
    mutable LabelShapes widths_;
};

}  // namespace tovanek::chart

#endif
