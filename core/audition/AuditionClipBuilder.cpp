/*
 * Turns a MIDI file into a clip whose events are placed in beats. The file is parsed as a single
 * stack cell and merged into one sequence, which then passes through the transform chain, sorting
 * and optional program injection before its length and events are read. An unreadable file or an
 * empty merge gives a null pointer.
 */
#include "core/audition/AuditionClipBuilder.h"

#include "core/audition/AuditionBarGrid.h"
#include "core/audition/AuditionClipEvents.h"
#include "core/midi/MidiEventOrder.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "core/midi/NotePatternExtractor.h"
#include "core/stack/MidiStackBuilder.h"

#include <algorithm>
#include <cmath>

namespace
{
// Programs and controllers first at equal beats, so a note sounds with its voice.
int tieRank (const juce::MidiMessage& message)
{
    return message.isProgramChange() || message.isController() ? 0 : 1;
}

double patternLengthBeats (const juce::MidiFile& midiFile, const juce::String& path)
{
    // The last event's position is preferred; the last note's end serves only when that is not
    // positive.
    const auto pattern = NotePatternExtractor::extract (midiFile, juce::File (path));
    const double end = pattern.lastEventBeats > 0.0 ? pattern.lastEventBeats : pattern.lastNoteEndBeats;
    return AuditionBarGrid::wholeBarsAtLeastOne (end, pattern.beatsPerBar);
}
} // namespace

std::vector<AuditionEvent> AuditionClipBuilder::eventsFromSequence (const juce::MidiMessageSequence& sequence, int ppq)
{
    std::vector<AuditionEvent> events;
    if (ppq < 1)
        return events;
    // Ordered as pointers, then copied once.
    std::vector<const juce::MidiMessage*> order;
    // The pointers refer into the sequence, which must not change until the copies below are made.
    order.reserve ((size_t) sequence.getNumEvents());
    for (const auto* holder : sequence)
        order.push_back (&holder->message);
    MidiEventOrder::stableSortRuns (order, [ppq] (const juce::MidiMessage* a, const juce::MidiMessage* b) {
        const double beatsA = a->getTimeStamp() / ppq;
        const double beatsB = b->getTimeStamp() / ppq;
        if (beatsA != beatsB)
            return beatsA < beatsB;
        return tieRank (*a) < tieRank (*b);
    });
    events.reserve (order.size());
    for (const auto* source : order)
    {
        auto message = *source;
        message.setTimeStamp (0.0);
        // The beats come from the source, because the copy's own stamp has just been cleared.
        events.push_back ({ source->getTimeStamp() / ppq, std::move (message) });
    }
    return events;
}

std::unique_ptr<AuditionClip> AuditionClipBuilder::buildClipFromFile (const juce::String& path, const TransformChain& chain, int64_t dbId,
                                                                      double startNorm, const std::array<int, 16>* programs, bool usePatternLength)
{
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = path;

    juce::MidiFile midiFile;
    if (! MidiStackBuilder::parseCellFile (cell, midiFile))
        return nullptr;

    // The pattern reads the notes, which the merge takes out of the file.
    const double patternLength = usePatternLength ? patternLengthBeats (midiFile, path) : 0.0;
    short ppq = (short) MidiStackBuilder::stackTicksPerQuarter;
    auto sequence = MidiStackBuilder::takeCellPreservingProgramsForAudition (cell, ppq, midiFile);
    if (sequence.getNumEvents() == 0 || ppq <= 0)
        return nullptr;

    applyChain (sequence, chain, ppq);
    // Sorted after the chain, whatever it did to the stamps, because getEndTime below reads the
    // last event in the list.
    MidiEventOrder::sortByTime (sequence);
    // The programs' injection matches the notes itself.
    if (programs != nullptr)
        injectChannelPrograms (sequence, *programs);
    else
        sequence.updateMatchedPairs();

    const auto [numerator, denominator] = midiFileTimeSignature (midiFile);
    // A denominator of 0 or less gives a bar of 0, and wholeBarsAtLeastOne then returns a length
    // of 0.
    const double barBeats = denominator > 0 ? numerator * 4.0 / denominator : 0.0;

    auto clip = std::make_unique<AuditionClip>();
    clip->dbId = dbId;
    // NaN needs its own test, since std::clamp would return it unchanged.
    clip->startNorm = std::isnan (startNorm) ? 0.0 : std::clamp (startNorm, 0.0, 1.0);
    // An end at tick 4560 with 480 ticks per quarter is 9.5 beats, which makes 12 in 4/4.
    clip->lengthBeats = AuditionBarGrid::wholeBarsAtLeastOne (sequence.getEndTime() / ppq, barBeats);
    // A pattern length of 0, whether not requested or not measurable, leaves the sequence's own
    // length in place.
    if (patternLength > 0.0)
        clip->lengthBeats = patternLength;
    clip->events = eventsFromSequence (sequence, ppq);
    return clip;
}
