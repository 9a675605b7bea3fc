/*
 * Runs runVariationExport against a fake algorithm or a scripted generation callback and checks
 * both the outcome it returns and the files left on disk. The fixture fills args with a request
 * that works, a test changes the fields it cares about, and run() passes them on. Scripted
 * callbacks decide the content of each run through tags, so a test can plan which variants are new
 * and which repeat. After each fixture test the teardown checks that neither working files nor
 * half-published ones remain.
 */
#include "mcp/cores/VariationExportCore.h"

#include "app/platform/FileSystem.h"
#include "mcp/cores/FileExportUtil.h"
#include "tests/app/AppTestSupport.h"
#include "tests/mcp/cores/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace quillo::mcp;
using quillo::test::FakeAlgorithmSpec;
using quillo::test::fakeAlgorithms;
using quillo::test::fileNamesIn;
using quillo::test::freshFolder;
using quillo::test::publishLeftovers;
using quillo::test::writeMelody;
using quillo::test::writeTagged;

namespace
{
class VariationExport : public testing::Test
{
protected:
    void SetUp() override
    {
        workRoot = freshFolder ("variation-work");
        outDir = freshFolder ("variation-out");
        // The stem "Night Drive" comes back as the prefix "NightDrive" in the exported names.
        seed = writeMelody (freshFolder ("variation-seed").getChildFile ("Night Drive.mid"));
        args.seedPath = seed.getFullPathName();
        args.algorithmId = "drum_mutation";
        args.outputFolder = outDir.getFullPathName();
        args.workRoot = workRoot;
        args.seed = 5;
        args.count = 3;
    }

