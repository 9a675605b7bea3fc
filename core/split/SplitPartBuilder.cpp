/*
 * Turns the channel parts of a file into the parts of one split, ready to show. By channel they
 * pass through as they are; by drum or voice the chosen source part goes to ChannelExtractor, and
 * the results get their pitch or note range added to the name.
 */
#include "core/split/SplitPartBuilder.h"

#include "core/drummaps/DrumMapFileOps.h"
#include "core/drummaps/DrumMapProcessor.h"
#include "core/drummaps/DrumNameLookup.h"
#include "core/split/ChannelExtractor.h"
#include "core/split/SplitModeDetect.h"

#include <algorithm>

namespace
{
// No mapping: General MIDI names. A mapping file that is missing: no lookup at
// all, so lanes carry their note names.
DrumNameFunction laneNames (const juce::String& drumMap, const juce::File& drumMappingFolder)
{
    if (drumMap.isEmpty())
        return DrumMapProcessor::getGMInstrumentName;
    return buildDrumNameLookup (DrumMapFileOps::resolveMappingFile (drumMappingFolder, drumMap),
                                DrumMapProcessor::getGMInstrumentName);
}
} // namespace

std::vector<ChannelInfo> SplitPartBuilder::build (const std::vector<ChannelInfo>& channelParts, const juce::MidiMessageSequence&,
                                                  int ticksPerQuarter, const SplitPartOptions& options, const juce::File& drumMappingFolder)
{
    if (options.mode == SplitMode::ByChannel)
        return channelParts;
    if (options.mode != SplitMode::ByDrum && options.mode != SplitMode::ByVoice)
        return {};
    if (options.sourcePart < 0 || options.sourcePart >= (int) channelParts.size())
        return {};

    const auto& source = channelParts[(size_t) options.sourcePart];
    if (options.mode == SplitMode::ByDrum)
    {
        auto lanes = ChannelExtractor::extractByDrumPitch (source, laneNames (options.drumMap, drumMappingFolder));
        // A lane's channel field holds its note number, so this adds the note name even where the
        // lane already has a drum name.
        for (auto& lane : lanes)
            lane.name << " (" << ChannelExtractor::getNoteName (lane.channel) << ")";
        return lanes;
    }

    // Only the pitch-range direction uses split points; the other two deal out chords and need the
    // tick resolution.
    auto voices = options.direction == VoiceDirection::PitchRange
                      ? ChannelExtractor::extractByPitchRange (source, SplitModeDetect::computeEqualSplitPoints (source, options.voiceCount))
                      : ChannelExtractor::extractByChordVoice (source, options.voiceCount, options.direction, ticksPerQuarter);
    // The extractor returns voices from lowest to highest; the list starts with the highest.
    std::reverse (voices.begin(), voices.end());
    // The range shown is that of the notes the voice holds, not the limits of its split.
    for (auto& voice : voices)
        voice.name << " (" << ChannelExtractor::formatNoteRange (voice.minNote, voice.maxNote) << ")";
    return voices;
}
