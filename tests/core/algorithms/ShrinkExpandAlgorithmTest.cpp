/*
 * Checks time scaling from the choice of factors to the written files. chooseFactors, labelFor and
 * parseFactor are tested alone, then scaleEventTiming and scaleDurations on patterns in memory, in
 * that order, since durations are trimmed against starts that have already moved. The file tests
 * build a source, run process or processWithFactor, and read the result back with readTicks and
 * notesOf to compare it in ticks. The last test covers a source that can't be opened and a target
 * that can't be written.
 */
#include "core/algorithms/ShrinkExpandAlgorithm.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using quillo::test::MidiFileBuilder;
using quillo::test::TestTrack;

namespace
{
// The var takes a counted reference to the new object, so nothing here has to delete it.
juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [key, value] : properties)
        o->setProperty (key, value);
    return juce::var (o);
}

// A note in ticks, with the equality that lets EXPECT_EQ compare whole lists.
struct Note
{
    int pitch, start, length;
    bool operator== (const Note& o) const { return pitch == o.pitch && start == o.start && length == o.length; }
};

// Needs a track whose note-ons are already paired with their note-offs, as readTicks leaves them.
// A note-on without a partner is skipped, so a lost note-off shows up as a missing note.
std::vector<Note> notesOf (const juce::MidiMessageSequence& track)
{
    std::vector<Note> notes;
    for (const auto* holder : track)
        if (holder->message.isNoteOn() && holder->noteOffObject != nullptr)
            notes.push_back ({ holder->message.getNoteNumber(), (int) holder->message.getTimeStamp(),
                               (int) (holder->noteOffObject->message.getTimeStamp() - holder->message.getTimeStamp()) });
    return notes;
}

// Times stay in ticks because they are never converted to seconds.
juce::MidiFile readTicks (const juce::String& path)
{
    juce::FileInputStream in { juce::File (path) };
    juce::MidiFile file;
    // EXPECT, since ASSERT can't be used in a function that returns a value. After a failed read
    // the test goes on with whatever the file object holds.
    EXPECT_TRUE (in.openedOk() && file.readFrom (in)) << path;
    for (int t = 0; t < file.getNumTracks(); ++t)
        const_cast<juce::MidiMessageSequence*> (file.getTrack (t))->updateMatchedPairs();
    return file;
}
} // namespace

// The expected lists are runs of neighbours from the factor table, three long by default, around
// the entry nearest the request. At an end of the table the run shifts inward: 4 gives 2, 3, 4. A
// tie takes the lower entry, so 1.375 gives 1.25. Text that isn't a number counts as 0 and lands
// at the low end, while a NaN or a far too large number falls back to the default run. 4294967298
// is 2 to the 32nd plus 2, so cutting it to 32 bits would wrongly give two factors.
TEST (ShrinkExpand, FactorChoice)
{
    struct Case
    {
        // Either an object or a bare value; a bare number or text is taken as the factor itself.
        juce::var params;
        std::vector<double> factors;
    };
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] {
        { object ({}), { 0.75, 1.25, 1.5 } },
        { juce::var(), { 0.75, 1.25, 1.5 } },
        { object ({ { "expansionFactor", "2x" } }), { 1.5, 2, 3 } },
        { object ({ { "expansionFactor", 4 } }), { 2, 3, 4 } },
        { object ({ { "expansionFactor", 1.375 }, { "count", 1 } }), { 1.25 } },
        { object ({ { "expansionFactor", 5000 } }), { 0.75, 1.25, 1.5 } },
        { object ({ { "expansionFactor", " 1.5X " } }), { 1.25, 1.5, 2 } },
        { object ({ { "expansionFactor", "fast" } }), { 0.1, 0.25, 0.5 } },
        { object ({ { "expansionFactor", 0.1 } }), { 0.1, 0.25, 0.5 } },
        { object ({ { "count", 20 } }), { 0.1, 0.25, 0.5, 0.75, 1.25, 1.5, 2, 3, 4 } },
        { object ({ { "count", std::numeric_limits<int>::max() } }), { 0.1, 0.25, 0.5, 0.75, 1.25, 1.5, 2, 3, 4 } },
        { object ({ { "count", 0 } }), {} },
        { object ({ { "count", -3 } }), {} },
        // A count no int holds is the default count.
        { object ({ { "count", 1.0e300 } }), { 0.75, 1.25, 1.5 } },
        { object ({ { "count", (juce::int64) 4294967298 } }), { 0.75, 1.25, 1.5 } },
        { juce::var ("0.5x"), { 0.25, 0.5, 0.75 } },
        { juce::var (3), { 2, 3, 4 } },
        { juce::var (nan), { 0.75, 1.25, 1.5 } },
        { juce::var (1.0e300), { 0.75, 1.25, 1.5 } },
        { juce::var ("nan"), { 0.1, 0.25, 0.5 } },
    };
    // Exact comparison of doubles works because the results are entries of the table, not computed
    // values.
    for (const auto& c : cases)
        EXPECT_EQ (ShrinkExpandAlgorithm::chooseFactors (c.params), c.factors) << juce::JSON::toString (c.params, true);
}

