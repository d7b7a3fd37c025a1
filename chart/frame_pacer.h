// Decides when charts paint while something delivers points on a schedule: right after a wake-up's
// deliveries, and at a short interval one step of one chart at a time, so that a frame never sits in
// front of the next delivery. Without deliveries a due frame is painted at once, at the display's rate.
//
// Whoever owns the schedule owns the pacer: it calls AfterDeliveries() once a wake-up's points are in.
#ifndef TOVANEK_CHART_FRAME_PACER_H
#define TOVANEK_CHART_FRAME_PACER_H

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace tovanek::chart {

// A chart's frame in two steps: bringing its picture up to date off screen, then asking for the paint
// that shows it. Presenting alone also works: the paint then brings the picture up to date itself.
class PacedFrames {
public:
    virtual void PrepareFrame() = 0;
    virtual void PresentFrame() = 0;

protected:
    ~PacedFrames() = default;
};

class FramePacer : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit FramePacer(Clock clock = std::chrono::steady_clock::now, QObject *parent = nullptr);

    void Join(PacedFrames *chart);
    void Leave(PacedFrames *chart);
    // The chart has something new to show; its frame comes at the next display frame at the latest.
    void FrameWanted(PacedFrames *chart);
    // A wake-up's deliveries are in, the next due after `intervalSeconds`: the moment a step delays nothing.
    void AfterDeliveries(double intervalSeconds);
    // The display frame: what the frame timer runs, and tests call.
    void OnFrameDue();
    void SetFrameInterval(std::chrono::milliseconds interval) { frameTimer_.setInterval(interval); }

private:
    enum class Step { kNone, kToPrepare, kToPresent };
    struct Paced {
        PacedFrames *chart;
        // Something new came since the chart's last frame began.
        bool wanted;
        Step step;
    };

    bool DeliveriesFlowing() const;
    void TakeStep(Paced &paced, Step next);
    Paced *NextWaiting();

    Clock clock_;
    std::vector<Paced> charts_;
    // Where the search for a chart with a step due starts, so that the charts take turns.
    size_t nextChart_ = 0;
    std::chrono::steady_clock::time_point lastDeliveries_;
    QTimer frameTimer_;
};

}  // namespace tovanek::chart

#endif
