/*
 * Drives the generation of one grid row against scripted algorithms that write MIDI files of known
 * content, so the variant, seed and log line to expect can be worked out by hand. scripted()
 * builds such an algorithm, an AlgorithmManager holds it under the id the service will ask for,
 * task() describes the row, and run() gathers what generateForRow reports through its callback.
 * The drum tests turn on how alike the written files are, which the pitches decide. Log checks
 * take a mark before the call and count only the lines written after it. The last test runs the
 * manager's own algorithms on a real groove.
 */
#include "core/stack/MidiStackVariationService.h"
#include "core/stack/DrumVariantPicker.h"
#include "core/algorithms/AlgorithmManager.h"

#include "tests/core/algorithms/ScriptedAlgorithm.h"
#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using quillo::test::MidiFileBuilder;
using quillo::test::ScriptedAlgorithm;
using Service = MidiStackVariationService;

namespace
{
// A small drum file whose notes all sit on one pitch: files of different pitches
// share nothing, files of one pitch are copies.
juce::File patternFile (const juce::String& path, int pitch, int sixteenths = 8)
{
    std::vector<quillo::test::TestNote> notes;
    // Notes start 120 ticks apart and last 60, so no note runs into the next one on the same
    // pitch. With 8 steps the last one starts at tick 840.
    for (int step = 0; step < sixteenths; ++step)
        notes.push_back ({ pitch, step * 120, 60 });
    MidiFileBuilder builder;
    builder.notes (9, notes);
    return builder.writeTo (juce::File (path));
}

juce::String fixturePattern (const juce::String& name, int pitch, int sixteenths = 8)
{
    return patternFile (quillo::test::fixtureFile ("variations/" + name).getFullPathName(), pitch, sixteenths).getFullPathName();
}

// One scripted outcome. An empty entry {} keeps pitch 0 and is therefore a failure, { 45, true }
// is a success marked as a no-op, and { 40, false, 23 } writes 23 notes on pitch 40.
struct ScriptedVariant
{
    int pitch = 0; // 0: the variant failed
    bool noop = false;
    int sixteenths = 8;
};

// "drum_mutation" or another id: writes one file per entry, labelled var<i>.
std::unique_ptr<ScriptedAlgorithm> scripted (const juce::String& id, std::vector<ScriptedVariant> variants, std::function<void()> onRun = {})
{
    // The captures are copies because the algorithm runs long after the arguments of this function
    // are gone. Whatever onRun itself captures by reference must still outlive the algorithm.
    return std::make_unique<ScriptedAlgorithm> (id, [id, variants, onRun] (const juce::File& source, const juce::File& folder, const BaseAlgorithm::Parameters& p)
    {
        // The hook runs before a file is written and on the thread that asked for the generation,
        // so a test can hold a generation here.
        if (onRun)
            onRun();
        std::vector<BaseAlgorithm::Result> results;
        for (size_t i = 0; i < variants.size(); ++i)
        {
            BaseAlgorithm::Result r;
            r.variantLabel = "var" + juce::String ((int) i);
            if (variants[i].pitch == 0)
            {
                r.error = "variant " + juce::String ((int) i) + " failed";
            }
            else
            {
                // The seed is part of the name, so generations with different seeds can write into
                // one folder without replacing each other's files.
                const auto file = folder.getChildFile (source.getFileNameWithoutExtension() + "_" + id + "_" + juce::String ((juce::int64) p.seed) + "_"
                                                       + r.variantLabel + ".mid");
                patternFile (file.getFullPathName(), variants[i].pitch, variants[i].sixteenths);
                r.outputPath = file.getFullPathName();
                r.success = true;
                r.isNoop = variants[i].noop;
            }
            // Failed variants are added as well, which keeps a result's position equal to its
            // variant index.
            results.push_back (r);
        }
        return results;
    }, (int) variants.size());
}

// Passes a fresh token that nobody sets, so the row is never cancelled. The results are returned
// as soon as generateForRow comes back, which relies on the callbacks having run by then.
std::vector<Service::CellResult> run (Service& service, const Service::RowTask& task)
{
    std::vector<Service::CellResult> results;
    service.generateForRow (task, std::make_shared<std::atomic<bool>> (false), [&results] (const auto& r) { results.push_back (r); });
    return results;
}

// Takes the plan as given, so a test can pass entries that the planner would not produce, such as
// a source column without a file. The row seed comes from runIndex through the service's own
// function, which lets a test recompute the seed of a cell.
Service::RowTask task (int row, std::vector<SeedPlanEntry> plan, std::array<juce::String, 4> paths, int runIndex = 0)
{
    Service::RowTask t;
    t.row = row;
    t.plan = std::move (plan);
    t.cellPaths = paths;
    t.runIndex = runIndex;
    t.rowSeed = Service::rowSeedForRun (runIndex);
    return t;
}
} // namespace

