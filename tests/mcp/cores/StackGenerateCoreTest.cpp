/*
 * Generates variants from a seed MIDI file, places the chosen one through a callback and checks
 * the outcome. Each run goes through the same stages: the arguments and the seed are checked, the
 * seed is copied into a command folder, variants are generated, index and deadline are tested, and
 * only then is the placement called. Fake algorithms, a generator callback and a fake placement
 * stand in for the real ones, so a test can make one stage fail and see that nothing was placed.
 * Whatever the outcome, the fixture expects the work root to be empty at the end.
 */
#include "mcp/cores/StackGenerateCore.h"

#include "mcp/cores/FileExportUtil.h"
#include "tests/app/AppTestSupport.h"
#include "tests/mcp/cores/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

using namespace quillo::mcp;
using quillo::test::FakeAlgorithmSpec;
using quillo::test::fakeAlgorithms;
using quillo::test::freshFolder;
using quillo::test::writeBytes;
using quillo::test::writeMelody;

namespace
{
// Records the placement asked for and answers as told.
struct FakePlacement
{
    // Accepts by default and reports cell (1, 2). A test overwrites this before a run to play a
    // refusal or an error.
    PlacementOutcome answer { true, "loaded", 1, 2, {} };
    int calls = 0;
    juce::String fileName;
    bool fileExisted = false;

    // The callback holds a pointer to this object and reads the answer when it is called, so the
    // object must outlive the run and a changed answer takes effect at the next one.
    PlacementCallback callback()
    {
        return [this] (const juce::File& file, bool, int, bool, int)
        {
            ++calls;
            fileName = file.getFileName();
            // Has to be read during the call: the command folder is deleted before the run
            // returns, so a later check would come too late.
            fileExisted = file.existsAsFile();
            return answer;
        };
    }
};

class StackGenerate : public testing::Test
{
protected:
    void SetUp() override
    {
        workRoot = freshFolder ("stack-work");
        seed = writeMelody (freshFolder ("stack-seed").getChildFile ("Funk Groove 01.mid"));
        args.seedPath = seed.getFullPathName();
        args.algorithmId = "chordmelodyshuffle";
        args.workRoot = workRoot;
        // A fixed seed makes the file name predictable: it shows up there as "s17".
        args.seed = 17;
    }

    // Applies to failing runs as well, so each way out of the run has to clean up, not only the
    // successful one.
    void TearDown() override
    {
        EXPECT_TRUE (workRoot.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty())
            << "the command folder goes with the call";
    }

    // The fakes are registered under the id that args holds at this moment, so a test must set
    // algorithmId before calling. Without a generate callback the fake algorithms do the work.
    StackGenerateOutcome run (FakeAlgorithmSpec spec = {}, const StackGenerationCallback& generate = {})
    {
        return runStackGenerate (args, placement.callback(), "2.3.1", generate, fakeAlgorithms (args.algorithmId, spec));
    }

    juce::File workRoot, seed;
    StackGenerateArgs args;
    FakePlacement placement;
};
} // namespace

TEST (StackGenerateRules, SeedValuesAndDeadlines)
{
    // Whole numbers from 1 to 2^32 are accepted. 4294967296 is 2^32, which would wrap to 0 in 32
    // bits; 0 is not a valid seed, so it becomes 1. One more, 4294967297, is refused and not
    // wrapped.
    const struct
    {
        double value;
        std::optional<uint32_t> expected;
    } seeds[] = {
        { 1.0, 1u },
        { 4294967295.0, 4294967295u },
        { 4294967296.0, 1u },
        { 0.0, std::nullopt },
        { 1.5, std::nullopt },
        { -3.0, std::nullopt },
        { 4294967297.0, std::nullopt },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
        { std::numeric_limits<double>::infinity(), std::nullopt },
    };
    for (const auto& c : seeds)
        EXPECT_EQ (parseSeedValue (c.value), c.expected) << c.value;

    // The deadline comes first and the current time second. A deadline of 0 means there is none,
    // and one that equals the current time has already expired.
    EXPECT_FALSE (deadlineExpired (0, 1000));
    EXPECT_FALSE (deadlineExpired (1000, 999));
    EXPECT_TRUE (deadlineExpired (1000, 1000));
    EXPECT_NE (pickNonzeroSeed(), 0u);

    EXPECT_TRUE (isPhase1Algorithm ("drum_mutation"));
    // The match is exact, including upper and lower case.
    EXPECT_FALSE (isPhase1Algorithm ("shrinkexpand"));
    EXPECT_FALSE (isPhase1Algorithm ("Drum_Mutation"));
    EXPECT_EQ (phase1Algorithms().size(), 7u);

    // The name is built from the seed's name without spaces, the algorithm, the variant index, the
    // seed value and the hash, so a change in one of the numbers gives another file.
    EXPECT_EQ (durableBasename (juce::File ("/x/Funk Groove 01.mid"), "0123456789abcdef", "drum_mutation", 2, 17),
               "FunkGroove01__drum_mutation_v2_s17_h0123456789abcdef.mid");
    const auto dir = makeCommandDir (juce::File ("/w"));
    EXPECT_EQ (dir.getParentDirectory(), juce::File ("/w"));
    // "cmd_" is 4 characters and the unique part 36, which makes 40.
    EXPECT_TRUE (dir.getFileName().startsWith ("cmd_") && dir.getFileName().length() == 40) << dir.getFileName();
}

