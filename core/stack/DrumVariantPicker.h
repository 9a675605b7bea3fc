#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "core/midi/MidiFingerprint.h"

#include <juce_core/juce_core.h>

#include <vector>

// Picks, among all variants of one drum-mutation run, one that is not a
// near-copy of the source, of the file it replaces or of the variants already
// chosen for the same row. One picker per row run, on that run's worker thread.
class DrumVariantPicker
{
public:
    struct Pick
    {
        int index = -1;         // -1: no successful variant at all
        bool exhausted = false; // every candidate was a near-copy; the first successful one is used
    };

    static constexpr double nearCopySimilarity = 0.92;

    // The variant buckets of each intensity level 1..3: [lo, hi).
    static std::pair<int, int> bucketForLevel (int level);

    Pick pick (const std::vector<BaseAlgorithm::Result>& results, const juce::String& sourcePath, const juce::String& targetPath,
               int level, int runIndex);

private:
    bool isNearCopy (const MidiFingerprint::Fingerprint& candidate, const std::vector<const MidiFingerprint::Fingerprint*>& others) const;

    std::vector<MidiFingerprint::Fingerprint> chosen;
};
