/*
 * Rewrites the notes of a sequence through a playback map. A note is looked up by
 * resolveMappedSourceKey, which can correct for a part written octaves too high; detectOctaveShift
 * estimates that correction from the sequence, and the caller passes it in.
 */
#include "core/drummaps/DrumMapProcessor.h"

#include "core/model/NoteEvent.h"
#include "core/theory/NoteNames.h"

#include <algorithm>
#include <array>

juce::String DrumMapProcessor::getGMNoteName (int note)
{
    return MidiAlgorithms::noteNameWithOctave (note);
}

juce::String DrumMapProcessor::getGMInstrumentName (int note)
{
    return MidiAlgorithms::gmPercussionName (note);
}

int DrumMapProcessor::normalizeDrumPitchToCanonical (int pitch)
{
    // Indexed by pitch class from C. B is the odd one, going down to 35 instead of up to 47, so 48
    // gives 36 but 47 gives 35.
    static constexpr std::array<int, 12> canonical { 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 35 };
    return canonical[(size_t) MidiAlgorithms::pitchClassOf (pitch)];
}

int DrumMapProcessor::detectOctaveShift (const juce::MidiMessageSequence& sequence)
{
    std::vector<int> notes;
    for (const auto* holder : sequence)
        if (holder->message.isNoteOn())
            notes.push_back (holder->message.getNoteNumber());

    if (notes.empty())
        return 0;

    // At least 70 percent of the note-ons must be at 60 or above, so a few high percussion hits do
    // not shift an ordinary part.
    const auto high = std::count_if (notes.begin(), notes.end(), [] (int n) { return n >= 60; });
    if ((float) high / (float) notes.size() < 0.7f)
        return 0;

    std::sort (notes.begin(), notes.end());
    const auto median = notes[notes.size() / 2];
    if (median < 53)
        return 0;
    // Whole octaves of the median above 41: a median of 60 lies 19 above and gives 12, a median of
    // 72 gives 24.
    return 12 * ((median - 41) / 12);
}

int DrumMapProcessor::resolveMappedSourceKey (int note, const PlaybackMap& playbackMap, int octaveShift, bool octaveEquivalence)
{
    if (playbackMap.empty())
        return -1;

    // The note itself wins over its shifted form, and that over the canonical one. With a shift of
    // 24, note 60 tries 60, then 36.
    const auto isKey = [&playbackMap] (int n) { return playbackMap.count (n) > 0; };
    if (isKey (note))
        return note;

    // A negative shift is never applied.
    const auto shifted = octaveShift > 0 ? juce::jlimit (0, 127, note - octaveShift) : note;
    if (octaveShift > 0 && isKey (shifted))
        return shifted;

    if (octaveEquivalence)
        if (const auto canonical = normalizeDrumPitchToCanonical (shifted); isKey (canonical))
            return canonical;
    return -1;
}

void DrumMapProcessor::applyDrumMapping (juce::MidiMessageSequence& sequence, const PlaybackMap& playbackMap,
                                         int octaveShift, bool octaveEquivalence)
{
    juce::MidiMessageSequence output;

    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (! m.isNoteOnOrOff())
        {
            output.addEvent (m);
            continue;
        }

        // Note-ons and note-offs take the same lookup, so both ends of a note land on the same
        // targets. Notes without a key pass through unchanged.
        const auto key = resolveMappedSourceKey (m.getNoteNumber(), playbackMap, octaveShift, octaveEquivalence);
        const auto entry = playbackMap.find (key);
        if (key < 0 || entry == playbackMap.end())
        {
            output.addEvent (m);
            continue;
        }

        // A velocity-0 note-on becomes a true note-off.
        const bool noteOn = m.isNoteOn();
        for (const auto target : entry->second)
        {
            if (target < 0 || target > 127)
                continue;
            auto mapped = noteOn ? juce::MidiMessage::noteOn (m.getChannel(), target, m.getVelocity())
                                 : juce::MidiMessage::noteOff (m.getChannel(), target, m.getVelocity());
            // A newly made message has time 0; without this every mapped event would move to the
            // start.
            mapped.setTimeStamp (m.getTimeStamp());
            output.addEvent (mapped);
        }
    }

    sequence.swapWith (output);
}
