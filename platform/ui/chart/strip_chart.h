// The strip chart control: bounded trace histories, painted at most once per display frame by scrolling.
#ifndef TOVANEK_UI_STRIP_CHART_H
#define TOVANEK_UI_STRIP_CHART_H

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "chart/plot_image.h"
#include "chart/trace_history.h"

namespace tovanek::ui {

class StripChart : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int pointsPerScreen READ pointsPerScreen WRITE setPointsPerScreen)
    Q_PROPERTY(int traceCount READ traceCount WRITE setTraceCount)
    Q_PROPERTY(double yMinimum READ yMinimum WRITE setYMinimum)
    Q_PROPERTY(double yMaximum READ yMaximum WRITE setYMaximum)
    Q_PROPERTY(double xGain READ xGain WRITE setXGain)
    Q_PROPERTY(int xPrecision READ xPrecision WRITE setXPrecision)
    Q_PROPERTY(bool alwaysRedrawFully READ alwaysRedrawFully WRITE setAlwaysRedrawFully)

public:
    static constexpr int kMaximumTraces = 256;
    static constexpr int kMaximumPointsPerScreen = 1'000'000;
    static constexpr int kMaximumPrecision = 15;

    explicit StripChart(QWidget *parent = nullptr);

    // Setters ignore values out of range; the Is... checks say which those are.
    static bool IsValidTraceCount(int traces) { return traces >= 1 && traces <= kMaximumTraces; }
    static bool IsValidGain(double secondsPerPoint);
    static bool IsValidPrecision(int digits) { return digits >= -kMaximumPrecision && digits <= kMaximumPrecision; }
    static bool IsValidRange(double minimum, double maximum);

    int pointsPerScreen() const { return pointsPerScreen_; }
    void setPointsPerScreen(int points);
    int traceCount() const { return static_cast<int>(traces_.size()); }
    // A new trace count clears every trace and restarts the time axis.
    void setTraceCount(int traces);
    double yMinimum() const { return yMinimum_; }
    double yMaximum() const { return yMaximum_; }
    void setYMinimum(double minimum);
    void setYMaximum(double maximum);
    void SetYRange(double minimum, double maximum);
    double xGain() const { return xGain_; }
    void setXGain(double secondsPerPoint);
    int xPrecision() const { return xPrecision_; }
    void setXPrecision(int digits);
    bool alwaysRedrawFully() const { return alwaysRedrawFully_; }
    void setAlwaysRedrawFully(bool always) { alwaysRedrawFully_ = always; }

    // Takes `count` values, value k from values[startIndex + k * (skipCount + 1)], dealt to the traces in
    // turn from trace 0.
    void Append(const double *values, int count, int startIndex, int skipCount);

    // For tests and benchmarks.
    size_t PointsHeld(int trace) const;
    std::vector<double> History(int trace) const;
    quint64 framesPainted() const { return framesPainted_; }
    quint64 fullRedraws() const { return fullRedraws_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ResetHistory(size_t traces);
    void RequestFullRedraw();
    void ScheduleFrame();
    void OnFrameDue();
    void FitPlotImage(const QRect &plotArea);
    void BringPlotUpToDate();
    long long CommonAdvance() const;
    bool DrawNewPointsOnly();
    void RedrawFully();
    PlotScale Scale() const;

    std::vector<TraceHistory> traces_;
    // Points appended to each trace since the plot image was last brought up to date.
    std::vector<size_t> pendingPoints_;
    PlotImage plot_;
    QTimer frameTimer_;
    int pointsPerScreen_ = 1000;
    double yMinimum_ = -10;
    double yMaximum_ = 10;
    double xGain_ = 1;
    int xPrecision_ = 0;
    bool alwaysRedrawFully_ = false;
    bool fullRedrawNeeded_ = true;
    bool framePending_ = false;
    quint64 framesPainted_ = 0;
    quint64 fullRedraws_ = 0;
};

}  // namespace tovanek::ui

#endif
