/*
 * Checks the text that tells a changed copy apart from its source file. The note names come first,
 * since they appear in the key suffix; then a table fills a transform chain field by field and
 * compares the whole name built from it. The name grows only by changes the chain makes, in the
 * order octaves, semitones, keys, policy.
 */
#include "ui/fileops/ChangedCopyName.h"

#include <gtest/gtest.h>

using quillo::ui::buildDragDisplayName;
using quillo::ui::dragNoteName;

TEST (ChangedCopyName, NoteNamesAreFileSafeAndClamped)
{
    EXPECT_EQ (dragNoteName (0), "C");
    EXPECT_EQ (dragNoteName (1), "Cs");
    EXPECT_EQ (dragNoteName (10), "As");
    EXPECT_EQ (dragNoteName (11), "B");
    // Out of range input goes to the nearest end and does not wrap: -3 gives C, not A, and 40
    // gives B, not E.
    EXPECT_EQ (dragNoteName (-3), "C");
    EXPECT_EQ (dragNoteName (40), "B");
}

TEST (ChangedCopyName, TheNameShowsWhatTheChainDoes)
{
    struct Case
    {
        int semitones;
        bool keyShift;
        int algorithm;
        int source, target;
        bool sourceKnown;
        const char* policy; // quantize or transpose policy, by algorithm
        const char* scale;
        const char* expected;
    };
    // The shift splits toward zero, so both parts share a sign: -25 is -2 octaves and -1 st, not
    // -3 octaves and +11 st. A part that is zero is left out.
    const Case cases[] = {
        { 14, true, 0, 11, 0, true, "keep", "major", "Groove 07 +1 octave +2 st_B_to_C" },
        { -25, false, 0, 0, 0, true, "keep", "major", "Groove 07 -2 octaves -1 st" },
        { -14, false, 0, 0, 0, true, "keep", "major", "Groove 07 -1 octave -2 st" },
        { 37, false, 0, 0, 0, true, "keep", "major", "Groove 07 +3 octaves +1 st" },
        { 12, false, 0, 0, 0, true, "keep", "major", "Groove 07 +1 octave" },
        { -12, false, 0, 0, 0, true, "keep", "major", "Groove 07 -1 octave" },
        { 11, false, 0, 0, 0, true, "keep", "major", "Groove 07 +11 st" },
        { 0, true, 1, 0, 2, true, "constrain", "dorian", "Groove 07_D_Dorian__Constrain" },
        { 0, true, 1, 0, 2, true, "keep", "dorian", "Groove 07" },
        { 0, true, 0, 9, 0, true, "filter", "major", "Groove 07_A_to_C_C_major__filter" },
        // An unknown source root moves nothing: no key suffix under "keep".
        { 0, true, 0, 9, 0, false, "keep", "major", "Groove 07" },
        { 0, true, 0, 4, 4, true, "keep", "major", "Groove 07" },
        { 0, false, 0, 11, 0, true, "filter", "major", "Groove 07" },
    };
    for (const auto& c : cases)
    {
        TransformChain chain;
        chain.semitones = c.semitones;
        chain.keyShift.enabled = c.keyShift;
        chain.keyShift.algorithm = c.algorithm;
        chain.keyShift.sourceRoot = c.source;
        chain.keyShift.targetRoot = c.target;
        chain.keyShift.sourceRootKnown = c.sourceKnown;
        // The policy goes into the field that belongs to the algorithm; the other field keeps its
        // default.
        if (c.algorithm == 1)
            chain.keyShift.scaleMode = c.policy;
        else
            chain.keyShift.transposeScaleMode = c.policy;
        EXPECT_EQ (buildDragDisplayName ("Groove 07", chain, c.scale), juce::String (c.expected)) << c.expected;
    }
}