TEST_F (StackGenerate, PlacesTheChosenVariantUnderItsDurableName)
{
    // The fakes give three variants by default, so 2 is the last valid index.
    args.variantIndex = 2;
    args.rowGiven = true;
    args.row = 1;
    const auto outcome = run();
    ASSERT_EQ (outcome.status, StackGenerateOutcome::Generated) << outcome.error;
    EXPECT_EQ (placement.calls, 1);
    EXPECT_TRUE (placement.fileExisted);
    // The hash in the name is that of the seed file's content, so an edited seed leads to a new
    // name.
    const auto snapshotHash = hashFileHex (seed);
    EXPECT_EQ (placement.fileName, "FunkGroove01__chordmelodyshuffle_v2_s17_h" + snapshotHash + ".mid");
    // Row and column are those the placement reported, not the ones asked for: the fake answers
    // (1, 2) whatever it is given.
    EXPECT_EQ (outcome.placedRow, 1);
    EXPECT_EQ (outcome.placedColumn, 2);
    EXPECT_EQ (outcome.seed, 17u);
    EXPECT_EQ (outcome.algorithmVersion, "2.3.1");
    EXPECT_EQ (outcome.seedSize, seed.getSize());
    EXPECT_GT (outcome.seedModificationTimeMs, 0);
    EXPECT_TRUE (seed.existsAsFile());
}

TEST_F (StackGenerate, RefusesBeforeGenerating)
{
    const auto folder = freshFolder ("stack-bad-seeds");
    writeBytes (folder.getChildFile ("empty.mid"), "");
    writeBytes (folder.getChildFile ("text.mid"), "no midi here");
    const auto missing = folder.getChildFile ("missing.mid").getFullPathName();

    // Each case breaks one thing and leaves the rest valid, so the expected message can come from
    // that check alone.
    const struct
    {
        juce::String id;
        int index;
        juce::String seedPath;
        juce::String expected;
    } cases[] = {
        { "shrinkexpand", 0, seed.getFullPathName(),
          "unknown or unsupported algorithm_id 'shrinkexpand' (shrinkexpand is excluded: it is a deterministic time-stretch that ignores rng_seed)" },
        { "chordmelodyshuffle", -1, seed.getFullPathName(), "variant_index must be >= 0" },
        { "chordmelodyshuffle", 0, missing, "seed_path not found or unreadable: " + missing },
        { "chordmelodyshuffle", 0, "relative.mid", "seed_path not found or unreadable: relative.mid" },
        { "chordmelodyshuffle", 0, folder.getChildFile ("empty.mid").getFullPathName(),
          "seed rejected (file is empty): " + folder.getChildFile ("empty.mid").getFullPathName() },
        { "chordmelodyshuffle", 0, folder.getChildFile ("text.mid").getFullPathName(),
          "seed rejected (not parseable as MIDI): " + folder.getChildFile ("text.mid").getFullPathName() },
    };
    // Shared by all cases through the spec. If it is still 0 at the end, no refusal came after an
    // algorithm had already run.
    std::atomic<int> runs { 0 };
    for (const auto& c : cases)
    {
        args.algorithmId = c.id;
        args.variantIndex = c.index;
        args.seedPath = c.seedPath;
        FakeAlgorithmSpec spec;
        spec.runs = &runs;
        const auto outcome = run (spec);
        EXPECT_EQ (outcome.status, StackGenerateOutcome::Error);
        EXPECT_EQ (outcome.error, c.expected);
    }
    EXPECT_EQ (runs.load(), 0);
    EXPECT_EQ (placement.calls, 0);
}

