#include "core/split/SplitMixMerge.h"

#include "core/midi/MidiEventOrder.h"
#include "core/midi/MidiFileReader.h"
#include "core/split/ChannelExtractor.h"

#include <algorithm>
#include <array>
#include <vector>

juce::MidiFile SplitMixMerge::merge (const std::vector<juce::MidiFile>& files)
{
    std::vector<const juce::MidiFile*> kept;
    for (const auto& file : files)
        kept.push_back (&file);
    return mergeKept (kept);
}

namespace
{
bool sameTimeFormats (const std::vector<const juce::MidiFile*>& files)
{
    if (files.empty())
        return false;
    for (const auto* file : files)
        if (file->getTimeFormat() != files.front()->getTimeFormat())
            return false;
    return true;
}

// The merged track's events in order: the first file's part track whole, the others'
// channel messages. Gathered first and sorted once: adding each event to the sequence in
// turn searches back over everything merged so far. A stable sort keeps the order of
// simultaneous events: the first file's, then each further file's.
std::vector<const juce::MidiMessage*> mergedEvents (const std::vector<const juce::MidiFile*>& files)
{
    std::vector<const juce::MidiMessage*> events;
    if (const auto* partTrack = files.front()->getTrack (1))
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
    return events;
}

// The merged file's tracks: the first file's, with the merged track at 1 (or after a
// first file of one track); visit (t) for each merged-track index, in order.
template <typename Visit>
void forEachTrack (const juce::MidiFile& first, Visit&& visit)
{
    const int mergedTrack = std::min (1, first.getNumTracks());
    for (int t = 0; t < std::max (2, first.getNumTracks()); ++t)
        if (t == mergedTrack || first.getTrack (t) != nullptr)
            visit (t, t == mergedTrack);
}

void writeVariableLength (juce::MemoryOutputStream& out, juce::uint32 v)
{
    juce::uint8 bytes[5];
    int n = 0;
    bytes[n++] = (juce::uint8) (v & 0x7f);
    while ((v >>= 7) != 0)
        bytes[n++] = (juce::uint8) ((v & 0x7f) | 0x80);
    while (n > 0)
        out.writeByte ((char) bytes[--n]);
}

// A track as juce::MidiFile::writeTo writes it: running status, sysex lengths and an end
// of track when the track has none.
class TrackWriter
{
public:
    explicit TrackWriter (juce::MemoryOutputStream& target) : out (target)
    {
        out.write ("MTrk", 4);
        lengthAt = out.getPosition();
        out.writeIntBigEndian (0);
    }

    void add (const juce::MidiMessage& message)
    {
        if (message.isEndOfTrackMetaEvent())
            ended = true;
        const auto tick = juce::roundToInt (message.getTimeStamp());
        writeVariableLength (out, (juce::uint32) std::max (0, tick - lastTick));
        lastTick = tick;

        const auto* data = message.getRawData();
        auto size = message.getRawDataSize();
        const auto status = data[0];
        if (status == lastStatus && (status & 0xf0) != 0xf0 && size > 1 && written > 0)
        {
            ++data;
            --size;
        }
        else if (status == 0xf0)
        {
            out.writeByte ((char) status);
            ++data;
            --size;
            writeVariableLength (out, (juce::uint32) size);
        }
        out.write (data, (size_t) size);
        lastStatus = status;
        ++written;
    }

    void finish()
    {
        if (! ended)
        {
            out.writeByte (0);
            const auto end = juce::MidiMessage::endOfTrack();
            out.write (end.getRawData(), (size_t) end.getRawDataSize());
        }
        const auto end = out.getPosition();
        out.setPosition (lengthAt);
        out.writeIntBigEndian ((int) (end - lengthAt - 4));
        out.setPosition (end);
    }

private:
    juce::MemoryOutputStream& out;
    juce::int64 lengthAt = 0;
    int lastTick = 0, written = 0;
    juce::uint8 lastStatus = 0;
    bool ended = false;
};
} // namespace

juce::MidiFile SplitMixMerge::mergeKept (const std::vector<const juce::MidiFile*>& files)
{
    if (! sameTimeFormats (files))
        return {};
    const auto& first = *files.front();
    const auto events = mergedEvents (files);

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
    forEachTrack (first, [&] (int t, bool isMerged)
    {
        if (! isMerged)
        {
            result.addTrack (*first.getTrack (t));
            return;
        }
        auto& merged = MidiFileReader::addTrackToFill (result);
        for (const auto* message : events) // in time order already: each is appended
            merged.addEvent (*message);
        merged.updateMatchedPairs();
    });
    return result;
}

bool SplitMixMerge::writeKept (const std::vector<const juce::MidiFile*>& files, juce::MemoryOutputStream& out)
{
    if (! sameTimeFormats (files))
        return false;
    const auto& first = *files.front();
    int tracks = 0;
    forEachTrack (first, [&tracks] (int, bool) { ++tracks; });
    out.write ("MThd", 4);
    out.writeIntBigEndian (6);
    out.writeShortBigEndian (1);
    out.writeShortBigEndian ((short) tracks);
    out.writeShortBigEndian (first.getTimeFormat());

    const auto events = mergedEvents (files);
    forEachTrack (first, [&] (int t, bool isMerged)
    {
        TrackWriter track (out);
        if (! isMerged)
        {
            for (const auto* holder : *first.getTrack (t))
                track.add (holder->message);
            track.finish();
            return;
        }
        // A note on over one still sounding on its channel and key gets a note off just
        // before it, as updateMatchedPairs puts in the merged file.
        std::array<bool, 16 * 128> sounding {};
        for (const auto* message : events)
        {
            const int channel = message->getChannel();
            if (channel > 0 && (message->isNoteOn() || message->isNoteOff()))
            {
                auto& on = sounding[(size_t) ((channel - 1) * 128 + (message->getNoteNumber() & 127))];
                if (message->isNoteOn())
                {
                    if (on)
                        track.add (juce::MidiMessage::noteOff (channel, message->getNoteNumber()).withTimeStamp (message->getTimeStamp()));
                    on = true;
                }
                else
                    on = false;
            }
            track.add (*message);
        }
        track.finish();
    });
    return true;
}
