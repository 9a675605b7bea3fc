// The galaxy's scope passes on a real library and a real pool: what each browse input
// turns into, one pass at a time, the newest request winning, and errors applying nothing.
#include "ui/shell/galaxy/GalaxyScope.h"

#include "app/log/LogTap.h"
#include "app/log/QuilloLog.h"

#include "library/db/WatchedFolderRows.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/galaxy/GalaxyTestScene.h"
#include "ui/browse/BrowseQueryBuilding.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/sidebar/SourceTitles.h"

#include <gtest/gtest.h>

#include <mutex>

using quillo::test::ScopedLogCapture;
using Kind = quillo::ui::ActiveCollection::Kind;
namespace SourceTitles = quillo::ui::SourceTitles;

namespace
{
// Runs a real scope against a real library file and renderer. Passes work on the pool's thread,
// while their completions wait in a queue until settle() runs them on the test's thread, so a test
// can change the state between a pass's end and the use of its result.
struct GalaxyScopeTest : ::testing::Test
{
    void SetUp() override
    {
        databaseFile = quillo::test::freshLibraryFile ("galaxy-scope");
        ASSERT_TRUE (db.open (databaseFile));
        folderA = quillo::test::addFolder (db, "/lib/a");
        folderB = quillo::test::addFolder (db, "/lib/b");
        // The files overlap on purpose: each folder has one kick, and both kicks are House. Folder
        // A gives kickA and snareA, a search for kick gives kickA and kickB, and folder B with
        // House leaves kickB alone.
        kickA = quillo::test::addFile (db, folderA, "/lib/a/Kick 1.mid", "House");
        snareA = quillo::test::addFile (db, folderA, "/lib/a/Snare 1.mid");
        kickB = quillo::test::addFile (db, folderB, "/lib/b/Kick 2.mid", "House");
        bassB = quillo::test::addFile (db, folderB, "/lib/b/Bass.mid", "Techno");
        ASSERT_GT (bassB, 0);

        renderer.setSize (800, 600);
        renderer.setPoints ({ galaxytest::point (kickA, 0.1f, 0.1f), galaxytest::point (snareA, 0.3f, 0.3f),
                              galaxytest::point (kickB, 0.6f, 0.6f), galaxytest::point (bassB, 0.9f, 0.9f) });

        GalaxyScope::Sources sources;
        // These callbacks read the fixture's members when called, so a test changes tabShown or
        // inputs and the next sync sees it.
        sources.galaxyTabShown = [this] { return tabShown; };
        sources.inputs = [this] { return inputs; };
        sources.applyCollection = [] (const GalaxyScope::ActiveCollection& c, const FlexibleCollectionManager&, LibraryBrowse::BrowseQuery& query)
        { quillo::ui::applyOneCollectionToQuery (c, query, {}); };
        sources.folderTitle = [this] (const FolderSelection& selection)
        { return SourceTitles::folderSelectionTitle (selection, false, [this] { return WatchedFolderRows::getWatchedFolders (db, true); }); };
        sources.collectionName = [] (const GalaxyScope::ActiveCollection& c) { return SourceTitles::displayNameForActiveCollection (c, nullptr); };
        // The pass as the library port runs it, on this test's file.
        sources.runPass = [this] (quillo::ui::WindowWorkers::Lane& lane, GalaxyScope::PassJob job)
        {
            // The path is copied when the pass is handed over, so changing databaseFile later
            // affects the passes after it and not one already queued.
            job.databaseFile = databaseFile;
            lane.addJob ([job = std::move (job)] { quillo::master::GalaxyScopePass::run (job); });
        };
        scope = std::make_unique<GalaxyScope> (renderer, pool, cancelSlot, closing, importRunning, std::move (sources));
        // Called from the pool's thread when a pass posts its result, hence the lock. It must be
        // in place before the first sync.
        scope->post = [this] (std::function<void()> completion)
        {
            const std::scoped_lock lock (queueLock);
            queue.push_back (std::move (completion));
        };
    }

