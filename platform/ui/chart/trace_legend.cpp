// The legend is a plain list on the plot's dark background, so that every trace colour reads as it does
// in the plot. Entries are rebuilt only when names, trace count, colours or visibility change; the
// readouts are rewritten on a timer of their own, never on a tick.
#include "chart/trace_legend.h"

#include "chart/plot_image.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>

namespace tovanek::ui {
namespace {

const QColor kHiddenText(110, 110, 110);
// Millivolts on a range of ±10 V: five significant digits across the range, never finer than a microvolt.
constexpr int kSignificantDigits = 5;
constexpr int kMostDecimals = 6;

// NaN and infinities become an en dash without a unit.
QString Volts(double value, int decimals) {
    return std::isfinite(value) ? QString::number(value, 'f', decimals) + " V" : QString::fromUtf8("\u2013");
}

QString Spoken(double value, int decimals) {
    return std::isfinite(value) ? QString::number(value, 'f', decimals) + " volts" : QString("none");
}

}  // namespace

TraceLegend::TraceLegend(const TraceStatistics &statistics, QWidget *parent)
    : QListWidget(parent), statistics_(statistics) {
    setAccessibleName("Legend");
    setAccessibleDescription("Each entry shows a trace's latest value, minimum, maximum and mean since Start. "
                             "Space, Enter or a click hides or shows the trace.");
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    // Each entry's text has the same five-line layout, so the view may measure one row for all.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideMiddle);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kPlotBackground);
    setPalette(colours);
    // A click only emits the request; the entry changes once Show is called with a palette that
    // holds the new visibility.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *entry) { emit toggleRequested(row(entry)); });
    connect(&readoutTimer_, &QTimer::timeout, this, &TraceLegend::RefreshIfChanged);
    readoutTimer_.start(kReadoutIntervalMs);
}

// Rebuilds the rows together with the three lists that ShowEntry indexes by row number, so all
// four must keep the same length. Rows start with empty text, which RefreshReadouts fills in at
// the end.
void TraceLegend::Show(const QStringList &names, const TracePalette &palette, int traces) {
    // Saved because clear() drops the current row; it is restored only if the new trace count
    // still has that row.
    const int current = currentRow();
    clear();
    names_.clear();
    colours_.clear();
    visible_.clear();
    for (int trace = 0; trace < traces; ++trace) {
        names_ << (trace < names.size() && !names[trace].isEmpty() ? names[trace] : QString("Trace %1").arg(trace + 1));
        colours_.push_back(palette.Colour(trace));
        visible_.push_back(palette.IsVisible(trace));
        addItem(QString());
    }
    if (current >= 0 && current < traces) setCurrentRow(current);
    RefreshReadouts();
}

void TraceLegend::SetRange(double minimum, double maximum) {
    const double span = std::abs(maximum - minimum);
    // A span of 20 has floor(log10) 1 and gets 3 decimals; 0.5 has -1 and gets 5; 0.001 would get
    // 7, which the clamp lowers to 6. A zero span has no logarithm and takes 3.
    const int decimals = span > 0 ? kSignificantDigits - 1 - static_cast<int>(std::floor(std::log10(span))) : 3;
    const int fitting = std::clamp(decimals, 0, kMostDecimals);
    if (fitting == decimals_) return;
    decimals_ = fitting;
    RefreshReadouts();
}

void TraceLegend::RefreshIfChanged() {
    if (statistics_.generation() != shownGeneration_) RefreshReadouts();
}

// Rewrites every entry even when the statistics have not moved, as new names or decimals require.
// Storing the generation lets RefreshIfChanged skip the work until the statistics change again.
void TraceLegend::RefreshReadouts() {
    shownGeneration_ = statistics_.generation();
    ++readoutRefreshes_;
    for (int trace = 0; trace < count(); ++trace) ShowEntry(trace);
}

void TraceLegend::ShowEntry(int trace) {
    const TraceSummary summary = statistics_.Summary(static_cast<size_t>(trace));
    const bool visible = visible_[static_cast<size_t>(trace)];
    const QString &name = names_[trace];
    QListWidgetItem *entry = item(trace);
    // The multi-argument arg() substitutes in a single pass, so a channel name that contains "%2"
    // is shown as it is.
    entry->setText(QString("%1\nnow %2\nmin %3\nmax %4\nmean %5")
                       .arg(name, Volts(summary.latest, decimals_), Volts(summary.minimum, decimals_),
                            Volts(summary.maximum, decimals_), Volts(summary.mean, decimals_)));
    entry->setForeground(visible ? colours_[static_cast<size_t>(trace)] : kHiddenText);
    QFont font = entry->font();
    font.setStrikeOut(!visible);
    entry->setFont(font);
    // The tooltip carries the whole name, even where the entry has room only for a shortened one.
    entry->setToolTip(name + (visible ? "" : " (hidden)"));
    entry->setData(Qt::AccessibleTextRole,
                   QString("%1, %2, latest %3, minimum %4, maximum %5, mean %6")
                       .arg(name, visible ? "shown" : "hidden", Spoken(summary.latest, decimals_),
                            Spoken(summary.minimum, decimals_), Spoken(summary.maximum, decimals_),
                            Spoken(summary.mean, decimals_)));
}

void TraceLegend::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && currentRow() >= 0) {
        emit toggleRequested(currentRow());
        // Skipping the base class keeps the list from handling the key as well, and the event
        // stays accepted, so it does not travel on to the parent widget.
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TraceLegend::focusInEvent(QFocusEvent *event) {
    QListWidget::focusInEvent(event);
    // The toggle keys act on the current row, so a list entered without one starts at the first
    // entry.
    if (currentRow() < 0 && count() > 0) setCurrentRow(0);
}

}  // namespace tovanek::ui
