#include "core/split/SplitMixMerge.h"

#include "core/midi/MidiEventOrder.h"
#include "core/midi/MidiFileReader.h"
#include "core/split/ChannelExtractor.h"

#include <algorithm>
#include <vector>

juce::MidiFile SplitMixMerge::merge (const std::vector<juce::MidiFile>& files)
{
    std::vector<const juce::MidiFile*> kept;
    for (const auto& file : files)
        kept.push_back (&file);
    return mergeKept (kept);
}

juce::MidiFile SplitMixMerge::mergeKept (const std::vector<const juce::MidiFile*>& files)
{
    if (files.empty())
        return {};

    const auto& first = *files.front();
    for (const auto* file : files)
        if (file->getTimeFormat() != first.getTimeFormat())
            return {};

    // Gathered first and sorted once: adding each event to the sequence in turn
    // searches back over everything merged so far. A stable sort keeps the order
    // of simultaneous events: the first file's, then each further file's.
    std::vector<const juce::MidiMessage*> events;
    if (const auto* partTrack = first.getTrack (1))
        for (const auto* holder : *partTrack)
            events.push_back (&holder->message);
    for (size_t f = 1; f < files.size(); ++f)
        for (int t = 0; t < files[f]->getNumTracks(); ++t)
            if (const auto* track = files[f]->getTrack (t))
                for (const auto* holder : *track)
                    if (ChannelExtractor::isChannelVoiceMessage (holder->message))
                        events.push_back (&holder->message);
    MidiEventOrder::stableSortRuns (events, [] (const juce::MidiMessage* a, const juce::MidiMessage* b)
                                    { return a->getTimeStamp() < b->getTimeStamp(); });

    // Keeps the first file's time format, SMPTE included; a ticks format is set
    // directly instead of copying the whole first file only to clear it.
    juce::MidiFile result;
    if (first.getTimeFormat() > 0)
        result.setTicksPerQuarterNote (first.getTimeFormat());
    else
    {
        result = first;
        result.clear();
    }
    const int mergedTrack = std::min (1, first.getNumTracks());
    for (int t = 0; t < std::max (2, first.getNumTracks()); ++t)
    {
        if (t == mergedTrack)
        {
            auto& merged = MidiFileReader::addTrackToFill (result);
            for (const auto* message : events) // in time order already: each is appended
                merged.addEvent (*message);
            merged.updateMatchedPairs();
        }
        else if (const auto* track = first.getTrack (t))
            result.addTrack (*track);
    }
    return result;
}
