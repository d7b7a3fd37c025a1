// UiOpenRecording and UiCloseRecording, and the review a panel file asks for with `reviewsRecordings`.
#include <QTimer>
#include <cstring>

#include "review/recording_review.h"
#include "review/review_setup.h"
#include "run_time.h"
#include "ui.h"

using namespace tovanek::ui;

namespace {

RecordingReview *ReviewOf(int panel) {
    QWidget *root = FindPanelWidget(panel);
    return root ? RecordingReview::Of(*root) : nullptr;
}

// The first argument that is not an option, as the program's own command line takes a FILE; everything
// after "--" is a file.
QString RecordingArgument(const std::vector<std::string> &arguments) {
    bool optionsEnded = false;
    for (size_t at = 1; at < arguments.size(); ++at) {
        const std::string &argument = arguments[at];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") return QString::fromLocal8Bit(argument.c_str());
    }
    return {};
}

}  // namespace

namespace tovanek::ui {

void SetUpReview(QWidget &root) {
    if (root.property("reviewsRecordings").toBool()) new RecordingReview(root);
}

// Once, for the first panel shown that reviews: the file opens when the event loop runs, in front of
// the window, after the settings it restores.
void OpenRecordingFromArguments(QWidget &root) {
    static bool taken = false;
    RecordingReview *review = RecordingReview::Of(root);
    RunTime *runTime = CurrentRunTime();
    if (taken || !review || !runTime) return;
    taken = true;
    const QString path = RecordingArgument(runTime->arguments);
    if (!path.isEmpty()) QTimer::singleShot(0, review, [review, path] { review->Open(path); });
}

}  // namespace tovanek::ui

extern "C" int UiOpenRecording(int panel, const char *path) {
    return Guarded([&] {
        if (!CurrentRunTime()) return UI_ERR_NOT_INITIALISED;
        if (!path || !*path) return UI_ERR_BAD_VALUE;
        RecordingReview *review = ReviewOf(panel);
        if (!review) return FindPanelWidget(panel) ? UI_ERR_BAD_VALUE : UI_ERR_BAD_PANEL;
        return review->Open(QString::fromUtf8(path)) ? 1 : 0;
    });
}

extern "C" int UiCloseRecording(int panel) {
    return Guarded([&] {
        if (!CurrentRunTime()) return UI_ERR_NOT_INITIALISED;
        RecordingReview *review = ReviewOf(panel);
        if (!review) return FindPanelWidget(panel) ? UI_ERR_BAD_VALUE : UI_ERR_BAD_PANEL;
        review->Close();
        return UI_SUCCESS;
    });
}