TEST (ShrinkExpand, LabelsAndParsing)
{
    // In table order, with an underscore for the decimal point. The loop runs over the table's
    // size, so a new factor needs a label here too.
    const char* const labels[] { "0_1x", "0_25x", "0_5x", "0_75x", "1_25x", "1_5x", "2x", "3x", "4x" };
    for (size_t i = 0; i < ShrinkExpandAlgorithm::factors.size(); ++i)
        EXPECT_EQ (ShrinkExpandAlgorithm::labelFor (ShrinkExpandAlgorithm::factors[i]), labels[i]);
    EXPECT_EQ (ShrinkExpandAlgorithm::parseFactor (""), 1.25);
    EXPECT_EQ (ShrinkExpandAlgorithm::parseFactor ("  2.5x"), 2.5);
    // Reading stops at the first character that doesn't belong to the number.
    EXPECT_EQ (ShrinkExpandAlgorithm::parseFactor ("3abc"), 3.0);
    EXPECT_EQ (ShrinkExpandAlgorithm::parseFactor ("inf"), 0.0);
    // Only plain decimals count. C's strtod would read this as 8 and the text above as infinity,
    // but here the first gives its leading 0 and the second has no digits.
    EXPECT_EQ (ShrinkExpandAlgorithm::parseFactor ("0x1p3"), 0.0);
    EXPECT_EQ (ShrinkExpandAlgorithm::parseFactor ("."), 0.0);
}

TEST (ShrinkExpand, ScalingTable)
{
    const ShrinkExpandAlgorithm algorithm;
    // Factor 2: same-pitch notes at 0 and 480 go to 0 and 960, the first cut a tick short.
    MidiAlgorithms::MidiPattern pattern;
    pattern.ticksPerQuarter = 480;
    // The third note has the same pitch but another channel, and starts inside the second one, so
    // it shows that trimming looks at both pitch and channel.
    pattern.notes = { { 60, 0, 480, 100, 0 }, { 60, 480, 480, 100, 0 }, { 60, 481, 10, 100, 1 } };
    algorithm.scaleEventTiming (pattern, 2.0);
    algorithm.scaleDurations (pattern, 2.0);
    EXPECT_EQ (pattern.notes[0].startTick, 0);
    // 480 * 2 is 960, which would end on the very tick where the next note of this pitch starts,
    // so one tick is taken off.
    EXPECT_EQ (pattern.notes[0].durationTicks, 959);
    EXPECT_EQ (pattern.notes[1].startTick, 960);
    EXPECT_EQ (pattern.notes[1].durationTicks, 960);
    EXPECT_EQ (pattern.notes[2].startTick, 962);
    EXPECT_EQ (pattern.notes[2].durationTicks, 20); // another channel: not trimmed

    // Factor 0.1: a 4-tick note keeps one tick; a tempo change at 1920 moves to 960 at 0.5.
    MidiAlgorithms::MidiPattern small;
    small.notes = { { 60, 5, 4, 100, 0 } };
    algorithm.scaleEventTiming (small, 0.1);
    algorithm.scaleDurations (small, 0.1);
    EXPECT_EQ (small.notes[0].startTick, 1); // 0.5 rounds away from zero
    // 4 * 0.1 is 0.4, which would round to no length at all; one tick is the least a note keeps.
    EXPECT_EQ (small.notes[0].durationTicks, 1);

    MidiAlgorithms::MidiPattern tempo;
    tempo.tempoEvents = { { 1920, 90.0 } };
    tempo.notes = { { 60, 0, 4000, 100, 0 } };
    algorithm.scaleEventTiming (tempo, 0.5);
    EXPECT_EQ (tempo.tempoEvents[0].tick, 960);
    EXPECT_EQ (tempo.tempoEvents[0].bpm, 90.0);
    // Still the end of the full 4000-tick note, because this step moves starts and leaves
    // durations to the next.
    EXPECT_EQ (tempo.lengthTicks, 4000);
    algorithm.scaleDurations (tempo, 0.5);
    EXPECT_EQ (tempo.notes[0].durationTicks, 2000);

    // Same-pitch starts one tick apart are not trimmed against each other.
    MidiAlgorithms::MidiPattern close;
    close.notes = { { 60, 0, 100, 100, 0 }, { 60, 1, 100, 100, 0 }, { 60, 50, 10, 100, 0 } };
    algorithm.scaleDurations (close, 1.5);
    // 100 * 1.5 is 150, far past the third note at 50. Both earlier notes are cut to end at 49,
    // which leaves 49 ticks from 0 and 48 from 1.
    EXPECT_EQ (close.notes[0].durationTicks, 49);
    EXPECT_EQ (close.notes[1].durationTicks, 48);
}

