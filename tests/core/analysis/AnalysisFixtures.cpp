/*
 * Builds notes, timed files and raw meta events for the analysis tests.
 */
#include "tests/core/analysis/AnalysisFixtures.h"

#include "tests/core/MidiFixtures.h"

namespace quillo::test
{
std::vector<TestNote> melodyNotes (const std::vector<int>& pitches, int lengthTicks, int velocity)
{
    std::vector<TestNote> notes;
    for (size_t i = 0; i < pitches.size(); ++i)
        notes.push_back ({ pitches[i], (int) i * lengthTicks, lengthTicks, velocity });
    return notes;
}

std::vector<TestNote> chordNotes (const std::vector<std::vector<int>>& chords, int lengthTicks)
{
    std::vector<TestNote> notes;
    // The start comes from the chord's index, so an empty chord leaves a rest of lengthTicks.
    for (size_t i = 0; i < chords.size(); ++i)
        for (auto pitch : chords[i])
            notes.push_back ({ pitch, (int) i * lengthTicks, lengthTicks, 100 });
    return notes;
}

juce::MidiFile readInSeconds (const MidiFileBuilder& builder)
{
    auto file = readFixture (builder);
    // Converts in place, so the returned file no longer holds ticks.
    file.convertTimestampTicksToSeconds();
    return file;
}

TestEvent metaEvent (int tick, int type, const juce::MemoryBlock& data)
{
    TestEvent event { tick, { 0xff, (uint8_t) type } };
    // Variable-length quantity, most significant group first.
    std::vector<uint8_t> length;
    auto size = (uint32_t) data.getSize();
    // The last byte goes in first, without the 0x80 mark that says more follow. A size of 200
    // gives 0x48, then 0x81 in front of it; a size of 0 gives a single zero byte.
    length.insert (length.begin(), (uint8_t) (size & 0x7f));
    while ((size >>= 7) != 0)
        length.insert (length.begin(), (uint8_t) ((size & 0x7f) | 0x80));
    event.bytes.insert (event.bytes.end(), length.begin(), length.end());
    const auto* bytes = static_cast<const uint8_t*> (data.getData());
    event.bytes.insert (event.bytes.end(), bytes, bytes + data.getSize());
    return event;
}
} // namespace quillo::test
