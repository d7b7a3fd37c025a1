// The legend is a plain list on the plot's dark background, so that every trace colour reads as it does
// in the plot. Entries are listed anew only when names, trace count, colours or visibility change; the
// readouts are repainted on a timer of their own, never on a tick, and only the entries on screen.
#include "chart/trace_legend.h"

#include "chart/plot_image.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>

namespace tovanek::chart {
namespace {

// Millivolts on a range of ±10 V: five significant digits across the range, never finer than a microvolt.
constexpr int kSignificantDigits = 5;
constexpr int kMostDecimals = 6;

}  // namespace

TraceLegend::TraceLegend(const TraceStatistics &statistics, QWidget *parent)
    : QListView(parent), statistics_(statistics), model_(statistics) {
    setModel(&model_);
    setItemDelegate(&entryPainter_);
    setAccessibleName("Legend");
    setAccessibleDescription("Each entry shows a trace's latest value, minimum, maximum and mean since Start. "
                             "Space, Enter or a click hides or shows the trace.");
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kPlotBackground);
    setPalette(colours);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &entry) { emit toggleRequested(entry.row()); });
    connect(&readoutTimer_, &QTimer::timeout, this, &TraceLegend::RefreshIfChanged);
    readoutTimer_.start(kReadoutIntervalMs);
}

void TraceLegend::Show(const QStringList &names, const TracePalette &palette, int traces) {
    const int current = currentIndex().row();
    model_.Show(names, palette, traces);
    if (current >= 0 && current < traces) setCurrentIndex(model_.index(current));
    RefreshReadouts();
}

void TraceLegend::SetRange(double minimum, double maximum) {
    const double span = std::abs(maximum - minimum);
    const int decimals = span > 0 ? kSignificantDigits - 1 - static_cast<int>(std::floor(std::log10(span))) : 3;
    const int fitting = std::clamp(decimals, 0, kMostDecimals);
    if (fitting == model_.Decimals()) return;
    model_.SetDecimals(fitting);
    RefreshReadouts();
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

void TraceLegend::focusInEvent(QFocusEvent *event) {
    QListView::focusInEvent(event);
    if (currentIndex().row() < 0 && model_.rowCount() > 0) setCurrentIndex(model_.index(0));
}

}  // namespace tovanek::chart
