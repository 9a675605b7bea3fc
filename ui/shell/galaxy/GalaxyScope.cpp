/*
 * Turns the browser's folders, collections, column filters and search text into a background pass
 * and puts the pass's result on the galaxy renderer. A sync takes a new generation number, cancels
 * the pass in flight and stores one pending request, which starts at once or waits for the running
 * pass to end. The result comes back on the message thread, where it is applied only if its
 * generation is still the newest. A second posted step then clears the running flag and starts the
 * waiting request, if there is one.
 */
#include "ui/shell/galaxy/GalaxyScope.h"

#include "app/log/QuilloLog.h"
#include "ui/browse/BrowseQueryBuilding.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/sidebar/SourceTitles.h"

namespace
{
juce::String genText (int generation)
{
    return quillo::master::GalaxyScopePass::genText (generation);
}
} // namespace

// post is declared before editorClosing and so initialised first: its lambda copies closing before
// the later initialiser moves it away. It captures the flag alone, not this object.
GalaxyScope::GalaxyScope (GalaxyRenderer& rendererToUse, quillo::ui::WindowWorkers::Lane& pool, std::shared_ptr<std::atomic<bool>>& cancelSlot,
                          std::shared_ptr<std::atomic<bool>> closing, std::shared_ptr<std::atomic<bool>> importRunning, Sources sourcesToUse)
    : post ([closing] (std::function<void()> completion) { quillo::ui::WindowWorkers::postIfAlive ({ closing }, std::move (completion)); }),
      renderer (&rendererToUse),
      scopePool (pool),
      galaxyScopeCancel (cancelSlot),
      editorClosing (std::move (closing)),
      libraryImportRunning (std::move (importRunning)),
      sources (std::move (sourcesToUse))
{
}

GalaxyScope::~GalaxyScope()
{
    // The flag is shared with the queued completions, so they can still read it after this object
    // is gone.
    destroyed->store (true);
    cancelRunningPass();
}

bool GalaxyScope::gone() const
{
    return editorClosing->load() || destroyed->load();
}

void GalaxyScope::cancelRunningPass()
{
    // The slot may hold no flag before the first dispatch. Each dispatch puts in a fresh flag, so
    // cancelling an old pass does not touch the next one.
    if (galaxyScopeCancel != nullptr)
        galaxyScopeCancel->store (true);
}

juce::String GalaxyScope::displayNameForActiveSet (const std::vector<ActiveCollection>& collections,
                                                   const std::function<juce::String (const ActiveCollection&)>& nameOf)
{
    if (! nameOf)
        return {};
    if (collections.empty())
        return nameOf (ActiveCollection {});
    juce::StringArray names;
    for (const auto& collection : collections)
        names.add (nameOf (collection));
    return quillo::ui::SourceTitles::joinedWithAnd (names);
}

void GalaxyScope::syncGalaxyScope()
{
    if (renderer == nullptr || ! sources.galaxyTabShown || ! sources.galaxyTabShown() || ! sources.inputs)
        return;
    // The number rises even when nothing narrows, which makes the result of an earlier pass stale.
    const int generation = ++galaxyScopeGeneration;
    const auto in = sources.inputs();

    LibraryBrowse::BrowseQuery scopeQuery;
    scopeQuery.folderIds.assign (in.folders.folderIds.begin(), in.folders.folderIds.end());
    scopeQuery.pathPrefixes = in.folders.folderPathPrefixes;
    if (sources.applyCollection)
        for (const auto& collection : in.collections)
            sources.applyCollection (collection, in.smartCollections, scopeQuery);

    LibraryBrowse::BrowseQuery searchQuery;
    quillo::ui::applySearchToQuery (in.search, searchQuery);

    const bool filtersActive = in.columnFilters.hasActiveFilters();
    const bool scopeActive = ! in.folders.isEmpty() || filtersActive || ! in.collections.empty();
    const bool searchActive = in.search.isNotEmpty();

    cancelRunningPass();

    if (scopeActive || searchActive)
    {
        pendingGalaxyScope.generation = generation;
        pendingGalaxyScope.scopeActive = scopeActive;
        pendingGalaxyScope.searchActive = searchActive;
        pendingGalaxyScope.filtersActive = filtersActive;
        // The snapshot must be taken while `in` is alive, because the scope query points into its
        // smart collections.
        pendingGalaxyScope.scopeQuery = BrowseQuerySnapshot::take (scopeQuery, in.columnFilters, filtersActive);
        pendingGalaxyScope.searchQuery = searchQuery;
        // Three syncs during one pass overwrite the same pending request, so a single rerun
        // follows with the third state.
        if (galaxyScopePassRunning.load())
            galaxyScopeRerunRequested.store (true);
        else
            dispatchPendingGalaxyScope();
        return;
    }

    // Nothing narrows: the galaxy shows everything; a pass still running is stale now.
    auto& view = *renderer;
    // A rerun asked for earlier may still start after this, but it carries an older generation and
    // applyResult drops it.
    view.clearDimming();
    view.clearScope();
    view.clearScopeChip();
}

