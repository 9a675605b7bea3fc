/*
 * Runs the drum mutation on small generated MIDI files and reads the written variants back as
 * hits. A run returns eight results in a fixed label order, so tests address a variant by index: 0
 * drops the hats, 3 the kick lane, 5 is the skeleton, 6 and 7 are the build-up and strip-down by
 * bars. A variant that can't be made from the source still succeeds, with the source's notes and
 * the no-op flag set. Real failures carry an error text and an empty output path instead.
 */
#include "core/algorithms/DrumMutationAlgorithm.h"

#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <set>

using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;

namespace
{
// Velocity is left out of both comparisons, so expected hits can be written with velocity 0 while
// the algorithm varies the real one. The order is tick first, then pitch, and expected lists must
// follow it.
struct Hit
{
    int pitch;
    int tick;
    int velocity;
    bool operator== (const Hit& other) const { return pitch == other.pitch && tick == other.tick; }
    bool operator< (const Hit& other) const { return tick != other.tick ? tick < other.tick : pitch < other.pitch; }
};

// Merges the note-ons of all tracks into one sorted list. A file that can't be opened or parsed
// gives an empty list, so a missing output shows up as a wrong hit count.
std::vector<Hit> hitsOf (const juce::String& path)
{
    juce::FileInputStream in { juce::File (path) };
    juce::MidiFile file;
    if (! in.openedOk() || ! file.readFrom (in))
        return {};
    std::vector<Hit> hits;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            if (holder->message.isNoteOn())
                hits.push_back ({ holder->message.getNoteNumber(), (int) holder->message.getTimeStamp(), holder->message.getVelocity() });
    std::sort (hits.begin(), hits.end());
    return hits;
}

// Writes the source and processes it without parameters into a fresh folder. The fixed seed makes
// runs repeat; passing 0 makes the algorithm derive a seed of its own.
std::vector<BaseAlgorithm::Result> run (const MidiFileBuilder& builder, const juce::String& name, uint64_t seed = 7,
                                        const juce::String& folderName = "out")
{
    const auto source = builder.writeTo (quillo::test::fixtureFile ("drummut/src/" + name));
    DrumMutationAlgorithm algorithm;
    return algorithm.process (source, quillo::test::freshFixtureFolder ("drummut/" + folderName), { {}, seed });
}

// Kick, snare and hats over the given bars, with hats just after and just before each bar line.
MidiFileBuilder groove (int bars)
{
    std::vector<TestNote> notes;
    for (int bar = 0; bar < bars; ++bar)
    {
        // A 4/4 bar at 480 ticks per quarter is 1920 ticks, so the hat at 1860 sits 60 ticks
        // before the next bar line.
        const int at = bar * 1920;
        for (const auto& [pitch, tick] : std::vector<std::pair<int, int>> { { 36, 0 }, { 36, 960 }, { 38, 480 }, { 38, 1440 }, { 42, 0 },
                                                                            { 42, 30 }, { 42, 240 }, { 42, 720 }, { 42, 1860 } })
            notes.push_back ({ pitch, at + tick, 50, 90 });
    }
    MidiFileBuilder builder;
    // Channel index 9 is the General MIDI drum channel, counted from zero.
    builder.timeSignature (4, 4).notes (9, notes);
    return builder;
}

// The count is asserted before the loop so that no label is read past the end. A wrong count ends
// this helper only, not the test that called it.
void expectLabelsInOrder (const std::vector<BaseAlgorithm::Result>& results)
{
    ASSERT_EQ (results.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ (results[i].variantLabel, DrumMutationAlgorithm::kVariantNames[i]);
}

// Requires success as well, because a fallback counts as a success and differs only by its flag.
std::vector<bool> noopFlags (const std::vector<BaseAlgorithm::Result>& results)
{
    std::vector<bool> flags;
    for (const auto& result : results)
    {
        EXPECT_TRUE (result.success) << result.variantLabel << ": " << result.error;
        flags.push_back (result.isNoop);
    }
    return flags;
}
} // namespace

TEST (DrumMutationAlgorithm, HatsOnlyFallsBackAndKeepsTheSkeleton)
{
    std::vector<TestNote> hats;
    // Every fourth note is the open hat 46, the others the closed hat 42: sixteen hats, with no
    // kick or snare.
    for (int i = 0; i < 16; ++i)
        hats.push_back ({ i % 4 == 3 ? 46 : 42, i * 240, 100, 90 });
    MidiFileBuilder builder;
    builder.notes (9, hats);

    const auto results = run (builder, "hats.mid");
    expectLabelsInOrder (results);
    const auto flags = noopFlags (results);
    // Dropping the hats would leave nothing, so variant 0 falls back to the sixteen source notes.
    // The skeleton keeps all sixteen too, yet counts as a real variant.
    EXPECT_TRUE (flags[0]);
    EXPECT_FALSE (flags[5]);
    EXPECT_EQ (hitsOf (results[0].outputPath).size(), 16u);
    EXPECT_EQ (hitsOf (results[5].outputPath).size(), 16u);
}

TEST (DrumMutationAlgorithm, SyntheticLanesFromTheLowestNumbers)
{
    std::vector<TestNote> notes;
    // Pitches 84, 86 and 88, four notes each, lie above the General MIDI drum keys. The lowest
    // becomes the kick lane and the next one the backbeat.
    for (int i = 0; i < 12; ++i)
        notes.push_back ({ 84 + 2 * (i % 3), i * 240, 100, 90 });
    MidiFileBuilder builder;
    builder.notes (2, notes);

    const auto mark = quillo::test::logLineCount();
    const auto results = run (builder, "high.mid");
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "DrumMutation: synthetic lanes"),
               juce::StringArray ({ "DrumMutation: synthetic lanes - kick=84 backbeat=86" }));
    ASSERT_TRUE (results[3].success);
    EXPECT_FALSE (results[3].isNoop);
    const auto hits = hitsOf (results[3].outputPath);
    // Without the kick lane, 12 notes less the four at 84 remain.
    EXPECT_EQ (hits.size(), 8u);
    for (const auto& hit : hits)
        EXPECT_NE (hit.pitch, 84);
}