    void TearDown() override
    {
        // Closing is set first, then the pool is stopped while the scope still lives, so no pass
        // is at work when the scope is destroyed. Completions left in the queue are never run.
        closing->store (true);
        pool.stop (5000);
        scope.reset();
    }

    // Runs the passes and the completions they post, as the message thread would, until
    // nothing is left.
    void settle()
    {
        // A completion can start another pass, which posts again, so this goes round until a round
        // finds nothing. The limit of 100 keeps a scope that restarts itself forever from hanging
        // the test.
        for (int round = 0; round < 100; ++round)
        {
            // The pool has to be idle before the queue is read; otherwise an empty queue could
            // just mean that a pass has not finished.
            while (pool.getNumJobs() > 0)
                juce::Thread::sleep (1);
            std::vector<std::function<void()>> ready;
            {
                const std::scoped_lock lock (queueLock);
                // The batch is taken under the lock and run outside it, since a completion may
                // lead to new posts that need the same lock. Those are picked up in the next
                // round.
                ready.swap (queue);
            }
            if (ready.empty())
                return;
            for (auto& completion : ready)
                completion();
        }
    }

    size_t queued()
    {
        const std::scoped_lock lock (queueLock);
        return queue.size();
    }

    juce::File databaseFile;
    QuilloDatabase db;
    std::int64_t folderA = 0, folderB = 0, kickA = 0, snareA = 0, kickB = 0, bassB = 0;
    GalaxyRenderer renderer;
    quillo::ui::WindowWorkers workers;
    // One job at a time: a blocking job therefore keeps a pass waiting behind it. The lane is
    // built on workers, so it has to be declared after it.
    quillo::ui::WindowWorkers::Lane pool { workers, 1 };
    // The scope puts a fresh flag into this slot for a new pass. To watch the flag of an earlier
    // pass, copy the pointer before the next one starts.
    std::shared_ptr<std::atomic<bool>> cancelSlot = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<bool>> importRunning = std::make_shared<std::atomic<bool>> (false);
    bool tabShown = true;
    GalaxyScope::Inputs inputs;
    std::mutex queueLock;
    std::vector<std::function<void()>> queue;
    // Declared last because it is built on the members above.
    std::unique_ptr<GalaxyScope> scope;
};
} // namespace

TEST_F (GalaxyScopeTest, NothingNarrowingClearsEverythingWithoutAPass)
{
    // Dimming, scope and chip are all set by hand first, so the checks below show them being
    // cleared and not merely never set.
    renderer.showSearchDimming ({ kickA });
    renderer.setScope ({ kickA });
    scope->applyGalaxyScopeChip (1);
    ASSERT_TRUE (renderer.model().scopeChip().visible);

    const ScopedLogCapture log;
    // With no folder, collection, search or filter the scope clears the renderer at once, on this
    // thread. It still takes a new generation number, which makes the result of an earlier pass
    // outdated.
    scope->syncGalaxyScope();
    EXPECT_EQ (pool.getNumJobs(), 0);
    EXPECT_EQ (queued(), 0u);
    EXPECT_FALSE (renderer.model().sets().dimmingActive || renderer.model().sets().scopeActive);
    EXPECT_TRUE (renderer.model().sets().scopeIds.empty());
    EXPECT_FALSE (renderer.model().scopeChip().visible || renderer.model().scopeChip().enabled);
    EXPECT_EQ (renderer.model().visiblePointCount(), 4);
    EXPECT_EQ (log.countStartingWith ("galaxy scope: pass start"), 0);
    EXPECT_EQ (scope->galaxyScopeGeneration.load(), 1) << "a running pass is stale now";

    tabShown = false;
    scope->syncGalaxyScope();
    EXPECT_EQ (scope->galaxyScopeGeneration.load(), 1) << "a hidden galaxy makes no request";
}

