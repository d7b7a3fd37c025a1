// The short form of a list of channel names: consecutive channels of one device become one range.
#ifndef TOVANEK_CHANNEL_SELECTOR_CHANNEL_RANGES_H
#define TOVANEK_CHANNEL_SELECTOR_CHANNEL_RANGES_H

#include <string>

namespace tovanek::platform {

// "Sim1/ai0, Sim1/ai1, Sim1/ai2, Sim2/ai5" becomes "Sim1/ai0:2, Sim2/ai5". Only the driver's canonical
// names are joined; the result is kept only when the driver expands it back into the same names, so the
// field never holds a list the driver reads differently.
std::string CompactChannelNames(const std::string &names);

}  // namespace tovanek::platform

#endif
