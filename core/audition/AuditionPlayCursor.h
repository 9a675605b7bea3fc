#pragma once

#include <cstdint>

// Where the audio thread stands in the adopted clip. Audio thread only.
struct AuditionPlayCursor
{
    bool active = false;       // a clip is adopted (playing or waiting for its launch)
    bool flushPending = false; // note-offs for every held note are due at sample 0 of the next block
    double cursorBeats = 0.0;
    uint64_t eventCursor = 0;  // next clip event to look at; 0 after every jump
};
