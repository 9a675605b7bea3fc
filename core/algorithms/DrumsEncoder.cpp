/*
 * Maps drum keys to a hit-set index with one bit per class, and MIDI files to lists of steps.
 * Reading leaves raw keys in each step; hitSetToIndex folds them into an index and encodeStep
 * turns that into model input. Writing goes through indexToPitches, so a round trip keeps the
 * classes but not the exact keys, velocities or lengths.
 */
#include "core/algorithms/DrumsEncoder.h"

#include "core/algorithms/VariantFile.h"

#include <algorithm>
#include <cmath>

// A class's position here is its bit number in a hit-set index, so reordering the classes changes
// what stored indices mean. Keys 27 to 87 each appear in exactly one class.
const std::array<std::vector<int>, DrumsEncoder::classCount> DrumsEncoder::kPitchClasses {
    std::vector<int> { 36, 35 },
    std::vector<int> { 38, 27, 28, 31, 32, 33, 34, 37, 39, 40, 56, 65, 66, 75, 85 },
    std::vector<int> { 42, 44, 54, 68, 69, 70, 71, 73, 78, 80 },
    std::vector<int> { 46, 67, 72, 74, 79, 81 },
    std::vector<int> { 45, 29, 41, 61, 64, 84 },
    std::vector<int> { 48, 47, 60, 63, 77, 86, 87 },
    std::vector<int> { 50, 30, 43, 62, 76, 83 },
    std::vector<int> { 49, 55, 57, 58 },
    std::vector<int> { 51, 52, 53, 59, 82 },
};

namespace
{
// Key to class, -1 for keys outside every class.
const std::array<int, 128> kPitchToClass = []
{
    // Reads kPitchClasses during start-up, so it must stay below that table: objects in one source
    // file are initialized in order of definition.
    std::array<int, 128> map;
    map.fill (-1);
    for (size_t c = 0; c < DrumsEncoder::kPitchClasses.size(); ++c)
        for (const auto key : DrumsEncoder::kPitchClasses[c])
            map[(size_t) key] = (int) c;
    return map;
}();
} // namespace

std::array<float, DrumsEncoder::counterSize> DrumsEncoder::binaryCounter (int position)
{
    std::array<float, counterSize> counter {};
    // Counts from 1, lowest bit first: position 0 gives 1, -1, -1, -1, -1, -1. Six bits repeat
    // after 64 positions.
    const auto n = position + 1;
    for (int bit = 0; bit < counterSize; ++bit)
        counter[(size_t) bit] = ((n >> bit) & 1) != 0 ? 1.0f : -1.0f;
    return counter;
}

DrumsEncoder::StepInput DrumsEncoder::encodeStep (int hitSetIndex, int position)
{
    StepInput input {};
    // An index out of range leaves the one-hot part all zero; the counter is still written.
    if (hitSetIndex >= 0 && hitSetIndex < hitSetCount)
        input[(size_t) hitSetIndex] = 1.0f;
    const auto counter = binaryCounter (position);
    std::copy (counter.begin(), counter.end(), input.begin() + hitSetCount);
    return input;
}

int DrumsEncoder::hitSetToIndex (const std::vector<int>& keys)
{
    // Keys 36 and 42 set bits 0 and 2, giving 5. Repeats within a class merge, and unmapped keys
    // are dropped.
    int index = 0;
    for (const auto key : keys)
        if (key >= 0 && key < 128 && kPitchToClass[(size_t) key] >= 0)
            index |= 1 << kPitchToClass[(size_t) key];
    return index;
}

std::vector<int> DrumsEncoder::indexToPitches (int index)
{
    std::vector<int> keys;
    for (int c = 0; c < classCount; ++c)
        if ((index >> c) & 1)
            keys.push_back (kPitchClasses[(size_t) c].front());
    return keys;
}

std::vector<std::vector<int>> DrumsEncoder::midiToDrumEvents (const std::string& path)
{
    const auto file = VariantFile::readMidi (path);
    const auto ticksPerStep = file.getTicksPerQuarterNote() * 0.25;

    std::vector<QuantizedNote> notes;
    auto steps = std::max (1, (int) std::ceil (file.getLastTick() / ticksPerStep));
    for (const auto& paired : file.pairNotes (false))
    {
        const auto span = smf::stepSpan (paired.startTick, paired.endTick, ticksPerStep);
        notes.push_back ({ paired.key, span.start, span.end });
        steps = std::max (steps, span.end);
    }

    std::vector<std::vector<int>> events ((size_t) steps);
    for (const auto& note : notes)
        events[(size_t) note.startStep].push_back (note.key);
    return events;
}

void DrumsEncoder::drumEventsToMidi (const std::vector<int>& hitSetIndices, const std::string& path, int ticksPerQuarter)
{
    const auto ticksPerStep = ticksPerQuarter / 4;
    smf::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTempo (0, 0, 120.0);
    for (size_t i = 0; i < hitSetIndices.size(); ++i)
        for (const auto key : indexToPitches (hitSetIndices[i]))
        {
            file.addNoteOn (0, (int) i * ticksPerStep, 0, key, 80);
            file.addNoteOff (0, ((int) i + 1) * ticksPerStep, 0, key);
        }
    // Notes were added as on/off pairs, so a step with several hits leaves the ticks out of order
    // until this sort.
    file.sortTracks();
    VariantFile::writeMidi (file, path);
}