void GalaxyScope::dispatchPendingGalaxyScope()
{
    // The request stays pending; the next sync after the import dispatches it.
    if (libraryImportRunning->load())
        return;

    PassJob job;
    // The job works on a copy, so a later sync can overwrite the pending request while the worker
    // reads its own.
    job.request = pendingGalaxyScope;
    job.cancel = std::make_shared<std::atomic<bool>> (false);
    galaxyScopeCancel = job.cancel;
    galaxyScopePassRunning.store (true);
    galaxyScopeRerunRequested.store (false);

    job.post = post;
    auto closing = editorClosing;
    auto dead = destroyed;
    job.finish = [this, closing, dead]
    {
        if (! closing->load() && ! dead->load())
            finishPass();
    };
    // The finish step and the poster are captured by value because job is moved away below.
    // Finishing is a separate message, so this result is on the renderer before a rerun starts.
    job.result = [this, closing, dead, finish = job.finish, postFinish = post] (PassResult result)
    {
        if (closing->load() || dead->load())
            return;
        applyResult (result);
        postFinish (finish);
    };
    if (sources.runPass)
        sources.runPass (scopePool, std::move (job));
}

void GalaxyScope::applyResult (const PassResult& result)
{
    // If a sync raised the generation from 4 to 5 while pass 4 was ending, result 4 stops here.
    if (galaxyScopeGeneration.load() != result.generation || renderer == nullptr || ! sources.galaxyTabShown
        || ! sources.galaxyTabShown())
        return;
    auto& view = *renderer;
    if (result.searchActive)
    {
        view.showSearchDimming (result.searchIds);
    }
    else
    {
        view.clearDimming();
    }

    if (result.scopeActive)
    {
        view.setScope (result.scopeIds);
        applyGalaxyScopeChip ((int) result.scopeIds.size());
    }
    else
    {
        view.clearScope();
        view.clearScopeChip();
    }
    QuilloLog::write ("galaxy scope: pass done " + genText (result.generation) + ") total "
                      + juce::String (juce::Time::getMillisecondCounterHiRes() - result.startMs, 1) + " ms");
}

void GalaxyScope::finishPass()
{
    // Cleared before the dispatch, which sets it again; the other order would leave it false under
    // a running pass.
    galaxyScopePassRunning.store (false);
    if (galaxyScopeRerunRequested.exchange (false))
        dispatchPendingGalaxyScope();
}

void GalaxyScope::applyGalaxyScopeChip (int fileCount)
{
    if (renderer == nullptr || ! sources.inputs)
        return;
    const auto in = sources.inputs();
    juce::String prefix, name;
    // With column filters alone this branch also runs, and the name is then the one given for a
    // default ActiveCollection.
    if (in.folders.isEmpty())
    {
        prefix = TRANS ("Collection:") + " ";
        name = displayNameForActiveSet (in.collections, sources.collectionName);
    }
    else
    {
        prefix = (in.collections.empty() ? TRANS ("Folder:") : TRANS ("Folder+Collection:")) + " ";
        name = sources.folderTitle ? sources.folderTitle (in.folders) : juce::String();
        if (! in.collections.empty())
            name = quillo::ui::SourceTitles::joinedWithAnd ({ name, displayNameForActiveSet (in.collections, sources.collectionName) });
    }

    // Only a new scope replays the chip's glow; a new count alone keeps its time.
    renderer->showScopeChip (prefix, name, fileCount, prefix + "|" + name);
}