// A lane drop must leave 30 % of the notes (rounded up, at least 1); a skeleton at least 4.
TEST (DrumMutationAlgorithm, MinimumNoteCountsDecideBetweenVariantAndFallback)
{
    struct Case
    {
        int hats, kicks;
        bool lessHatsNoop, skeletonNoop;
    };
    // With 7 hats and 3 kicks, 30 % of 10 is 3, so the three kicks are enough for the lane drop
    // but one short of a skeleton. With 8 and 2, the two kicks miss both minimums. With 6 and 4
    // both are met. With 2 and 1, 0.9 rounds up to 1 and the single kick is enough for the lane
    // drop.
    for (const auto& c : std::vector<Case> { { 7, 3, false, true }, { 8, 2, true, true }, { 6, 4, false, false }, { 2, 1, false, true } })
    {
        std::vector<TestNote> notes;
        for (int i = 0; i < c.hats + c.kicks; ++i)
            notes.push_back ({ i < c.kicks ? 36 : 42, i * 120, 50, 90 });
        MidiFileBuilder builder;
        builder.notes (9, notes);

        const auto results = run (builder, "minimum.mid");
        const auto flags = noopFlags (results);
        SCOPED_TRACE (testing::Message() << c.hats << " hats, " << c.kicks << " kicks");
        EXPECT_EQ (flags[0], c.lessHatsNoop);
        // A fallback holds the whole source, a real lane drop only the kicks.
        EXPECT_EQ (hitsOf (results[0].outputPath).size(), (size_t) (c.lessHatsNoop ? c.hats + c.kicks : c.kicks));
        EXPECT_EQ (flags[5], c.skeletonNoop);
    }
}

TEST (DrumMutationAlgorithm, OneBarFlagsTheBarVariants)
{
    std::vector<TestNote> notes;
    // Eight notes 200 ticks apart, the last at 1400, all fall in the first 1920-tick bar. There is
    // no hat for variant 0 to drop and no second bar for variants 6 and 7 to set against the
    // first.
    for (int i = 0; i < 8; ++i)
        notes.push_back ({ i % 2 == 0 ? 36 : 38, i * 200, 50, 90 });
    MidiFileBuilder builder;
    builder.notes (9, notes);
    const auto flags = noopFlags (run (builder, "onebar.mid"));
    EXPECT_EQ (flags, std::vector<bool> ({ true, true, false, false, true, false, true, true }));
}

