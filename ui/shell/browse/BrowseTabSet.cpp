/*
 * Keeps one live browse tab and a list of parked ones. The live tab's model and engine sit in this
 * class and its browse state in the browse source; a parked tab holds all of these in its
 * TabState. Startup runs restore, then activateRestored, then nameRestored once the folder tree
 * exists. A switch saves the live state into the old tab, hands its model and engine back, takes
 * those of the new tab, publishes the model and refills the browse source. Work that must reach
 * every engine therefore visits both the list and the live engine, and switching, closing and
 * reordering end in persist.
 */
#include "ui/shell/browse/BrowseTabSet.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "library/browse/BrowseQueryEngine.h"
#include "ui/browse/BrowseTabStrip.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowModel.h"
#include "ui/shell/browse/LocalListView.h"
#include "ui/smartcollections/SmartCollectionSources.h"

#include <algorithm>

namespace quillo::ui
{
namespace
{
// Tells openAddedFolders whether the live tab still shows the folders it was opened on; the ids
// and the path prefixes must both match.
bool sameSelection (const FolderSelection& a, const FolderSelection& b)
{
    return a.folderIds == b.folderIds && a.folderPathPrefixes == b.folderPathPrefixes;
}
} // namespace

BrowseTabSet::BrowseTabSet (WindowContext& contextToUse, BrowseSource& sourceToUse, const LocalListView& localListsToUse, List listToUse)
    : context (contextToUse), browseSource (sourceToUse), localLists (localListsToUse), list (std::move (listToUse))
{
}

BrowseTabSet::~BrowseTabSet() = default;

SourceTitles::WatchedFolderRead BrowseTabSet::watchedFolders() const
{
    // Hands out a reader rather than a list, so the folders are fetched when a title needs them.
    // It refers to the library directly and does not hold this object.
    return [&libraryToRead = context.library] { return libraryToRead.getWatchedFolders(); };
}

// Passes a plain pointer while ownership stays here, so it has to run again whenever another tab's
// model becomes the live one.
void BrowseTabSet::publish() { browseSource.showList (model.get(), browseSource.shownTable()); }

void BrowseTabSet::restore()
{
    const auto activeValue = context.settings.getValue ("activeBrowseTab", 0);
    // The setting may hold something other than a number, which counts as 0. The limit comes
    // before the cast because converting a double outside the int range is undefined;
    // BrowseTabs::restore then fits the result to the list.
    const int savedActive = activeValue.isInt() || activeValue.isInt64() || activeValue.isDouble() ? (int) juce::jlimit (-1.0e6, 1.0e6, (double) activeValue) : 0;
    const auto smartCollections = context.library.smartCollections();
    auto restored = BrowseTabs::restore (context.settings.getBrowseTabs(), savedActive, &smartCollections, watchedFolders());
    tabList = std::move (restored.tabs);
    activeTab = restored.activeIndex;
    tabsFromSaved = restored.fromSaved;
}

void BrowseTabSet::activateRestored()
{
    for (auto& tab : tabList)
    {
        // The active tab gets its resources like the others; they are moved out of it right after
        // the loop.
        auto resources = list.makeResources (tab);
        tab->model = std::move (resources.model);
        tab->engine = std::move (resources.engine);
    }
    // Indexing is valid because BrowseTabs::restore returns at least one tab and an index inside
    // the list, so restore must have run.
    auto& tab = *tabList[(size_t) activeTab];
    model = std::move (tab.model);
    engine = std::move (tab.engine);
    publish();
    restoreLiveFrom (tab);
    // The table gets the model last, when the tab's state and random-set fields are already back.
    browseSource.shownTable()->setModel (model.get());
}

// The caller owns the flag. It is raised on the first call with saved tabs even if a local list is
// active or no file id is stored, and stays as it was when the tabs are not from saved ones.
void BrowseTabSet::nameRestored (bool& lastFileRestored)
{
    if (! tabsFromSaved)
        return;
    // The folder tree exists now, so folder tabs get their names (the active one's by the live title).
    const auto smartCollections = context.library.smartCollections();
    for (auto& tab : tabList)
        tab->title = BrowseTabs::titleFor (*tab, &smartCollections, true, watchedFolders());
    if (juce::isPositiveAndBelow (activeTab, (int) tabList.size()))
        restoreLiveFrom (*tabList[(size_t) activeTab]);
    // The tree's own restore skips restored tabs; the flag keeps it once per window.
    if (! std::exchange (lastFileRestored, true) && ! browseSource.get().localList.active)
        if (const auto id = context.settings.getLastBrowseFileId(); id >= 1)
            browseSource.setPendingReveal (id);
}

void BrowseTabSet::buildStrip (juce::Component& content)
{
    tabStrip = std::make_unique<BrowseTabStrip>();
    content.addAndMakeVisible (*tabStrip);
    // The strip keeps no copy of the tabs: it asks through these callbacks, so a change here needs
    // only a repaint. They capture this, which owns the strip.
    tabStrip->getTabCount = [this] { return (int) tabList.size(); };
    tabStrip->getActiveIndex = [this] { return activeTab; };
    tabStrip->getTitle = [this] (int i) { return juce::isPositiveAndBelow (i, (int) tabList.size()) ? tabList[(size_t) i]->title : juce::String(); };
    tabStrip->getBadge = [this] (int i)
    {
        // Only the live tab has its model here, so the other tabs get no badge, and neither does
        // the active one while the centre shows something other than tab 0.
        if (i != activeTab || browseSource.centreTab() != 0 || model == nullptr)
            return juce::String();
        return formatBrowseTabCountBadge (model->rows().getTotal(), model->rows().isTotalLowerBound());
    };
    tabStrip->onSelectTab = [this] (int i) { switchTo (i); };
    tabStrip->onCloseTab = [this] (int i) { close (i); };
    tabStrip->onNewTab = [this] { openInNewTab ({}); };
    tabStrip->onReorder = [this] (int from, int to) { reorder (from, to); };
}

void BrowseTabSet::repaintStrip()
{
    if (tabStrip != nullptr)
        tabStrip->repaint();
}

// The new tab always becomes the active one; returns its index.
int BrowseTabSet::add (std::shared_ptr<TabState> tab)
{
    // The resources must be in the tab before switchTo, which moves them out and uses the model at
    // once. Call this only after activateRestored, so that there is a live tab to switch from.
    auto resources = list.makeResources (tab);
    tab->model = std::move (resources.model);
    tab->engine = std::move (resources.engine);
    tabList.push_back (std::move (tab));
    const int index = (int) tabList.size() - 1;
    switchTo (index);
    repaintStrip();
    QuilloLog::write ("S4b2: addTab idx " + juce::String (index) + " (activated)");
    return index;
}

void BrowseTabSet::switchTo (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) tabList.size()) || index == activeTab)
        return;

    // A tab left one switch ago stops loading now.
    for (int i = 0; i < (int) tabList.size(); ++i)
        if (i != activeTab && i != index && tabList[(size_t) i]->engine != nullptr && tabList[(size_t) i]->engine->isRunning())
            tabList[(size_t) i]->engine->cancelJobs();

    if (juce::isPositiveAndBelow (activeTab, (int) tabList.size()))
    {
        auto& old = *tabList[(size_t) activeTab];
        // Must come before the moves and before the new tab's state is restored: it reads the
        // random-set fields from the live model, the scroll position from the table and the rest
        // from the browse source.
        saveLiveInto (old);
        old.model = std::move (model);
        old.engine = std::move (engine);
    }

    activeTab = index;
    auto& tab = *tabList[(size_t) activeTab];
    // From here the tab's own pointers are empty until the next switch gives them back.
    model = std::move (tab.model);
    engine = std::move (tab.engine);
    publish();
    restoreLiveFrom (tab);

    auto& fileTable = *browseSource.shownTable();
    // The selected row numbers belong to the old tab's rows, so they are dropped without telling
    // listeners.
    fileTable.setSelectedRows ({}, juce::dontSendNotification);
    // The model gets the address of the live scores, not a copy, so it reads whatever the browse
    // source holds for the live tab.
    model->listing.similarityScores = &browseSource.get().localList.scores;
    model->header = &fileTable.getHeader();
    if (fileTable.getModel() != model.get())
    {
        fileTable.setModel (model.get());
        fileTable.updateContent();
    }

    list.showTabState();

    // Three cases: rows kept from the last visit are shown again without a new query, a pass still
    // running shows as loading, and an empty idle tab asks for its files.
    if (model->getNumRows() > 0)
    {
        // The content is updated first so the viewport is tall enough; otherwise the scroll
        // position would be cut to the old height. With 24 px rows, a scrollRow of 40 puts the
        // view at 960.
        fileTable.updateContent();
        fileTable.getVerticalScrollBar().setCurrentRangeStart (fileTable.getRowHeight() * (double) tab.scrollRow);
        fileTable.getViewport()->setViewPosition (fileTable.getViewport()->getViewPositionX(), fileTable.getRowHeight() * tab.scrollRow);
        context.model.selection().rowChanged();
    }
    else if (engine->isRunning())
    {
        list.showLoading();
    }
    else
    {
        list.refreshFiles();
    }

    repaintStrip();
    // The host's next start plays the new tab's selection.
    context.events.transportStartChanged.raise ({ TransportStartChange::What::tabShown });
    // Saves the live state again, including the table's scroll position, so it has to follow the
    // scrolling above.
    persist();
    QuilloLog::write ("S4b1: switched to tab " + juce::String (index));
}

