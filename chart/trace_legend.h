// The key beside a strip chart: a compact table of every trace, its colour as a swatch, its name and live
// readouts; a row shows or hides its trace.
#ifndef TOVANEK_CHART_TRACE_LEGEND_H
#define TOVANEK_CHART_TRACE_LEGEND_H

#include <QListView>
#include <QStringList>
#include <QTimer>
#include <cstdint>

#include "chart/legend_entry_delegate.h"
#include "chart/legend_model.h"
#include "chart/trace_palette.h"
#include "chart/data/trace_statistics.h"

namespace tovanek::chart {

class TraceLegend : public QListView {
    Q_OBJECT

public:
    // Readouts refresh at most this often, however fast the points come.
    static constexpr int kReadoutIntervalMs = 100;
    // Shown traces' names and readouts, on the plot's dark background.
    static inline const QColor kText{220, 220, 220};

    explicit TraceLegend(const TraceStatistics &statistics, QWidget *parent = nullptr);
    // Lists `traces` rows; a trace without a name is called "Trace N".
    void Show(const QStringList &names, const TracePalette &palette, int traces);
    const QStringList &Names() const { return model_.Names(); }
    // The chart's value range, which decides how many digits the readouts give.
    void SetRange(double minimum, double maximum);
    // The unit of the readouts, in the column names and in what a screen reader hears.
    void SetUnit(const QString &unit);
    // Rewrites the readouts now rather than at the next refresh.
    void RefreshReadouts();
    quint64 readoutRefreshes() const { return readoutRefreshes_; }
    // Wide enough for a name of ordinary length and every readout whole.
    QSize sizeHint() const override;

signals:
    void toggleRequested(int trace);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Keys, clicks and the current row never select: a row is selected only from outside, as a screen
    // reader's toggle action does, and that selection is taken as a toggle.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    void ToggleSelectedRows(const QItemSelection &selected);
    void RefreshIfChanged();
    void FitColumns();

    const TraceStatistics &statistics_;
    LegendModel model_;
    LegendEntryDelegate rowPainter_;
    QWidget *header_;
    QString widestReadout_;
    QTimer readoutTimer_;
    bool clearingSelection_ = false;
    uint64_t shownGeneration_ = UINT64_MAX;
    quint64 readoutRefreshes_ = 0;
};

}  // namespace tovanek::chart

#endif
