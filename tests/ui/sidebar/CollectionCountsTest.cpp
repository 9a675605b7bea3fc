#include "ui/sidebar/CollectionCounts.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/WatchedFolderRows.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WindowContextRig.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "core/genres/GenreManager.h"
#include "master/libraryops/LibraryOpen.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/libraryops/LibraryWorkers.h"
#include "ui/session/LibraryPort.h"

#include <gtest/gtest.h>


using quillo::test::FileRow;
using quillo::ui::CollectionCounts;

namespace
{
constexpr std::int64_t now0 = 10000000000LL;
constexpr std::int64_t cutoff = now0 - 2592000000LL;

juce::String logText()
{
    return QuilloLog::getLogFile().loadFileAsString();
}

// The processor's own library file and settings behind a window context, the sidebar
// state and the counter under test with clocks and busy states set by the test.
struct CountsRig
{
    explicit CountsRig (const juce::String& name, bool openLibrary = true)
        : base (quillo::test::freshFolder (name)), settings (base.getChildFile ("data"))
    {
        dbFile = rig.processor->getDatabaseFile();
        if (openLibrary)
        {
            EXPECT_TRUE (db.open (dbFile));
        }
        // The processor opens its library on the message loop and then stamps it: a pass
        // that met that would be rightly dropped as counted on another library.
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this]
        {
            const auto work = library().getWorkProgress();
            return library().isLibraryOpen() && ! work.scan.running && ! work.backfill.running && ! work.redetect.running;
        }, std::chrono::seconds (20)));
        // Its open-time backfill runs on a worker of its own, which may not have started
        // yet: it would fill the genres of the rows added here and write the library under
        // a running pass. The rows go in once it has ended and announced its change.
        EXPECT_TRUE (quillo::master::LibraryWorkers::waitForAll (30000));
        quillo::test::drainQueuedMessages();
        state.collectionCountsOn = true;
        CollectionCounts::Hooks hooks;
        hooks.activity.isLibraryScanning = [this] { return scanning; };
        hooks.activity.lastScanActivityMs = [this] { return lastScanMs; };
        hooks.activity.queryEngineBusy = [this] { return engineBusy; };
        hooks.activity.lastForegroundListActivityMs = [this] { return (double) lastListMs; };
        hooks.activity.nowMs = [this] { return now; };
        hooks.activity.nowHiResMs = [this] { return (double) now; };
        hooks.tip.subfolderCountsOn = [this] { return subfolderCountsOn; };
        hooks.tip.askLargeLibraryTip = [this] (std::function<void (bool)> answer) { ++tipsAsked; tipAnswer = std::move (answer); };
        hooks.tip.disableFolderCountsAndBuilds = [this] { subfolderCountsOn = false; };
        hooks.scheduleMembershipBuild = [this] (const PendingMembershipBuild& b) { builds.push_back (b); };
        counts = std::make_unique<CollectionCounts> (rig.context, state, std::move (hooks));
    }

    ~CountsRig() { counts.reset(); }

    std::int64_t add (FileRow row) { return quillo::test::addFileRow (db, row); }
    // Another writer's change: the content stamp moves and the processor reads it again.
    void libraryWritten()
    {
        EXPECT_TRUE (LibraryCounts::bumpLibraryContentSeq (db));
        rig.processor->getLibraryOperations().rereadContentSeq();
    }
    quillo::ui::LibraryPort& library() { return rig.session->library(); }
    // The processor's own collections, changed in place as the smart-collection editor's save leaves them.
    FlexibleCollectionManager& collections() { return rig.processor->getFlexibleCollectionManager(); }
    void setGenres (std::initializer_list<const char*> names)
    {
        auto& genres = rig.processor->getGenreManager();
        for (const auto& g : genres.getAllGenres())
            genres.removeGenre (g.name);
        for (const auto* n : names)
        {
            GenreDefinition genre;
            genre.name = n;
            genres.addGenre (genre);
        }
    }
    // Runs the posted records until the pass has ended.
    bool settle()
    {
        return quillo::test::pumpMessagesUntil ([this] { return ! counts->isPassRunning(); }, std::chrono::seconds (20));
    }
    std::optional<int> count (const juce::String& key) const
    {
        const auto it = state.collectionCountCache.find (key);
        return it != state.collectionCountCache.end() ? std::optional<int> (it->second) : std::nullopt;
    }
    static int countOf (const juce::String& text)
    {
        const auto log = logText();
        int n = 0;
        for (int at = log.indexOf (text); at >= 0; at = log.indexOf (at + 1, text))
            ++n;
        return n;
    }

    juce::File base, dbFile;
    QuilloSettings settings;
    quillo::test::WindowContextRig rig { settings };
    QuilloDatabase db;
    std::vector<quillo::ui::ActiveCollection> active;
    FolderSelection folders;
    quillo::ui::SidebarState state { active, folders };
    bool scanning = false, engineBusy = false, subfolderCountsOn = true;
    std::int64_t now = now0, lastScanMs = 0, lastListMs = 0;
    int tipsAsked = 0;
    std::function<void (bool)> tipAnswer;
    std::vector<PendingMembershipBuild> builds;
    std::unique_ptr<CollectionCounts> counts;
};
} // namespace

