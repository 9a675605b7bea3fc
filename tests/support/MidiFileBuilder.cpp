/*
 * Turns a short description of a tune into the bytes of a Standard MIDI File. The setters only
 * store values and return the builder for chaining; toBytes does the work. It collects events at
 * absolute ticks, puts them into one chunk for format 0 or one per track otherwise, and
 * appendTrackChunk sorts each chunk and converts the ticks to deltas. Nothing stored changes while
 * writing, so repeated calls give the same bytes.
 */
#include "tests/support/MidiFileBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillo::test
{
namespace
{
    void writeBigEndian (juce::MemoryOutputStream& out, uint32_t value, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            out.writeByte ((char) ((value >> (8 * i)) & 0xff));
    }

    // Writes seven bits per byte, highest group first, with the top bit set on every byte but the
    // last. The groups are split off from the low end, so they are written out in reverse: 480
    // gives 0x60, then 0x83, and goes out as 83 60.
    void writeVariableLength (juce::MemoryOutputStream& out, uint32_t value)
    {
        // Five groups of seven bits hold any 32-bit value.
        uint8_t buffer[5];
        int count = 0;
        buffer[count++] = (uint8_t) (value & 0x7f);
        while ((value >>= 7) != 0)
            buffer[count++] = (uint8_t) ((value & 0x7f) | 0x80);
        while (count > 0)
            out.writeByte ((char) buffer[--count]);
    }

    std::vector<uint8_t> metaEvent (uint8_t type, const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> bytes { 0xff, type };
        // Meta lengths here stay below 128, so one length byte suffices.
        bytes.push_back ((uint8_t) data.size());
        bytes.insert (bytes.end(), data.begin(), data.end());
        return bytes;
    }
} // namespace

MidiFileBuilder& MidiFileBuilder::format (int f)
{
    smfFormat = f;
    return *this;
}

MidiFileBuilder& MidiFileBuilder::ticksPerQuarter (int d)
{
    division = d;
    return *this;
}

MidiFileBuilder& MidiFileBuilder::tempo (double bpm, int tick)
{
    tempos.emplace_back (tick, bpm);
    return *this;
}

MidiFileBuilder& MidiFileBuilder::timeSignature (int numerator, int denominator, int tick)
{
    timeSignatures.emplace_back (tick, numerator, denominator);
    return *this;
}

MidiFileBuilder& MidiFileBuilder::track (TestTrack t)
{
    tracks.push_back (std::move (t));
    return *this;
}

MidiFileBuilder& MidiFileBuilder::notes (int channel, std::vector<TestNote> n, juce::String name)
{
    TestTrack t;
    t.name = std::move (name);
    t.channel = channel;
    t.notes = std::move (n);
    return track (std::move (t));
}

std::vector<MidiFileBuilder::TimedEvent> MidiFileBuilder::conductorEvents() const
{
    std::vector<TimedEvent> events;
    for (const auto& [tick, bpm] : tempos)
    {
        // Tempo is stored as microseconds per quarter note in three bytes, highest first: 120 bpm
        // is 500000, or 07 a1 20. The bpm must be above about 3.58 for the value to fit.
        const auto micros = (uint32_t) std::lround (60000000.0 / bpm);
        events.push_back ({ tick, 0, metaEvent (0x51, { (uint8_t) (micros >> 16), (uint8_t) (micros >> 8), (uint8_t) micros }) });
    }
    for (const auto& [tick, numerator, denominator] : timeSignatures)
    {
        // The file holds the denominator as a power of two, so 8 is written as 3. A value that is
        // no power of two goes up to the next one: 6 is also written as 3.
        uint8_t power = 0;
        while ((1 << power) < denominator)
            ++power;
        events.push_back ({ tick, 0, metaEvent (0x58, { (uint8_t) numerator, power, 24, 8 }) });
    }
    return events;
}

std::vector<MidiFileBuilder::TimedEvent> MidiFileBuilder::eventsOf (const TestTrack& t) const
{
    std::vector<TimedEvent> events;
    const auto channel = (uint8_t) (t.channel & 0x0f);

    if (t.name.isNotEmpty())
    {
        // The length limit in metaEvent counts UTF-8 bytes, so a name with accented letters
        // reaches it sooner than its character count suggests.
        const auto* utf8 = t.name.toRawUTF8();
        events.push_back ({ 0, 0, metaEvent (0x03, std::vector<uint8_t> (utf8, utf8 + std::strlen (utf8))) });
    }
    // Shares its order value with the note-ons but is added before them, so the stable sort keeps
    // the program change ahead of the notes at tick 0.
    if (t.program >= 0 && t.program <= 127)
        events.push_back ({ 0, 2, { (uint8_t) (0xc0 | channel), (uint8_t) t.program } });

    for (const auto& note : t.notes)
    {
        events.push_back ({ note.startTick, 2, { (uint8_t) (0x90 | channel), (uint8_t) note.pitch, (uint8_t) note.velocity } });
        // The lower order value puts a note-off ahead of note-ons at the same tick. When a pitch
        // ends at 96 and starts again at 96, the old note closes first and the new one is not cut
        // off.
        events.push_back ({ note.startTick + note.lengthTicks, 1, { (uint8_t) (0x80 | channel), (uint8_t) note.pitch, 0 } });
    }
    for (const auto& e : t.events)
        events.push_back ({ e.tick, 2, e.bytes });

    return events;
}

void MidiFileBuilder::appendTrackChunk (juce::MemoryOutputStream& out, std::vector<TimedEvent> events)
{
    // Stability matters: events with equal tick and order keep the sequence in which they were
    // added.
    std::stable_sort (events.begin(), events.end(), [] (const TimedEvent& a, const TimedEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    // The body is built apart from the output because its size has to be written before it.
    juce::MemoryOutputStream body;
    int lastTick = 0;
    for (const auto& e : events)
    {
        // Each event stores the distance from the one before, so ticks 0, 96 and 120 are written
        // as 0, 96 and 24. Sorting first keeps these distances from going negative.
        writeVariableLength (body, (uint32_t) (e.tick - lastTick));
        body.write (e.bytes.data(), e.bytes.size());
        lastTick = e.tick;
    }
    // The end-of-track event closes the chunk right at the last event and is part of the chunk
    // size.
    writeVariableLength (body, 0);
    body.write ("\xff\x2f\x00", 3);

    out.write ("MTrk", 4);
    writeBigEndian (out, (uint32_t) body.getDataSize(), 4);
    out.write (body.getData(), body.getDataSize());
}

juce::MemoryBlock MidiFileBuilder::toBytes() const
{
    std::vector<std::vector<TimedEvent>> chunks;
    if (smfFormat == 0)
    {
        auto merged = conductorEvents();
        for (const auto& t : tracks)
        {
            auto events = eventsOf (t);
            merged.insert (merged.end(), events.begin(), events.end());
        }
        chunks.push_back (std::move (merged));
    }
    else
    {
        for (const auto& t : tracks)
            chunks.push_back (eventsOf (t));
        // Without tracks, an empty chunk still gives the tempo and metre events a place to go.
        if (chunks.empty())
            chunks.emplace_back();
        auto conductor = conductorEvents();
        // Inserted at the front, so at tick 0 these come before the track name, which has the same
        // order value.
        chunks.front().insert (chunks.front().begin(), conductor.begin(), conductor.end());
    }

    juce::MemoryOutputStream out;
    out.write ("MThd", 4);
    // The header chunk's data is six bytes: format, track count and division, two bytes each.
    writeBigEndian (out, 6, 4);
    writeBigEndian (out, (uint32_t) smfFormat, 2);
    writeBigEndian (out, (uint32_t) chunks.size(), 2);
    writeBigEndian (out, (uint32_t) division, 2);
    for (auto& chunk : chunks)
        appendTrackChunk (out, std::move (chunk));

    return out.getMemoryBlock();
}

juce::File MidiFileBuilder::writeTo (const juce::File& file) const
{
    file.getParentDirectory().createDirectory();
    const auto bytes = toBytes();
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}
} // namespace quillo::test