TEST (MidiStackVariationService, RowPlans)
{
    using Plan = std::vector<std::tuple<int, int, int>>;
    // Turns plan entries into tuples of target column, source column and intensity, which gtest
    // can compare as a whole.
    const auto plan = [] (RowSeedPlanner::Filled filled)
    {
        Plan out;
        for (const auto& e : RowSeedPlanner::computePlan (filled))
            out.emplace_back (e.targetColumn, e.sourceColumn, e.intensity);
        return out;
    };
    // An empty cell is fed by the nearest filled cell to its left, and the distance is the
    // intensity. With only column 1 filled, column 2 gets intensity 1 and column 3 gets 2, while
    // column 0 has nothing to its left and is not planned.
    EXPECT_EQ (plan ({ true, false, false, false }), (Plan { { 1, 0, 1 }, { 2, 0, 2 }, { 3, 0, 3 } }));
    EXPECT_EQ (plan ({ false, true, false, false }), (Plan { { 2, 1, 1 }, { 3, 1, 2 } }));
    EXPECT_EQ (plan ({ true, false, true, false }), (Plan { { 1, 0, 1 }, { 3, 2, 1 } }));
    // Nothing lies to the right of the last column, so this row yields the same empty plan as an
    // empty row.
    EXPECT_EQ (plan ({ false, false, false, true }), Plan {});
    EXPECT_EQ (plan ({ false, false, false, false }), Plan {});
    EXPECT_TRUE (RowSeedPlanner::isAllEmpty ({ false, false, false, false }));
    EXPECT_FALSE (RowSeedPlanner::isAllEmpty ({ false, false, true, false }));
    EXPECT_TRUE (RowSeedPlanner::isAllFull ({ true, true, true, true }));

    // In a full row there is no gap to fill, so the other three columns are all generated again
    // from the given source column.
    const auto full = [] (int source)
    {
        Plan out;
        for (const auto& e : buildRowVariationTask (1, { true, true, true, true }, {}, 0, source).plan)
            out.emplace_back (e.targetColumn, e.sourceColumn, e.intensity);
        return out;
    };
    // Source 7 is outside the grid and gives the plan of column 0. From source 1 the intensities
    // count up in column order and not by distance: column 0 gets 1, column 2 gets 2, column 3
    // gets 3.
    EXPECT_EQ (full (7), (Plan { { 1, 0, 1 }, { 2, 0, 2 }, { 3, 0, 3 } }));
    EXPECT_EQ (full (1), (Plan { { 0, 1, 1 }, { 2, 1, 2 }, { 3, 1, 3 } }));

    // This row is not full, so the plan has the two entries that its gaps give, for columns 2 and
    // 3, although the last argument names column 0.
    const auto partial = buildRowVariationTask (2, { false, true, false, false }, { "", "/b.mid", "", "" }, 4, 0);
    EXPECT_EQ (partial.row, 2);
    EXPECT_EQ (partial.runIndex, 4);
    EXPECT_EQ (partial.cellPaths[1], "/b.mid");
    EXPECT_EQ (partial.plan.size(), 2u);
}

