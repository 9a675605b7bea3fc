/*
 * Keeps the file counts beside the sidebar's collections up to date without counting more than has
 * changed. The counts fall into three domains (static with tempo, key with genre, flexible), each
 * stamped with the library state it was counted at. A refresh works out which domains are stale,
 * erases them from the shared cache and queues one pass; its results are posted back and stored
 * only if they still fit the current state. When the library or file list is busy the refresh is
 * deferred, and tick resumes it later. Repaints are gathered in one flag that tick hands to its
 * caller.
 */
#include "ui/sidebar/CollectionCounts.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "app/text/CaseMapping.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/WindowContext.h"

namespace quillo::ui
{
namespace
{
constexpr std::int64_t recentWindowMs = 2592000000LL; // 30 days
// The tip is offered only above this number: exactly 500,000 files do not bring it up.
constexpr int largeLibraryFiles = 500000;

// erase returns the iterator after the removed entry, so the loop steps forward itself only when
// it keeps one.
void eraseWithPrefix (std::map<juce::String, int>& cache, const char* prefix)
{
    for (auto it = cache.begin(); it != cache.end();)
        it = it->first.startsWith (prefix) ? cache.erase (it) : std::next (it);
}
} // namespace

CollectionCounts::CollectionCounts (WindowContext& c, SidebarState& s, Hooks h)
    : context (c), library (c.library), state (s), hooks (std::move (h))
{
}

// destroyed is raised first, so that results posted from here on find it set; then the pass is
// told to cancel, and only then is the pool stopped, which is given 10,000 ms.
CollectionCounts::~CollectionCounts()
{
    destroyed->store (true);
    countCancelFlag->store (true);
    countPool.stop (10000);
}

int CollectionCounts::counterNow() const { return (int) library.libraryChangeCounter(); }
std::int64_t CollectionCounts::seqNow() const { return library.getCachedContentSeq(); }

std::vector<FlexibleCollection> CollectionCounts::enabledCollections() const
{
    return library.smartCollections().getEnabledCollections();
}

void CollectionCounts::stamp (DomainStamp& domain, int libraryCounter, std::int64_t librarySeq) noexcept
{
    domain = { true, libraryCounter, librarySeq };
}

// Compares what each domain was counted at with the present state and changes nothing. Static
// counts also depend on the user data and recent generations: if only the user data generation
// moves from 4 to 5, the static domain is stale while key and genre stay good.
CountRefreshNeeds CollectionCounts::computeCountNeeds() const
{
    CountRefreshNeeds needs;
    needs.libraryCounter = counterNow();
    needs.librarySeq = seqNow();
    needs.userDataGeneration = userDataGeneration;
    needs.recentGeneration = recentGeneration;
    needs.flexibleSignature = flexibleDefinitionSignature (enabledCollections());
    needs.needKeyGenre = ! keyGenreCounts.matches (needs);
    needs.needStatic = ! (staticCounts.matches (needs) && needs.userDataGeneration == staticCountsUserData
                          && needs.recentGeneration == staticCountsRecent);
    // A collapsed group asks for no counting, however old its numbers are; expanded, it also needs
    // a pass when the definitions changed but the library did not.
    if (! state.flexibleExpanded)
        needs.needFlexible = false;
    else if (flexibleCounts.matches (needs))
        needs.needFlexible = needs.flexibleSignature != flexibleCountsSignature;
    else
        needs.needFlexible = true;
    return needs;
}

// Erases only the stale domains, so the other rows keep their numbers while the pass runs. The
// tempo rows go with the static ones because the same result fills both.
void CollectionCounts::invalidateCountDomains (const CountRefreshNeeds& needs)
{
    auto& cache = state.collectionCountCache;
    if (needs.needStatic)
    {
        staticCounts.valid = false;
        eraseWithPrefix (cache, "static:");
        eraseWithPrefix (cache, "tempo:");
    }
    if (needs.needKeyGenre)
    {
        keyGenreCounts.valid = false;
        eraseWithPrefix (cache, "key:");
        eraseWithPrefix (cache, "genre:");
    }
    if (needs.needFlexible)
    {
        flexibleCounts.valid = false;
        eraseWithPrefix (cache, "flexible:");
    }
}

// Does not look at the activity itself: requestCountRefresh, passDone and tick each check it
// before they call this.
void CollectionCounts::refreshWithCurrentNeeds()
{
    if (! state.collectionCountsOn)
        return;
    const auto needs = computeCountNeeds();
    if (! needs.any())
    {
        collectionsRepaintPending = true;
        return;
    }
    invalidateCountDomains (needs);
    startCountRefresh (needs);
}

void CollectionCounts::requestCountRefresh()
{
    if (! state.collectionCountsOn)
        return;
    // Asked before the activity, so that counts already up to date are not put down as deferred.
    if (! computeCountNeeds().any())
    {
        collectionsRepaintPending = true;
        return;
    }
    const bool libraryBusy = hooks.activity.libraryBusy();
    if (libraryBusy || hooks.activity.foregroundBusy (600.0))
    {
        countRefreshDeferred = true;
        QuilloLog::write ("collection counts: refresh DEFERRED (" + juce::String (libraryBusy ? "scan active/settling" : "foreground file-list busy") + ")");
        return;
    }
    refreshWithCurrentNeeds();
}

// At most one pass runs at a time. A request made meanwhile is either covered by the running pass
// or marked as pending, and passDone then works out the needs afresh.
void CollectionCounts::startCountRefresh (const CountRefreshNeeds& needs)
{
    if (state.legacyImportRunning || ! state.collectionCountsOn || ! needs.any())
        return;
    if (countPassRunning.load())
    {
        const auto& running = inFlightCountNeeds;
        // The running pass covers a request when it counts the same library state and at least the
        // same domains. Counting static and key at counter 7, it covers a request for key alone at
        // 7, but not one at 8.
        const bool covered = running.libraryCounter == needs.libraryCounter && running.librarySeq == needs.librarySeq
                             && (! needs.needStatic
                                 || (running.needStatic && running.userDataGeneration == needs.userDataGeneration
                                     && running.recentGeneration == needs.recentGeneration))
                             && (! needs.needKeyGenre || running.needKeyGenre)
                             && (! needs.needFlexible || (running.needFlexible && running.flexibleSignature == needs.flexibleSignature));
        if (! covered)
            countPassPending.store (true);
        return;
    }

    Pass pass;
    // Results carry this number back, and the apply methods drop those whose number is no longer
    // the current one.
    pass.generation = ++countGeneration;
    inFlightCountNeeds = needs;
    // Lowers what an earlier cancel raised; otherwise the new pass would start out cancelled.
    countCancelFlag->store (false);
    countPassRunning.store (true);
    countPassPending.store (false);
    pass.recentCutoffMs = hooks.activity.nowMs() - recentWindowMs;
    if (needs.needFlexible)
    {
        // The job works on its own copy of the definitions, taken now together with the content
        // sequence.
        pass.collections = enabledCollections();
        pass.libraryContentSeq = seqNow();
    }
    pass.databaseFile = library.getDatabaseFile();
    pass.needs = needs;
    pass.cancel = countCancelFlag;

    // A job dropped before it ran (a legacy import empties the lane) still reports that
    // the pass is done, or the counts would wait for it for good.
    const auto started = answerWhenDropped ({ context.lifetime, destroyed }, [this] { passDone(); });
    countPool.addJob ([this, pass, started]
    {
        // Set as the first step: from here the sink's done reports the end of the pass, not the
        // answer for a dropped job.
        started->store (true);
        using SmartCount = CollectionCountPass::SmartCount;
        using StaticKeyGenreResult = CollectionCountPass::StaticKeyGenreResult;
        using SmartResult = CollectionCountPass::SmartResult;
        using BuildsRecord = CollectionCountPass::BuildsRecord;
        // Each sink function copies its result into a call that is posted back, so the job itself
        // does not touch the count cache.
        CollectionCountPass::Sink sink;
        sink.smartCount = [this] (SmartCount r) { deliver ([r] (CollectionCounts& c) { c.applySmartCount (r); }); };
        sink.staticKeyGenre = [this] (StaticKeyGenreResult r) { deliver ([r] (CollectionCounts& c) { c.applyStaticKeyGenre (r); }); };
        sink.smartResult = [this] (SmartResult r) { deliver ([r] (CollectionCounts& c) { c.applySmartResult (r); }); };
        sink.builds = [this] (BuildsRecord r) { deliver ([r] (CollectionCounts& c) { c.applyBuilds (r); }); };
        sink.done = [this] { deliver ([] (CollectionCounts& c) { c.passDone(); }); };
        library.countCollections (pass, sink);
    });
}

void CollectionCounts::deliver (std::function<void (CollectionCounts&)> apply)
{
    WindowWorkers::postIfAlive ({ context.lifetime, destroyed }, [this, apply = std::move (apply)] { apply (*this); });
}

// Shows one collection's count while the pass still runs. The domain is not stamped here: it stays
// invalid until applySmartResult brings the whole set.
void CollectionCounts::applySmartCount (const CollectionCountPass::SmartCount& r)
{
    if (r.generation != countGeneration.load() || ! sameLibrary (r))
        return;
    if (flexibleDefinitionSignature (enabledCollections()) != r.flexibleSignature)
        return;
    state.collectionCountCache["flexible:" + r.collectionId] = r.count;
    QuilloLog::write ("collection counts: flexible '" + r.collectionId + "' shown = " + juce::String (r.count));
    collectionsRepaintPending = true;
}

// The two halves are judged separately. If the user data generation went from 3 to 4 during the
// pass, the static numbers carry 3 and are dropped, while the key and genre numbers can still be
// stored.
void CollectionCounts::applyStaticKeyGenre (const CollectionCountPass::StaticKeyGenreResult& r)
{
    if (r.generation != countGeneration.load())
        return;
    const bool sameLib = sameLibrary (r);
    bool storedStatic = false;
    // A failed count is never shown as a number: its rows keep waiting for the next pass.
    if (r.needStatic && r.staticCountsOk && sameLib && userDataGeneration == r.userDataGeneration
        && recentGeneration == r.recentGeneration)
    {
        if (r.counts.total > largeLibraryFiles)
            offerLargeLibraryTip();
        auto& cache = state.collectionCountCache;
        cache["static:all"] = r.counts.total;
        cache["static:favorites"] = r.counts.rated;
        cache["static:unrated"] = r.counts.unrated;
        cache["static:recent"] = r.counts.recentlyPlayed;
        cache["tempo:0"] = r.counts.tempo60to100;
        cache["tempo:1"] = r.counts.tempo100to140;
        cache["tempo:2"] = r.counts.tempo140Up;
        stamp (staticCounts, r.libraryCounter, r.librarySeq);
        staticCountsUserData = r.userDataGeneration;
        staticCountsRecent = r.recentGeneration;
        storedStatic = true;
    }
    if (r.needKeyGenre && r.keyCountsOk && sameLib)
    {
        // The full counts per root are kept beside the cache, so the major and minor switches can
        // be applied again without a new pass.
        keyRootCounts = r.keyRootCounts;
        applyKeyRootCountsForMode();
        genreTagCounts = r.genreTagCounts;
        // Must come before the remap, which returns at once while this domain is not valid. The
        // remap also asks for the repaint of this half.
        stamp (keyGenreCounts, r.libraryCounter, r.librarySeq);
        remapGenreCollectionCountsFromCache();
    }
    if (storedStatic)
        collectionsRepaintPending = true;
}

void CollectionCounts::applySmartResult (const CollectionCountPass::SmartResult& r)
{
    if (r.generation != countGeneration.load())
        return;
    if (! sameLibrary (r) || flexibleDefinitionSignature (enabledCollections()) != r.flexibleSignature)
        return;
    for (const auto& c : r.collections)
    {
        const auto found = r.counts.find (c.id);
        // A collection the result does not mention is stored as 0, so its row has a number and not
        // a gap.
        state.collectionCountCache["flexible:" + c.id] = found != r.counts.end() ? found->second : 0;
    }
    stamp (flexibleCounts, r.libraryCounter, r.librarySeq);
    flexibleCountsSignature = r.flexibleSignature;
    // Above zero only while an expand click waits for its counts; cleared after logging, so that a
    // later pass does not report the same click.
    if (flexibleExpandClickMs > 0.0)
    {
        QuilloLog::write ("collection counts: flexible expand -> ready " + juce::String (hooks.activity.nowHiResMs() - flexibleExpandClickMs, 1)
                          + " ms (perceived: click to counts valid)");
        flexibleExpandClickMs = 0.0;
    }
    collectionsRepaintPending = true;
}

void CollectionCounts::applyBuilds (const CollectionCountPass::BuildsRecord& r)
{
    if (r.generation != countGeneration.load() || ! hooks.scheduleMembershipBuild)
        return;
    for (const auto& build : r.builds)
        hooks.scheduleMembershipBuild (build);
}

// Runs for any pass that ends, cancelled or dropped ones too, and has no generation check:
// countPassRunning must fall even when the results were out of date, or no further pass could
// start.
void CollectionCounts::passDone()
{
    countPassRunning.store (false);
    // Reads and clears the mark in one step, so one pending mark leads to one further refresh
    // however many requests set it.
    if (! countPassPending.exchange (false))
        return;
    if (! hooks.activity.busy (600.0))
        refreshWithCurrentNeeds();
    else
        countRefreshDeferred = true;
}

// The hook is tested before the setting is stored, so without a hook the single offer is not used
// up.
void CollectionCounts::offerLargeLibraryTip()
{
    if (! state.collectionCountsOn || ! (hooks.tip.subfolderCountsOn && hooks.tip.subfolderCountsOn()))
        return;
    auto& settings = context.settings;
    if (settings.getLargeLibraryCountTipShown() || ! hooks.tip.askLargeLibraryTip)
        return;
    // Stored first: the tip is offered once, whatever the answer.
    settings.setLargeLibraryCountTipShown (true);
    hooks.tip.askLargeLibraryTip ([this, closed = context.lifetime, gone = destroyed] (bool turnOff)
    {
        // The answer can come after the window has closed. The captured flags are tested first,
        // before anything is reached through this object.
        if (! turnOff || closed->load() || gone->load())
            return;
        context.settings.setShowSubfolderCounts (false);
        context.settings.setBrowseShowCollectionCounts (false);
        applyFileCountsDisabledLive();
    });
}

void CollectionCounts::applyKeyRootCountsForMode()
{
    for (const auto& [root, counts] : keyRootCounts)
    {
        // Equal switches, both on or both off, show the count for both modes. With 12 major and 5
        // minor files for a root, major alone shows 12 and minor alone 5.
        const int value = state.keyShowMajor == state.keyShowMinor ? counts.both : (state.keyShowMajor ? counts.major : counts.minor);
        state.collectionCountCache["key:" + root] = value;
    }
}

// Rebuilds the genre rows from the tag counts kept from the last pass, without counting again, so
// it can also follow a change in the enabled genres. While genres are being redetected the old
// rows are erased and none are written.
void CollectionCounts::remapGenreCollectionCountsFromCache()
{
    if (! state.collectionCountsOn || ! keyGenreCounts.valid)
        return;
    eraseWithPrefix (state.collectionCountCache, "genre:");
    if (! library.isGenreRedetectionRunning())
        for (const auto& name : library.enabledGenreNames())
        {
            // An enabled genre with no files under its tag gets 0. The tag must equal the name
            // exactly; only the cache key is in lower case.
            int count = 0;
            for (const auto& [tag, files] : genreTagCounts)
                if (tag == name)
                    count = files;
            state.collectionCountCache["genre:" + quillo::text::toLowerCase (name)] = count;
        }
    collectionsRepaintPending = true;
}

// Turns the counts off at once, even during a pass. Raising the generation rejects results already
// on their way: those of pass 7 no longer match once it is 8. countPassRunning is left alone, as
// passDone lowers it.
void CollectionCounts::applyFileCountsDisabledLive()
{
    state.collectionCountsOn = false;
    countCancelFlag->store (true);
    ++countGeneration;
    if (hooks.tip.disableFolderCountsAndBuilds)
        hooks.tip.disableFolderCountsAndBuilds();
    // Without clearing both marks, passDone or tick would take up a refresh that was asked for
    // before the counts went off.
    countPassPending.store (false);
    countRefreshDeferred = false;
    state.collectionCountCache.clear();
    genreTagCounts.clear();
    staticCounts.valid = keyGenreCounts.valid = flexibleCounts.valid = false;
    flexibleCountsSignature.clear();
    collectionsRepaintPending = true;
}

void CollectionCounts::enableCollectionCounts()
{
    state.collectionCountsOn = true;
    collectionsRepaintPending = true;
    requestCountRefresh();
}

void CollectionCounts::onUserDataChanged()
{
    // Counted even while the counts are off, so that static numbers from before the change are
    // known to be stale later.
    ++userDataGeneration;
    if (state.collectionCountsOn)
        requestCountRefresh();
}

// The old number is erased at once, not when a refresh begins, which may be deferred. The new
// generation also keeps a pass already running from storing its static counts.
void CollectionCounts::onRecentChanged()
{
    ++recentGeneration;
    state.collectionCountCache.erase ("static:recent");
    staticCounts.valid = false;
    if (state.collectionCountsOn)
        requestCountRefresh();
}

// The caller must have set the expanded state already: computeCountNeeds reads it and asks for no
// flexible counts while the group is collapsed. Collapsing keeps the cached numbers, so opening
// again may need no pass.
void CollectionCounts::onFlexibleGroupToggled (bool expanded)
{
    if (! expanded)
    {
        QuilloLog::write ("collection counts: flexible COLLAPSE clicked");
        return;
    }
    flexibleExpandClickMs = hooks.activity.nowHiResMs();
    QuilloLog::write ("collection counts: flexible EXPAND clicked (counts trigger)");
    if (state.collectionCountsOn && computeCountNeeds().needFlexible)
        requestCountRefresh();
    else
        QuilloLog::write ("collection counts: flexible refresh skipped (countsOn " + juce::String (state.collectionCountsOn ? 1 : 0)
                          + ", expanded " + juce::String (state.flexibleExpanded ? 1 : 0) + ", cacheValid "
                          + juce::String (flexibleCounts.valid ? 1 : 0) + ")");
}

// Gives up the running pass for the file list and marks the refresh as deferred. tick starts it
// again once passDone has run and things are quiet.
void CollectionCounts::yieldToForeground()
{
    if (! countPassRunning.load())
        return;
    countCancelFlag->store (true);
    countRefreshDeferred = true;
    QuilloLog::write ("collection counts: YIELDED to foreground file-list (slow read)");
}

void CollectionCounts::cancelForImport()
{
    countCancelFlag->store (true);
    countPool.stop (2000);
}

void CollectionCounts::importEnded()
{
    // A new flag, not the old one lowered: a pass from before the import shares the old flag,
    // which stays raised for it when startCountRefresh clears the new one.
    countCancelFlag = std::make_shared<std::atomic<bool>> (false);
}

// Resuming takes 2,500 ms of quiet in the file list, where a direct request takes 600: with the
// list active 1,000 ms ago, a request may start while a deferred refresh still waits.
bool CollectionCounts::tick()
{
    if (countRefreshDeferred && ! countPassRunning.load() && ! hooks.activity.busy (2500.0))
    {
        countRefreshDeferred = false;
        QuilloLog::write ("collection counts: refresh RESUMED (foreground idle)");
        refreshWithCurrentNeeds();
    }
    // Hands over the repaint flag and clears it, so several changes since the last call lead to a
    // single repaint.
    return std::exchange (collectionsRepaintPending, false);
}
} // namespace quillo::ui
