// Channel-list texts as the operator types them: which channels a text names, and the compact form.
#ifndef TOVANEK_UI_CHANNEL_LIST_TEXT_H
#define TOVANEK_UI_CHANNEL_LIST_TEXT_H

#include <QSet>
#include <QString>
#include <QStringList>

namespace tovanek::ui {

// "Sim1/ai0, Sim1/ai1" and "Sim1/ai0:3" style entries; malformed entries name nothing.
QSet<QString> ChannelsNamedIn(const QString &text);
// Consecutive channels of one device, in the given order, become a range: "Sim1/ai0:3, Sim2/ai5".
QString CompactChannelList(const QStringList &channels);
// The driver's "a, b, c" list as names.
QStringList SplitChannelList(const QString &text);

}  // namespace tovanek::ui

#endif