TEST (MidiStackVariationService, SeedsAndPresets)
{
    // The row seed is the constant times runIndex + 1, so run 0 does not end up with seed 0. The
    // product for run 1 exceeds 64 bits and wraps, which is well defined for unsigned values.
    EXPECT_EQ (buildRowVariationTask (0, {}, {}, 0, 0).rowSeed, 0xC2B2AE3D27D4EB4Full);
    EXPECT_EQ (buildRowVariationTask (0, {}, {}, 1, 0).rowSeed, 0xC2B2AE3D27D4EB4Full * 2);
    // Column 0 leaves the row seed as it is. With row seed 0 the cell seed is the column times the
    // second constant, and column -1 wraps around to its negative modulo 2^64.
    EXPECT_EQ (Service::makeCellSeed (12345, 0), 12345u);
    EXPECT_EQ (Service::makeCellSeed (0, 1), 0x9E3779B97F4A7C15ull);
    EXPECT_EQ (Service::makeCellSeed (0, -1), (uint64_t) 0 - 0x9E3779B97F4A7C15ull);

    struct Case
    {
        int row;
        int intensity;
        int runIndex;
        const char* id;
        int variant;
    };
    // Drum levels 1 to 3 cover variants 0-1, 2-4 and 5-7, and the run index steps through the
    // bucket: level 2 in run 4 gives 2 + 4 % 3 = 3. Intensities 0 and 9 act as levels 1 and 3, and
    // run -5 starts at the front of the bucket. The melodic rows use intensity - 1 as the variant,
    // and a row without a preset gives an empty id and -1.
    const std::vector<Case> cases {
        { 0, 0, 0, "drum_mutation", 0 }, { 0, 1, 3, "drum_mutation", 1 }, { 0, 2, 4, "drum_mutation", 3 }, { 0, 9, 2, "drum_mutation", 7 },
        { 0, 3, -5, "drum_mutation", 5 },
        { 1, 1, 0, "melodyvariationy", 0 }, { 1, 2, 0, "melodyvariationy", 1 }, { 1, 3, 0, "melodyvariationmarkov", 2 },
        { 2, 1, 0, "melodyvariationy", 0 }, { 2, 2, 0, "melodyvariationmarkov", 1 }, { 2, 3, 0, "chordmelodyshuffle", 2 },
        { 3, 1, 0, "melodyvariationy", 0 }, { 3, 2, 0, "melodyvariationmarkov", 1 }, { 3, 3, 0, "melodyvariationmarkov", 2 },
        { 5, 1, 0, "", -1 },
    };
    for (const auto& c : cases)
    {
        const auto preset = Service::selectPreset (c.row, c.intensity, c.runIndex);
        EXPECT_EQ (preset.algorithmId, c.id) << c.row << "/" << c.intensity;
        EXPECT_EQ (preset.variantIndex, c.variant) << c.row << "/" << c.intensity << "/" << c.runIndex;
        EXPECT_EQ (Service::getVariantIndexForRow (c.row, c.intensity, c.runIndex), c.variant);
    }
    EXPECT_EQ (Service::getAlgorithmIdForRow (2, 3), "chordmelodyshuffle");
}

// Every preset a grid row can pick names a built-in algorithm.
TEST (MidiStackVariationService, EveryPresetIsABuiltIn)
{
    // Nothing is registered here, so an id is found only if the manager brings that algorithm
    // itself.
    AlgorithmManager manager;
    for (int row = 0; row < 4; ++row)
        for (int intensity = 1; intensity <= 3; ++intensity)
            for (int run = 0; run < 3; ++run)
            {
                const auto preset = MidiStackVariationService::selectPreset (row, intensity, run);
                EXPECT_TRUE (manager.hasAlgorithm (preset.algorithmId))
                    << "row " << row << " intensity " << intensity << ": " << preset.algorithmId;
            }
}

