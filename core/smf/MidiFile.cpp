/*
 * Keeps a song as one event list per track, each event at an absolute integer tick, and converts
 * between that form and juce::MidiFile. The lists are filled by read, which replaces the tracks,
 * or by the add methods, which append through trackAt without ordering anything. Tracks built out
 * of time order need sortTracks before pairNotes, because pairing walks each list from front to
 * back. Channels are 0-15 in this interface but 1-16 inside the juce messages, so the add methods
 * add one and pairNotes takes one off.
 */
#include "core/smf/MidiFile.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace smf
{
// ticksPerStep must be above 0. At 120 ticks per step, a note from tick 130 to 140 rounds to start
// 1 and end 1; the lower bound then lifts the end to 2, so a very short note still fills a step.
StepSpan stepSpan (int startTick, int endTick, double ticksPerStep)
{
    StepSpan span;
    span.start = std::max (0, (int) std::round (startTick / ticksPerStep));
    span.end = std::max (span.start + 1, (int) std::round (endTick / ticksPerStep));
    return span;
}

bool MidiFile::read (const std::string& path)
{
    const juce::String name (juce::CharPointer_UTF8 (path.c_str()));
    if (! juce::File::isAbsolutePath (name))
        return false; // the framework takes relative paths for programming errors
    const juce::File file (name);
    if (! file.existsAsFile())
        return false;

    juce::FileInputStream stream (file);
    juce::MidiFile source;
    if (! stream.openedOk() || ! source.readFrom (stream, false))
        return false;
    // Zero is refused along with the negative SMPTE formats. The object is unchanged up to here,
    // so a failed read leaves the earlier tracks and resolution in place.
    if (source.getTimeFormat() <= 0)
        return false;

    ticksPerQuarter = source.getTimeFormat();
    tracks.clear();
    for (int t = 0; t < source.getNumTracks(); ++t)
    {
        auto& events = tracks.emplace_back();
        for (const auto* holder : *source.getTrack (t))
            events.push_back ({ (int) std::llround (holder->message.getTimeStamp()), holder->message });
    }
    return true;
}

// The track index must be 0 or above. Growing the outer vector can move its elements, so use the
// returned reference before another track is added.
std::vector<MidiEvent>& MidiFile::trackAt (int track)
{
    if ((int) tracks.size() <= track)
        tracks.resize ((size_t) track + 1);
    return tracks[(size_t) track];
}

void MidiFile::addTempo (int track, int tick, double beatsPerMinute)
{
    // The tempo event stores microseconds per quarter note: 120 beats per minute become 500000.
    // The tempo must be above 0.
    trackAt (track).push_back ({ tick, juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / beatsPerMinute)) });
}

void MidiFile::addNoteOn (int track, int tick, int channel, int key, int velocity)
{
    trackAt (track).push_back ({ tick, juce::MidiMessage::noteOn (channel + 1, key, (juce::uint8) velocity) });
}

void MidiFile::addNoteOff (int track, int tick, int channel, int key)
{
    trackAt (track).push_back ({ tick, juce::MidiMessage::noteOff (channel + 1, key, (juce::uint8) 0) });
}

void MidiFile::addTrackName (int track, int tick, const std::string& name)
{
    trackAt (track).push_back ({ tick, juce::MidiMessage::textMetaEvent (3, juce::String (juce::CharPointer_UTF8 (name.c_str()))) });
}

void MidiFile::addTimbre (int track, int tick, int channel, int program)
{
    trackAt (track).push_back ({ tick, juce::MidiMessage::programChange (channel + 1, program) });
}

std::vector<MidiFile::PairedNote> MidiFile::pairNotes (bool perChannel) const
{
    std::vector<PairedNote> notes;
    for (const auto& events : tracks)
    {
        std::array<int, 16> programs {};
        // -1 marks a key with nothing pending, because 0 is a valid start tick. The tables start
        // afresh for each track, so notes never pair across tracks.
        std::vector<int> pendingTick (16 * 128, -1), pendingVelocity (16 * 128, 0);
        for (const auto& event : events)
        {
            const auto& message = event.message;
            if (message.isProgramChange())
            {
                programs[(size_t) message.getChannel() - 1] = message.getProgramChangeNumber();
                continue;
            }
            if (! message.isNoteOnOrOff())
                continue;
            const auto channel = message.getChannel() - 1;
            // Channel 2 with key 60 uses slot 316 when perChannel is set and slot 60 otherwise. In
            // the shared case a note-off on another channel can end the note, and the result then
            // carries the note-off's channel.
            const auto slot = (size_t) ((perChannel ? channel : 0) * 128 + message.getNoteNumber());
            if (event.isNoteOn())
            {
                pendingTick[slot] = event.tick;
                pendingVelocity[slot] = event.getVelocity();
            }
            else if (pendingTick[slot] >= 0)
            {
                notes.push_back ({ message.getNoteNumber(), channel, pendingTick[slot], event.tick, pendingVelocity[slot], programs[(size_t) channel] });
                pendingTick[slot] = -1;
            }
        }
    }
    return notes;
}

int MidiFile::getLastTick() const
{
    int last = 0;
    for (const auto& events : tracks)
        for (const auto& event : events)
            last = std::max (last, event.tick);
    return last;
}

void MidiFile::sortTracks()
{
    // Program changes share rank 2 with note-ons, and the stable sort keeps their list order, so a
    // program meant for a note at the same tick must be added before that note.
    const auto rank = [] (const MidiEvent& e) { return e.message.isMetaEvent() ? 0 : (e.isNoteOff() ? 1 : 2); };
    for (auto& events : tracks)
        std::stable_sort (events.begin(), events.end(), [&rank] (const MidiEvent& a, const MidiEvent& b)
        {
            return a.tick != b.tick ? a.tick < b.tick : rank (a) < rank (b);
        });
}

bool MidiFile::write (juce::OutputStream& out) const
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    for (const auto& events : tracks)
    {
        juce::MidiMessageSequence sequence;
        for (const auto& event : events)
        {
            // Messages from the add methods carry no time of their own; event.tick is what counts.
            // Stamping a copy keeps the stored events unchanged.
            auto message = event.message;
            message.setTimeStamp (event.tick);
            sequence.addEvent (message); // after the events of equal tick: keeps our order
        }
        file.addTrack (sequence);
    }
    return file.writeTo (out, tracks.size() == 1 ? 0 : 1);
}
} // namespace smf