TEST (CollectionCounts, DefinitionSignatureFollowsMembershipOnly)
{
    FlexibleCollection bass ("bass", "Bass", {}, { "bass", "sub" });
    EXPECT_EQ (flexibleDefinitionSignature ({ bass }), "1{4:bass|1|1|0|0|0|2[4:bass|3:sub|]|0[]|0[]|;}");
    auto renamed = bass;
    renamed.name = "Low end";
    renamed.icon = "B";
    EXPECT_EQ (flexibleDefinitionSignature ({ renamed }), flexibleDefinitionSignature ({ bass }));
    auto drums = bass;
    drums.drumFolderPaths = { "/lib/Drums" };
    auto typed = bass;
    typed.aiClassificationTypes = { "Bass" };
    for (const auto& changed : { drums, typed })
        EXPECT_NE (flexibleDefinitionSignature ({ changed }), flexibleDefinitionSignature ({ bass }));
    EXPECT_EQ (flexibleDefinitionSignature ({}), "0{}");
}

TEST (CollectionCounts, APassCountsEveryDomain)
{
    CountsRig rig ("counts-pass");
    const auto drumFolder = WatchedFolderRows::upsertWatchedFolder (rig.db, "/lib/Drums", "Drums", true);
    const auto main = quillo::test::addFolder (rig.db, "/lib/Main");
    ASSERT_TRUE (WatchedFolderRows::addDrumSubfolderPath (rig.db, main, "/lib/Main/Perc"));
    rig.add ({ .path = "/lib/Main/a.mid", .folderId = main, .key = "A minor", .tempo = 100, .rating = 3, .genre = "House", .lastPlayed = cutoff });
    rig.add ({ .path = "/lib/Main/b.mid", .folderId = main, .key = "Am", .tempo = 140, .genre = "house;Techno", .lastPlayed = cutoff - 1 });
    rig.add ({ .path = "/lib/Main/c.mid", .folderId = main, .key = "A major", .tempo = 59 });
    rig.add ({ .path = "/lib/Main/d.mid", .folderId = main, .key = "A minor" , .classification = "drums" });
    rig.add ({ .path = "/lib/Drums/e.mid", .folderId = drumFolder, .key = "A minor" });
    rig.add ({ .path = "/lib/Main/Perc/f.mid", .folderId = main, .key = "A minor" });
    rig.add ({ .path = "/lib/Main/g.mid", .folderId = main });
    rig.setGenres ({ "House", "Trance", "techno" });

    rig.counts->requestCountRefresh();
    ASSERT_TRUE (rig.settle());

    struct Case { const char* key; int expected; };
    for (const auto& c : { Case { "static:all", 7 }, Case { "static:favorites", 1 }, Case { "static:unrated", 6 }, Case { "static:recent", 1 },
                           Case { "tempo:0", 1 }, Case { "tempo:1", 2 }, Case { "tempo:2", 1 },
                           Case { "key:A", 3 }, Case { "key:C", 0 }, Case { "genre:house", 2 }, Case { "genre:techno", 0 }, Case { "genre:trance", 0 } })
        EXPECT_EQ (rig.count (c.key), std::optional<int> (c.expected)) << c.key;
    // Drums, drum folders and drum subfolders count for no key; major and minor apart.
    // Tags merge ignoring case, and a genre named only in another case finds none.
    const auto& a = rig.counts->getKeyRootCounts().at ("A");
    EXPECT_EQ (a.major, 1);
    EXPECT_EQ (a.minor, 2);
    rig.state.keyShowMinor = true;
    rig.counts->applyKeyRootCountsForMode();
    EXPECT_EQ (rig.count ("key:A"), std::optional<int> (2));
    EXPECT_TRUE (rig.counts->areStaticCountsValid() && rig.counts->areKeyGenreCountsValid());
    EXPECT_FALSE (rig.counts->areFlexibleCountsValid()); // the group is collapsed: nothing counted there

    // Nothing changed: a second request starts no pass.
    const int passes = CountsRig::countOf ("collection counts: pass start");
    rig.counts->requestCountRefresh();
    EXPECT_FALSE (rig.counts->isPassRunning());
    EXPECT_EQ (CountsRig::countOf ("collection counts: pass start"), passes);

    // During a genre re-detection the genre rows show nothing.
    auto& redetect = *rig.rig.processor->getLibraryOperations().libraryOpen().genreRedetectState;
    redetect.running.store (true);
    rig.counts->remapGenreCollectionCountsFromCache();
    redetect.running.store (false);
    EXPECT_FALSE (rig.count ("genre:house").has_value());
}