TEST (MidiStackVariationService, MelodicRowsUseOneVariantEach)
{
    auto manager = std::make_shared<AlgorithmManager>();
    // The first script has two good variants, the second three that fail. The labels var0 and var1
    // checked below show that the service ran these scripts under the ids it asked for.
    manager->registerExternalAlgorithm ("melodyvariationy", scripted ("melodyvariationy", { { 50 }, { 51 } }));
    manager->registerExternalAlgorithm ("melodyvariationmarkov", scripted ("melodyvariationmarkov", { {}, {}, {} }));
    Service service (manager);
    const auto source = fixturePattern ("bass.mid", 45);

    const auto mark = quillo::test::logLineCount();
    // The plan yields one result per entry, in plan order and with failures included, so the
    // checks below can index by entry. Column 3 is planned twice on purpose, once from an empty
    // column and once from column 0.
    const auto results = run (service, task (1, { { 1, 0, 1 }, { 2, 0, 2 }, { 3, 2, 1 }, { 3, 0, 3 } }, { source, "", "", "" }));
    ASSERT_EQ (results.size(), 4u);

    EXPECT_TRUE (results[0].success);
    EXPECT_EQ (results[0].algorithmId, "melodyvariationy");
    EXPECT_EQ (results[0].variantIndex, 0);
    EXPECT_EQ (results[0].label, "var0");
    // The cell seed is mixed from the target column, 1, and not from the source column, 0.
    EXPECT_EQ (results[0].seed, Service::makeCellSeed (Service::rowSeedForRun (0), 1));
    EXPECT_TRUE (juce::File (results[0].outputPath).existsAsFile());
    EXPECT_EQ (results[1].label, "var1");
    EXPECT_EQ (results[1].column, 2);

    // Column 2 has no file yet: the plan is read as given.
    EXPECT_FALSE (results[2].success);
    // The entry fails before a seed is worked out, so the field stays 0.
    EXPECT_EQ (results[2].seed, 0u);
    // Level 3 of the bass row is an algorithm whose variants all fail.
    EXPECT_FALSE (results[3].success);
    EXPECT_EQ (results[3].algorithmId, "melodyvariationmarkov");

    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackVariationService: col 1 [melodyvariationy v0] ok").size(), 1);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackVariationService: seed col 2 has no file").size(), 1);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackVariationService: col 3 [melodyvariationmarkov v2] fail: variant 2 failed").size(), 1);

    // Row 7 has no preset, yet its entry is still reported, as a failure with an empty algorithm
    // id.
    const auto none = run (service, task (7, { { 1, 0, 1 } }, { source, "", "", "" }));
    ASSERT_EQ (none.size(), 1u);
    EXPECT_TRUE (none[0].algorithmId.isEmpty());
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackVariationService: no algorithm for row 7 intensity 1").size(), 1);
}

TEST (MidiStackVariationService, DrumVariantsAvoidNearCopies)
{
    const auto source = fixturePattern ("drums.mid", 40);
    const auto target = fixturePattern ("target.mid", 46);
    // 0 copies the source, 2 repeats the variant chosen for column 1, 5 is a
    // no-op, 6 copies the file it would replace.
    auto manager = std::make_shared<AlgorithmManager>();
    manager->registerExternalAlgorithm ("drum_mutation", scripted ("drum_mutation", { { 40 }, { 41 }, { 41 }, { 43 }, { 44 }, { 45, true }, { 46 }, { 47 } }));
    Service service (manager);

    const auto mark = quillo::test::logLineCount();
    // Column 1 searches variants 0-1, rejects 0 and takes 1. Column 2 searches 2-4, rejects 2
    // because pitch 41 is already used in this row, and takes 3. Column 3 searches 5-7, where 5 is
    // a no-op and 6 has the pitch of the file now in column 3, so 7 is left.
    const auto results = run (service, task (0, { { 1, 0, 1 }, { 2, 0, 2 }, { 3, 0, 3 } }, { source, "", "", target }));
    ASSERT_EQ (results.size(), 3u);
    EXPECT_EQ (results[0].variantIndex, 1);
    EXPECT_EQ (results[1].variantIndex, 3);
    EXPECT_EQ (results[2].variantIndex, 7);
    for (const auto& r : results)
    {
        EXPECT_TRUE (r.success);
        EXPECT_EQ (r.algorithmId, "drum_mutation");
        EXPECT_EQ (r.label, "var" + juce::String (r.variantIndex));
    }
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackVariationService: col 3 [drum_mutation v7 var7] ok").size(), 1);

    // A later run starts each bucket further on.
    const auto later = run (service, task (0, { { 2, 0, 2 } }, { source, "", "", target }, 2));
    // Level 2 in run 2 starts at 2 + 2 % 3 = 4, and pitch 44 resembles neither the source nor the
    // target, so the first variant tried is kept.
    EXPECT_EQ (later[0].variantIndex, 4);
}