TEST_F (StackGenerate, ALinkedSeedIsReadThroughItsTarget)
{
    const auto link = seed.getSiblingFile ("link.mid");
    // The link has another name than its target, so the file name below shows which of the two was
    // used.
    ASSERT_TRUE (seed.createSymbolicLink (link, true));
    args.seedPath = link.getFullPathName();
    const auto outcome = run();
    ASSERT_EQ (outcome.status, StackGenerateOutcome::Generated) << outcome.error;
    EXPECT_TRUE (placement.fileName.startsWith ("FunkGroove01__")) << "named after the seed itself";
}

TEST_F (StackGenerate, VariantIndexIsCheckedAgainstWhatCameOut)
{
    // One past the last of the three variants. The range in the message is that of the variants
    // really produced.
    args.variantIndex = 3;
    const auto outcome = run();
    EXPECT_EQ (outcome.status, StackGenerateOutcome::Error);
    EXPECT_EQ (outcome.error, "variant_index 3 out of range (0..2)");
    EXPECT_EQ (placement.calls, 0);
}

TEST_F (StackGenerate, ANeuralIndexAsksForAtMostEight)
{
    args.algorithmId = "melody_rnn";
    // Index 12 would need 13 variants, but the request is capped at 8. The generator delivers all
    // 8, and the index is then refused against 0 to 7.
    args.variantIndex = 12;
    int askedFor = 0;
    const auto outcome = run ({}, [&] (const juce::String& snapshot, const juce::String&, uint64_t, int count, const juce::File& folder)
    {
        askedFor = count;
        // The generator works on the copy in the command folder and never sees the path of the
        // user's seed.
        EXPECT_TRUE (juce::File (snapshot).getFileName() == "seed_snapshot.mid");
        ExportGenerationRun generated;
        generated.success = true;
        for (int i = 0; i < count; ++i)
        {
            // A different tag for each file keeps the variants from being identical.
            const auto file = quillo::test::writeTagged (folder.getChildFile ("n" + juce::String (i) + ".mid"), (uint32_t) i);
            generated.variants.push_back ({ file.getFullPathName(), "n", {}, true, false });
        }
        return generated;
    });
    EXPECT_EQ (askedFor, 8);
    EXPECT_EQ (outcome.error, "variant_index 12 out of range (0..7)");
}

TEST_F (StackGenerate, NoopAndFailedVariantsPlaceNothing)
{
    FakeAlgorithmSpec noop;
    noop.allNoop = true;
    auto outcome = run (noop);
    EXPECT_EQ (outcome.status, StackGenerateOutcome::Noop);
    // A run that changes nothing is no failure, so the error text stays empty.
    EXPECT_TRUE (outcome.error.isEmpty());

    FakeAlgorithmSpec throwing;
    throwing.throws = true;
    outcome = run (throwing);
    EXPECT_EQ (outcome.status, StackGenerateOutcome::Error);
    EXPECT_EQ (outcome.error, "generation failed: Exception in algorithm: boom");

    // The next two runs hand in a generator, which takes an id that is served by the callback and
    // not by the fake algorithms.
    args.algorithmId = "melody_rnn";
    // The return type is spelled out because a body that only throws would be deduced as void and
    // would not fit the callback.
    outcome = run ({}, [] (const juce::String&, const juce::String&, uint64_t, int, const juce::File&) -> ExportGenerationRun
                   { throw std::runtime_error ("socket gone"); });
    EXPECT_EQ (outcome.error, "generation threw: socket gone");

    outcome = run ({}, [] (const juce::String&, const juce::String&, uint64_t, int, const juce::File&)
    {
        ExportGenerationRun generated;
        // The run as a whole succeeds and only the variant fails, so the message must come from
        // the variant.
        generated.success = true;
        generated.variants.push_back ({ {}, "x", "model missing", false, false });
        return generated;
    });
    EXPECT_EQ (outcome.error, "selected variant failed: model missing");
    EXPECT_EQ (placement.calls, 0);
}

