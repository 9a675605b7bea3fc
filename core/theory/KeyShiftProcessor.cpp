/*
 * Moves the notes of a MIDI sequence to another key by transposing them, fitting them to a scale,
 * or both. applySequence sets channel 10 notes aside, sends the rest through applyToMelodicNotes
 * and merges the two again. The changes run through rebuild, which makes a new sequence from a
 * note mapping and swaps it in. Scales are looked up by id in one shared table, and their
 * intervals are semitones above the root.
 */
#include "core/theory/KeyShiftProcessor.h"

#include "app/text/CaseMapping.h"
#include "core/theory/SnapToNearestPitchClass.h"
#include "core/model/NoteEvent.h"
#include "core/theory/MusicTheoryTables.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace
{
constexpr int drumChannel = 10;

// Passing true counts a note-on with velocity 0 as a note-off, so both ways of ending a note are
// mapped with its start.
bool isNoteEvent (const juce::MidiMessage& message)
{
    return message.isNoteOn() || message.isNoteOff (true);
}

// A note event with a new number; note-ons with velocity 0 come back as note-offs.
juce::MidiMessage withNote (const juce::MidiMessage& message, int note)
{
    auto rebuilt = message.isNoteOn() ? juce::MidiMessage::noteOn (message.getChannel(), note, message.getVelocity())
                                      : juce::MidiMessage::noteOff (message.getChannel(), note, message.getVelocity());
    // A newly made message has time 0, so the original time has to be put back.
    rebuilt.setTimeStamp (message.getTimeStamp());
    return rebuilt;
}

// Rebuilds the sequence with every note event mapped: a new number, or nothing to drop it.
// Other events are copied unchanged. A note-on and its note-off map alike, so pairs stay matched.
void rebuild (juce::MidiMessageSequence& sequence, const std::function<std::optional<int> (int)>& mapNote)
{
    juce::MidiMessageSequence result;
    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto* holder = sequence.getEventPointer (i);
        if (holder == nullptr)
            continue;
        const auto& message = holder->message;
        if (! isNoteEvent (message))
        {
            result.addEvent (message);
            continue;
        }

        const auto note = message.getNoteNumber();
        if (const auto mapped = mapNote (note))
            result.addEvent (*mapped == note ? message : withNote (message, *mapped));
    }
    result.sort();
    // The events are new copies, so the links from note-ons to note-offs have to be made again.
    // Different notes can also end on one number: with a shift of 6, notes 122 and 125 both become
    // 127.
    result.updateMatchedPairs();
    sequence.swapWith (result);
}

bool inScale (int note, int root, const std::vector<int>& intervals)
{
    // note - root can be negative, so this relies on pitchClassOf wrapping into 0 to 11. Note 61
    // with root 2 gives degree 11, which is in major.
    const auto degree = MidiAlgorithms::pitchClassOf (note - root);
    return std::find (intervals.begin(), intervals.end(), degree) != intervals.end();
}

// -6..+6, keeping the sign of a tritone between roots 0 to 11.
int transposeShift (int targetRoot, int sourceRoot)
{
    // Takes the shorter way round the octave: from root 0 to 11 is -1 and not +11. A tritone keeps
    // its direction, so 0 to 6 gives +6 and 6 to 0 gives -6.
    auto shift = targetRoot - sourceRoot;
    if (shift > 6)
        shift -= 12;
    else if (shift < -6)
        shift += 12;
    return shift;
}
} // namespace

void KeyShiftProcessor::applySequence (juce::MidiMessageSequence& sequence, const KeyShiftParams& params)
{
    if (! params.enabled)
        return;

    // Drum notes select sounds and not pitches, so shifting them would change the instruments.
    // Other channel 10 events go with the melodic part, where rebuild copies them unchanged.
    auto isDrumNote = [] (const juce::MidiMessage& m) { return isNoteEvent (m) && m.getChannel() == drumChannel; };

    bool hasDrumNotes = false;
    for (int i = 0; i < sequence.getNumEvents() && ! hasDrumNotes; ++i)
        if (const auto* holder = sequence.getEventPointer (i))
            hasDrumNotes = isDrumNote (holder->message);

    if (! hasDrumNotes)
    {
        applyToMelodicNotes (sequence, params);
        return;
    }

    juce::MidiMessageSequence drums, melodic;
    for (int i = 0; i < sequence.getNumEvents(); ++i)
        if (const auto* holder = sequence.getEventPointer (i))
            (isDrumNote (holder->message) ? drums : melodic).addEvent (holder->message);

    applyToMelodicNotes (melodic, params);
    // The drums return at their original times. Sorting has to come before the pairing, which
    // searches forward for each note-off.
    melodic.addSequence (drums, 0.0);
    melodic.sort();
    melodic.updateMatchedPairs();
    sequence.swapWith (melodic);
}