TEST (MidiStackVariationService, SimilarityOfPointNineTwoIsANearCopy)
{
    // Against a source of 25 sixteenths, 23 of them are 0.92 alike and 22 are 0.88.
    const auto source = fixturePattern ("twentyfive.mid", 40, 25);
    auto manager = std::make_shared<AlgorithmManager>();
    // Both variants belong to the bucket of level 1 and variant 0 is tried first. Its 23 / 25 =
    // 0.92 is already too close, so the limit itself counts as a copy, while 22 / 25 = 0.88
    // passes.
    manager->registerExternalAlgorithm ("drum_mutation", scripted ("drum_mutation", { { 40, false, 23 }, { 40, false, 22 } }));
    Service service (manager);

    const auto results = run (service, task (0, { { 1, 0, 1 } }, { source, "", "", "" }));
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].variantIndex, 1);
}

TEST (MidiStackVariationService, ExhaustedBucketsFallBackToTheFirstSuccess)
{
    const auto source = fixturePattern ("copies.mid", 40);
    auto manager = std::make_shared<AlgorithmManager>();
    // No variant here passes the checks: 0 and 1 fail, and the others copy the source on pitch 40.
    // A copy is still better than an empty cell, so the first success, variant 2, is used.
    manager->registerExternalAlgorithm ("drum_mutation", scripted ("drum_mutation", { {}, {}, { 40 }, { 40 }, { 40 }, { 40, true }, { 40 }, { 40 } }));
    Service service (manager);

    const auto mark = quillo::test::logLineCount();
    const auto results = run (service, task (0, { { 1, 0, 1 } }, { source, "", "", "" }));
    ASSERT_EQ (results.size(), 1u);
    EXPECT_TRUE (results[0].success);
    EXPECT_EQ (results[0].variantIndex, 2); // the level's bucket failed; the next one is searched first
    // The log marks a fallback with "bucket exhausted", which tells it apart from a regular choice
    // of the same variant.
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackVariationService: col 1 [drum_mutation v2 var2 (bucket exhausted)] ok").size(), 1);

    auto failing = std::make_shared<AlgorithmManager>();
    // When all variants fail there is nothing to fall back on, so the cell fails and reports index
    // 0, the first choice of its level.
    failing->registerExternalAlgorithm ("drum_mutation", scripted ("drum_mutation", { {}, {}, {} }));
    Service failingService (failing);
    const auto failed = run (failingService, task (0, { { 1, 0, 1 } }, { source, "", "", "" }));
    EXPECT_FALSE (failed[0].success);
    EXPECT_EQ (failed[0].variantIndex, 0);

    // Unlike an empty path, a path to a file that does not exist gets as far as the variant
    // search, and the log line carries the reason.
    const auto missing = run (failingService, task (0, { { 1, 0, 1 } }, { quillo::test::fixtureFile ("variations/none.mid").getFullPathName(), "", "", "" }));
    EXPECT_FALSE (missing[0].success);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "] no valid variant (Source file not found: ").size(), 1);
}

