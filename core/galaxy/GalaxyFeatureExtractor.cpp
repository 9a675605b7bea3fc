/*
 * Turns stored fingerprint lists and library data into the first 34 slots of a feature vector,
 * then adds the slots measured from the notes when the MIDI file can be parsed. Both public entry
 * points share the stored-data path, so a file that cannot be opened, parsed or converted to
 * seconds still gets those 34 values, with quality -1 to tell it apart. The slot helpers write
 * through raw pointers into a zeroed array, and an empty list leaves its slots untouched. No state
 * is kept between calls.
 */
#include "core/galaxy/GalaxyFeatureExtractor.h"

#include "app/log/QuilloLog.h"
#include "core/galaxy/GalaxyNumbers.h"
#include "core/midi/MidiFileReader.h"
#include "core/midi/MidiTimeDivision.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

using GalaxyNumbers::clamp01;

namespace
{
// The MIDI header chunk: a 4-byte tag, a 4-byte length and 6 bytes of data. Each later chunk
// starts with a tag and a length, 8 bytes together.
constexpr size_t headerBytes = 14;
constexpr size_t chunkHeaderBytes = 8;
constexpr juce::int64 maxTrailingBytes = 16;

// Population statistics in 32-bit floats, as the stored vectors were always built.
struct ListStats
{
    float mean = 0.0f;
    float deviation = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
};

// The list must not be empty: front() and the division by count both rely on it, and the slot
// helpers return early to ensure it. The values 2, -1, 2 give mean 1, deviation sqrt (6 / 3) =
// 1.41, minimum -1 and maximum 2.
template <typename Value>
ListStats statsOf (const std::vector<Value>& values)
{
    ListStats stats;
    const auto count = (float) values.size();
    float sum = 0.0f;
    stats.minimum = stats.maximum = (float) values.front();
    for (const auto value : values)
    {
        sum += (float) value;
        stats.minimum = std::min (stats.minimum, (float) value);
        stats.maximum = std::max (stats.maximum, (float) value);
    }
    stats.mean = sum / count;
    float squares = 0.0f;
    for (const auto value : values)
        squares += ((float) value - stats.mean) * ((float) value - stats.mean);
    stats.deviation = std::sqrt (squares / count);
    return stats;
}

template <typename Value, typename Test>
float fractionOf (const std::vector<Value>& values, Test test)
{
    return (float) std::count_if (values.begin(), values.end(), test) / (float) values.size();
}

// Signed steps are shifted by 24 before scaling, so a mean of 0 lands on 0.5 and steps beyond two
// octaves either way saturate. The length slot is full from 200 steps on.
void melodySlots (const std::vector<std::int8_t>& intervals, float* slot)
{
    if (intervals.empty())
        return;
    const auto stats = statsOf (intervals);
    slot[0] = clamp01 ((stats.mean + 24.0f) / 48.0f);
    slot[1] = clamp01 (stats.deviation / 12.0f);
    slot[2] = clamp01 ((stats.minimum + 24.0f) / 48.0f);
    slot[3] = clamp01 ((stats.maximum + 24.0f) / 48.0f);
    slot[4] = fractionOf (intervals, [] (std::int8_t v) { return v > 0; });
    slot[5] = fractionOf (intervals, [] (std::int8_t v) { return v < 0; });
    slot[6] = fractionOf (intervals, [] (std::int8_t v) { return v == 0; });
    slot[7] = clamp01 ((float) intervals.size() / 200.0f);
}

void rhythmSlots (const std::vector<float>& onsets, float* slot)
{
    if (onsets.empty())
        return;
    const auto stats = statsOf (onsets);
    slot[0] = clamp01 (stats.mean * 0.25f);
    slot[1] = clamp01 (stats.deviation * 0.5f);
    slot[2] = clamp01 (stats.minimum * 0.25f);
    slot[3] = clamp01 (stats.maximum * 0.25f);
    slot[4] = fractionOf (onsets, [] (float v) { return v < 0.5f; });
    slot[5] = fractionOf (onsets, [] (float v) { return v > 1.0f; });
    // Evenness of the rhythm: equal distances give 1, and a deviation as large as the mean gives
    // 0. The test on the mean keeps a list of zeros from dividing by zero.
    slot[6] = stats.mean > 0.001f ? clamp01 (1.0f - stats.deviation / stats.mean) : 0.0f;
    slot[7] = clamp01 ((float) onsets.size() / 200.0f);
}

void chordSlots (const std::vector<std::int8_t>& degrees, std::uint8_t chordCount, float* slot)
{
    if (degrees.empty())
        return;
    const auto stats = statsOf (degrees);
    slot[0] = clamp01 (stats.mean / 11.0f);
    slot[1] = clamp01 (stats.deviation / 6.0f);
    // The set removes duplicates, so this is the share of the twelve possible degrees that occur
    // at all.
    slot[2] = clamp01 ((float) std::set<std::int8_t> (degrees.begin(), degrees.end()).size() / 12.0f);
    slot[3] = 0.0f;
    slot[4] = clamp01 ((float) chordCount / 32.0f);

    // A value outside 0..11 is not counted but still weighs in the total.
    std::array<int, 12> occurrences {};
    for (const auto degree : degrees)
        if (degree >= 0 && degree < 12)
            ++occurrences[(size_t) degree];
    // Sorting discards which degree each count belonged to; the last three slots hold the shares
    // of the most frequent ones. Degrees 0, 5, 7, 0 give counts 2, 1, 1 and so 0.5, 0.25, 0.25.
    std::sort (occurrences.begin(), occurrences.end(), std::greater<int>());
    for (size_t i = 0; i < 3; ++i)
        slot[5 + i] = (float) occurrences[i] / (float) degrees.size();
}

GalaxyFeatureExtractor::Result unreadable (const GalaxyFingerprintData& fingerprint, const GalaxyFeatureExtractor::FileInfo& info)
{
    auto result = GalaxyFeatureExtractor::computeFromDbOnly (fingerprint, info);
    result.quality = -1;
    return result;
}

// The end of the declared chunks walked from the header, or 0 when the bytes are too few.
juce::int64 endOfDeclaredChunks (const juce::MemoryBlock& data)
{
    const auto size = (juce::int64) data.getSize();
    if (size <= (juce::int64) headerBytes)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*> (data.getData());
    // The track count is a big-endian 16-bit number at byte 10 of the header.
    const int declared = juce::ByteOrder::bigEndianShort (bytes + 10);

    juce::int64 end = (juce::int64) headerBytes;
    // Lengths are added in 64 bits, so large declared values cannot wrap. A length pointing past
    // the data ends the walk with a result above the size, which the caller sees as negative
    // trailing bytes.
    for (int chunk = 0; chunk < declared && end + (juce::int64) chunkHeaderBytes <= size; ++chunk)
        end += (juce::int64) chunkHeaderBytes + (juce::int64) juce::ByteOrder::bigEndianInt (bytes + end + 4);
    return end;
}
} // namespace

