/*
 * Sorts the events of a MIDI file into two outputs: global events, gathered from all tracks into
 * one sequence, and parts, one for each pair of track and channel that has notes. The two
 * classifying functions decide where an event goes, and the code that writes files relies on the
 * same tests, so a change to either shifts what both sides keep or drop. Naming comes last, once
 * it is known which channels occur in several tracks.
 */
#include "core/split/ChannelExtractor.h"

#include "core/midi/MidiEventOrder.h"
#include "core/split/MidiTextDecoder.h"

#include <algorithm>

bool ChannelExtractor::isGlobalMetaEvent (const juce::MidiMessage& message)
{
    // SysEx messages are not meta events, so this test has to come before the one that rejects
    // everything else.
    if (message.isSysEx())
        return true;
    if (! message.isMetaEvent())
        return false;
    switch (message.getMetaEventType())
    {
        case 0x01: case 0x02: case 0x06: case 0x07: case 0x2F: case 0x51: case 0x58: case 0x59:
            return true;
        default:
            return false;
    }
}

// Messages accepted here carry a channel of 1-16, which callers count on when they use the channel
// as a key or a bit position.
bool ChannelExtractor::isChannelVoiceMessage (const juce::MidiMessage& message)
{
    return message.isNoteOnOrOff() || message.isController() || message.isProgramChange() || message.isPitchWheel()
           || message.isAftertouch() || message.isChannelPressure();
}

juce::String ChannelExtractor::getTrackNameFromSequence (const juce::MidiMessageSequence* track)
{
    if (track == nullptr)
        return {};
    // A track name that decodes to nothing is passed over, so a later name in the same track can
    // still be found.
    for (const auto* holder : *track)
    {
        const auto& m = holder->message;
        if (! m.isTrackNameEvent())
            continue;
        if (auto name = MidiTextDecoder::decodeBytes (m.getMetaEventData(), m.getMetaEventLength()); name.isNotEmpty())
            return name;
    }
    return {};
}

// The order is program, fallback, channel. A part on channel 3 with program -1 and an empty
// fallback becomes "Ch 3"; on channel 10 it becomes "Drums".
juce::String ChannelExtractor::resolveChannelName (int channel, int program, const juce::String& fallback)
{
    // A program names the part even on channel 10.
    if (program >= 0 && program <= 127)
        return juce::MidiMessage::getGMInstrumentName (program);
    if (fallback.isNotEmpty())
        return fallback;
    if (channel == 10)
        return "Drums";
    return "Ch " + juce::String (channel);
}

int ChannelExtractor::usableTicksPerQuarter (int timeFormat)
{
    // Above 32767 the 16-bit header field would read as an SMPTE format.
    return timeFormat > 0 && timeFormat <= 32767 ? timeFormat : 480;
}

std::vector<ChannelInfo> ChannelExtractor::extractChannels (const juce::MidiFile& file, juce::MidiMessageSequence& globalEvents,
                                                            int& ticksPerQuarter)
{
    ticksPerQuarter = usableTicksPerQuarter (file.getTimeFormat());
    globalEvents.clear();

    // The total is an upper bound on the global events, so the vector below never has to grow
    // while it is filled.
    int totalEvents = 0;
    for (int t = 0; t < file.getNumTracks(); ++t)
        if (const auto* track = file.getTrack (t))
            totalEvents += track->getNumEvents();

    std::vector<juce::MidiMessage> globals;
    globals.reserve ((size_t) totalEvents);
    std::map<std::pair<int, int>, ChannelInfo> parts;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        if (track == nullptr)
            continue;

        for (const auto* holder : *track)
        {
            const auto& m = holder->message;
            if (isGlobalMetaEvent (m))
            {
                globals.push_back (m);
                continue;
            }
            // Events that are neither global nor channel voice, such as track names, go to neither
            // output; the name is read from the track again further down.
            if (! isChannelVoiceMessage (m))
                continue;

            const auto channel = m.getChannel();
            auto [entry, created] = parts.try_emplace ({ t, channel });
            auto& part = entry->second;
            if (created)
            {
                part.channel = channel;
                part.sourceChannel = channel;
                part.trackIndex = t;
            }
            // Once a program is set, later changes do not alter it, but they still go into the
            // part's events below.
            if (m.isProgramChange() && part.program < 0)
                part.program = m.getProgramChangeNumber();
            // A note-on of velocity 0 does not count here, as it ends a note; it is still stored
            // with the part.
            if (m.isNoteOn())
            {
                ++part.noteCount;
                part.minNote = std::min (part.minNote, m.getNoteNumber());
                part.maxNote = std::max (part.maxNote, m.getNoteNumber());
                part.lastNoteOnTime = std::max (part.lastNoteOnTime, m.getTimeStamp());
            }
            part.events.addEvent (m);
        }
    }

    MidiEventOrder::appendInTimeOrder (std::move (globals), globalEvents);

    std::vector<ChannelInfo> result;
    std::map<int, int> partsPerChannel;
    for (auto& [key, part] : parts)
    {
        // A channel that holds just controllers or program changes in this track yields no part,
        // and those events are left out of the result.
        if (part.noteCount == 0)
            continue;
        part.events.sort();
        part.events.updateMatchedPairs();
        part.trackName = getTrackNameFromSequence (file.getTrack (part.trackIndex));
        part.name = resolveChannelName (part.channel, part.program, {});
        // Counted after the skip above, so a track without notes on this channel causes no suffix.
        // The suffix needs a second pass because the counts are final only after this loop:
        // channel 1 in tracks 0 and 2 gives "(Track 1)" and "(Track 3)".
        ++partsPerChannel[part.channel];
        result.push_back (std::move (part));
    }

    // The same channel in several tracks: say which track.
    for (auto& part : result)
        if (partsPerChannel[part.channel] >= 2)
            part.name << " (Track " << (part.trackIndex + 1) << ")";

    // The map's (track, channel) order is already the result's order.
    return result;
}