// Never the last tab; the neighbour becomes active when the active tab closes.
void BrowseTabSet::close (int index)
{
    if (tabList.size() <= 1 || ! juce::isPositiveAndBelow (index, (int) tabList.size()))
        return;
    // Switching first also gives the live model and engine back to the closing tab, so closeTab
    // below reaches its engine. It persists once with the tab still listed; the persist at the end
    // writes the list without it.
    if (index == activeTab)
        switchTo (index == 0 ? 1 : index - 1);

    // This copy keeps the tab alive after the erase, until the function returns.
    auto closed = tabList[(size_t) index];
    closed->cancel->store (true);
    if (closed->engine != nullptr)
        closed->engine->closeTab();
    tabList.erase (tabList.begin() + index);
    // Tabs after the closed one move down by one. Closing active tab 0 of three first activates
    // tab 1, which then becomes index 0; closing active tab 2 activates tab 1, which stays where
    // it is.
    if (activeTab > index)
        --activeTab;
    repaintStrip();
    persist();
    QuilloLog::write ("S4b1: closed tab " + juce::String (index));
}

void BrowseTabSet::saveLiveInto (TabState& tab)
{
    // Assigns only the BrowseLiveState part, so the tab's model, engine, cancel flag and title are
    // left alone.
    static_cast<BrowseLiveState&> (tab) = browseSource.get();
    if (model != nullptr)
    {
        tab.randomSetActive = model->listing.randomSetActive;
        tab.randomSetReferenceId = model->listing.randomSetReferenceId;
    }
    auto& fileTable = *browseSource.shownTable();
    // At least 1, to keep the division below from dividing by zero. The result is whole rows: 250
    // px at 24 px a row gives row 10.
    const int rowHeight = juce::jmax (1, fileTable.getRowHeight());
    tab.scrollRow = fileTable.getViewport()->getViewPositionY() / rowHeight;
    const auto smartCollections = context.library.smartCollections();
    tab.title = BrowseTabs::titleFor (tab, &smartCollections, false, watchedFolders());
}