TEST_F (StackGenerate, AnExpiredDeadlinePlacesNothing)
{
    // Already past when the call starts: generation runs, nothing is loaded.
    args.deadlineMs = deadlineClockMs() - 1;
    auto outcome = run();
    EXPECT_EQ (outcome.status, StackGenerateOutcome::Error);
    EXPECT_EQ (outcome.error, "deadline expired after generation; nothing was loaded");

    // Passing while the generator works.
    args.algorithmId = "melody_rnn";
    // The deadline is 50 ms away and the generator sleeps for 120, so it passes during the work.
    // The variant itself is valid, which leaves the deadline as the only reason to refuse.
    args.deadlineMs = deadlineClockMs() + 50;
    outcome = run ({}, [] (const juce::String&, const juce::String&, uint64_t, int, const juce::File& folder)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (120));
        ExportGenerationRun generated;
        generated.success = true;
        const auto file = quillo::test::writeTagged (folder.getChildFile ("late.mid"), 5);
        generated.variants.push_back ({ file.getFullPathName(), "late", {}, true, false });
        return generated;
    });
    EXPECT_EQ (outcome.error, "deadline expired after generation; nothing was loaded");
    EXPECT_EQ (placement.calls, 0);
}

TEST_F (StackGenerate, PlacementAnswersBecomeTheStatus)
{
    // The status text decides between Rejected and Error, and the message is passed on unchanged.
    // -1 stands for no cell.
    placement.answer = { false, "rejected", -1, -1, "cell (1,2) is occupied; pass overwrite:true to replace it" };
    auto outcome = run();
    EXPECT_EQ (outcome.status, StackGenerateOutcome::Rejected);
    EXPECT_EQ (outcome.error, "cell (1,2) is occupied; pass overwrite:true to replace it");
    EXPECT_EQ (outcome.placedRow, -1);

    placement.answer = { false, "error", -1, -1, "grid full (stack_full); nothing loaded" };
    outcome = run();
    EXPECT_EQ (outcome.status, StackGenerateOutcome::Error);
    EXPECT_EQ (outcome.error, "grid full (stack_full); nothing loaded");

    // An error without a message still has to tell the caller something, hence the fixed text.
    placement.answer = { false, "error", -1, -1, {} };
    EXPECT_EQ (run().error, "placement failed");
}

TEST_F (StackGenerate, RemovingTheCommandFolderFollowsNoLinks)
{
    const auto outside = freshFolder ("stack-outside");
    writeBytes (outside.getChildFile ("keep.txt"), "precious");
    args.algorithmId = "melody_rnn";
    const auto outcome = run ({}, [&] (const juce::String&, const juce::String&, uint64_t, int, const juce::File& folder)
    {
        // The link sits among the files to be removed and points out of the command folder.
        // Cleaning up must delete the link itself; following it would take keep.txt along.
        EXPECT_TRUE (outside.createSymbolicLink (folder.getChildFile ("link"), true));
        ExportGenerationRun generated;
        generated.success = true;
        const auto file = quillo::test::writeTagged (folder.getChildFile ("v.mid"), 9);
        generated.variants.push_back ({ file.getFullPathName(), "v", {}, true, false });
        return generated;
    });
    EXPECT_EQ (outcome.status, StackGenerateOutcome::Generated) << outcome.error;
    EXPECT_TRUE (outside.getChildFile ("keep.txt").existsAsFile());
}

// Child side, in a mount namespace of its own: the seed's snapshot on a full volume.
TEST (McpCoresChild, SnapshotASeedOntoAFullVolume)
{
    // The test can also be started by itself, without the small volume; it is then skipped and not
    // failed.
    quillo::test::SmallVolume volume ("stack-seed-full", 256);
    if (! volume.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";
    // The seed is written in a folder of its own before the volume is filled, so the copy into the
    // command folder is the step that runs out of space.
    const auto seed = writeMelody (freshFolder ("stack-seed-full-src").getChildFile ("seed.mid"));
    volume.fill();

    const auto work = makeCommandFolder (volume.folder, seed);
    EXPECT_EQ (work.error, "could not snapshot seed into work dir (disk full)");
    // On failure the snapshot is an empty File, so a caller cannot take a cut copy for a usable
    // one.
    EXPECT_EQ (work.snapshot, juce::File());
    EXPECT_FALSE (work.folder.getChildFile ("seed_snapshot.mid").exists()) << "no cut snapshot is left for the algorithms";
}

TEST (StackGenerateFullDisk, ASeedSnapshotCutByAFullDiskIsAnError)
{
    // Runs the test above in a child process, found by this exact name, so renaming one means
    // changing the other. No value means that mounting was not possible; a false value means that
    // the child failed.
    const auto passed = quillo::test::runWithOwnMounts ("McpCoresChild.SnapshotASeedOntoAFullVolume");
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount a small volume";
    EXPECT_TRUE (*passed);
}
