/*
 * Turns MIDI files and sequences into a NotePattern measured in beats. Events go through collect
 * into a NoteCollector, which pairs each note-off with a pending note-on and writes the finished
 * note straight into the pattern. Notes without an end are held back until finish, which therefore
 * has to run last. The overloads that take a File check its size and header first, then leave the
 * work to the one that takes only a MidiFile.
 */
#include "core/midi/NotePatternExtractor.h"

#include "core/midi/MidiFileLoader.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "core/rhythm/MidiContentDuration.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int maxTracks = 64;
constexpr juce::int64 maxFileBytes = 10 * 1024 * 1024;
constexpr double unmatchedLengthBeats = 0.25;

// Reads just the first 14 bytes, so that a foreign or oversized file is turned away at little
// cost.
bool passesHeaderGate (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;
    const auto size = file.getSize();
    // 14 bytes hold the chunk name, its length and three 16-bit fields; a file of exactly 10 MiB
    // is already refused.
    if (size < 14 || size >= maxFileBytes)
        return false;

    juce::FileInputStream in (file);
    uint8_t header[14] {};
    if (! in.openedOk() || in.read (header, 14) != 14)
        return false;
    // The header has to start at byte 0, so a file in a RIFF wrapper gives an empty pattern.
    if (std::memcmp (header, "MThd", 4) != 0)
        return false;
    const auto tracks = juce::ByteOrder::bigEndianShort (header + 10);
    const auto division = juce::ByteOrder::bigEndianShort (header + 12);
    // SMPTE divisions have the top bit set, so they fail the upper bound.
    return tracks >= 1 && tracks <= maxTracks && division >= 1 && division <= 32767;
}

// Collects notes into a pattern, pairing each note-off with the oldest pending
// note-on of its channel and pitch. One table of 16 x 128 queues, reused per track.
class NoteCollector
{
public:
    // Keeps a reference to the target, which must outlive the collector.
    explicit NoteCollector (NotePattern& target) : pattern (target), queues (16 * 128) {}

    // The channel picks the queue, while channelValue is what the note will carry: the track index
    // when the source is a file.
    void noteOn (int channel, int pitch, double startBeats, int velocity, int channelValue)
    {
        queueOf (channel, pitch).items.push_back ({ startBeats, pitch, velocity, channelValue });
    }

    // Overlapping notes of one pitch end in the order they began: note-ons at beats 0 and 1 with
    // note-offs at 2 and 3 give two notes of 2 beats each.
    void noteOff (int channel, int pitch, double nowBeats)
    {
        auto& queue = queueOf (channel, pitch);
        // A note-off with nothing pending is ignored.
        if (queue.head == queue.items.size())
            return;
        // Copied out, because resetting the queue below destroys its items.
        const auto pending = queue.items[queue.head++];
        // A drained queue starts again from empty, so paired items do not pile up over a long
        // track.
        if (queue.head == queue.items.size())
            queue = {};
        add (pending, nowBeats - pending.startBeats);
    }

    // Moves the still-pending notes aside, channels then pitches, oldest first,
    // and empties the table for the next track.
    void setPendingAside()
    {
        // The table does not know tracks: a note left open in one would otherwise be ended by a
        // note-off of the next.
        for (auto& queue : queues)
        {
            for (auto i = queue.head; i < queue.items.size(); ++i)
                leftovers.push_back (queue.items[i]);
            queue = {};
        }
    }

    // Adds the set-aside notes; returns whether any note was added at all.
    bool finish()
    {
        // Needed for a sequence, which never sets notes aside itself; after a file's last track
        // the table is already empty.
        setPendingAside();
        for (const auto& pending : leftovers)
            add (pending, unmatchedLengthBeats);
        leftovers.clear();
        return ! pattern.notes.empty();
    }

private:
    struct Pending
    {
        double startBeats;
        int pitch;
        int velocity;
        int channelValue;
    };

    struct Queue
    {
        std::vector<Pending> items;
        // Index of the oldest pending item; those before it are already paired.
        size_t head = 0;
    };

