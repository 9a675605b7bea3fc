#include "core/midi/MidiFileReader.h"

#include "core/midi/MidiEventOrder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace
{
constexpr size_t maxSensibleFileSize = 200u * 1024u * 1024u;
constexpr int eventsBetweenStopQueries = 4096;

uint32_t bigEndian32 (const uint8_t* p)
{
    return juce::ByteOrder::bigEndianInt (p);
}

uint16_t bigEndian16 (const uint8_t* p)
{
    return juce::ByteOrder::bigEndianShort (p);
}

bool isChunk (const uint8_t* p, const char* type)
{
    return bigEndian32 (p) == juce::ByteOrder::bigEndianInt (type);
}

// A variable-length quantity of at most four bytes, as the file format allows.
struct Quantity
{
    uint32_t value = 0;
    size_t bytesUsed = 0;
};

std::optional<Quantity> readQuantity (const uint8_t* data, size_t size)
{
    Quantity q;
    for (size_t i = 0; i < 4 && i < size; ++i)
    {
        q.value = (q.value << 7) | (data[i] & 0x7fu);
        if ((data[i] & 0x80) == 0)
        {
            q.bytesUsed = i + 1;
            return q;
        }
    }
    return std::nullopt; // cut by the end, or longer than four bytes
}

// Appends events in order and links note-ons to their note-offs on the way.
class NoteOffLinker
{
public:
    NoteOffLinker (juce::MidiMessageSequence& target, bool link) : sequence (target), linking (link) {}

    void add (juce::MidiMessage&& message)
    {
        if (! linking || ! message.isNoteOnOrOff())
        {
            sequence.addEvent (std::move (message));
            return;
        }

        auto*& open = pending[(size_t) ((message.getChannel() - 1) * 128 + (message.getNoteNumber() & 127))];
        if (message.isNoteOn())
        {
            if (open != nullptr)
            {
                auto off = juce::MidiMessage::noteOff (message.getChannel(), message.getNoteNumber());
                off.setTimeStamp (message.getTimeStamp());
                open->noteOffObject = sequence.addEvent (std::move (off));
            }
            open = sequence.addEvent (std::move (message));
            open->noteOffObject = nullptr;
        }
        else
        {
            auto* added = sequence.addEvent (std::move (message));
            if (open != nullptr)
            {
                open->noteOffObject = added;
                open = nullptr;
            }
        }
    }

private:
    juce::MidiMessageSequence& sequence;
    bool linking;
    std::array<juce::MidiMessageSequence::MidiEventHolder*, 16 * 128> pending {};
};

struct TrackRead
{
    std::vector<juce::MidiMessage> events;
    bool complete = true;
    bool stopped = false;
};

// A sysex still waiting for its F7 packets. Its bytes are gathered here and the
// message is made once, when it ends: the framework's move assignment (JUCE 7.0.5)
// drops the heap data of the message it overwrites, so a message joined in place
// would lose each earlier copy, and every copy would grow with the packets.
class OpenSysex
{
public:
    bool isOpen() const { return ! bytes.empty(); }

    void open (const uint8_t* body, size_t size, double timeStamp)
    {
        bytes.assign ({ 0xf0 });
        bytes.insert (bytes.end(), body, body + size);
        time = timeStamp;
    }

    void append (const uint8_t* data, size_t size) { bytes.insert (bytes.end(), data, data + size); }

    bool endsMessage() const { return bytes.size() > 1 && bytes.back() == 0xf7; }

    // Adds the message, if one is open, in its place: nothing else was added since it opened.
    void closeInto (std::vector<juce::MidiMessage>& events)
    {
        if (! isOpen())
            return;
        events.emplace_back (bytes.data(), (int) bytes.size(), time);
        bytes.clear();
    }

private:
    std::vector<uint8_t> bytes;
    double time = 0.0;
};

// What an F7 escape carries, kept when it is one channel message or a whole
// sysex; anything else (real-time or common bytes) has no place in a track.
std::optional<juce::MidiMessage> escapedMessage (const uint8_t* data, size_t size, double time)
{
    if (size == 0)
        return std::nullopt;
    if (data[0] >= 0x80 && data[0] < 0xf0 && (size_t) juce::MidiMessage::getMessageLengthFromFirstByte (data[0]) == size)
        return juce::MidiMessage (data, (int) size, time);
    if (data[0] == 0xf0 && data[size - 1] == 0xf7)
        return juce::MidiMessage (data, (int) size, time);
    return std::nullopt;
}

TrackRead readTrackEvents (const uint8_t* data, size_t size, const MidiFileReader::StopQuery& shouldStop)
{
    TrackRead track;
    track.events.reserve (size / 3);
    double time = 0.0;
    uint8_t runningStatus = 0;
    OpenSysex openSysex;
    size_t pos = 0;
    int sinceStopQuery = 0;
    bool endOfTrackRead = false;

    while (pos < size)
    {
        if (shouldStop && ++sinceStopQuery >= eventsBetweenStopQueries)
        {
            sinceStopQuery = 0;
            if (shouldStop())
            {
                track.stopped = true;
                return track;
            }
        }

        const auto delta = readQuantity (data + pos, size - pos);
        if (! delta)
        {
            track.complete = false;
            break;
        }
        pos += delta->bytesUsed;
        time += delta->value;
        if (pos >= size)
            {
            track.complete = false; // a time with no event
            break;
        }

        const auto statusAt = pos;
        auto status = data[pos];
        if (status < 0x80)
        {
            if (runningStatus == 0)
            {
                track.complete = false; // a data byte with no status to run on
                break;
            }
            status = runningStatus;
        }
        else
        {
            ++pos;
        }

        if (status == 0xff || status == 0xf0 || status == 0xf7)
        {
            if (status == 0xff && pos++ >= size)
                {
                track.complete = false; // no meta type
                break;
            }
            const auto length = readQuantity (data + pos, size - pos);
            if (! length || length->value > size - pos - length->bytesUsed)
            {
                track.complete = false;
                break;
            }
            const auto* body = data + pos + length->bytesUsed;
            pos += length->bytesUsed + length->value;

            if (status == 0xf7 && openSysex.isOpen())
            {
                openSysex.append (body, length->value);
                if (openSysex.endsMessage())
                    openSysex.closeInto (track.events);
                continue;
            }

            openSysex.closeInto (track.events);
            if (status == 0xff)
            {
                track.events.emplace_back (data + statusAt, (int) (pos - statusAt), time);
                endOfTrackRead = endOfTrackRead || data[statusAt + 1] == 0x2f;
            }
            else if (status == 0xf0)
            {
                openSysex.open (body, length->value, time);
                if (openSysex.endsMessage())
                    openSysex.closeInto (track.events);
            }
            else if (auto escaped = escapedMessage (body, length->value, time))
            {
                track.events.push_back (std::move (*escaped));
            }
            continue;
        }

        openSysex.closeInto (track.events);
        const auto messageSize = (size_t) juce::MidiMessage::getMessageLengthFromFirstByte (status);
        const auto dataBytes = messageSize - 1;
        if (dataBytes > size - pos)
            {
            track.complete = false; // cut by the end of the chunk
            break;
        }
        uint8_t bytes[3] = { status, 0, 0 };
        std::copy (data + pos, data + pos + dataBytes, bytes + 1);
        pos += dataBytes;
        track.events.emplace_back (bytes, (int) messageSize, time);

        if (status < 0xf0)
            runningStatus = status;
    }
    // A track that ends (or breaks off) inside a sysex keeps what the sysex holds so far.
    openSysex.closeInto (track.events);
    // What follows the end-of-track event (a writer's padding, "00" or "00 00") is no
    // event of the track: breaking off there loses nothing.
    if (endOfTrackRead)
        track.complete = true;
    return track;
}

// Into time order with note-offs before note-ons at one time, as the
// framework's reader sorts, so stable results stay the same.
void sortForSequence (std::vector<juce::MidiMessage>& events)
{
    MidiEventOrder::stableSortRuns (events, [] (const juce::MidiMessage& a, const juce::MidiMessage& b) {
        const auto t1 = a.getTimeStamp();
        const auto t2 = b.getTimeStamp();
        if (t1 < t2)
            return true;
        if (t2 < t1)
            return false;
        return a.isNoteOff() && b.isNoteOn();
    });
}

// Reads into the target, or with no target only decides what a read would: the events are
// parsed and dropped, which spares sorting them and a heap object for each.
MidiFileReader::Result readOrCheck (const void* source, size_t size, juce::MidiFile* target, bool createMatchingNoteOffs,
                                    const MidiFileReader::StopQuery& shouldStop)
{
    if (target != nullptr)
        target->clear();
    MidiFileReader::Result result;
    const auto* data = static_cast<const uint8_t*> (source);
    const auto header = MidiFileReader::findHeader (data, size);
    if (! header)
        return result;
    size_t pos = *header + 4;

    if (size - pos < 4)
        return result;
    const auto headerLength = bigEndian32 (data + pos);
    pos += 4;
    if (headerLength > size - pos || size - pos < MidiFileReader::minHeaderLength)
        return result;

    const auto fileType = bigEndian16 (data + pos);
    const auto declaredTracks = bigEndian16 (data + pos + 2);
    const auto timeFormat = bigEndian16 (data + pos + 4);
    if (fileType > 2 || (fileType == 0 && declaredTracks != 1))
        return result;
    pos += std::max<size_t> (headerLength, MidiFileReader::minHeaderLength);

    if (target != nullptr)
        target->setTicksPerQuarterNote ((int) (int16_t) timeFormat);

    int tracksRead = 0;
    while (tracksRead < declaredTracks)
    {
        if (size - pos < 8)
            return result;
        const auto chunkSize = bigEndian32 (data + pos + 4);
        const bool isTrack = isChunk (data + pos, "MTrk");
        pos += 8;
        if (chunkSize > size - pos)
            return result;

        // Chunks of other types are skipped and are not tracks.
        if (isTrack)
        {
            auto track = readTrackEvents (data + pos, chunkSize, shouldStop);
            if (track.stopped)
                return result;
            if (! track.complete)
                ++result.damagedTracks;
            if (target != nullptr)
            {
                sortForSequence (track.events);
                auto& sequence = MidiFileReader::addTrackToFill (*target);
                NoteOffLinker linker (sequence, createMatchingNoteOffs);
                for (auto& event : track.events)
                    linker.add (std::move (event));
            }
            ++tracksRead;
        }
        pos += chunkSize;
    }

    result.ok = pos == size;
    if (result.ok)
    {
        result.fileType = fileType;
        result.tracks = tracksRead;
    }
    return result;
}

// At most 200 MiB of the stream, like the framework's reader.
MidiFileReader::Result readOrCheckStream (juce::InputStream& stream, juce::MidiFile* target, bool createMatchingNoteOffs,
                                          const MidiFileReader::StopQuery& shouldStop)
{
    juce::MemoryBlock data;
    if (stream.readIntoMemoryBlock (data, (ssize_t) maxSensibleFileSize) == 0)
        return {};
    return readOrCheck (data.getData(), data.getSize(), target, createMatchingNoteOffs, shouldStop);
}
} // namespace