TEST_F (GalaxyScopeTest, ASearchAloneDimsTheRestAndResetsTheLegendFilters)
{
    // Values other than the defaults, so that the reset shows; -1 means that no type or drum kind
    // is picked.
    GalaxyFilters filters;
    filters.typeFilter = 2;
    filters.drumKindFilter = 1;
    filters.favouritesOnly = true;
    renderer.setFilters (filters);
    inputs.search = "kick";
    const ScopedLogCapture log;
    scope->syncGalaxyScope();
    settle();
    // The pass counts filters as 0 although legend filters were set before the sync.
    EXPECT_TRUE (log.contains ("galaxy scope: pass start (gen 1, scope 0, search 1, filters 0)"));
    EXPECT_EQ (log.countStartingWith ("galaxy scope: pass done (gen 1) total "), 1);
    EXPECT_TRUE (renderer.model().sets().dimmingActive);
    EXPECT_EQ (renderer.model().sets().dimmingIds, (std::set<juce::int64> { kickA, kickB }));
    EXPECT_EQ (renderer.model().filters().typeFilter, -1);
    EXPECT_EQ (renderer.model().filters().drumKindFilter, -1);
    EXPECT_FALSE (renderer.model().filters().favouritesOnly);
    EXPECT_FALSE (renderer.model().sets().scopeActive);
    EXPECT_FALSE (renderer.model().scopeChip().visible);
    EXPECT_EQ (renderer.model().visiblePointCount(), 2);
    EXPECT_FALSE (scope->galaxyScopePassRunning.load());
}

// The folder fills scopeIds and the search fills dimmingIds, each without regard to the other.
// They meet in the visible points: kickA and snareA against kickA and kickB leave kickA. The chip
// counts the scope, so it says 2 and not 1.
TEST_F (GalaxyScopeTest, AFolderAndASearchReadBothAndTheChipNamesTheFolder)
{
    inputs.folders.addRoot (folderA);
    inputs.search = "kick";
    scope->syncGalaxyScope();
    settle();
    EXPECT_EQ (renderer.model().sets().scopeIds, (std::set<juce::int64> { kickA, snareA }));
    EXPECT_EQ (renderer.model().sets().dimmingIds, (std::set<juce::int64> { kickA, kickB }));
    EXPECT_TRUE (renderer.model().scopeChip().visible && renderer.model().scopeChip().enabled);
    EXPECT_EQ (renderer.model().scopeChip().prefix, "Folder: ");
    EXPECT_EQ (renderer.model().scopeChip().name, "a");
    EXPECT_EQ (renderer.model().scopeChip().count, " (2)");
    EXPECT_EQ (renderer.model().visiblePointCount(), 1) << "in the folder and matching the search";
}