TEST (ShrinkExpand, FilesKeepTracksAndTempo)
{
    MidiFileBuilder builder;
    // The empty track at the end is there to show that a track without notes isn't dropped.
    builder.tempo (120).tempo (90, 1920).track (TestTrack {}).notes (0, { { 60, 0, 480, 100 }, { 60, 480, 480, 100 } }).track (TestTrack {});
    const auto source = builder.writeTo (quillo::test::fixtureFile ("shrink/src/Beat.mid"));
    const auto folder = quillo::test::freshFixtureFolder ("shrink/files");
    const auto results = ShrinkExpandAlgorithm().process (source, folder, { object ({ { "expansionFactor", 0.75 } }), 0 });
    ASSERT_EQ (results.size(), 3u);
    // A request for 0.75 gives 0.5, 0.75 and 1.25, so the middle result is the factor asked for.
    EXPECT_EQ (juce::File (results[1].outputPath).getFileName(), "Beat_ShrinkExpand_0_75x.mid");

    const auto half = ShrinkExpandAlgorithm().processWithFactor (source, folder, 0.5);
    ASSERT_TRUE (half.success) << half.error;
    const auto out = readTicks (half.outputPath);
    ASSERT_EQ (out.getNumTracks(), 3);
    EXPECT_EQ (out.getTimeFormat(), 480);
    juce::MidiMessageSequence tempos;
    out.findAllTempoEvents (tempos);
    ASSERT_EQ (tempos.getNumEvents(), 2);
    EXPECT_EQ (tempos.getEventTime (1), 960.0);
    // At 0.5 both lengths become 240. The first note would end where the second starts and loses
    // one tick; the second has nothing after it.
    EXPECT_EQ (notesOf (*out.getTrack (1)), (std::vector<Note> { { 60, 0, 239 }, { 60, 240, 240 } }));
    EXPECT_TRUE (notesOf (*out.getTrack (2)).empty());

    // A factor next to 1 copies the source byte for byte.
    const auto copy = ShrinkExpandAlgorithm().processWithFactor (source, folder, 1.0005);
    ASSERT_TRUE (copy.success) << copy.error;
    // The label comes from the factor passed in, which needn't be in the table.
    EXPECT_EQ (copy.variantLabel, "1_0005x");
    juce::MemoryBlock a, b;
    source.loadFileAsData (a);
    juce::File (copy.outputPath).loadFileAsData (b);
    EXPECT_TRUE (a == b);
}