TEST (CollectionCounts, FailedCountsAreNeverShown)
{
    CountsRig rig ("counts-failed");
    // A failed key count (a broken drum exclusion): the static rows count, the key and
    // genre rows stay blank and due.
    CollectionCountPass::StaticKeyGenreResult result;
    result.generation = rig.counts->getGeneration();
    result.counts.total = 3;
    result.needStatic = result.needKeyGenre = result.staticCountsOk = true;
    result.keyCountsOk = false;
    result.libraryCounter = (int) rig.library().libraryChangeCounter();
    result.librarySeq = rig.library().getCachedContentSeq();
    rig.counts->applyStaticKeyGenre (result);
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (3));
    EXPECT_FALSE (rig.count ("key:C").has_value());
    EXPECT_TRUE (rig.counts->computeCountNeeds().needKeyGenre);
    // A failed static count is not shown either; nor a result of another generation.
    result.staticCountsOk = false;
    result.counts.total = 0;
    rig.state.collectionCountCache.clear();
    CountRefreshNeeds staticOnly;
    staticOnly.needStatic = true;
    rig.counts->invalidateCountDomains (staticOnly);
    rig.counts->applyStaticKeyGenre (result);
    result.staticCountsOk = true;
    result.generation += 1;
    rig.counts->applyStaticKeyGenre (result);
    EXPECT_FALSE (rig.count ("static:all").has_value());

    // No library at all (a data folder without one when the pass starts): nothing is
    // stored and every domain stays due.
    CountsRig none ("counts-no-library", false);
    const auto emptyData = quillo::test::freshFolder ("counts-no-library-data");
    ASSERT_EQ (setenv ("XDG_DATA_HOME", emptyData.getFullPathName().toRawUTF8(), 1), 0);
    ASSERT_FALSE (none.library().getDatabaseFile().existsAsFile());
    none.counts->requestCountRefresh();
    unsetenv ("XDG_DATA_HOME");
    ASSERT_TRUE (none.settle());
    EXPECT_FALSE (none.count ("static:all").has_value());
    EXPECT_TRUE (none.counts->computeCountNeeds().needStatic);
}

