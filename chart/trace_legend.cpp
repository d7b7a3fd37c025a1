// The legend sits on the plot's dark background, so that it and the plot read as one surface; its text is
// light and only the swatches carry the traces' colours. Rows are listed anew only when names, trace count,
// colours or visibility change; the readouts are repainted on a timer of their own, never on a tick, and
// only the rows on screen.
#include "chart/trace_legend.h"

#include "chart/plot_image.h"
#include "chart/readout_digits.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tovanek::chart {
namespace {

// The column names above the rows, which stay put while the rows scroll.
class LegendHeader : public QWidget {
public:
    LegendHeader(const LegendEntryDelegate &columns, QWidget *parent) : QWidget(parent), columns_(columns) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().base());
        columns_.PaintHeader(painter, rect(), palette().color(QPalette::PlaceholderText));
    }

private:
    const LegendEntryDelegate &columns_;
};

}  // namespace

TraceLegend::TraceLegend(const TraceStatistics &statistics, QWidget *parent)
    : QListView(parent), statistics_(statistics), model_(statistics), header_(new LegendHeader(rowPainter_, this)) {
    setModel(&model_);
    setItemDelegate(&rowPainter_);
    setAccessibleName("Legend");
    setAccessibleDescription("Each entry shows a trace's latest value, minimum, maximum and mean since Start. "
                             "Space, Enter or a click hides or shows the trace.");
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::StrongFocus);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kPlotBackground);
    colours.setColor(QPalette::Text, kText);
    colours.setColor(QPalette::PlaceholderText, kText.darker(140));
    setPalette(colours);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &entry) { emit toggleRequested(entry.row()); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TraceLegend::ToggleSelectedRows);
    connect(&readoutTimer_, &QTimer::timeout, this, &TraceLegend::RefreshIfChanged);
    readoutTimer_.start(kReadoutIntervalMs);
    SetRange(-10, 10);
}

void TraceLegend::Show(const QStringList &names, const TracePalette &palette, int traces) {
    const int current = currentIndex().row();
    model_.Show(names, palette, traces);
    if (current >= 0 && current < traces) setCurrentIndex(model_.index(current));
    RefreshReadouts();
}

// The widest readout the range calls for sizes the columns, so that they keep their width as values change.
void TraceLegend::SetRange(double minimum, double maximum) {
    model_.SetDecimals(DecimalsForRange(minimum, maximum));
    const QString widest = model_.Readout(-std::max(std::abs(minimum), std::abs(maximum)));
    if (widest == widestReadout_) return;
    widestReadout_ = widest;
    FitColumns();
    updateGeometry();
    RefreshReadouts();
}

void TraceLegend::SetUnit(const QString &unit) {
    model_.SetUnit(unit);
    rowPainter_.SetUnit(unit);
    FitColumns();
    updateGeometry();
    RefreshReadouts();
}

QSize TraceLegend::sizeHint() const {
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {rowPainter_.PreferredWidth() + 2 * frameWidth() + scrollBar, QListView::sizeHint().height()};
}

void TraceLegend::FitColumns() {
    rowPainter_.FitColumns(font(), widestReadout_, viewport()->width());
    const int headerHeight = rowPainter_.RowHeight();
    setViewportMargins(0, headerHeight, 0, 0);
    header_->setGeometry(viewport()->x(), viewport()->y() - headerHeight, viewport()->width(), headerHeight);
    // Rows take their height from the delegate, which only now knows the font.
    scheduleDelayedItemsLayout();
    viewport()->update();
    header_->update();
}

void TraceLegend::resizeEvent(QResizeEvent *event) {
    QListView::resizeEvent(event);
    FitColumns();
}

void TraceLegend::changeEvent(QEvent *event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitColumns();
}

void TraceLegend::RefreshIfChanged() {
    if (statistics_.generation() != shownGeneration_) RefreshReadouts();
}

void TraceLegend::RefreshReadouts() {
    shownGeneration_ = statistics_.generation();
    ++readoutRefreshes_;
    viewport()->update();
}

void TraceLegend::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const int current = currentIndex().row();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && current >= 0) {
        emit toggleRequested(current);
        return;
    }
    QListView::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags TraceLegend::selectionCommand(const QModelIndex &, const QEvent *) const {
    return QItemSelectionModel::NoUpdate;
}

// Acted on once the selection model has finished selecting: hiding a trace lists the rows anew, which
// must not happen in the middle of a selection. The selection is then cleared, so that the next toggle
// action selects, and so toggles, again.
void TraceLegend::ToggleSelectedRows(const QItemSelection &selected) {
    if (clearingSelection_ || selected.isEmpty()) return;
    QList<int> rows;
    for (const QModelIndex &entry : selected.indexes()) rows.append(entry.row());
    QMetaObject::invokeMethod(this, [this, rows] {
        clearingSelection_ = true;
        selectionModel()->clearSelection();
        clearingSelection_ = false;
        for (int row : rows) emit toggleRequested(row);
    }, Qt::QueuedConnection);
}

void TraceLegend::focusInEvent(QFocusEvent *event) {
    QListView::focusInEvent(event);
    if (currentIndex().row() < 0 && model_.rowCount() > 0) setCurrentIndex(model_.index(0));
}

}  // namespace tovanek::chart
