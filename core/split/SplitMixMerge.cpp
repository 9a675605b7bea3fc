#include "core/split/SplitMixMerge.h"

#include "core/split/ChannelExtractor.h"

juce::MidiFile SplitMixMerge::merge (const std::vector<juce::MidiFile>& files)
{
    if (files.empty())
        return {};

    const auto& first = files.front();
    for (const auto& file : files)
        if (file.getTimeFormat() != first.getTimeFormat())
            return {};

    juce::MidiMessageSequence merged;
    if (const auto* partTrack = first.getTrack (1))
        merged = *partTrack;
    for (size_t f = 1; f < files.size(); ++f)
        for (int t = 0; t < files[f].getNumTracks(); ++t)
            if (const auto* track = files[f].getTrack (t))
                for (const auto* holder : *track)
                    if (ChannelExtractor::isChannelVoiceMessage (holder->message))
                        merged.addEvent (holder->message);
    merged.sort();
    merged.updateMatchedPairs();

    // Keeps the first file's time format, SMPTE included.
    auto result = first;
    result.clear();
    for (int t = 0; t < first.getNumTracks(); ++t)
    {
        if (t == 1)
            result.addTrack (merged);
        else if (const auto* track = first.getTrack (t))
            result.addTrack (*track);
    }
    if (first.getNumTracks() < 2)
        result.addTrack (merged);
    return result;
}
