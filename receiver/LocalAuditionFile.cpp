/*
 * Reads a binary audition file into a clip, field by field in fixed order: magic, version, length,
 * start, id, event count, then the events. The first bad field returns null, so a caller never
 * gets a partly filled clip.
 */
#include "receiver/LocalAuditionFile.h"

#include <cmath>

namespace
{
constexpr uint32_t fileMagic = 0x516c4163;
constexpr uint32_t fileVersion = 1;
// 64 MiB, or 67108864 bytes; a file of exactly that size still passes.
constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;
constexpr uint32_t maxEvents = 1000000;
} // namespace

std::unique_ptr<AuditionEngine::AuditionClip> readLocalAuditionFile (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return nullptr;
    const auto size = file.getSize();
    if (size < 1 || size > maxFileBytes)
        return nullptr;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return nullptr;

    // Short reads give 0, so a file cut before its events fails on a field test.
    if ((uint32_t) in.readInt() != fileMagic || (uint32_t) in.readInt() != fileVersion)
        return nullptr;
    const double length = in.readDouble();
    if (! std::isfinite (length) || ! (length > 0.0))
        return nullptr;
    const double start = in.readDouble();
    if (! std::isfinite (start))
        return nullptr;
    const auto dbId = (int64_t) in.readInt64();
    const auto count = (uint32_t) in.readInt();
    // Checked before the reserve, so it bounds the allocation. A stored -1 reads as 4294967295 and
    // is refused.
    if (count < 1 || count > maxEvents)
        return nullptr;

    auto clip = std::make_unique<AuditionEngine::AuditionClip>();
    clip->lengthBeats = length;
    clip->dbId = dbId;
    clip->events.reserve (count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const double beats = in.readDouble();
        uint8_t bytes[3] {};
        uint8_t n = 0;
        // Byte counts are compared here because a cut-off time reads as 0, which would pass as a
        // valid beat.
        if (in.read (&n, 1) != 1 || n < 1 || n > 3 || in.read (bytes, n) != n)
            return nullptr;
        // A negative zero passes: it compares equal to 0.
        if (! std::isfinite (beats) || beats < 0.0)
            return nullptr;
        clip->events.push_back ({ beats, juce::MidiMessage (bytes, n) });
    }
    // Clamped rather than refused: 1.5 becomes 1.0 and -0.2 becomes 0.0.
    clip->startNorm = juce::jlimit (0.0, 1.0, start);
    return clip;
}
