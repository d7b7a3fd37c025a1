// A chart's spectrum view and measurement table: what they show, when they are computed, and the keys
// and pointer gestures of the spectrum view. The samples are copied in slices on the chart's thread and
// analysed on a worker thread; the results come back to the chart's thread to be shown.
//
//   F               spectrum view on or off     M          measurement table on or off
//   click, A        frequency cursor A          Ctrl+click, B   cursor B;  Escape  remove them
#ifndef TOVANEK_CHART_CHART_ANALYSIS_H
#define TOVANEK_CHART_CHART_ANALYSIS_H

#include <QObject>
#include <QPainter>
#include <QTimer>
#include <memory>
#include <optional>

#include "chart/analysis_worker.h"
#include "chart/measurement_table.h"
#include "chart/sample_copier.h"
#include "chart/spectrum_controls.h"
#include "chart/spectrum_frame.h"
#include "chart/spectrum_settings.h"

class QKeyEvent;
class QMouseEvent;

namespace tovanek::chart {

class ChartViewport;

class ChartAnalysis : public QObject {
    Q_OBJECT

public:
    static constexpr int kRefreshIntervalMs = 100;

    // The chart installs this as its event filter after its time view's input, so that the spectrum
    // view sees its keys and clicks first.
    explicit ChartAnalysis(ChartViewport &chart);
    ~ChartAnalysis() override;

    bool SpectrumShown() const { return spectrumShown_; }
    void SetSpectrumShown(bool shown);
    bool TableShown() const { return tableShown_; }
    void SetTableShown(bool shown);
    const SpectrumSettings &settings() const { return settings_; }
    void SetSettings(const SpectrumSettings &settings);
    // A group paced by the program's timer has the timer's interval as its sample period, as exact as the
    // timer; the view says so. True until told otherwise.
    void SetSoftwareTimed(bool softwareTimed);

    SpectrumControls &Controls() { return *controls_; }
    MeasurementTable &Table() { return *table_; }
    // Draws the spectrum over `area`, where the pointer then places the cursors.
    void Paint(QPainter &painter, const QRect &area);
    // Computes again as soon as the worker is free: the span, the cursors or the traces changed.
    void RequestRefresh();

    // The newest spectrum; none before the first.
    const AnalysisResult *Spectrum() const { return spectrum_.get(); }
    // The table's rows while it is shown.
    const MeasuredSpan *Measured() const { return tableShown_ && measured_ ? &*measured_ : nullptr; }
    QStringList PeakLines() const;
    QString Note() const;
    // What a screen reader hears of the spectrum and the table, "" when neither is shown.
    QString Describe() const;
    // Requests the worker dropped because a newer one came first.
    uint64_t DroppedRequests() const { return worker_->dropped(); }

signals:
    void shownChanged();
    // A result was taken in: the picture, the table or the description changed.
    void analysed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool OnKey(const QKeyEvent &key);
    bool OnMouse(QEvent &event);
    void PlaceCursor(bool b, std::optional<double> hertz);
    std::optional<double> FrequencyAt(double x) const;
    QStringList CursorLines() const;
    bool Held() const;
    void Refresh();
    static void MarkUnread(AnalysisRequest &request, const std::string &error);
    void SettingsChanged();
    void Accept(std::shared_ptr<const AnalysisResult> result);

    ChartViewport &chart_;
    SpectrumSettings settings_;
    uint64_t generation_ = 0;
    bool spectrumShown_ = false;
    bool tableShown_ = false;
    bool softwareTimed_ = true;
    bool refreshWanted_ = false;
    SpectrumControls *controls_;
    MeasurementTable *table_;
    SampleCopier *copier_;
    QTimer refreshTimer_;
    AnalysisRequest pending_;
    // Sample buffers back from the worker, for the next request.
    std::vector<TraceSamples> spare_;
    std::shared_ptr<const AnalysisResult> spectrum_;
    std::optional<MeasuredSpan> measured_;
    std::optional<double> cursorAHz_;
    std::optional<double> cursorBHz_;
    std::optional<double> hoverX_;
    QRect paintedArea_{0, 0, 640, 240};
    // Last, so that it stops before anything it hands results to goes.
    std::unique_ptr<AnalysisWorker> worker_;
};

}  // namespace tovanek::chart

#endif