void BrowseTabSet::restoreLiveFrom (TabState& tab)
{
    browseSource.restore (tab);
    const auto& live = browseSource.get();
    // Read after the restore, so the audition side learns the collection of the tab now shown.
    context.audition.setBrowsedCollectionId (
        SmartCollectionSources::browsedCollectionId (live.activeCollections, live.localList.active));
    if (model != nullptr)
    {
        model->listing.randomSetActive = tab.randomSetActive;
        model->listing.randomSetReferenceId = tab.randomSetReferenceId;
    }
}

void BrowseTabSet::updateActiveTitle()
{
    if (! juce::isPositiveAndBelow (activeTab, (int) tabList.size()))
        return;
    // A throwaway tab carrying the live state lets titleFor work without touching what the real
    // tab has stored.
    TabState probe;
    static_cast<BrowseLiveState&> (probe) = browseSource.get();
    const auto smartCollections = context.library.smartCollections();
    const auto title = BrowseTabs::titleFor (probe, &smartCollections, false, watchedFolders());
    if (title != tabList[(size_t) activeTab]->title)
    {
        tabList[(size_t) activeTab]->title = title;
        repaintStrip();
    }
}

void BrowseTabSet::persist()
{
    if (! juce::isPositiveAndBelow (activeTab, (int) tabList.size()))
        return;
    // The active tab's stored copy goes stale while it is live, so it is refreshed before the list
    // is written.
    saveLiveInto (*tabList[(size_t) activeTab]);
    std::vector<QuilloSettings::BrowseTabPersisted> saved;
    for (const auto& tab : tabList)
        saved.push_back (BrowseTabs::toPersisted (*tab));
    context.settings.setBrowseTabs (saved);
    context.settings.setValue ("activeBrowseTab", activeTab);
}

void BrowseTabSet::reorder (int from, int to)
{
    if (! BrowseTabs::reorder (tabList, activeTab, from, to))
        return;
    repaintStrip();
    persist();
    QuilloLog::write ("S4c: reordered tab " + juce::String (from) + " -> " + juce::String (to));
}