TEST (DrumMutationAlgorithm, TwoBarBuildUpAndStripDown)
{
    const auto results = run (groove (2), "twobars.mid");
    expectLabelsInOrder (results);
    ASSERT_FALSE (results[6].isNoop);
    ASSERT_FALSE (results[7].isNoop);

    // Kicks, plus the hats within an eighth of a quarter of a bar line; the other bar whole.
    const std::vector<Hit> sparse { { 36, 0, 0 }, { 42, 30, 0 }, { 36, 960, 0 }, { 42, 1860, 0 } };
    // An eighth of a quarter is 60 ticks, so the hats at 30 and 1860 belong to the sparse bar, the
    // latter exactly on the limit; the hat on tick 0 is not expected there. The whole bar is
    // listed here at second-bar ticks.
    std::vector<Hit> full;
    for (const auto& [pitch, tick] : std::vector<std::pair<int, int>> { { 36, 0 }, { 42, 0 }, { 42, 30 }, { 42, 240 }, { 38, 480 },
                                                                        { 42, 720 }, { 36, 960 }, { 38, 1440 }, { 42, 1860 } })
        full.push_back ({ pitch, tick + 1920, 0 });

    // Sparse bar first, whole bar second. The sparse ticks all lie below 1920, so appending keeps
    // the order that the read-back list has.
    auto buildUp = sparse;
    buildUp.insert (buildUp.end(), full.begin(), full.end());
    EXPECT_EQ (hitsOf (results[6].outputPath), buildUp);

    // The mirror image: the whole bar moves back by 1920 ticks and the sparse one forward.
    std::vector<Hit> stripDown;
    for (auto hit : full)
        stripDown.push_back ({ hit.pitch, hit.tick - 1920, 0 });
    for (auto hit : sparse)
        stripDown.push_back ({ hit.pitch, hit.tick + 1920, 0 });
    std::sort (stripDown.begin(), stripDown.end());
    EXPECT_EQ (hitsOf (results[7].outputPath), stripDown);
}