TEST (CollectionCounts, RefreshWaitsForAQuietLibraryAndForeground)
{
    CountsRig rig ("counts-busy");
    rig.add ({ .path = "/lib/a.mid", .tempo = 120 });
    rig.scanning = true;
    rig.counts->requestCountRefresh();
    EXPECT_TRUE (rig.counts->isRefreshDeferred());
    EXPECT_TRUE (logText().contains ("collection counts: refresh DEFERRED (scan active/settling)"));
    rig.scanning = false;
    rig.lastScanMs = rig.now - 11999; // still settling
    rig.counts->tick();
    EXPECT_FALSE (rig.counts->isPassRunning());

    rig.lastScanMs = rig.now - 12000;
    rig.lastListMs = rig.now - 2499; // the list in view was active a moment ago
    rig.counts->tick();
    EXPECT_FALSE (rig.counts->isPassRunning());
    rig.lastListMs = rig.now - 2500;
    rig.counts->tick();
    EXPECT_TRUE (logText().contains ("collection counts: refresh RESUMED (foreground idle)"));
    ASSERT_TRUE (rig.settle());
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (1));

    // The 600 ms rule for a fresh request.
    rig.libraryWritten();
    rig.lastListMs = rig.now - 599;
    rig.counts->requestCountRefresh();
    EXPECT_TRUE (logText().contains ("collection counts: refresh DEFERRED (foreground file-list busy)"));
    EXPECT_TRUE (rig.count ("static:all").has_value()); // a deferred refresh blanks nothing
    rig.lastListMs = rig.now - 600;
    rig.counts->requestCountRefresh();
    EXPECT_TRUE (rig.counts->isPassRunning());
    ASSERT_TRUE (rig.settle());
}

TEST (CollectionCounts, ARequestDuringAPassRunsOnceAfterIt)
{
    CountsRig rig ("counts-pending");
    rig.add ({ .path = "/lib/a.mid", .rating = 0 });
    // Hold the pass's thread, so the request meets a running pass.
    juce::WaitableEvent release;
    rig.counts->getPassLane().addJob ([&release] { release.wait (10000); });
    rig.counts->requestCountRefresh();
    ASSERT_TRUE (rig.counts->isPassRunning());
    EXPECT_TRUE (rig.counts->getInFlightNeeds().needStatic && rig.counts->getInFlightNeeds().needKeyGenre);

    rig.counts->requestCountRefresh(); // covered by the running pass
    EXPECT_FALSE (rig.counts->isPassPending());
    rig.counts->onUserDataChanged();   // a rating saved meanwhile is not
    EXPECT_TRUE (rig.counts->isPassPending());
    const int passes = CountsRig::countOf ("collection counts: pass start");
    release.signal();
    // The first pass's static result is stale (another user-data generation); the rerun
    // counts the static domain only.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return CountsRig::countOf ("collection counts: pass start") == passes + 2
                                                               && ! rig.counts->isPassRunning(); },
                                                  std::chrono::seconds (20)));
    EXPECT_TRUE (logText().contains ("pass start (gen 2, static 1, keyGenre 0, flexible 0)"));
    EXPECT_TRUE (rig.counts->areStaticCountsValid() && rig.counts->areKeyGenreCountsValid());
    EXPECT_EQ (rig.counts->staticCountsUserDataGeneration(), 1);
}

