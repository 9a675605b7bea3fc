#include "core/analysis/FileAnalysis.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
FileAnalysis::AnalysisReport analyse (const MidiFileBuilder& builder, const juce::String& name)
{
    return FileAnalysis::analyze (builder.writeTo (fixtureFile (name)));
}

// A two-bar 4/4 loop of quarter notes whose last note ends `early` ticks before bar 3.
MidiFileBuilder twoBarLoop (int early)
{
    std::vector<TestNote> notes;
    for (int beat = 0; beat < 8; ++beat)
        notes.push_back ({ 60, beat * 480, beat == 7 ? 480 - early : 240 });
    MidiFileBuilder builder;
    builder.timeSignature (4, 4).notes (0, notes);
    return builder;
}
} // namespace

TEST (FileAnalysisGroove, SwingAndTightness)
{
    // Every sixteenth of one bar, the odd ones 20 ticks late: half of a full (third of a sixteenth) swing.
    std::vector<TestNote> notes;
    for (int step = 0; step < 16; ++step)
        notes.push_back ({ 42, step * 120 + (step % 2 == 1 ? 20 : 0), 60 });
    const auto report = analyse (MidiFileBuilder().notes (9, notes), "swing.mid");

    ASSERT_TRUE (report.hasGroove);
    EXPECT_EQ (report.groove.base, GrooveBase::Sixteenth);
    EXPECT_EQ (report.groove.lengthSteps, 16);
    EXPECT_DOUBLE_EQ (report.grooveLengthBars, 1.0);
    EXPECT_NEAR (report.grooveSwingPercent, 50.0, 1e-9);
    EXPECT_NEAR (report.grooveTightness, 20.0 / 120.0, 1e-9);
}

TEST (FileAnalysisGroove, LoopFriendlyWithinHalfASixteenth)
{
    EXPECT_TRUE (analyse (twoBarLoop (30), "loop30.mid").grooveLoopFriendly);
    EXPECT_FALSE (analyse (twoBarLoop (61), "loop61.mid").grooveLoopFriendly);

    const auto straight = analyse (twoBarLoop (0), "loop0.mid");
    EXPECT_TRUE (straight.hasGroove);
    EXPECT_EQ (straight.grooveTightness, 0.0);
    EXPECT_EQ (straight.grooveSwingPercent, 0.0);
}

TEST (FileAnalysisGroove, ShortBarsCountOneBeat)
{
    // 1/16 bars round to no beat; the analysis counts one, so a bar is four sixteenths.
    MidiFileBuilder builder;
    builder.timeSignature (1, 16).notes (9, { { 36, 0, 60 }, { 38, 120, 60 } });
    const auto report = analyse (builder, "sixteenth-bars.mid");
    ASSERT_TRUE (report.hasGroove);
    EXPECT_EQ (report.groove.lengthSteps, 4);
    EXPECT_DOUBLE_EQ (report.grooveLengthBars, 1.0);
}

TEST (FileAnalysisGroove, NoNotesNoGroove)
{
    TestTrack empty;
    empty.name = "Nothing";
    const auto report = analyse (MidiFileBuilder().track (empty), "silent.mid");
    EXPECT_FALSE (report.valid);
    EXPECT_FALSE (report.hasGroove);
    EXPECT_EQ (report.groove.lengthSteps, 0);
    EXPECT_TRUE (report.groove.steps.empty());
    EXPECT_FALSE (report.grooveLoopFriendly);
}