// Algorithm 1 fits notes to the scale, 0 transposes first and then may fit them, and any other
// value leaves the sequence alone.
void KeyShiftProcessor::applyToMelodicNotes (juce::MidiMessageSequence& sequence, const KeyShiftParams& params)
{
    if (params.algorithm == 1)
    {
        quantizeSequence (sequence, params.targetRoot, params.scaleIntervals, params.scaleMode);
        return;
    }
    if (params.algorithm != 0)
        return;

    // An unknown source root skips just the transposition; the scale step below still runs. It has
    // to come second, because it tests the notes against the target root.
    if (params.sourceRootKnown)
        if (const auto shift = transposeShift (params.targetRoot, params.sourceRoot); shift != 0)
            rebuild (sequence, [shift] (int note) { return std::optional<int> (std::clamp (note + shift, 0, 127)); });

    if (params.transposeScaleMode == "filter" || params.transposeScaleMode == "constrain")
        quantizeSequence (sequence, params.targetRoot, params.scaleIntervals, params.transposeScaleMode);
}

// Handles out-of-scale notes by policy: "keep" leaves them, "filter" drops them, and any other
// text, "constrain" included, snaps them to an allowed pitch class.
void KeyShiftProcessor::quantizeSequence (juce::MidiMessageSequence& sequence, int root, const std::vector<int>& intervals, const juce::String& policy)
{
    // With no intervals every note would count as out of scale, and "filter" would empty the
    // sequence of notes.
    if (intervals.empty())
        return;

    std::vector<int> allowed;
    for (auto interval : intervals)
        allowed.push_back (MidiAlgorithms::pitchClassOf (root + interval));

    rebuild (sequence, [&] (int note) -> std::optional<int> {
        if (inScale (note, root, intervals) || policy == "keep")
            return note;
        if (policy == "filter")
            return std::nullopt;
        return MidiAlgorithms::snapToNearestPitchClass (note, allowed);
    });
}

// Moves each out-of-scale note to the nearest scale note, the lower one on a tie: in C major, 61
// is as close to 60 as to 62 and becomes 60. applySequence does not come through here; it snaps in
// quantizeSequence.
void KeyShiftProcessor::constrainToScale (juce::MidiMessageSequence& sequence, int root, const std::vector<int>& intervals)
{
    if (intervals.empty())
        return;

    rebuild (sequence, [&] (int note) -> std::optional<int> {
        if (inScale (note, root, intervals))
            return note;

        std::optional<int> best;
        for (auto interval : intervals)
        {
            const auto inOctave = note + MidiAlgorithms::pitchClassOf (root + interval) - MidiAlgorithms::pitchClassOf (note);
            // The nearest scale note can lie across an octave border. For note 59 and pitch class
            // 0, inOctave is 48, eleven away, while 60 is one away.
            for (const auto candidate : { inOctave - 12, inOctave, inOctave + 12 })
            {
                if (candidate < 0 || candidate > 127)
                    continue;
                const auto distance = std::abs (candidate - note);
                if (! best || distance < std::abs (*best - note) || (distance == std::abs (*best - note) && candidate < *best))
                    best = candidate;
            }
        }
        return best.value_or (note);
    });
}

// An unknown id silently gives major; isKnownScaleType tells the two cases apart.
std::vector<int> KeyShiftProcessor::getScaleIntervals (const juce::String& scaleId)
{
    const auto& scales = scaleDefinitions();
    const auto found = scales.find (quillo::text::toLowerCase (scaleId));
    return found != scales.end() ? found->second : scales.at ("major");
}

bool KeyShiftProcessor::isKnownScaleType (const juce::String& scaleId)
{
    return scaleDefinitions().count (quillo::text::toLowerCase (scaleId)) > 0;
}

// Keys must be lower case, since both lookups lower the id first, and "major" must stay because it
// is the fallback.
const std::map<juce::String, std::vector<int>>& KeyShiftProcessor::scaleDefinitions()
{
    using namespace MidiAlgorithms;
    // Built once on first use, which C++ makes thread-safe, and not changed afterwards, so the
    // returned reference stays valid while the program runs.
    static const std::map<juce::String, std::vector<int>> scales {
        { "major", ScaleSteps::asList (ScaleSteps::major) },
        { "minor", ScaleSteps::asList (ScaleSteps::naturalMinor) },
        { "dorian", ScaleSteps::asList (ScaleSteps::dorian) },
        { "phrygian", ScaleSteps::asList (ScaleSteps::phrygian) },
        { "lydian", ScaleSteps::asList (ScaleSteps::lydian) },
        { "mixolydian", ScaleSteps::asList (ScaleSteps::mixolydian) },
        { "locrian", ScaleSteps::asList (ScaleSteps::locrian) },
        { "harm_minor", ScaleSteps::asList (ScaleSteps::harmonicMinor) },
        { "mel_minor", ScaleSteps::asList (ScaleSteps::melodicMinor) },
        { "maj_penta", ScaleSteps::asList (ScaleSteps::majorPentatonic) },
        { "min_penta", ScaleSteps::asList (ScaleSteps::minorPentatonic) },
        { "blues", ScaleSteps::asList (ScaleSteps::blues) },
        { "phryg_dom", ScaleSteps::asList (ScaleSteps::phrygianDominant) },
        { "whole_tone", ScaleSteps::asList (ScaleSteps::wholeTone) },
    };
    return scales;
}
