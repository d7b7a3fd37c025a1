// A panel's review of a recording: File ▸ Open recording… (Ctrl+O), files dropped on the window, the
// banner that names the file shown, and the charts showing its groups until the file is closed.
//
// While a file is shown, the controls whose panel file sets `dimmedWhileReviewing` (Start and Stop) are
// dimmed; a file is refused while one of them is dimmed already, as Start is while acquiring.
#ifndef TOVANEK_UI_REVIEW_RECORDING_REVIEW_H
#define TOVANEK_UI_REVIEW_RECORDING_REVIEW_H

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "chart/strip_chart.h"
#include "recording_reader.h"
#include "review/recording_traces.h"
#include "review/review_banner.h"

namespace tovanek::ui {

class RecordingReview : public QObject {
    Q_OBJECT

public:
    // How often a file without its closing block is looked at again for what was appended.
    static constexpr int kPollIntervalMs = 500;

    // Owned by `root`, whose layout gets the menu bar and the banner.
    explicit RecordingReview(QWidget &root);
    // The review of the panel whose root is `root`, or null when its panel file does not ask for one.
    static RecordingReview *Of(QWidget &root);

    // Shows the file on the charts whose group it has; false, after a notice that says why, when the file
    // cannot be read or an acquisition is running. A file shown before is closed first.
    bool Open(const QString &path);
    // Back to acquisition: the charts as they were set before, empty, and the dimmed controls as they were.
    void Close();
    bool IsReviewing() const { return reader_ != nullptr; }
    ReviewBanner &Banner() { return *banner_; }
    QAction &OpenAction() { return *openAction_; }
    QAction &CloseAction() { return *closeAction_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What review changes on a chart, to give back when it closes.
    struct ChartSettings {
        int traceCount = 1;
        double gain = 1;
        double minimum = -10;
        double maximum = 10;
        std::vector<chart::TraceScaling> scalings;
        QString unit;
        QStringList names;
    };
    struct ShownGroup {
        QPointer<chart::StripChart> chart;
        std::shared_ptr<RecordingTraces> traces;
        ChartSettings before;
    };

    void AddMenu();
    void ChooseFile();
    bool AcquisitionRunning() const;
    void ShowGroup(size_t group, chart::StripChart &chart);
    void Dim(bool dimmed);
    void Poll();
    void UpdateBanner();
    void HandOnMarkers();
    void Report(const std::string &error);

    QWidget &root_;
    ReviewBanner *banner_;
    QAction *openAction_ = nullptr;
    QAction *closeAction_ = nullptr;
    QTimer poll_;
    std::shared_ptr<recording::RecordingReader> reader_;
    std::vector<ShownGroup> shown_;
    std::vector<std::pair<QPointer<QWidget>, bool>> dimmed_;
    QString fileName_;
    QString titleBefore_;
    bool grew_ = false;
    size_t markersHandedOn_ = 0;
    std::string lastReport_;
};

}  // namespace tovanek::ui

#endif
