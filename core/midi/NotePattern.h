#pragma once

#include <vector>

// A file's or sequence's notes in quarter-note beats, for drawing on one beat
// axis whatever the source's resolution. A plain value; any thread.
struct NotePattern
{
    struct Note
    {
        double startBeats = 0.0;
        double lengthBeats = 0.0; // 0.25 for a note without a positive length or an end
        int pitch = 0;
        int velocity = 0;
        int channel = 0;          // MIDI channel 0-15 from a sequence; the track index from a file

        bool operator== (const Note&) const = default;
    };

    int lowestPitch = 127;
    int highestPitch = 0;
    double lastNoteEndBeats = 0.0;
    double lastEventBeats = 0.0;
    double beatsPerBar = 4.0;
    std::vector<Note> notes;      // in the order their ends were met, then the unmatched ones
};