TEST (CollectionCounts, SmartCollectionsCountOnlyWhileTheirGroupIsOpen)
{
    CountsRig rig ("counts-smart");
    rig.add ({ .path = "/lib/Bass one.mid", .classification = "bass" });
    rig.add ({ .path = "/lib/Bass two.mid", .classification = "bass" });
    rig.add ({ .path = "/lib/Lead.mid", .classification = "melody" });
    FlexibleCollection bass ("bass", "Bass", {}, { "bass" });
    FlexibleCollection typed ("typed", "Typed", {}, {});
    typed.aiClassificationTypes = { "melody" };
    rig.collections().setCollections ({ bass, typed });
    rig.counts->requestCountRefresh();
    ASSERT_TRUE (rig.settle());
    EXPECT_FALSE (rig.count ("flexible:bass").has_value());

    rig.state.flexibleExpanded = true;
    rig.counts->onFlexibleGroupToggled (true);
    ASSERT_TRUE (rig.settle());
    EXPECT_EQ (rig.count ("flexible:bass"), std::optional<int> (2));
    EXPECT_EQ (rig.count ("flexible:typed"), std::optional<int> (1));
    EXPECT_TRUE (logText().contains ("collection counts: flexible expand -> ready "));
    EXPECT_TRUE (logText().contains ("pass start (gen 2, static 0, keyGenre 0, flexible 2)"));
    // The collection the index cannot answer gets its members stored.
    ASSERT_EQ (rig.builds.size(), 1u);
    EXPECT_EQ (rig.builds[0].collection.id, "typed");

    // Collapsed and opened again with nothing changed: the cached counts stay.
    rig.counts->onFlexibleGroupToggled (false);
    rig.counts->onFlexibleGroupToggled (true);
    EXPECT_TRUE (logText().contains ("collection counts: flexible refresh skipped (countsOn 1, expanded 1, cacheValid 1)"));

    // A renamed collection keeps its count; new terms recount the smart domain only.
    rig.collections().getCollection ("bass")->name = "Low end";
    EXPECT_FALSE (rig.counts->computeCountNeeds().any());
    rig.collections().getCollection ("bass")->searchTerms = { "lead" };
    const auto needs = rig.counts->computeCountNeeds();
    EXPECT_TRUE (needs.needFlexible && ! needs.needStatic && ! needs.needKeyGenre);
    rig.counts->requestCountRefresh();
    EXPECT_TRUE (rig.count ("static:all").has_value());
    ASSERT_TRUE (rig.settle());
    EXPECT_EQ (rig.count ("flexible:bass"), std::optional<int> (1));
}

TEST (CollectionCounts, LibraryWritesMoveTheStampsWithoutARegistry)
{
    CountsRig rig ("counts-seq");
    rig.add ({ .path = "/lib/a.mid" });
    rig.counts->requestCountRefresh();
    ASSERT_TRUE (rig.settle());
    EXPECT_FALSE (rig.counts->computeCountNeeds().any());
    rig.add ({ .path = "/lib/b.mid" });
    rig.libraryWritten();
    EXPECT_TRUE (rig.counts->computeCountNeeds().needStatic);
    rig.counts->requestCountRefresh();
    ASSERT_TRUE (rig.settle());
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (2));
}

TEST (CollectionCounts, LargeLibraryTipAndSwitchingCountsOff)
{
    CountsRig rig ("counts-tip");
    rig.add ({ .path = "/lib/a.mid" });
    struct Case { int files; int tips; };
    for (const auto& c : { Case { 500000, 0 }, Case { 500001, 1 }, Case { 600000, 1 } })
    {
        CollectionCountPass::StaticKeyGenreResult result;
        result.generation = rig.counts->getGeneration();
        result.counts.total = c.files;
        result.staticCountsOk = result.needStatic = true;
        result.libraryCounter = (int) rig.library().libraryChangeCounter();
        result.librarySeq = rig.library().getCachedContentSeq();
        rig.counts->applyStaticKeyGenre (result);
        EXPECT_EQ (rig.tipsAsked, c.tips) << c.files;
        EXPECT_EQ (rig.count ("static:all"), std::optional<int> (c.files)); // stored while the tip is open
    }
    ASSERT_TRUE (rig.tipAnswer != nullptr);
    rig.tipAnswer (true);
    EXPECT_TRUE (rig.settings.getLargeLibraryCountTipShown());
    EXPECT_FALSE (rig.settings.getShowSubfolderCounts());
    EXPECT_FALSE (rig.settings.getBrowseShowCollectionCounts());
    EXPECT_FALSE (rig.state.collectionCountsOn);
    EXPECT_FALSE (rig.subfolderCountsOn);
    EXPECT_TRUE (rig.state.collectionCountCache.empty());

    // Off: requests do nothing; on again: every domain is counted.
    rig.counts->requestCountRefresh();
    EXPECT_FALSE (rig.counts->isPassRunning());
    rig.counts->enableCollectionCounts();
    ASSERT_TRUE (rig.settle());
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (1));
}