    Queue& queueOf (int channel, int pitch)
    {
        // Channel 10 with pitch 36 gives 9 * 128 + 36 = 1164 + 24 = 1188; the clamps keep the
        // index within the 2048 queues.
        return queues[(size_t) ((std::clamp (channel, 1, 16) - 1) * 128 + std::clamp (pitch, 0, 127))];
    }

    void add (const Pending& pending, double lengthBeats)
    {
        NotePattern::Note note;
        note.startBeats = pending.startBeats;
        note.lengthBeats = lengthBeats > 0.0 ? lengthBeats : unmatchedLengthBeats;
        note.pitch = pending.pitch;
        note.velocity = pending.velocity;
        note.channel = pending.channelValue;
        pattern.notes.push_back (note);
        pattern.lowestPitch = std::min (pattern.lowestPitch, note.pitch);
        pattern.highestPitch = std::max (pattern.highestPitch, note.pitch);
        pattern.lastNoteEndBeats = std::max (pattern.lastNoteEndBeats, note.startBeats + note.lengthBeats);
    }

    NotePattern& pattern;
    std::vector<Queue> queues;
    std::vector<Pending> leftovers;
};

void collect (NoteCollector& collector, const juce::MidiMessage& message, double beats, int channelValue)
{
    // JUCE counts a note-on with velocity 0 as a note-off, so it ends a note here.
    if (message.isNoteOn())
        collector.noteOn (message.getChannel(), message.getNoteNumber(), beats, message.getVelocity(), channelValue);
    else if (message.isNoteOff())
        collector.noteOff (message.getChannel(), message.getNoteNumber(), beats);
}
} // namespace

NotePattern NotePatternExtractor::extract (const juce::File& file)
{
    if (! passesHeaderGate (file))
        return {};
    juce::MidiFile midiFile;
    if (! MidiFileLoader::load (file, midiFile, true).ok || midiFile.getNumTracks() > maxTracks)
        return {};
    return extract (midiFile);
}

// For a caller that has already loaded the file: the File serves only the header check, and the
// notes come from midiFile.
NotePattern NotePatternExtractor::extract (const juce::MidiFile& midiFile, const juce::File& file)
{
    if (! passesHeaderGate (file) || midiFile.getNumTracks() > maxTracks)
        return {};
    return extract (midiFile);
}

NotePattern NotePatternExtractor::extract (const juce::MidiFile& midiFile)
{
    NotePattern pattern;
    const auto timeFormat = midiFile.getTimeFormat();
    // SMPTE divisions count frames, not quarter notes, so they give no beats and the pattern stays
    // empty.
    if (timeFormat <= 0)
        return pattern;

    pattern.beatsPerBar = midiFileBeatsPerBar (midiFile);

    NoteCollector collector (pattern);
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
    {
        for (const auto* holder : *midiFile.getTrack (t))
        {
            const auto& message = holder->message;
            const auto beats = message.getTimeStamp() / timeFormat;
            if (MidiContentDuration::isChannelEvent (message))
                pattern.lastEventBeats = std::max (pattern.lastEventBeats, beats);
            collect (collector, message, beats, t);
        }
        collector.setPendingAside();
    }

    // Channel events may have moved lastEventBeats even without notes, so all but the bar length
    // is reset.
    if (! collector.finish())
    {
        const auto barLength = pattern.beatsPerBar;
        pattern = {};
        pattern.beatsPerBar = barLength;
    }
    return pattern;
}

NotePattern NotePatternExtractor::fromSequence (const juce::MidiMessageSequence& sequence, int ticksPerQuarter)
{
    // beatsPerBar keeps its default of 4 here, as the sequence's time signatures are not read.
    NotePattern pattern;
    if (ticksPerQuarter <= 0)
        return pattern;

    NoteCollector collector (pattern);
    // Meta events have channel 0 and so pass -1, which goes unused: collect stores the value for
    // note-ons alone.
    for (const auto* holder : sequence)
        collect (collector, holder->message, holder->message.getTimeStamp() / ticksPerQuarter, holder->message.getChannel() - 1);

    if (collector.finish())
        pattern.lastEventBeats = MidiContentDuration::getSoundingEndTime (sequence) / ticksPerQuarter;
    return pattern;
}