TEST (MidiStackVariationService, CancelBetweenEntriesOnAWorkerThread)
{
    // Guards runs, release and reported, which the worker and the test thread share.
    std::mutex mutex;
    std::condition_variable changed;
    int runs = 0;
    bool release = false;

    // The second generation waits until the test has set the cancel flag.
    auto manager = std::make_shared<AlgorithmManager>();
    manager->registerExternalAlgorithm ("melodyvariationy", scripted ("melodyvariationy", { { 50 }, { 51 } }, [&]
    {
        std::unique_lock<std::mutex> lock (mutex);
        ++runs;
        changed.notify_all();
        // Only the second generation blocks. The wait gives up the mutex, without which the test
        // thread could never set release.
        if (runs == 2)
            changed.wait (lock, [&] { return release; });
    }));
    Service service (manager);
    const auto source = fixturePattern ("melody.mid", 60);

    auto cancel = std::make_shared<std::atomic<bool>> (false);
    std::vector<int> reported;
    const auto mark = quillo::test::logLineCount();
    std::thread worker ([&]
    {
        // Row 3 at intensity 1 picks melodyvariationy for all three entries, so runs counts one
        // generation per entry.
        service.generateForRow (task (3, { { 1, 0, 1 }, { 2, 0, 1 }, { 3, 0, 1 } }, { source, "", "", "" }), cancel,
                                [&] (const Service::CellResult& r) { std::lock_guard<std::mutex> lock (mutex); reported.push_back (r.column); });
    });

    {
        std::unique_lock<std::mutex> lock (mutex);
        // The predicate also covers a worker that reached its second generation before this wait
        // began, when the notification would otherwise be missed.
        changed.wait (lock, [&] { return runs == 2; });
        // The flag is set while generation 2 is held inside the algorithm. That generation still
        // finishes and is reported, and the flag takes effect before column 3 starts.
        cancel->store (true);
        release = true;
        changed.notify_all();
    }
    worker.join();

    // The join has ended the worker, so runs and reported can be read without the mutex.
    EXPECT_EQ (runs, 2);
    EXPECT_EQ (reported, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackVariationService: cancelled before col 3").size(), 1);

    std::vector<int> none;
    // A null token stops the row before its first entry, so the callback is not called at all.
    service.generateForRow (task (3, { { 1, 0, 1 } }, { source, "", "", "" }), nullptr, [&none] (const auto& r) { none.push_back (r.column); });
    EXPECT_TRUE (none.empty());
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackVariationService: null cancelToken, aborting").size(), 1);
}

TEST (MidiStackVariationService, RealDrumMutationAndShuffleFillTheirRows)
{
    // Four bars of kick, snare and eighth hats with a tom fill.
    std::vector<quillo::test::TestNote> notes;
    // A bar is 1920 ticks: eight hats 240 apart, and four beats 480 apart with the kick on the
    // first and third and the snare on the others. The tom at 1680 falls on the last eighth,
    // together with the hat of step 7.
    for (int bar = 0; bar < 4; ++bar)
    {
        for (int step = 0; step < 8; ++step)
            notes.push_back ({ 42, bar * 1920 + step * 240, 60, 80 });
        for (int beat = 0; beat < 4; ++beat)
            notes.push_back ({ beat % 2 == 0 ? 36 : 38, bar * 1920 + beat * 480, 60, 100 });
        notes.push_back ({ 45, bar * 1920 + 1680, 60, 90 });
    }
    MidiFileBuilder builder;
    builder.notes (9, notes);
    const auto source = builder.writeTo (quillo::test::fixtureFile ("variations/real_groove.mid")).getFullPathName();

    Service service (std::make_shared<AlgorithmManager>());
    const auto drums = run (service, task (0, { { 1, 0, 1 }, { 2, 0, 2 }, { 3, 0, 3 } }, { source, "", "", "" }));
    ASSERT_EQ (drums.size(), 3u);
    // Ordered by variant index, since the index a cell reports is used to look up its label here.
    const char* const labels[] { "less_hats", "less_ornaments", "no_snare", "no_kick", "skel_alternating", "skeleton", "build_up", "strip_down" };
    for (int level = 1; level <= 3; ++level)
    {
        const auto& cell = drums[(size_t) level - 1];
        ASSERT_TRUE (cell.success) << level;
        // The bucket is half open, so level 2 allows 2, 3 and 4. Which variant wins depends on how
        // alike the real files turn out, so only the bucket and the match of label and index are
        // pinned.
        const auto [lo, hi] = DrumVariantPicker::bucketForLevel (level);
        EXPECT_GE (cell.variantIndex, lo);
        EXPECT_LT (cell.variantIndex, hi);
        EXPECT_EQ (cell.label, labels[cell.variantIndex]);
        EXPECT_FALSE (cell.noOp);
        EXPECT_TRUE (juce::File (cell.outputPath).existsAsFile());
    }

    // The chord row's strongest level asks for the shuffle's third variant.
    const auto chords = run (service, task (2, { { 1, 0, 3 } }, { source, "", "", "" }));
    ASSERT_EQ (chords.size(), 1u);
    EXPECT_TRUE (chords[0].success);
    EXPECT_EQ (chords[0].algorithmId, "chordmelodyshuffle");
    // These labels count from one, so variant index 2 is "Shuffle3".
    EXPECT_EQ (chords[0].label, "Shuffle3");
    EXPECT_TRUE (juce::File (chords[0].outputPath).existsAsFile());
}
