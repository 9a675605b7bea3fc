/*
 * Checks how a file's own shift and the tools' settings end up in a transform chain, and the short
 * text shown for a key shift. Rows put into a file table model supply the shift that withOctave
 * writes into a chain. A fake settings port supplies the switches and parameters from which the
 * chains are built and the pitch and overlay questions are answered.
 */
#include "ui/shell/audition/WindowTransform.h"

#include "tests/support/FakeToolSettingsPort.h"
#include "ui/browse/FileTableModel.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;

// The shifts go in as given, so a test can hand the model values beyond its limits.
LibraryBrowse::BrowseRow row (std::int64_t id, int octaves, int semitones)
{
    LibraryBrowse::BrowseRow r;
    r.id = id;
    r.octaveOffset = octaves;
    r.semitoneOffset = semitones;
    return r;
}

TEST (WindowTransform, TheFileShiftReplacesThePlainSemitones)
{
    FileTableModel model;
    // File 2 is in both pages and file 4 in a page and a local row, so each has two candidate
    // shifts: 14 or -12 semitones for file 2, 24 or 5 for file 4.
    model.rows().insertPage (0, { row (1, 7, -15), row (2, 1, 2) });
    model.rows().insertPage (3, { row (2, -1, 0), row (4, 0, 5) });
    model.rows().setLocalRows ({ row (4, 2, 0) });

    struct Case { std::int64_t id; int chainSemitones; int extra; int expected; const char* why; };
    // The result is 12 * (file octaves + extra) + file semitones. File 1 gives 12 * 4 - 11 = 37.
    // File 2 gives 12 * (1 + 4) + 2 = 62: the two octave figures are limited separately and their
    // sum of 5 is not cut.
    for (const auto& c : { Case { 1, 0, 0, 37, "7 counts as 4 octaves, -15 as -11" },
                           Case { 1, 5, 0, 37, "the chain's own 5 is replaced" },
                           Case { 2, 0, 6, 12 * (4 + 1) + 2, "extra 6 counts as 4; the first page wins" },
                           Case { 4, 0, 0, 24, "a virtual row before the pages" },
                           Case { 9, 3, -1, -12, "a file in no loaded row has no shift" } })
    {
        TransformChain chain;
        chain.semitones = c.chainSemitones;
        // Groove has no part in the shift; it is on to show that withOctave keeps the rest of the
        // chain.
        chain.groove.enabled = true;
        const auto shifted = WindowTransform::withOctave (chain, &model, c.id, c.extra);
        EXPECT_EQ (shifted.semitones, c.expected) << c.why;
        EXPECT_TRUE (shifted.groove.enabled) << "the other steps pass through";
    }
    // A null model is allowed and means no file shift, which leaves the extra alone: 12 * 2 = 24.
    EXPECT_EQ (WindowTransform::withOctave ({}, nullptr, 1, 2).semitones, 24);
    // The rows' own lookups already return the limited values, and 0 for an id they do not hold.
    EXPECT_EQ (model.rows().octaveOffsetFor (1), 4);
    EXPECT_EQ (model.rows().semitoneOffsetFor (1), -11);
    EXPECT_EQ (model.rows().octaveOffsetFor (9), 0);
}

TEST (WindowTransform, KeyShiftBadgeTable)
{
    struct Case { bool on; const char* algorithm; int root; const char* scale; const char* first; const char* second; bool compact; const char* badge; };
    // The scale name follows the root for quantize with foreignNotesMode "constrain", or transpose
    // with transposeScaleMode "filter"; the mode of the other algorithm changes nothing. Roots are
    // clamped, not wrapped: 14 gives B (11), where wrapping would give D, and -3 gives C (0).
    // Compact only drops the space, and an unknown scale leaves the root alone.
    for (const auto& c : { Case { false, "quantize", 2, "dorian", "constrain", "keep", false, "" },
                           Case { true, "transpose", 2, "dorian", "constrain", "keep", true, "D" },
                           Case { true, "quantize", 2, "dorian", "constrain", "keep", false, "D dor" },
                           Case { true, "quantize", 0, "major", "constrain", "keep", true, "Cmaj" },
                           Case { true, "quantize", 14, "maj_penta", "constrain", "keep", false, "B maj.pent" },
                           Case { true, "quantize", -3, "minor", "keep", "constrain", false, "C" },
                           Case { true, "transpose", 9, "whole_tone", "keep", "filter", true, "Awhole" },
                           Case { true, "quantize", 5, "unknown", "constrain", "keep", false, "F" } })
    {
        quillo::master::KeyShiftConfig config;
        config.enabled = c.on;
        config.algorithm = c.algorithm;
        config.targetRoot = c.root;
        config.scaleType = c.scale;
        config.foreignNotesMode = c.first;
        config.transposeScaleMode = c.second;
        EXPECT_EQ (keyShiftBadgeText (config, c.compact), juce::String (c.badge)) << c.algorithm << " " << c.root << " " << c.scale;
    }
}

