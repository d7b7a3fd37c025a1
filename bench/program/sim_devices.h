// Points the driver at two simulated devices of a chosen width, and the channel lists that take them all.
#pragma once

#include <QString>
#include <string>

namespace bench {

// Writes a driver configuration with devices Sim1 and Sim2 of `channels` channels each into a fresh
// temporary folder, points the driver at it and keeps IIO hardware out. False if it cannot be written.
bool UseTwoSimDevices(int channels);
// "Sim1/ai0:<channels-1>", or the same for another device.
QString AllChannelsOf(const char *device, int channels);

}  // namespace bench
