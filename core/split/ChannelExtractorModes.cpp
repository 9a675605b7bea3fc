/*
 * Cuts one channel part into several: a lane for each drum pitch, a part for each pitch range, or
 * a part for each voice of its chords. Notes go to one part each, while the other events, such as
 * controllers and tempo, are copied to every part. The range and voice splits move events to the
 * part's own channel; drum lanes keep theirs unchanged. The three splits end in withNotes, which
 * drops parts without notes and links the note pairs of the rest.
 */
#include "core/split/ChannelExtractor.h"

#include "core/theory/NoteNames.h"

#include <algorithm>

namespace
{
// The parts and their files keep these English names; the window shows them translated.
juce::String voiceName (int index, int voiceParts)
{
    static const char* const two[] { NEEDS_TRANS ("Lowest"), NEEDS_TRANS ("Highest") };
    static const char* const three[] { NEEDS_TRANS ("Lowest"), NEEDS_TRANS ("Middle"), NEEDS_TRANS ("Highest") };
    static const char* const four[] { NEEDS_TRANS ("Lowest"), NEEDS_TRANS ("Lower"), NEEDS_TRANS ("Higher"), NEEDS_TRANS ("Highest") };
    static const char* const five[] { NEEDS_TRANS ("Lowest"), NEEDS_TRANS ("Lower"), NEEDS_TRANS ("Middle"), NEEDS_TRANS ("Higher"), NEEDS_TRANS ("Highest") };
    // The tables hold exactly voiceParts entries, so index must lie in 0 to voiceParts - 1. Other
    // counts get a numbered name that starts from 1.
    switch (voiceParts)
    {
        case 1: return NEEDS_TRANS ("All");
        case 2: return two[index];
        case 3: return three[index];
        case 4: return four[index];
        case 5: return five[index];
        default: return juce::String (ChannelExtractor::numberedVoiceName).replace ("{number}", juce::String (index + 1));
    }
}

// A voice part on channel index + 1. More than 16 ranges share channel 16:
// a larger number would spill into the status byte of every event.
ChannelInfo makeVoicePart (const ChannelInfo& source, int index, int voiceParts)
{
    ChannelInfo part;
    part.channel = std::min (index + 1, 16);
    part.sourceChannel = part.channel;
    part.program = source.program;
    part.trackIndex = source.trackIndex;
    part.name = voiceName (index, voiceParts);
    return part;
}

// Takes note-ons only. A new part starts with minNote 127 and maxNote 0, so its first note sets
// both. The time uses max because a chord's notes arrive here in pitch order, not time order.
void countNote (ChannelInfo& part, const juce::MidiMessage& noteOn)
{
    ++part.noteCount;
    part.minNote = std::min (part.minNote, noteOn.getNoteNumber());
    part.maxNote = std::max (part.maxNote, noteOn.getNoteNumber());
    part.lastNoteOnTime = std::max (part.lastNoteOnTime, noteOn.getTimeStamp());
}

// Works on its own copy, so the source part stays as it was. Meta and sysex events have channel 0
// and pass through unchanged.
juce::MidiMessage onChannel (juce::MidiMessage m, int channel)
{
    if (m.getChannel() > 0)
        m.setChannel (channel);
    return m;
}

std::vector<ChannelInfo> withNotes (std::vector<ChannelInfo> parts)
{
    std::vector<ChannelInfo> result;
    for (auto& part : parts)
    {
        // Also drops a drum lane that was made for a note-off alone.
        if (part.noteCount == 0)
            continue;
        // Pairing looks forward from each note-on for its note-off, so the events must be in time
        // order first.
        part.events.sort();
        part.events.updateMatchedPairs();
        result.push_back (std::move (part));
    }
    return result;
}
} // namespace

juce::String ChannelExtractor::getNoteName (int note)
{
    return MidiAlgorithms::noteNameWithOctave (note);
}

juce::String ChannelExtractor::formatNoteRange (int lowNote, int highNote)
{
    // A part without notes still has its starting range of 127 to 0 and shows as "-".
    if (highNote < lowNote)
        return "-";
    return getNoteName (lowNote) + "-" + getNoteName (highNote);
}

// Goes over the events twice. The first pass makes and counts the lanes; the second fills them, so
// a controller that comes before a pitch's first note still reaches that lane.
std::vector<ChannelInfo> ChannelExtractor::extractByDrumPitch (const ChannelInfo& source, const DrumNameFunction& lookup)
{
    // The map's order by key puts the lanes in the result from the lowest pitch up.
    std::map<int, ChannelInfo> lanes;
    for (const auto* holder : source.events)
    {
        const auto& m = holder->message;
        if (! m.isNoteOnOrOff())
            continue;
        const auto note = m.getNoteNumber();
        auto [entry, created] = lanes.try_emplace (note);
        auto& lane = entry->second;
        if (created)
        {
            lane.channel = note;
            lane.minNote = lane.maxNote = note;
            lane.trackIndex = source.trackIndex;
        }
        if (m.isNoteOn())
        {
            ++lane.noteCount;
            lane.lastNoteOnTime = std::max (lane.lastNoteOnTime, m.getTimeStamp());
        }
    }

    for (const auto* holder : source.events)
    {
        const auto& m = holder->message;
        // The first pass met every pitch that occurs here, so this lookup finds a lane and does
        // not make one.
        if (m.isNoteOnOrOff())
            lanes[m.getNoteNumber()].events.addEvent (m);
        else
            for (auto& [note, lane] : lanes)
                lane.events.addEvent (m);
    }

    std::vector<ChannelInfo> result;
    for (auto& [note, lane] : lanes)
    {
        // Both an unset lookup and an empty answer from it fall back to the note name.
        const auto looked = lookup ? lookup (note) : juce::String();
        lane.name = looked.isNotEmpty() ? looked : getNoteName (note);
        result.push_back (std::move (lane));
    }
    return withNotes (std::move (result));
}

