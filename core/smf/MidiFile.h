#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

// A small Standard MIDI File layer with absolute-tick events, the reads, writes
// and orderings the neural encoders use, built on juce::MidiFile. A value type:
// each caller owns its object; no shared state, any thread.
namespace smf
{
struct MidiEvent
{
    int tick = 0;
    juce::MidiMessage message;

    bool isNoteOn() const { return message.isNoteOn (false); } // velocity above 0
    bool isNoteOff() const { return message.isNoteOff (true); } // or a note-on of velocity 0
    int getKeyNumber() const { return message.getNoteNumber(); }
    int getVelocity() const { return message.getVelocity(); }
    int getChannel() const { return message.getChannel() - 1; } // 0-15
};

// A note's steps of `ticksPerStep` ticks: its start rounded to the nearest step
// (halves away from zero) and at least 0, its end rounded likewise and at least
// one step after the start.
struct StepSpan
{
    int start = 0;
    int end = 1;
};
StepSpan stepSpan (int startTick, int endTick, double ticksPerStep);

class MidiFile
{
public:
    // Reads a file; its events are kept in file order per track at absolute ticks.
    // False for a missing or damaged file, or one timed in SMPTE frames (no ticks
    // per quarter note to count steps in).
    bool read (const std::string& path);

    int getTrackCount() const { return (int) tracks.size(); }
    int getEventCount (int track) const { return (int) tracks[(size_t) track].size(); }
    const MidiEvent& getEvent (int track, int index) const { return tracks[(size_t) track][(size_t) index]; }

    int getTicksPerQuarterNote() const { return ticksPerQuarter; }
    void setTicksPerQuarterNote (int ticks) { ticksPerQuarter = ticks; }

    // Adding to a track creates it (and the tracks before it) when missing.
    void addTempo (int track, int tick, double beatsPerMinute);
    void addNoteOn (int track, int tick, int channel, int key, int velocity);
    void addNoteOff (int track, int tick, int channel, int key);
    void addTrackName (int track, int tick, const std::string& name);
    void addTimbre (int track, int tick, int channel, int program);

    // Time order per track; at one tick meta events first, then note-offs, then
    // the rest, so a note struck again at the tick its previous strike ends is
    // read back as two notes.
    void sortTracks();

    // Every note of the file as a note-on paired with its note-off, track after
    // track in note-off order: a note-on of velocity above 0 is pending for its
    // key (on its channel too when `perChannel`) until a note-off or a note-on of
    // velocity 0 ends it; a later note-on replaces a pending one, note-offs
    // without one and notes still pending at a track's end are dropped.
    // `program` is the program in force on the note's channel at its note-off,
    // counted from 0 at each track's start.
    struct PairedNote
    {
        int key = 0;
        int channel = 0;
        int startTick = 0;
        int endTick = 0;
        int velocity = 0;
        int program = 0;
    };
    std::vector<PairedNote> pairNotes (bool perChannel) const;

    // The largest tick of any event of any track, meta events included.
    int getLastTick() const;

    // The file's bytes: format 0 for one track, else format 1.
    bool write (juce::OutputStream& out) const;

private:
    std::vector<MidiEvent>& trackAt (int track);

    int ticksPerQuarter = 480;
    std::vector<std::vector<MidiEvent>> tracks;
};
} // namespace smf