GalaxyFeatureExtractor::Result GalaxyFeatureExtractor::computeFromFile (const juce::File& file, const GalaxyFingerprintData& fingerprint,
                                                                        const FileInfo& info)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
    {
        QuilloLog::write ("Galaxy cannot open file: " + file.getFileName());
        return unreadable (fingerprint, info);
    }

    juce::MidiFile midi;
    // The conversion must come before the extended features and the snippet offset, which expect
    // time stamps in seconds.
    if (! parseWithTrailingBytesRecovery (stream, midi) || ! MidiTimeDivision::convertTicksToSeconds (midi))
        return unreadable (fingerprint, info);

    auto result = computeFromDbOnly (fingerprint, info);
    result.quality = 1;
    computePitchHistogram (midi, result.features);
    computeExtendedFeatures (midi, result.features);
    result.snippetOffset = computeSnippetOffset (midi);
    return result;
}

GalaxyFeatureExtractor::Result GalaxyFeatureExtractor::computeFromDbOnly (const GalaxyFingerprintData& fingerprint, const FileInfo& info)
{
    Result result;
    computeFingerprintStats (fingerprint, result.features);
    computeMetadataFeatures (info, fingerprint, result.features);
    return result;
}

// Each helper owns eight consecutive slots, starting at 0, 8 and 16; a ninth value in one would
// overwrite the next group.
void GalaxyFeatureExtractor::computeFingerprintStats (const GalaxyFingerprintData& fingerprint, std::array<float, featureCount>& features)
{
    melodySlots (fingerprint.melodyIntervals, features.data());
    rhythmSlots (fingerprint.rhythmOnsets, features.data() + 8);
    chordSlots (fingerprint.chordDegrees, fingerprint.chordCount, features.data() + 16);
}

void GalaxyFeatureExtractor::computeMetadataFeatures (const FileInfo& info, const GalaxyFingerprintData& fingerprint,
                                                      std::array<float, featureCount>& features)
{
    features[24] = clamp01 (info.tempo / 200.0);
    features[25] = clamp01 (info.noteCount / 500.0);
    features[26] = clamp01 (info.trackCount / 16.0);
    features[27] = clamp01 (info.duration / 32.0);
    features[28] = clamp01 (fingerprint.articulationScore / 255.0);
    features[29] = 0.0f;
    // A case-sensitive substring test, so "melody;chord" sets both of those flags. The drum folder
    // sets its flag whatever the classification says.
    const auto flag = [&info] (const char* word) { return info.classification.contains (word) ? 1.0f : 0.0f; };
    features[30] = info.inDrumFolder ? 1.0f : flag ("drums");
    features[31] = flag ("bass");
    features[32] = flag ("melody");
    features[33] = flag ("chord");
}

bool GalaxyFeatureExtractor::parseWithTrailingBytesRecovery (juce::InputStream& stream, juce::MidiFile& target)
{
    // The first parse consumes the stream, so the retry has to return to where it began, which
    // need not be 0.
    const auto start = stream.getPosition();
    if (MidiFileReader::readFrom (stream, target, true).ok)
        return true;

    juce::MemoryBlock data;
    if (! stream.setPosition (start))
        return false;
    stream.readIntoMemoryBlock (data);

    const auto end = endOfDeclaredChunks (data);
    // One track of 20 bytes ends at 14 + 8 + 20 = 42: a 45-byte file has 3 trailing bytes and is
    // retried, a 60-byte file has 18 and is refused. Below 1 there is nothing to cut off.
    const auto trailing = (juce::int64) data.getSize() - end;
    if (end == 0 || trailing < 1 || trailing > maxTrailingBytes)
        return false;

    // The stream reads the block without copying it, so data must outlive kept.
    juce::MemoryInputStream kept (data.getData(), (size_t) end, false);
    return MidiFileReader::readFrom (kept, target, true).ok;
}