TEST (DrumMutationAlgorithm, SourceFailures)
{
    const auto folder = quillo::test::freshFixtureFolder ("drummut/failures");
    const auto garbage = quillo::test::fixtureFile ("drummut/src/garbage.mid");
    garbage.replaceWithText ("not a MIDI file at all");
    // A tempo event alone makes a file that parses but has no notes, which leads to the third
    // error and not the second.
    MidiFileBuilder tempoOnly;
    tempoOnly.tempo (100);
    const auto noNotes = tempoOnly.writeTo (quillo::test::fixtureFile ("drummut/src/empty.mid"));

    const std::pair<juce::File, const char*> cases[] { { folder.getChildFile ("missing.mid"), "Cannot open source file" },
                                                        { garbage, "Cannot parse MIDI file" },
                                                        { noNotes, "Source contains no note events" } };
    DrumMutationAlgorithm algorithm;
    for (const auto& [source, text] : cases)
    {
        const auto results = algorithm.process (source, folder, { {}, 5 });
        // Failures must still return all eight results with their labels, so a caller can tell
        // which variants are missing.
        expectLabelsInOrder (results);
        for (const auto& result : results)
        {
            EXPECT_FALSE (result.success);
            EXPECT_EQ (result.error, text);
            EXPECT_TRUE (result.outputPath.isEmpty());
            EXPECT_FALSE (result.isNoop);
        }
    }
    // None of the three failures may leave a file or folder behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

TEST (DrumMutationAlgorithm, OneSeedGivesTheSameFilesAndSecondRunsGetNewNames)
{
    const auto source = groove (4).writeTo (quillo::test::fixtureFile ("drummut/src/Groove 01.mid"));
    DrumMutationAlgorithm algorithm;
    const auto first = algorithm.process (source, quillo::test::freshFixtureFolder ("drummut/a"), { {}, 42 });
    const auto folderB = quillo::test::freshFixtureFolder ("drummut/b");
    const auto second = algorithm.process (source, folderB, { {}, 42 });
    // The second run's names are taken in this folder, so each variant of the third run gets the
    // suffix "_2" and overwrites nothing.
    const auto again = algorithm.process (source, folderB, { {}, 42 });
    ASSERT_EQ (first.size(), 8u);
    // The space is gone from the source name, and the seed ends the name as eight hex digits: 42
    // is 0x2a.
    EXPECT_EQ (juce::File (first[0].outputPath).getFileName(), "Groove01_DrumMut_less_hats_0000002a.mid");
    for (size_t i = 0; i < 8; ++i)
    {
        juce::MemoryBlock a, b;
        juce::File (first[i].outputPath).loadFileAsData (a);
        juce::File (second[i].outputPath).loadFileAsData (b);
        // Two unreadable files would compare equal, so the data must not be empty.
        EXPECT_GT (a.getSize(), 0u);
        EXPECT_EQ (a, b) << first[i].variantLabel;
        const auto name = juce::File (second[i].outputPath).getFileNameWithoutExtension();
        EXPECT_EQ (juce::File (again[i].outputPath).getFileNameWithoutExtension(), name + "_2");
    }
}

TEST (DrumMutationAlgorithm, DerivedSeedCarriesTheTagHashInItsThirdByte)
{
    const auto results = run (groove (2), "seed.mid", 0);
    const auto name = juce::File (results[0].outputPath).getFileNameWithoutExtension();
    // The last part of the name is the seed only because the folder is fresh; a "_2" suffix would
    // be picked up here instead.
    const auto seedText = name.fromLastOccurrenceOf ("_", false, false);
    ASSERT_EQ (seedText.length(), 8);
    const auto seed = (uint32_t) seedText.getHexValue64();
    // Bits 16 to 23 hold the low byte of the tag's hash and the top byte is zero. The low 16 bits
    // are not checked.
    EXPECT_EQ ((seed >> 16) & 0xffu, (uint32_t) juce::String ("DrumMut").hashCode() & 0xffu);
    EXPECT_EQ (seed >> 24, 0u);
}

TEST (DrumMutationAlgorithm, VelocitiesStayInRange)
{
    // Kicks and hats both get the two extremes, 1 and 127, so any variation has to be held at one
    // end of the range.
    std::vector<TestNote> notes;
    for (int i = 0; i < 32; ++i)
        notes.push_back ({ i % 2 == 0 ? 36 : 42, i * 120, 50, i % 4 < 2 ? 1 : 127 });
    MidiFileBuilder builder;
    builder.notes (9, notes);
    std::set<int> seen;
    for (const auto& result : run (builder, "velocity.mid", 99))
        for (const auto& hit : hitsOf (result.outputPath))
        {
            EXPECT_GE (hit.velocity, 1);
            EXPECT_LE (hit.velocity, 127);
            seen.insert (hit.velocity);
        }
    EXPECT_GT (seen.size(), 2u); // the polish did vary them
}

TEST (DrumMutationAlgorithm, UnwritableFolderAndTakenNamesFailEachVariant)
{
    // A plain file sits where the parent folder should be, so "out" can't be created below it.
    const auto blocker = quillo::test::fixtureFile ("drummut/blocker");
    blocker.replaceWithText ("a file where a folder should be");
    const auto source = groove (2).writeTo (quillo::test::fixtureFile ("drummut/src/blocked.mid"));
    DrumMutationAlgorithm algorithm;
    for (const auto& result : algorithm.process (source, blocker.getChildFile ("out"), { {}, 3 }))
    {
        EXPECT_FALSE (result.success);
        EXPECT_EQ (result.error, "Cannot create output file");
        EXPECT_TRUE (result.outputPath.isEmpty());
    }

    // Every name up to "_99" taken: the variant fails and the user's file stays as it was.
    const auto folder = quillo::test::freshFixtureFolder ("drummut/taken");
    const juce::String stem = "blocked_DrumMut_less_hats_00000003";
    folder.getChildFile (stem + ".mid").replaceWithText ("mine");
    for (int i = 2; i <= 99; ++i)
        folder.getChildFile (stem + "_" + juce::String (i) + ".mid").replaceWithText ("mine");
    const auto results = algorithm.process (source, folder, { {}, 3 });
    EXPECT_FALSE (results[0].success);
    EXPECT_EQ (results[0].error, "Cannot create output file");
    EXPECT_EQ (folder.getChildFile (stem + "_99.mid").loadFileAsString(), "mine");
    // Variant 1 has its own label in its file name, so the taken names don't affect it.
    EXPECT_TRUE (results[1].success);
}