TEST_F (GalaxyScopeTest, TheChipNamesEachKindOfScope)
{
    struct Case
    {
        const char* what;
        std::vector<juce::int64> roots;
        std::vector<GalaxyScope::ActiveCollection> collections;
        bool tempoFilter;
        const char* prefix;
        const char* name;
        const char* count;
    };
    // Collections narrow each other, while folders add up: House and Unrated give the two kicks,
    // folder B with House gives kickB, and both folders give all 4 files. No file has a tempo from
    // 90 to 100, so the last case counts 0.
    const Case cases[] = {
        { "collections only", {}, { { Kind::Genre, "House" }, { Kind::Unrated, {} } }, false, "Collection: ", "House AND Unrated", " (2)" },
        { "a folder and a collection", { folderB }, { { Kind::Genre, "House" } }, false, "Folder+Collection: ", "b AND House", " (1)" },
        { "two folders", { folderA, folderB }, {}, false, "Folder: ", "a, b", " (4)" },
        { "column filters only", {}, {}, true, "Collection: ", "All Files", " (0)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Starts from empty inputs, so that nothing of the previous case narrows this one.
        inputs = {};
        for (const auto id : c.roots)
            inputs.folders.addRoot (id);
        inputs.collections = c.collections;
        if (c.tempoFilter)
        {
            inputs.columnFilters.tempo.min = 90;
            inputs.columnFilters.tempo.max = 100;
        }
        scope->syncGalaxyScope();
        settle();
        // This holds for the count of 0 too: a scope without matches is an active, empty scope and
        // not the same as no scope.
        EXPECT_TRUE (renderer.model().sets().scopeActive);
        EXPECT_EQ (renderer.model().scopeChip().prefix, c.prefix);
        EXPECT_EQ (renderer.model().scopeChip().name, c.name);
        EXPECT_EQ (renderer.model().scopeChip().count, c.count);
    }
}

// The chip's signature is made of its prefix and names, without the count. A new count with the
// same signature keeps shownMs, and a new signature sets it again.
TEST_F (GalaxyScopeTest, ANewCountKeepsTheChipsTimeAndANewScopeRestartsIt)
{
    inputs.folders.addRoot (folderA);
    // The chip's time is the millisecond counter's: each step waits for it to move on.
    const auto counterPasses = [] (juce::uint32 ms)
    {
        return quillo::test::pumpMessagesUntil ([ms] { return juce::Time::getMillisecondCounter() != ms; }, quillo::test::failureDeadline);
    };
    scope->applyGalaxyScopeChip (2);
    const auto shown = renderer.model().scopeChip().shownMs;
    // Without this wait both chips could fall in the same millisecond, and an unchanged time would
    // prove nothing.
    ASSERT_TRUE (counterPasses (shown));
    scope->applyGalaxyScopeChip (3);
    EXPECT_EQ (renderer.model().scopeChip().count, " (3)");
    EXPECT_EQ (renderer.model().scopeChip().shownMs, shown) << "only the count changed";

    inputs.folders.addRoot (folderB);
    // The count stays at 3, so the added folder name is the one thing that can restart the time.
    scope->applyGalaxyScopeChip (3);
    EXPECT_NE (renderer.model().scopeChip().shownMs, shown);
    EXPECT_EQ (renderer.model().scopeChip().signature, "Folder: |a, b");

    const auto restarted = renderer.model().scopeChip().shownMs;
    // The signature is the same before and after, so this shows that being hidden is enough to
    // restart the time.
    renderer.clearScopeChip();
    ASSERT_TRUE (counterPasses (restarted));
    scope->applyGalaxyScopeChip (3);
    EXPECT_NE (renderer.model().scopeChip().shownMs, restarted) << "a chip shown again restarts";
}

// Three syncs make generations 1, 2 and 3. The first is queued as a pass, the other two land in
// the single pending request, where 3 replaces 2, and the rerun that follows the first pass takes
// what is pending. Generation 2 never gets a pass.
TEST_F (GalaxyScopeTest, QuickChangesDuringAPassRunOneMorePassWithTheNewestState)
{
    // Hold the pool so that the first pass is still queued while the changes arrive.
    juce::WaitableEvent release;
    // The job refers to release on this stack, so it has to end before the test does; settle()
    // sees to that. The wait has a limit in case the signal is never reached.
    pool.addJob ([&release] { release.wait (5000); });
    const ScopedLogCapture log;
    inputs.search = "snare";
    scope->syncGalaxyScope();
    EXPECT_TRUE (scope->galaxyScopePassRunning.load());
    // Keeps hold of the first pass's flag, as the slot gets another one for the rerun.
    const auto firstCancel = cancelSlot;
    inputs.search = "bass";
    scope->syncGalaxyScope();
    inputs.search = "kick";
    scope->syncGalaxyScope();
    EXPECT_TRUE (firstCancel->load()) << "the running pass is told to stop";
    EXPECT_TRUE (scope->galaxyScopeRerunRequested.load());
    EXPECT_EQ (scope->pendingGalaxyScope.generation, 3);
    release.signal();
    settle();

    // The cancelled pass counts as well: it logs its start before it notices its flag, so
    // generations 1 and 3 make two.
    EXPECT_EQ (log.countStartingWith ("galaxy scope: pass start"), 2) << log.lines().joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("galaxy scope: cancelled (gen 1)"));
    EXPECT_TRUE (log.contains ("galaxy scope: pass start (gen 3, scope 0, search 1, filters 0)"));
    EXPECT_EQ (log.countStartingWith ("galaxy scope: pass done (gen 3)"), 1);
    EXPECT_EQ (renderer.model().sets().dimmingIds, (std::set<juce::int64> { kickA, kickB }));
    EXPECT_FALSE (scope->galaxyScopePassRunning.load() || scope->galaxyScopeRerunRequested.load());
    EXPECT_FALSE (cancelSlot->load()) << "the newest pass has a flag of its own";
}

