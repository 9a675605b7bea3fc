#pragma once

#include "core/drummaps/DrumMapProcessor.h"

#include <vector>

// Matches the sounds of one drum instrument's preset to another's by name: exact
// normalised names, then a coarse instrument key, with toms and staged open
// hi-hats placed by rank when names cannot place them. A preset row names a
// sound of its own instrument in sourceInst at sourceNote. Pure; any thread.
struct DrumInstrumentMatcher
{
    using Rows = std::vector<DrumMapProcessor::DrumMapRow>;

    struct InstrumentKey
    {
        juce::String family; // empty: the name has no key
        juce::String articulation;
        int index = 0;       // the cymbal's number, 1 or more; 0 for kick, snare and hi-hat

        bool operator== (const InstrumentKey&) const = default;
    };

    static juce::String normaliseName (const juce::String& name);
    static InstrumentKey makeKey (const juce::String& name);

    // Index of the best target row for one source sound, or -1.
    static int findTarget (const juce::String& sourceName, const Rows& targetRows, int sourceNote);

    // One target row index (or -1) per source row.
    static std::vector<int> findTargets (const Rows& sourceRows, const Rows& targetRows);
};