    // Runs after failed assertions too, so partial, refused and failing exports must clean up just
    // as successful ones do.
    void TearDown() override
    {
        EXPECT_TRUE (workRoot.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
        EXPECT_TRUE (publishLeftovers (outDir).isEmpty());
    }

    // The fake algorithm is registered under args.algorithmId as it stands at the call, so set the
    // id before calling. With no callback given, an empty one is passed and the fake algorithm
    // does the generating.
    VariationExportOutcome run (FakeAlgorithmSpec spec = {}, const ExportGenerationCallback& generate = {})
    {
        return runVariationExport (args, "2.3.1", generate, fakeAlgorithms (args.algorithmId, spec));
    }

    juce::File workRoot, outDir, seed;
    VariationExportArgs args;
};

// A generator callback whose runs are scripted by number (1, 2, ...).
ExportGenerationCallback scripted (std::function<ExportGenerationRun (int run, uint64_t seed, const juce::File& folder)> script)
{
    // std::function may copy the callback, so the counter sits behind a shared pointer and the
    // copies go on with one count. It is raised before use, which makes the first run number 1.
    auto runs = std::make_shared<int> (0);
    return [runs, script] (const juce::String&, const juce::String&, uint64_t seed, const juce::File& folder)
    { return script (++*runs, seed, folder); };
}

// A variant's index is the position of its tag. Equal tags give files of equal content, which the
// export counts as duplicates.
ExportGenerationRun variantsTagged (const juce::File& folder, std::vector<uint32_t> tags)
{
    ExportGenerationRun run;
    run.success = true;
    for (size_t i = 0; i < tags.size(); ++i)
    {
        const auto file = writeTagged (folder.getChildFile ("v" + juce::String ((int) i) + ".mid"), tags[i]);
        run.variants.push_back ({ file.getFullPathName(), "take " + juce::String ((int) i), {}, true, false });
    }
    return run;
}
} // namespace

TEST (VariationExportNames, CarryTheFilteredLabelAndTheHash)
{
    // The space goes from both the seed name and "var 1". A label such as "!!!" has nothing left
    // after filtering, so its underscore goes as well.
    EXPECT_EQ (exportBasename ("Night Drive", "drum_mutation", "var 1", "0123456789abcdef"),
               "NightDrive__drum_mutation_var1_h0123456789abcdef.mid");
    EXPECT_EQ (exportBasename ("Night Drive", "drum_mutation", "!!!", "0123456789abcdef"),
               "NightDrive__drum_mutation_h0123456789abcdef.mid");
    // The 26-letter label is cut to 20, ending at "t", and an empty seed name becomes "seed".
    EXPECT_EQ (exportBasename ("", "chordgen", "abcdefghijklmnopqrstuvwxyz", "00"), "seed__chordgen_abcdefghijklmnopqrst_h00.mid");
}

TEST_F (VariationExport, WritesDistinctFilesNamedByContent)
{
    const auto outcome = run();
    ASSERT_EQ (outcome.status, VariationExportOutcome::Exported) << outcome.error;
    EXPECT_EQ (outcome.created, 3);
    EXPECT_EQ (outcome.existing, 0);
    // One run of the default fake yields three variants, enough for the count of 3.
    EXPECT_EQ (outcome.attempts, 1);
    EXPECT_TRUE (outcome.stopReason.isEmpty());
    EXPECT_EQ (outcome.seedBase, 5u);
    EXPECT_EQ (outcome.outputFolder, outDir.getFullPathName());
    ASSERT_EQ (outcome.files.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& file = outcome.files[i];
        EXPECT_EQ (file.variantIndex, (int) i);
        EXPECT_EQ (file.seed, 5u);
        EXPECT_FALSE (file.preexisting);
        // Hashing the published file again ties its name to its bytes. The second export below
        // depends on this: equal content leads to an equal name, which is then found in place.
        EXPECT_EQ (hashFileHex (juce::File (file.path)), file.contentHash);
        EXPECT_EQ (juce::File (file.path).getFileName(),
                   "NightDrive__drum_mutation_var" + juce::String ((int) i) + "_h" + file.contentHash + ".mid");
    }

    // The same seed again: every file is already there, nothing is rewritten.
    const auto again = run();
    EXPECT_EQ (again.status, VariationExportOutcome::Exported);
    EXPECT_EQ (again.created, 0);
    EXPECT_EQ (again.existing, 3);
    for (const auto& file : again.files)
        EXPECT_TRUE (file.preexisting);
    EXPECT_EQ (fileNamesIn (outDir).size(), 3);
}

TEST_F (VariationExport, ConstantOutputStagnatesAfterEightFruitlessRuns)
{
    FakeAlgorithmSpec constant;
    constant.constant = true;
    const auto outcome = run (constant);
    EXPECT_EQ (outcome.status, VariationExportOutcome::Partial);
    EXPECT_EQ (outcome.stopReason, "stagnation");
    // Run 1 creates the only file, then eight runs in a row bring nothing new: 1 + 8 = 9.
    EXPECT_EQ (outcome.attempts, 9);
    EXPECT_EQ (outcome.created, 1);
    EXPECT_EQ (fileNamesIn (outDir).size(), 1);
}

TEST_F (VariationExport, AllNoopVariantsMeanNoop)
{
    FakeAlgorithmSpec noop;
    noop.allNoop = true;
    const auto outcome = run (noop);
    EXPECT_EQ (outcome.status, VariationExportOutcome::Noop);
    // No run is ever useful here, so the eight fruitless ones are counted from the start. With
    // nothing exported the status is Noop and no stop reason is given.
    EXPECT_EQ (outcome.attempts, 8);
    EXPECT_TRUE (outcome.stopReason.isEmpty());
    EXPECT_TRUE (outcome.files.empty());
}

TEST_F (VariationExport, TheSeedAfterTheLastOneIsOne)
{
    // The largest 32-bit seed. A count of 4 is one more than a run's three variants, which forces
    // a second run, and its seed wraps to 1, skipping 0.
    args.seed = 4294967295u;
    args.count = 4;
    const auto outcome = run();
    ASSERT_EQ (outcome.status, VariationExportOutcome::Exported) << outcome.error;
    EXPECT_EQ (outcome.attempts, 2);
    ASSERT_EQ (outcome.files.size(), 4u);
    EXPECT_EQ (outcome.files[2].seed, 4294967295u);
    EXPECT_EQ (outcome.files[3].seed, 1u);
    EXPECT_EQ (outcome.files[3].variantIndex, 0);
}

TEST_F (VariationExport, APublishErrorKeepsWhatWasPublished)
{
    args.algorithmId = "melody_rnn";
    args.count = 10;
    const auto outcome = run ({}, scripted ([] (int runNumber, uint64_t, const juce::File& folder)
    {
        // The third run finds a folder that takes no new name.
        quillo::platform::injectNoReplaceErrors (runNumber == 3 ? EACCES : 0, runNumber == 3 ? EACCES : 0);
        // Tags 10 and 11, then 20 and 21, never repeat, so the two good runs publish four files
        // before the third fails.
        return variantsTagged (folder, { (uint32_t) runNumber * 10, (uint32_t) runNumber * 10 + 1 });
    }));
    // The injected errors outlast the export, and the third run has left them switched on. Unless
    // they are cleared, publishing in later tests would fail too.
    quillo::platform::injectNoReplaceErrors (0, 0);
    EXPECT_EQ (outcome.status, VariationExportOutcome::Error);
    EXPECT_TRUE (outcome.error.startsWith ("publish failed: could not publish (rename failed): ")) << outcome.error;
    EXPECT_EQ (outcome.created, 4);
    EXPECT_EQ (outcome.files.size(), 4u);
    EXPECT_EQ (outcome.attempts, 3);
    EXPECT_EQ (fileNamesIn (outDir).size(), 4);
}

TEST_F (VariationExport, DuplicatesAcrossRunsAreSkipped)
{
    args.algorithmId = "melody_rnn";
    args.count = 3;
    // Run 1 has tags 1, 1, 1, 3 and adds indexes 0 and 3. Run 2 has 1, 1, 2, 3, where only index 2
    // is new, and that completes the three files.
    const auto outcome = run ({}, scripted ([] (int runNumber, uint64_t, const juce::File& folder)
    { return variantsTagged (folder, { 1, 1, (uint32_t) (runNumber == 1 ? 1 : 2), 3 }); }));
    ASSERT_EQ (outcome.status, VariationExportOutcome::Exported) << outcome.error;
    EXPECT_EQ (outcome.attempts, 2);
    ASSERT_EQ (outcome.files.size(), 3u);
    EXPECT_EQ (outcome.files[1].variantIndex, 3) << "index 1 and 2 of run 1 repeat index 0";
    EXPECT_EQ (outcome.files[2].variantIndex, 2);
}

TEST_F (VariationExport, BudgetsEndTheLoop)
{
    // A deadline already past is noticed before the first run, hence zero attempts.
    args.deadlineMs = deadlineClockMs() - 1;
    auto outcome = run();
    EXPECT_EQ (outcome.status, VariationExportOutcome::Partial);
    EXPECT_EQ (outcome.stopReason, "deadline");
    EXPECT_EQ (outcome.attempts, 0);

    // One new file every seventh run: 400 runs come before 64 files.
    args.deadlineMs = 0;
    args.count = 64;
    args.algorithmId = "melody_rnn";
    // Six fruitless runs at most lie between two new files, below the eight that would end the
    // loop as stagnation. The deadline of 0 sets no time limit, so only the attempt limit is left.
    outcome = run ({}, scripted ([] (int runNumber, uint64_t, const juce::File& folder)
    { return variantsTagged (folder, { runNumber % 7 == 0 ? (uint32_t) runNumber : 0u }); }));
    EXPECT_EQ (outcome.status, VariationExportOutcome::Partial);
    EXPECT_EQ (outcome.stopReason, "max_attempts");
    EXPECT_EQ (outcome.attempts, 400);
    // Run 1 adds the file with tag 0, and runs 7, 14 up to 399 add 57 more, which makes 58.
    EXPECT_EQ (outcome.created, 1 + 400 / 7);
}

TEST_F (VariationExport, RefusalsComeBackAsErrors)
{
    const struct
    {
        juce::String id;
        int count;
        juce::String outDir;
        juce::String expected;
    } cases[] = {
        { "drum_mutation", 0, outDir.getFullPathName(), "count out of range (1..64)" },
        { "drum_mutation", 65, outDir.getFullPathName(), "count out of range (1..64)" },
        { "shrinkexpand", 1, outDir.getFullPathName(),
          "unknown or unsupported algorithm_id 'shrinkexpand' (shrinkexpand is excluded: deterministic time-stretch, ignores rng_seed)" },
        { "drum_mutation", 1, "relative", "out_dir must be a non-empty absolute path" },
    };
    for (const auto& c : cases)
    {
        args.algorithmId = c.id;
        args.count = c.count;
        args.outputFolder = c.outDir;
        const auto outcome = run();
        EXPECT_EQ (outcome.status, VariationExportOutcome::Error);
        EXPECT_EQ (outcome.error, c.expected);
        // The requested count is reported even when it is the reason for the refusal.
        EXPECT_EQ (outcome.requested, c.count);
    }

    // The last row left a relative folder in args, which would be refused before the throwing
    // algorithm could run.
    args.outputFolder = outDir.getFullPathName();
    args.count = 1;
    FakeAlgorithmSpec throwing;
    throwing.throws = true;
    EXPECT_EQ (run (throwing).error, "generation failed: Exception in algorithm: boom");
    EXPECT_TRUE (fileNamesIn (outDir).isEmpty());
}
