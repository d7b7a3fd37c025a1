// The banner's words, kept apart from the banner so that every case can be checked without a window.
#include "review/review_text.h"

#include <QDateTime>
#include <cmath>

namespace tovanek::ui {

QString DurationText(double seconds) {
    // NaN, infinities and negative lengths read as "0.0 s"; llround has no defined result for the
    // first two.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // From 9.95 on, one decimal would round up to "10.0 s": 9.94 gives "9.9 s", 9.96 gives "10 s".
    if (seconds < 9.95) return QString::number(seconds, 'f', 1) + " s";
    // Rounding comes before the split, so 59.7 reads "1 min 0 s" and not "60 s".
    const auto whole = static_cast<long long>(std::llround(seconds));
    const long long hours = whole / 3600, minutes = whole % 3600 / 60, rest = whole % 60;
    if (hours) return QString("%1 h %2 min %3 s").arg(hours).arg(minutes).arg(rest);
    if (minutes) return QString("%1 min %2 s").arg(minutes).arg(rest);
    return QString("%1 s").arg(rest);
}

QString ReviewBannerText(const QString &fileName, double seconds, const std::string &started, bool growing) {
    // One arg call fills both places, so a "%2" inside the file name is not replaced.
    QString text = QString("Reviewing %1 — %2").arg(fileName, DurationText(seconds));
    const QDateTime start = QDateTime::fromString(QString::fromStdString(started), Qt::ISODateWithMs);
    // A start time that does not parse is left out of the text.
    if (start.isValid()) text += ", recorded " + start.toUTC().toString("yyyy-MM-dd HH:mm") + " UTC";
    if (growing) text += ", still being written";
    return text;
}

}  // namespace tovanek::ui
