// What the window says about the recording it shows: its name, length and when it was recorded.
#ifndef TOVANEK_UI_REVIEW_REVIEW_TEXT_H
#define TOVANEK_UI_REVIEW_REVIEW_TEXT_H

#include <QString>
#include <string>

namespace tovanek::ui {

// "13 min 2 s", "1 h 0 min 5 s", "7.5 s": whole seconds from a minute on, tenths below ten seconds.
QString DurationText(double seconds);
// "Reviewing run.tvk — 13 min 2 s, recorded 2026-12-17 14:03 UTC", from the file's ISO 8601 start
// time; ", still being written" while it grows.
QString ReviewBannerText(const QString &fileName, double seconds, const std::string &started, bool growing);

}  // namespace tovanek::ui

#endif
