#include "core/audition/AuditionClipBuilder.h"

#include "core/audition/AuditionBarGrid.h"
#include "core/audition/AuditionClipEvents.h"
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
    events.reserve ((size_t) sequence.getNumEvents());
    for (const auto* holder : sequence)
    {
        auto message = holder->message;
        message.setTimeStamp (0.0);
        events.push_back ({ holder->message.getTimeStamp() / ppq, std::move (message) });
    }
    std::stable_sort (events.begin(), events.end(), [] (const AuditionEvent& a, const AuditionEvent& b) {
        if (a.beats != b.beats)
            return a.beats < b.beats;
        return tieRank (a.message) < tieRank (b.message);
    });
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

    short ppq = (short) MidiStackBuilder::stackTicksPerQuarter;
    auto sequence = MidiStackBuilder::readCellPreservingProgramsForAudition (cell, ppq, midiFile);
    if (sequence.getNumEvents() == 0 || ppq <= 0)
        return nullptr;

    applyChain (sequence, chain, ppq);
    sequence.sort();
    sequence.updateMatchedPairs();
    if (programs != nullptr)
        injectChannelPrograms (sequence, *programs);

    const auto [numerator, denominator] = midiFileTimeSignature (midiFile);
    const double barBeats = denominator > 0 ? numerator * 4.0 / denominator : 0.0;

    auto clip = std::make_unique<AuditionClip>();
    clip->dbId = dbId;
    clip->startNorm = std::isnan (startNorm) ? 0.0 : std::clamp (startNorm, 0.0, 1.0);
    clip->lengthBeats = AuditionBarGrid::wholeBarsAtLeastOne (sequence.getEndTime() / ppq, barBeats);
    if (usePatternLength)
        if (const double patternLength = patternLengthBeats (midiFile, path); patternLength > 0.0)
            clip->lengthBeats = patternLength;
    clip->events = eventsFromSequence (sequence, ppq);
    return clip;
}
