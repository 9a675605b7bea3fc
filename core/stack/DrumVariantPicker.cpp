/*
 * Goes through the variant results bucket by bucket, beginning with the bucket of the requested
 * level, and takes the first successful variant that is not too similar to the source, the target
 * or an earlier pick. The fingerprint of each accepted variant stays in the picker, so a result
 * depends on the calls made before it on the same object. When nothing passes, the first
 * successful variant met on the way is returned and is not remembered.
 */
#include "core/stack/DrumVariantPicker.h"

#include <algorithm>

namespace
{
bool existsAsFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

// The three ranges join without gaps over indices 0 to 7; levels below 1 use the first and levels
// above 3 the last.
std::pair<int, int> DrumVariantPicker::bucketForLevel (int level)
{
    if (level <= 1)
        return { 0, 2 };
    if (level == 2)
        return { 2, 5 };
    return { 5, 8 };
}

bool DrumVariantPicker::isNearCopy (const MidiFingerprint::Fingerprint& candidate, const std::vector<const MidiFingerprint::Fingerprint*>& others) const
{
    for (const auto* other : others)
        if (MidiFingerprint::weightedJaccard (candidate, *other) >= nearCopySimilarity)
            return true;
    return std::any_of (chosen.begin(), chosen.end(),
                        [&candidate] (const auto& earlier) { return MidiFingerprint::weightedJaccard (candidate, earlier) >= nearCopySimilarity; });
}

DrumVariantPicker::Pick DrumVariantPicker::pick (const std::vector<BaseAlgorithm::Result>& results, const juce::String& sourcePath,
                                                 const juce::String& targetPath, int level, int runIndex)
{
    const auto source = MidiFingerprint::compute (sourcePath);
    MidiFingerprint::Fingerprint target;
    std::vector<const MidiFingerprint::Fingerprint*> references { &source };
    if (targetPath.isNotEmpty() && targetPath != sourcePath && existsAsFile (targetPath))
    {
        target = MidiFingerprint::compute (targetPath);
        references.push_back (&target);
    }

    const auto own = bucketForLevel (level);
    std::vector<std::pair<int, int>> order { own };
    for (const auto& bucket : { bucketForLevel (2), bucketForLevel (3), bucketForLevel (1) })
        if (bucket != own)
            order.push_back (bucket);

    const auto r = std::max (runIndex, 0);
    int firstSuccessful = -1;
    for (const auto& [lo, hi] : order)
    {
        const auto size = hi - lo;
        for (int i = 0; i < size; ++i)
        {
            // The run index rotates the starting point: run 4 in bucket [2, 5) tries 3, 4, then 2.
            // The sum is 64-bit so that a huge run index cannot overflow.
            const auto e = lo + (int) (((int64_t) r + i) % size);
            if ((size_t) e >= results.size() || ! results[(size_t) e].success)
                continue;
            if (firstSuccessful < 0)
                firstSuccessful = e;
            // A no-op was already noted above, so it can still be the fallback.
            if (results[(size_t) e].isNoop)
                continue;

            auto fingerprint = MidiFingerprint::compute (results[(size_t) e].outputPath);
            if (isNearCopy (fingerprint, references))
                continue;

            chosen.push_back (std::move (fingerprint));
            return { e, false };
        }
    }
    return { firstSuccessful, firstSuccessful >= 0 };
}
