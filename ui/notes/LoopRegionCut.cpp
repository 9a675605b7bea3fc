/*
 * Rebuilds each track for the region in two passes. stateBefore gathers what is in force ahead of
 * the start, and cutTrack writes that at tick 0; the second pass then copies the region's events,
 * shifted by the start. The set of open notes links both passes and decides which note-offs are
 * kept or added.
 */
#include "ui/notes/LoopRegionCut.h"

#include <array>
#include <map>
#include <optional>
#include <set>

namespace
{
// One number per channel and note: channel 2, note 60 gives 188. cutTrack reverses it with key /
// 128 + 1 and key % 128.
int noteKey (const juce::MidiMessage& message)
{
    return (message.getChannel() - 1) * 128 + message.getNoteNumber();
}

struct CarriedState
{
    std::optional<juce::MidiMessage> tempo;
    std::optional<juce::MidiMessage> timeSignature;
    std::array<std::optional<juce::MidiMessage>, 16> program, sustain, volume, pan;
    std::map<int, int> sounding; // note key -> note-on velocity
};

CarriedState stateBefore (const juce::MidiMessageSequence& track, int startTick)
{
    CarriedState state;
    for (const auto* holder : track)
    {
        const auto& m = holder->message;
        if (m.getTimeStamp() >= startTick)
            continue;
        if (m.isTempoMetaEvent())
            state.tempo = m;
        else if (m.isTimeSignatureMetaEvent())
            state.timeSignature = m;
        else if (m.getChannel() >= 1)
        {
            const auto ch = (size_t) (m.getChannel() - 1);
            if (m.isProgramChange())
                state.program[ch] = m;
            else if (m.isController() && m.getControllerNumber() == 64)
                state.sustain[ch] = m;
            else if (m.isController() && m.getControllerNumber() == 7)
                state.volume[ch] = m;
            else if (m.isController() && m.getControllerNumber() == 10)
                state.pan[ch] = m;
            else if (m.isNoteOn (false))
                state.sounding[noteKey (m)] = m.getVelocity();
            else if (m.isNoteOff (true))
                state.sounding.erase (noteKey (m));
        }
    }
    return state;
}

void addAt (juce::MidiMessageSequence& out, juce::MidiMessage message, double tick)
{
    message.setTimeStamp (tick);
    out.addEvent (message);
}
} // namespace

juce::MidiMessageSequence LoopRegionCut::cutTrack (const juce::MidiMessageSequence& track, int startTick, int endTick)
{
    const int length = endTick - startTick;
    // An event at the end tick itself already belongs outside; the small margin absorbs rounding
    // in the fractional time stamps.
    const double endLimit = endTick - 0.001;
    juce::MidiMessageSequence out;
    std::set<int> open;

    const auto state = stateBefore (track, startTick);
    if (state.tempo)
        addAt (out, *state.tempo, 0.0);
    if (state.timeSignature)
        addAt (out, *state.timeSignature, 0.0);
    for (const auto* group : { &state.program, &state.sustain, &state.volume, &state.pan })
        for (const auto& message : *group)
            if (message)
                addAt (out, *message, 0.0);
    // Notes follow the programs and controllers because events with equal times keep the order
    // they were added in, so each note starts with its channel already set up.
    for (const auto& [key, velocity] : state.sounding)
    {
        addAt (out, juce::MidiMessage::noteOn (key / 128 + 1, key % 128, (juce::uint8) juce::jmin (127, velocity)), 0.0);
        open.insert (key);
    }

    for (const auto* holder : track)
    {
        const auto& m = holder->message;
        const double t = m.getTimeStamp();
        if (m.isEndOfTrackMetaEvent())
            continue;
        if (m.isMetaEvent() && ! m.isTempoMetaEvent() && ! m.isTimeSignatureMetaEvent() && t <= 0.0)
        {
            // Names, key signatures and texts at the very start survive a later start.
            out.addEvent (m);
            continue;
        }
        if (t < startTick)
            continue;

        const bool noteOff = m.isNoteOff (true);
        if (t >= endLimit)
        {
            // The first note-off past the end closes its note at the region's last tick: for 480
            // to 960, one at 1000 lands at 480.
            if (noteOff && open.erase (noteKey (m)) != 0)
                addAt (out, m, length);
            continue;
        }

        if (m.isNoteOn (false))
            open.insert (noteKey (m));
        else if (noteOff && open.erase (noteKey (m)) == 0)
            continue; // its note-on lies neither in the region nor before it
        addAt (out, m, t - startTick);
    }

    // Notes for which the track holds no later note-off still have to stop.
    for (const int key : open)
        addAt (out, juce::MidiMessage::noteOff (key / 128 + 1, key % 128, (juce::uint8) 0), length);
    // The source's own end marker was skipped above; this one gives the track the region's full
    // length even if its last event comes earlier.
    addAt (out, juce::MidiMessage::endOfTrack(), length);
    out.sort();
    return out;
}

juce::MidiFile LoopRegionCut::cut (const juce::MidiFile& source, int startTick, int endTick)
{
    juce::MidiFile out;
    const auto format = source.getTimeFormat();
    // Only a positive time format is a count of ticks per quarter note.
    out.setTicksPerQuarterNote (format > 0 ? format : 480);
    for (int i = 0; i < source.getNumTracks(); ++i)
        out.addTrack (cutTrack (*source.getTrack (i), startTick, endTick));
    return out;
}
