/*
 * Builds new juce::MidiFile objects from a part, a list of parts or a whole file with some
 * channels removed. Three of the four builders write two tracks, first the global events and then
 * the music; the mask-only one copies the source track by track. Where global events are passed
 * in, they should come from the same source as the music, because the merging filter leaves such
 * events out of its second track. Each music track is put in time order before its note pairs are
 * matched, since matching looks forward from a note-on for its note-off. The inputs are never
 * modified.
 */
#include "core/split/ChannelExtractor.h"

#include "core/midi/MidiChannelUtils.h"
#include "core/midi/MidiEventOrder.h"

#include <algorithm>

namespace
{
// Used to strip names a part already carries, so they cannot stand beside the new ones. They are
// dropped even when the new name is empty.
bool isNameMeta (const juce::MidiMessage& m)
{
    return m.isMetaEvent() && (m.getMetaEventType() == 0x03 || m.getMetaEventType() == 0x04);
}

// The voice test must come first: other messages report channel 0, which would make the shift
// count negative. Channel 10 is tested against bit 9, mask 0x0200.
bool isMaskedVoiceEvent (const juce::MidiMessage& m, juce::uint16 channelMask)
{
    return ChannelExtractor::isChannelVoiceMessage (m) && (channelMask & (1u << (m.getChannel() - 1))) != 0;
}

juce::MidiMessageSequence sortedCopy (const juce::MidiMessageSequence& events)
{
    auto copy = events;
    copy.sort();
    return copy;
}

// Zero, negative or too large values become 480 here, so the two-track builders never write an
// SMPTE format.
juce::MidiFile fileWithTicks (int ticksPerQuarter)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ChannelExtractor::usableTicksPerQuarter (ticksPerQuarter));
    return file;
}
} // namespace

juce::MidiFile ChannelExtractor::createChannelMidiFile (const ChannelInfo& part, const juce::String& name,
                                                        const juce::MidiMessageSequence& globalEvents, int ticksPerQuarter)
{
    auto file = fileWithTicks (ticksPerQuarter);

    // Every source track's end-of-track arrives among the global events; one at the end stands for them.
    juce::MidiMessageSequence conductor;
    bool skippedEnd = false;
    double lastEnd = 0.0;
    for (const auto* holder : globalEvents)
    {
        const auto& m = holder->message;
        if (m.isEndOfTrackMetaEvent())
        {
            lastEnd = skippedEnd ? std::max (lastEnd, m.getTimeStamp()) : m.getTimeStamp();
            skippedEnd = true;
            continue;
        }
        conductor.addEvent (m);
    }
    // Sorted before the end is worked out, because getEndTime reads the time of the last event.
    conductor.sort();
    if (skippedEnd)
    {
        // The end must not fall before a remaining event. With source ends at 1920 and 3840 and a
        // tempo change at 4000, it lands on 4000. If the global events held no end-of-track, none
        // is added.
        const auto end = std::max (lastEnd, conductor.getNumEvents() > 0 ? conductor.getEndTime() : 0.0);
        conductor.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (end));
    }

    juce::MidiMessageSequence track;
    // Added before the part's events, because an event goes in after those of equal time; the
    // names thus stay ahead of notes at time 0.
    if (name.isNotEmpty())
    {
        track.addEvent (juce::MidiMessage::textMetaEvent (0x03, name).withTimeStamp (0.0));
        track.addEvent (juce::MidiMessage::textMetaEvent (0x04, name).withTimeStamp (0.0));
    }
    for (const auto* holder : part.events)
        if (! isNameMeta (holder->message))
            track.addEvent (holder->message);
    track.sort();
    track.updateMatchedPairs();

    file.addTrack (conductor);
    file.addTrack (track);
    return file;
}

juce::MidiFile ChannelExtractor::createFilteredMidiFile (const juce::MidiFile& source, juce::uint16 channelMask)
{
    // Keeps the source's time format as it is, SMPTE included: this copy changes no timing.
    auto file = source;
    // Removes the copied tracks but keeps the time format, which is the reason for starting from a
    // copy.
    file.clear();

    for (int t = 0; t < source.getNumTracks(); ++t)
    {
        const auto* sourceTrack = source.getTrack (t);
        if (sourceTrack == nullptr)
            continue;
        juce::MidiMessageSequence track;
        for (const auto* holder : *sourceTrack)
        {
            const auto& m = holder->message;
            // Program changes and bank selects go whatever their channel, while other voice events
            // go only when masked. Meta events stay in their own track.
            if (! MidiChannelUtils::isProgramOrBankSelect (m) && ! isMaskedVoiceEvent (m, channelMask))
                track.addEvent (m);
        }
        track.sort();
        track.updateMatchedPairs();
        // A track left without events is still added, so the tracks after it keep their positions.
        file.addTrack (track);
    }
    return file;
}

juce::MidiFile ChannelExtractor::createFilteredMidiFile (const juce::MidiFile& source, juce::uint16 channelMask,
                                                         const juce::MidiMessageSequence& globalEvents, int ticksPerQuarter)
{
    auto file = fileWithTicks (ticksPerQuarter);

    // Tracks are merged in file order, so at equal times an earlier track's events come first.
    // Program changes on unmasked channels stay, unlike in the form above.
    juce::MidiMessageSequence track;
    for (int t = 0; t < source.getNumTracks(); ++t)
        if (const auto* sourceTrack = source.getTrack (t))
            for (const auto* holder : *sourceTrack)
                if (! isGlobalMetaEvent (holder->message) && ! isMaskedVoiceEvent (holder->message, channelMask))
                    track.addEvent (holder->message);
    track.sort();
    track.updateMatchedPairs();

    file.addTrack (sortedCopy (globalEvents));
    file.addTrack (track);
    return file;
}

juce::MidiFile ChannelExtractor::createFilteredMidiFileFromParts (const std::vector<ChannelInfo>& parts, const std::set<int>& excludedParts,
                                                                  const juce::MidiMessageSequence& globalEvents, int ticksPerQuarter,
                                                                  const std::map<int, int>& channelRemap)
{
    auto file = fileWithTicks (ticksPerQuarter);

    std::vector<juce::MidiMessage> events;
    for (int i = 0; i < (int) parts.size(); ++i)
    {
        // Excluded parts and remaps are both keyed by the position in parts, not by channel, so
        // two parts on one channel can be treated differently.
        if (excludedParts.count (i) > 0)
            continue;
        const auto remap = channelRemap.find (i);
        const auto partEvents = remap != channelRemap.end() ? MidiChannelUtils::remapSequenceChannel (parts[(size_t) i].events, remap->second)
                                                            : parts[(size_t) i].events;
        for (const auto* holder : partEvents)
            events.push_back (holder->message);
    }
    // The events were gathered part after part, so their times jump back at each new part; they
    // are ordered in one go before the pairs are matched.
    juce::MidiMessageSequence track;
    MidiEventOrder::appendInTimeOrder (std::move (events), track);
    track.updateMatchedPairs();

    file.addTrack (sortedCopy (globalEvents));
    file.addTrack (track);
    return file;
}