// A scaled tempo change keeps its tempo value to the microsecond: every whole bpm
// from 20 to 300 as a file writes it, and the ends of the tempo field. Through bpm
// and back, 46 of those whole tempos came out 1 microsecond short.
TEST (ShrinkExpand, ScaledTempoChangesKeepTheirMicroseconds)
{
    // The tempo field is three bytes wide, so 16777215 is the largest value it can hold.
    std::vector<int> microseconds { 1, 333333, 16777215 };
    // Rounded to whole microseconds per quarter note: 90 bpm, for example, gives 666667.
    for (int bpm = 20; bpm <= 300; ++bpm)
        microseconds.push_back ((int) std::lround (60000000.0 / bpm));

    TestTrack conductor;
    for (size_t i = 0; i < microseconds.size(); ++i)
    {
        const auto us = microseconds[i];
        // A tempo meta event with its value in three bytes, high byte first; each cast keeps the
        // low eight bits. 333333 is written as 05 16 15 in hex.
        conductor.events.push_back ({ (int) i * 480, { 0xff, 0x51, 0x03, (uint8_t) (us >> 16), (uint8_t) (us >> 8), (uint8_t) us } });
    }
    MidiFileBuilder builder;
    builder.track (conductor).notes (0, { { 60, 0, 480, 100 } });
    const auto source = builder.writeTo (quillo::test::fixtureFile ("shrink/tempo/Tempo.mid"));
    const auto folder = quillo::test::freshFixtureFolder ("shrink/tempo/out");

    for (const auto factor : { 0.5, 2.0, 0.75 })
    {
        const auto result = ShrinkExpandAlgorithm().processWithFactor (source, folder, factor);
        ASSERT_TRUE (result.success) << result.error;
        juce::MidiMessageSequence tempos;
        readTicks (result.outputPath).findAllTempoEvents (tempos);
        // A tempo that was added, merged or dropped would shift the comparison by index below.
        ASSERT_EQ (tempos.getNumEvents(), (int) microseconds.size()) << factor;
        for (int i = 0; i < tempos.getNumEvents(); ++i)
        {
            const auto& message = tempos.getEventPointer (i)->message;
            const auto* d = message.getMetaEventData();
            EXPECT_EQ ((d[0] << 16) | (d[1] << 8) | d[2], microseconds[(size_t) i]) << "factor " << factor << ", event " << i;
            // Events 480 ticks apart end up 240, 960 or 360 apart, so no two meet on a tick and
            // their order holds.
            EXPECT_EQ (message.getTimeStamp(), std::round (i * 480 * factor)) << "factor " << factor << ", event " << i;
        }
    }
}

// A failed process call still returns one result per chosen factor, each with its label, so a
// caller can tell which variants are absent.
TEST (ShrinkExpand, FailuresKeepTheirLabels)
{
    const auto missing = quillo::test::fixtureFile ("shrink/src/none.mid");
    const auto results = ShrinkExpandAlgorithm().process (missing, quillo::test::freshFixtureFolder ("shrink/fail"), { object ({ { "expansionFactor", 4 } }), 0 });
    ASSERT_EQ (results.size(), 3u);
    const char* const labels[] { "2x", "3x", "4x" };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (results[i].variantLabel, labels[i]);
        EXPECT_EQ (results[i].error, "Failed to open source file");
        EXPECT_TRUE (results[i].outputPath.isEmpty());
    }

    // The folder is a file: nothing can be created there.
    MidiFileBuilder builder;
    builder.notes (0, { { 60, 0, 480, 100 } });
    const auto source = builder.writeTo (quillo::test::fixtureFile ("shrink/src/one.mid"));
    const auto notAFolder = quillo::test::fixtureFile ("shrink/plainfile");
    notAFolder.replaceWithText ("x");
    const auto failed = ShrinkExpandAlgorithm().processWithFactor (source, notAFolder, 2.0);
    EXPECT_EQ (failed.error, "Failed to create output file");
    // A factor of 1 takes the copying path, which reports its own error text.
    const auto failedCopy = ShrinkExpandAlgorithm().processWithFactor (source, notAFolder, 1.0);
    EXPECT_EQ (failedCopy.error, "Failed to copy file");
}