namespace MidiFileReader
{
std::optional<size_t> findHeader (const void* source, size_t size)
{
    const auto* data = static_cast<const uint8_t*> (source);
    if (size < 4)
        return std::nullopt;
    if (isChunk (data, "MThd"))
        return size_t { 0 };
    // A RIFF (RMID) wrapper holds the file a few words in.
    if (! isChunk (data, "RIFF"))
        return std::nullopt;
    for (size_t pos = 4; pos + 4 <= std::min (size, headerSearchBytes); pos += 4)
        if (isChunk (data + pos, "MThd"))
            return pos;
    return std::nullopt;
}

Result read (const void* data, size_t size, juce::MidiFile& target, bool createMatchingNoteOffs, const StopQuery& shouldStop)
{
    return readOrCheck (data, size, &target, createMatchingNoteOffs, shouldStop);
}

juce::MidiMessageSequence& addTrackToFill (juce::MidiFile& file)
{
    file.addTrack ({});
    // The file owns its tracks as non-const objects; only the accessor is const.
    return const_cast<juce::MidiMessageSequence&> (*file.getTrack (file.getNumTracks() - 1));
}

Result readFrom (juce::InputStream& stream, juce::MidiFile& target, bool createMatchingNoteOffs, const StopQuery& shouldStop)
{
    target.clear();
    return readOrCheckStream (stream, &target, createMatchingNoteOffs, shouldStop);
}

Result checkFrom (juce::InputStream& stream)
{
    return readOrCheckStream (stream, nullptr, false, {});
}
} // namespace MidiFileReader
