// Markers from standard input: each line read is a marker whose text is the line, timed when it was read.
//
// Nothing here blocks: standard input is read only when a poll says it holds something. At its end, or
// when it cannot be read, it is simply no longer watched and the recording goes on. A terminal is read
// only while the recorder is in its foreground, so a recorder sent to the background never stops for it.
#pragma once

#include <string>

class MarkerInput {
public:
    // Watches standard input when it is open.
    MarkerInput();

    // What to wait on for the next line: standard input, or -1 (which a poll passes over) when it is not
    // watched now.
    int Descriptor() const;
    // Reads what standard input holds now, if anything, and adds each whole line to the recording as a
    // marker at `seconds`.
    void Take(double seconds);

private:
    void TakeBytes(const char *bytes, size_t count, double seconds);
    void Finish(double seconds);

    bool watched_ = false;
    bool terminal_ = false;
    std::string line_;
    // Set while the rest of an overlong line is being passed over.
    bool skipping_ = false;
};