// What the chain changes follows the tools' switches; the parameters it carries are the
// ones the port makes (the session's port is shown to make them of the stored switches).
TEST (WindowTransform, ToolSwitchesDecideWhatTheChainChanges)
{
    quillo::test::FakeToolSettingsPort tools;
    EXPECT_FALSE (WindowTransform::chainRemapsPitch (tools));
    EXPECT_FALSE (WindowTransform::detailOverlayNeedsChainRender (tools, 0, 0));
    // Either number alone is enough, and a negative one counts as much as a positive one.
    EXPECT_TRUE (WindowTransform::detailOverlayNeedsChainRender (tools, 0, -1));
    EXPECT_TRUE (WindowTransform::detailOverlayNeedsChainRender (tools, 1, 0));

    tools.groove.enabled = true;
    tools.grooveParams.enabled = true;
    tools.grooveParams.swing = 40;
    EXPECT_FALSE (WindowTransform::chainRemapsPitch (tools)) << "groove moves time, not pitch";
    EXPECT_TRUE (WindowTransform::detailOverlayNeedsChainRender (tools, 0, 0));
    EXPECT_TRUE (WindowTransform::toolChain (tools).groove.enabled);
    EXPECT_EQ (WindowTransform::toolChain (tools).groove.swing, 40);

    // Both flags are off so that the true values below can only come from drumMapOnly. Groove is
    // still on from above, which shows that drumMapOnly leaves it out.
    tools.drumMapParams.enabled = false;
    tools.drumMapParams.octaveEquivalence = false;
    tools.drumMapParams.noteMap = { { 36, { 35, 36 } } };
    const auto mapped = WindowTransform::drumMapOnly (tools);
    EXPECT_TRUE (mapped.drumMapEnabled) << "the Drum Map panel's audition always sounds mapped";
    EXPECT_TRUE (mapped.drumMapOctaveEquiv);
    EXPECT_EQ (mapped.drumMap, tools.drumMapParams.noteMap);
    EXPECT_FALSE (mapped.groove.enabled);
    EXPECT_EQ (mapped.semitones, 0);
    const auto chain = WindowTransform::toolChain (tools);
    EXPECT_FALSE (chain.drumMapEnabled) << "a disabled tool travels disabled";
    EXPECT_FALSE (chain.drumMapOctaveEquiv);
    EXPECT_EQ (chain.drumMap, tools.drumMapParams.noteMap);

    // Each tool that moves pitch makes the chain remap it.
    using Fake = quillo::test::FakeToolSettingsPort;
    const std::pair<const char*, void (*) (Fake&)> pitchTools[] = {
        { "key shift", [] (Fake& f) { f.keyShift.enabled = true; } },
        { "chord fit", [] (Fake& f) { f.chordFit.enabled = true; } },
        { "drum map", [] (Fake& f) { f.drumMap.enabled = true; } },
    };
    for (const auto& [name, switchOn] : pitchTools)
    {
        // A new port for each tool, so a switch left on by the one before cannot make the answer
        // true.
        Fake one;
        switchOn (one);
        EXPECT_TRUE (WindowTransform::chainRemapsPitch (one)) << name;
        EXPECT_TRUE (WindowTransform::detailOverlayNeedsChainRender (one, 0, 0)) << name;
    }
}
} // namespace
