// Parsing and compacting channel lists of the form <device>/ai<N> and <device>/ai<N>:<M>.
#include "selector/channel_list_text.h"

#include <QRegularExpression>
#include <algorithm>

namespace tovanek::ui {
namespace {

// A range wider than any device could hold is taken as a typing error, not expanded.
constexpr qlonglong kLargestRange = 4096;

// A channel name split at its number. A number of -1 marks a name that is not of the form
// device/ai<N>, and callers test for that.
struct Channel {
    QString device;
    qlonglong number = -1;
};

Channel ParseChannel(const QString &name) {
    // Nine digits at most keep the conversion from overflowing. "Dev1/ai3" gives device "Dev1" and
    // number 3.
    static const QRegularExpression pattern(QStringLiteral("^(.+)/ai(\\d{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch()) return {};
    return {match.captured(1), match.captured(2).toLongLong()};
}

// Adds a single channel as written or each channel of a range; an entry of any other form adds
// nothing.
void AddEntry(const QString &entry, QSet<QString> &named) {
    static const QRegularExpression range(QStringLiteral("^(.+)/ai(\\d{1,9}):(\\d{1,9})$"));
    const QRegularExpressionMatch match = range.match(entry);
    if (!match.hasMatch()) {
        if (ParseChannel(entry).number >= 0) named.insert(entry);
        return;
    }
    const qlonglong first = match.captured(2).toLongLong();
    const qlonglong last = match.captured(3).toLongLong();
    if (std::abs(last - first) > kLargestRange) return;
    // The ends may come in either order: "Dev1/ai3:1" names ai1, ai2 and ai3.
    for (qlonglong number = std::min(first, last); number <= std::max(first, last); ++number)
        named.insert(QStringLiteral("%1/ai%2").arg(match.captured(1)).arg(number));
}

QString RangeText(const Channel &first, qlonglong last) {
    if (last == first.number) return QStringLiteral("%1/ai%2").arg(first.device).arg(first.number);
    return QStringLiteral("%1/ai%2:%3").arg(first.device).arg(first.number).arg(last);
}

}  // namespace

// Blank entries are dropped, so "a,,b," gives just a and b.
QStringList SplitChannelList(const QString &text) {
    QStringList names;
    for (const QString &entry : text.split(QLatin1Char(',')))
        if (!entry.trimmed().isEmpty()) names.append(entry.trimmed());
    return names;
}

// Being a set, the result names a channel once even where ranges overlap, and it keeps no order.
QSet<QString> ChannelsNamedIn(const QString &text) {
    QSet<QString> named;
    for (const QString &entry : SplitChannelList(text)) AddEntry(entry, named);
    return named;
}

// Walks the names in the given order with one open run from `first` to `last`. Dev1/ai0, ai1, ai2
// and ai5 become "Dev1/ai0:2, Dev1/ai5". Nothing is sorted, so only neighbours that count upwards
// by one join.
QString CompactChannelList(const QStringList &channels) {
    QStringList ranges;
    Channel first;
    qlonglong last = -1;
    for (const QString &name : channels) {
        const Channel channel = ParseChannel(name);
        const bool continues = first.number >= 0 && channel.device == first.device && channel.number == last + 1;
        if (continues) {
            last = channel.number;
            continue;
        }
        // The open run is written before the name that ended it, which keeps the output in input
        // order.
        if (first.number >= 0) ranges.append(RangeText(first, last));
        first = channel;
        last = channel.number;
        // A name of another form is passed on unchanged. It leaves `first` at -1, so no run is
        // open and the next name starts afresh.
        if (channel.number < 0) ranges.append(name);
    }
    // The final run has no following name to end it, so it is written here; an empty list has none
    // and gives an empty string.
    if (first.number >= 0) ranges.append(RangeText(first, last));
    return ranges.join(QStringLiteral(", "));
}

}  // namespace tovanek::ui