// A new tab on one collection ("All Files" for All), made active.
void BrowseTabSet::openInNewTab (const ActiveCollection& collection)
{
    auto tab = std::make_shared<TabState>();
    // A tab on All is one with no active collections, so All itself is never added.
    if (collection.kind != ActiveCollection::Kind::All)
        tab->activeCollections = { collection };
    tab->sortColumnId = 2;
    tab->sortForwards = true;
    const auto smartCollections = context.library.smartCollections();
    tab->title = BrowseTabs::titleFor (*tab, &smartCollections);
    add (std::move (tab));
}

void BrowseTabSet::openAddedFolders (const std::vector<juce::int64>& rootIds)
{
    if (rootIds.empty())
        return;
    FolderSelection selection;
    for (const auto id : rootIds)
        selection.addRoot (id);
    if (selection.isEmpty())
        return;

    // The last auto-opened tab gives way only while it is active and untouched.
    const auto& live = browseSource.get();
    // Held weakly, so a tab closed in the meantime gives null here and nothing gives way.
    const auto previous = lastAutoOpenedTab.lock();
    // Compared by identity, not by index, because tabs can be reordered.
    const bool previousActive = previous != nullptr && juce::isPositiveAndBelow (activeTab, (int) tabList.size())
                                && tabList[(size_t) activeTab] == previous;
    // Worked out before add, which makes the new tab live; after that, the live state would no
    // longer describe the previous tab.
    const bool untouched = previousActive && sameSelection (live.folderSelection, lastAutoOpenedSelection) && live.activeCollections.empty()
                           && live.search.isEmpty() && ! localLists.shown()
                           && ! live.columnFilters.hasActiveFilters() && live.sortColumnId == 2 && live.sortForwards;

    auto tab = std::make_shared<TabState>();
    tab->folderSelection = selection;
    tab->sortColumnId = 2;
    tab->sortForwards = true;
    tab->title = context.commands.perform (command::SourceTitle { {}, selection });
    // Passed as a copy because the tab is still needed below, to be remembered as the last one
    // opened.
    add (tab);

    // Closed only after the new tab is in, so it is neither the last tab nor the active one and
    // close makes no second switch.
    if (untouched)
    {
        const auto& after = tabList;
        const auto it = std::find (after.begin(), after.end(), previous);
        if (it != after.end())
            close ((int) std::distance (after.begin(), it));
    }
    lastAutoOpenedTab = tab;
    lastAutoOpenedSelection = selection;
    context.commands.perform (command::ShowRootsSelected { rootIds });
}

//==== The tabs' engines ==========================================================
void BrowseTabSet::dropResultsForLibraryChange()
{
    // Other tabs reload when shown again: nothing of their old results may be reused.
    for (size_t i = 0; i < tabList.size(); ++i)
    {
        // The live tab is left to its caller; its engine and model are not in the list anyway.
        if ((int) i == activeTab)
            continue;
        if (auto& tabEngine = tabList[i]->engine)
            tabEngine->dropResultsForLibraryChange();
        if (auto& tabModel = tabList[i]->model)
            tabModel->clearVirtualRows();
    }
}

void BrowseTabSet::closeEngines()
{
    QuilloLog::write ("S4a: cancelling " + juce::String ((int) tabList.size()) + " tab engines");
    for (auto& tab : tabList)
    {
        // The active tab's flag is raised here too, though its engine is held outside the list and
        // closed after the loop.
        tab->cancel->store (true);
        if (tab->engine != nullptr)
            tab->engine->closeTab();
    }
    if (engine != nullptr)
        engine->closeTab();
}

// Unlike closeEngines, this leaves the cancel flags down and does not close the engines.
void BrowseTabSet::cancelForImport()
{
    for (auto& tab : tabList)
        if (tab->engine != nullptr)
            tab->engine->cancelForImport();
    if (engine != nullptr)
        engine->cancelForImport();
}

bool BrowseTabSet::anyQueryRunning() const
{
    // Both places are asked, since the live engine is missing from the list.
    bool running = engine != nullptr && engine->isRunning();
    for (const auto& tab : tabList)
        running = running || (tab->engine != nullptr && tab->engine->isRunning());
    return running;
}

bool BrowseTabSet::activeQueryRunning() const
{
    // A live tab's own engine pointer is empty, so the answer normally comes from the live engine
    // below. This branch counts only while the active tab still holds its engine, before
    // activateRestored has moved it.
    if (juce::isPositiveAndBelow (activeTab, (int) tabList.size()) && tabList[(size_t) activeTab]->engine != nullptr)
        return tabList[(size_t) activeTab]->engine->isRunning();
    return engine != nullptr && engine->isRunning();
}

// Gives 0 as long as no engine is live.
int BrowseTabSet::listGeneration() const noexcept { return engine != nullptr ? engine->getGeneration() : 0; }
} // namespace quillo::ui