// A result can arrive too late in two ways: the galaxy was hidden, or a newer generation exists.
// In both the sets stay untouched, but the running flag must still be released, or later requests
// would go on waiting for a pass that has ended.
TEST_F (GalaxyScopeTest, AResultForAHiddenOrOutdatedGalaxyIsDroppedAndReleasesTheRun)
{
    inputs.search = "kick";
    scope->syncGalaxyScope();
    // Waits for the pass but leaves its completion in the queue, so that the state can change
    // before settle() runs it.
    while (pool.getNumJobs() > 0)
        juce::Thread::sleep (1);
    tabShown = false;
    settle();
    EXPECT_FALSE (renderer.model().sets().dimmingActive) << "not applied to a hidden galaxy";
    EXPECT_FALSE (scope->galaxyScopePassRunning.load());

    tabShown = true;
    scope->syncGalaxyScope();
    while (pool.getNumJobs() > 0)
        juce::Thread::sleep (1);
    // Raised by hand, as a sync with nothing to narrow would do, so the queued result carries an
    // older number.
    ++scope->galaxyScopeGeneration; // a newer request that needed no pass
    settle();
    EXPECT_FALSE (renderer.model().sets().dimmingActive) << "an outdated result";
    EXPECT_FALSE (scope->galaxyScopePassRunning.load());
}

// Records the log and, on the pass's own thread, runs a hook once the pass has opened
// its connection (its "pass start" line).
class PassStartHook
{
public:
    // Members are built in the order they are declared, so the lock, the lines and the hook exist
    // before the tap can deliver a message.
    explicit PassStartHook (std::function<void()> hook)
        : onPassStart (std::move (hook)), tap ([this] (const juce::String& message) { logMessage (message); })
    {
        QuilloLog::ensureInstalled();
    }

    int countStartingWith (const juce::String& prefix)
    {
        // Messages are added from the pass's thread, so reading them takes the lock too.
        const std::scoped_lock lock (linesLock);
        int n = 0;
        for (const auto& line : lines)
            n += line.startsWith (prefix) ? 1 : 0;
        return n;
    }
    juce::String all()
    {
        const std::scoped_lock lock (linesLock);
        return lines.joinIntoString ("\n");
    }

private:
    void logMessage (const juce::String& message)
    {
        // The hook is moved out under the lock and called after it is released. Were it called
        // inside, a message logged by the hook would come back here and wait for a lock its own
        // thread holds.
        std::function<void()> hook;
        {
            const std::scoped_lock lock (linesLock);
            lines.add (message);
            // The exchange leaves an empty function behind, so the hook runs for the first pass
            // and not for a rerun.
            if (message.startsWith ("galaxy scope: pass start"))
                hook = std::exchange (onPassStart, nullptr);
        }
        if (hook)
            hook();
    }

    std::mutex linesLock;
    juce::StringArray lines;
    std::function<void()> onPassStart;
    // Last, so it detaches before the rest goes.
    QuilloLog::LogTap tap;
};

TEST_F (GalaxyScopeTest, AFailedReadAbortsThePassAndAppliesNothing)
{
    inputs.folders.addRoot (folderA);
    inputs.search = "kick";
    // Once the pass is open, its files are read through a view whose rows fail when stepped.
    PassStartHook log ([this]
    {
        // This runs inside the pass's own log call, so the pass cannot go on to its reads until
        // both statements are done.
        quillo::test::RawSqlite raw (databaseFile);
        EXPECT_TRUE (raw.exec ("ALTER TABLE midi_files RENAME TO midi_files_data"));
        // For a positive id the comparison is 1, and -9223372036854775807 - 1 is the smallest
        // 64-bit integer, which has no positive counterpart, so SQLite's abs raises an integer
        // overflow. As the term depends on id, the statement prepares normally and fails once a
        // row is stepped.
        EXPECT_TRUE (raw.exec ("CREATE VIEW midi_files AS SELECT * FROM midi_files_data WHERE abs (-9223372036854775807 - (id > 0)) > 0"));
    });
    scope->syncGalaxyScope();
    settle();
    const auto lines = log.all();
    EXPECT_EQ (log.countStartingWith ("galaxy scope: DB error while reading scope ids (gen 1, error "), 1) << lines;
    EXPECT_EQ (log.countStartingWith ("galaxy scope: pass aborted after DB error (gen 1, error "), 1) << lines;
    EXPECT_TRUE (lines.contains ("integer overflow")) << "the error names what failed";
    EXPECT_FALSE (lines.contains ("reading search ids")) << "the search is not read after an error";
    EXPECT_FALSE (renderer.model().sets().scopeActive || renderer.model().sets().dimmingActive);
    EXPECT_FALSE (renderer.model().scopeChip().visible);
    EXPECT_FALSE (scope->galaxyScopePassRunning.load()) << "the running state is released";
}