// splitPoints must ascend, because the first point that fits decides the part. No points give a
// single part with the whole range.
std::vector<ChannelInfo> ChannelExtractor::extractByPitchRange (const ChannelInfo& source, const std::vector<int>& splitPoints)
{
    const auto rangeCount = (int) splitPoints.size() + 1;
    std::vector<ChannelInfo> parts;
    parts.reserve ((size_t) rangeCount);
    for (int r = 0; r < rangeCount; ++r)
        parts.push_back (makeVoicePart (source, r, rangeCount));

    for (const auto* holder : source.events)
    {
        const auto& m = holder->message;
        if (! m.isNoteOnOrOff())
        {
            for (auto& part : parts)
                part.events.addEvent (onChannel (m, part.channel));
            continue;
        }

        const auto pitch = m.getNoteNumber();
        // A split point belongs to the range below it: with points 60 and 72, pitch 60 goes to
        // part 0, 61 to part 1 and 73 to part 2. Note-offs follow the same rule, so they land
        // beside their note-ons.
        const auto first = std::find_if (splitPoints.begin(), splitPoints.end(), [pitch] (int point) { return point >= pitch; });
        auto& part = parts[(size_t) std::distance (splitPoints.begin(), first)];
        if (m.isNoteOn())
            countNote (part, m);
        part.events.addEvent (onChannel (m, part.channel));
    }
    return withNotes (std::move (parts));
}

// Groups note-ons into chords, sorts each chord by pitch and deals its notes to the voices. The
// source needs its events in time order and its note pairs linked.
std::vector<ChannelInfo> ChannelExtractor::extractByChordVoice (const ChannelInfo& source, int voiceCount,
                                                                VoiceDirection direction, int ticksPerQuarter)
{
    const auto voices = voiceCount < 2 ? 1 : std::min (voiceCount, 5);
    const auto top = voices - 1;
    std::vector<ChannelInfo> parts;
    for (int v = 0; v < voices; ++v)
        parts.push_back (makeVoicePart (source, v, voices));

    struct Onset
    {
        double time;
        int note;
        int index; // position in the source part
    };
    std::vector<std::vector<Onset>> chords;
    // A sixty-fourth note: with a resolution of 0 only notes that start together form a chord.
    const auto window = ticksPerQuarter / 16.0;
    for (int i = 0; i < source.events.getNumEvents(); ++i)
    {
        const auto& m = source.events.getEventPointer (i)->message;
        if (! m.isNoteOn())
            continue;
        // At 480 ticks per quarter the window is 30: of notes at 0, 20 and 40, the first two form
        // a chord and the third starts the next, although it is only 20 after the second.
        const Onset onset { m.getTimeStamp(), m.getNoteNumber(), i };
        // A chord spans one window from its first note, however many notes follow closely.
        if (chords.empty() || onset.time - chords.back().front().time > window)
            chords.push_back ({ onset });
        else
            chords.back().push_back (onset);
    }

    for (auto& chord : chords)
    {
        std::stable_sort (chord.begin(), chord.end(), [] (const Onset& a, const Onset& b) { return a.note < b.note; });
        const auto size = (int) chord.size();
        for (int k = 0; k < size; ++k)
        {
            // With 3 voices and 5 notes, bottom-up gives 0, 1, 2, 2, 2 and the other direction 0,
            // 0, 0, 1, 2: surplus notes gather at the far end. With 4 voices and 3 notes they give
            // 0, 1, 2 and 1, 2, 3.
            const auto voice = direction == VoiceDirection::BottomUp ? std::min (k, top) : top - std::min (top, size - 1 - k);
            auto& part = parts[(size_t) voice];
            const auto* holder = source.events.getEventPointer (chord[(size_t) k].index);
            countNote (part, holder->message);
            part.events.addEvent (onChannel (holder->message, part.channel));
            // The note-off must follow its note-on through the link, since pitch alone does not
            // tell the voice.
            if (holder->noteOffObject != nullptr)
                part.events.addEvent (onChannel (holder->noteOffObject->message, part.channel));
        }
    }

    for (const auto* holder : source.events)
        if (! holder->message.isNoteOnOrOff())
            for (auto& part : parts)
                part.events.addEvent (onChannel (holder->message, part.channel));

    return withNotes (std::move (parts));
}
