// SIGINT and SIGTERM as a descriptor to wait on, so that no wait of the recorder can miss one.
#pragma once

// False, with errno set, when the signals cannot be caught.
bool CatchStopSignals();
// 0 until a stop signal arrived, then the first one's number.
int StopSignalNumber();
// Readable from the moment a stop signal arrived; never read, so it stays readable.
int StopSignalDescriptor();