TEST (CollectionCounts, KeepOnKeepsEveryCountAndTheTipNeverReturns)
{
    CountsRig rig ("counts-keep");
    const auto apply = [&rig] (int files)
    {
        CollectionCountPass::StaticKeyGenreResult result;
        result.generation = rig.counts->getGeneration();
        result.counts.total = files;
        result.staticCountsOk = result.needStatic = true;
        result.libraryCounter = (int) rig.library().libraryChangeCounter();
        result.librarySeq = rig.library().getCachedContentSeq();
        rig.counts->applyStaticKeyGenre (result);
    };
    apply (700000);
    ASSERT_EQ (rig.tipsAsked, 1);
    ASSERT_TRUE (rig.tipAnswer != nullptr);
    rig.tipAnswer (false);
    EXPECT_TRUE (rig.settings.getLargeLibraryCountTipShown());
    EXPECT_TRUE (rig.settings.getShowSubfolderCounts());
    EXPECT_TRUE (rig.settings.getBrowseShowCollectionCounts());
    EXPECT_TRUE (rig.state.collectionCountsOn);
    EXPECT_TRUE (rig.subfolderCountsOn);
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (700000));
    apply (800000);
    EXPECT_EQ (rig.tipsAsked, 1);
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (800000));
}

TEST (CollectionCounts, AnImportThatDropsAWaitingPassLeavesTheCountsWorking)
{
    CountsRig rig ("counts-import");
    rig.add ({ .path = "/lib/a.mid" });
    // Every place of the window's workers held: the pass waits for one.
    auto& workers = rig.rig.context.workers;
    juce::WaitableEvent release (true);
    std::atomic<int> holding { 0 };
    quillo::ui::WindowWorkers::Lane holders (workers, workers.jobsAtOnce());
    // Released however the test ends, before the lane waits for its jobs.
    const std::unique_ptr<juce::WaitableEvent, void (*) (juce::WaitableEvent*)> releaseAtEnd (&release, [] (juce::WaitableEvent* e) { e->signal(); });
    for (int i = 0; i < workers.jobsAtOnce(); ++i)
        holders.addJob ([&] { ++holding; release.wait (-1); });
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return holding.load() == workers.jobsAtOnce(); }, quillo::test::failureDeadline));
    rig.counts->requestCountRefresh();
    ASSERT_TRUE (rig.counts->isPassRunning());

    // The import empties the pass's queue before the pass began.
    rig.state.legacyImportRunning = true;
    rig.counts->cancelForImport();
    release.signal();
    ASSERT_TRUE (holders.waitUntilIdle (30000));
    EXPECT_TRUE (rig.settle()) << "the dropped pass reports that it is done";
    rig.state.legacyImportRunning = false;
    rig.counts->importEnded();

    rig.counts->requestCountRefresh();
    ASSERT_TRUE (rig.settle());
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (1));
}

TEST (CollectionCounts, ClosingDuringAPassAppliesNothing)
{
    CountsRig rig ("counts-close");
    for (int i = 0; i < 50; ++i)
        rig.add ({ .path = "/lib/f" + juce::String (i) + ".mid" });
    rig.counts->requestCountRefresh();
    rig.rig.lifetime->store (true);
    rig.counts.reset(); // waits for the pass
    quillo::test::drainQueuedMessages();
    EXPECT_TRUE (rig.state.collectionCountCache.empty());
}