TEST_F (GalaxyScopeTest, AnUnopenableLibraryKeepsTheOldScope)
{
    inputs.folders.addRoot (folderA);
    scope->syncGalaxyScope();
    settle();
    ASSERT_TRUE (renderer.model().sets().scopeActive);

    databaseFile = databaseFile.getParentDirectory(); // a folder, not a library
    // Asks for more than the scope already shown: had the pass worked, the set would hold all 4
    // files and not the 2 of folder A.
    inputs.folders.addRoot (folderB);
    const ScopedLogCapture log;
    scope->syncGalaxyScope();
    settle();
    EXPECT_EQ (log.countStartingWith ("galaxy scope: DB open failed (gen 2, error "), 1) << log.lines().joinIntoString ("\n");
    EXPECT_EQ (renderer.model().sets().scopeIds, (std::set<juce::int64> { kickA, snareA })) << "the previous scope stays";
    EXPECT_FALSE (scope->galaxyScopePassRunning.load());
}

// While an import runs, a sync stores its request and starts no pass. The end of the import does
// not start one either; another sync has to come.
TEST_F (GalaxyScopeTest, AnImportHoldsTheRequestUntilTheNextSync)
{
    importRunning->store (true);
    inputs.search = "bass";
    scope->syncGalaxyScope();
    EXPECT_EQ (pool.getNumJobs(), 0);
    EXPECT_FALSE (scope->galaxyScopePassRunning.load());
    EXPECT_TRUE (scope->pendingGalaxyScope.searchActive) << "the request waits";

    importRunning->store (false);
    scope->syncGalaxyScope();
    settle();
    EXPECT_EQ (renderer.model().sets().dimmingIds, (std::set<juce::int64> { bassB }));
}

TEST_F (GalaxyScopeTest, AClosingEditorTakesNoResult)
{
    inputs.search = "kick";
    scope->syncGalaxyScope();
    while (pool.getNumJobs() > 0)
        juce::Thread::sleep (1);
    closing->store (true);
    settle();
    EXPECT_FALSE (renderer.model().sets().dimmingActive);
    // The completion returns before it touches the scope, so even the running flag stays as the
    // pass left it.
    EXPECT_TRUE (scope->galaxyScopePassRunning.load()) << "nothing of the editor is touched";

    closing->store (false);
    // The dropped completion did not reset this, so the test does. The call below then raises the
    // flag in the slot although no pass is marked as running.
    scope->galaxyScopePassRunning.store (false);
    scope->cancelRunningPass();
    EXPECT_TRUE (cancelSlot->load());
}

TEST (GalaxyScopeNames, TheActiveSetJoinsItsNames)
{
    const auto nameOf = [] (const GalaxyScope::ActiveCollection& c) { return SourceTitles::displayNameForActiveCollection (c, nullptr); };
    // An empty set still gets a name, which the chip shows when column filters alone narrow the
    // galaxy.
    EXPECT_EQ (GalaxyScope::displayNameForActiveSet ({}, nameOf), "All Files");
    EXPECT_EQ (GalaxyScope::displayNameForActiveSet ({ { Kind::Favorites, {} }, { Kind::Key, "C" } }, nameOf), "Favorites AND C");
}
