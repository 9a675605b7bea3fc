#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>

// Which pitches start on which sixteenth steps of a file, order-free, and how
// alike two such summaries are. Used to reject near-duplicate variations.
// Stateless; any thread (the variation worker).
struct MidiFingerprint
{
    struct Fingerprint
    {
        // (pitch << 16) | (step & 0xffff) -> note-ons on that pitch and step
        std::map<uint64_t, int> counts;
        int total = 0;
    };

    // Every note-on above velocity 0 of every track and channel, drums included.
    // Empty when the path is not an existing, loadable file.
    static Fingerprint compute (const juce::String& path);

    // Weighted Jaccard similarity 0..1; two empty fingerprints are alike (1.0).
    static double weightedJaccard (const Fingerprint& a, const Fingerprint& b);
};
