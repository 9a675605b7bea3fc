/*
 * Builds a query engine and a table model for a browse tab and carries the engine's answers into
 * that model; for the active tab they go on to the shown table, the selection, the status banner
 * and the loading label. Query answers first pass through liveTabFor, which drops those of a gone
 * or cancelled tab and picks the model to fill. A pass may deliver a provisional first page, then
 * its full result, while single pages arrive as the table asks for them. The active tab's state
 * lives in the browse source and the tab set, a background tab's in its own TabState.
 */
#include "ui/shell/browse/BrowseTabEngines.h"

#include "app/log/QuilloLog.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/CollectionMembershipTokens.h"
#include "library/browse/QuilloDatabaseBrowseReader.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/browse/TabResults.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/BrowseSource.h"
#include "ui/shell/browse/BrowseEdits.h"
#include "ui/shell/browse/BrowseTabSet.h"
#include "ui/shell/browse/ListSelection.h"
#include "library/browse/BrowseQueryService.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"

#include <climits>
#include "ui/session/WindowModel.h"
#include "ui/notes/NotePatternCache.h"

namespace quillo::ui
{
BrowseTabEngines::BrowseTabEngines (WindowContext& contextToUse, BrowseSource& sourceToUse, BrowseQueryService& queryServiceToUse,
                                    BrowseEdits& editsToUse, const BrowseTabSet& tabsToUse, ListSelection& selectionToUse,
                                    juce::Label& loadingLabelToUse, List listToUse)
    : library (contextToUse.library),
      context (contextToUse),
      browseSource (sourceToUse),
      queryService (queryServiceToUse),
      edits (editsToUse),
      tabs (tabsToUse),
      selection (selectionToUse),
      loadingLabel (loadingLabelToUse),
      list (std::move (listToUse))
{
}

TabResources BrowseTabEngines::createTabResources (std::shared_ptr<TabState> tab)
{
    BrowseQueryHost host;
    // These lambdas bind the library port itself, not this object, and move into the engine with
    // the host, so the port has to outlive every engine built here.
    host.getDatabaseFile = [&l = library] { return l.getDatabaseFile(); };
    host.libraryChangeCounter = [&l = library] { return l.libraryChangeCounter(); };
    host.isLibraryScanning = [&l = library] { return l.isLibraryScanning(); };
    host.getLibraryContentSeq = [&l = library] { return l.getCachedContentSeq(); };
    host.isMembershipEligible = [] (const FlexibleCollection& c) { return isFlexibleCollectionMembershipEligible (c); };
    host.computeMembershipToken = [] (std::int64_t seq, const FlexibleCollection& c) { return computeMembershipToken (seq, c); };

    TabResources resources;
    // The engine shares the tab's own cancel flag, the one liveTabFor reads, so setting it once
    // reaches both the engine and the handlers here.
    resources.engine = std::make_unique<BrowseQueryEngine> (&queryService, std::move (host), std::make_shared<QuilloDatabaseBrowseReader>(),
                                                            tab->cancel, std::make_shared<std::atomic<bool>> (false));
    // The tab owns its engine and model, and their callbacks would own the tab: a shared pointer
    // captured here would close that circle and the tab would never be freed.
    const std::weak_ptr<TabState> weak = tab;
    wireTabEngine (*resources.engine, weak);
    resources.engine->onMembershipBuildNeeded = [this, weak] (std::int64_t ref, FlexibleCollection collection, juce::String token)
    {
        if (const auto tab = weak.lock(); tab != nullptr && ! (tab->cancel != nullptr && tab->cancel->load()))
            context.commands.perform (command::ScheduleMembershipBuild { ref, std::move (collection), std::move (token) });
    };
    resources.model = std::make_unique<FileTableModel>();
    // The model borrows these addresses and owns none of them. Models of all tabs point at the
    // header of the one shown table and at the score list inside the browse source's state.
    resources.model->listing.similarityScores = &browseSource.get().localList.scores;
    resources.model->header = &browseSource.shownTable()->getHeader();
    resources.model->patternCache = &context.patterns;
    resources.model->loopRegions = context.model.selection().loopRegions();
    wireTableModel (*resources.model, weak);
    return resources;
}

void BrowseTabEngines::wireTabEngine (BrowseQueryEngine& engine, const std::weak_ptr<TabState>& weak)
{
    engine.onQueryResult = [this, weak] (int g, std::int64_t total, std::int64_t revealId, std::int64_t revealRow, std::int64_t selectedId,
                                         std::int64_t selectedRow, double start, BrowseQueryEngine::Rows rows)
    { onTabQueryResult (weak, g, total, revealId, revealRow, selectedId, selectedRow, start, std::move (rows)); };
    engine.onFirstPage = [this, weak] (int g, std::int64_t totalAtLeast, BrowseQueryEngine::Rows rows)
    { onTabFirstPage (weak, g, totalAtLeast, std::move (rows)); };
    engine.onPageLoaded = [this, weak] (int page, BrowseQueryEngine::Rows rows) { onTabPage (weak, page, std::move (rows)); };
    engine.onPageFailed = [this, weak] (int page)
    {
        // No test for the active tab: a background model also has to lose its pending mark.
        FileTableModel* model = nullptr;
        bool active = false;
        if (liveTabFor (weak, model, active) != nullptr && model != nullptr)
            model->rows().forgetPendingPage (page);
    };
    // Only the active tab touches the loading label. A slow pass shows it at once; otherwise just
    // the text is set, and onBusy makes it visible if the pass drags on with no rows in the list.
    engine.onQueryStarted = [this, weak] (bool slow)
    {
        FileTableModel* model = nullptr;
        bool active = false;
        if (liveTabFor (weak, model, active) == nullptr || ! active)
            return;
        list.listActivity();
        if (slow)
        {
            loadingLabel.setText (TRANS ("Loading collection... large collections can take a few seconds"), juce::dontSendNotification);
            loadingLabel.setVisible (true);
            loadingLabel.toFront (false);
        }
        else
        {
            loadingLabel.setText (TRANS ("Loading..."), juce::dontSendNotification);
        }
        list.updateNoHitsOffer();
    };
    engine.onBusy = [this, weak]
    {
        FileTableModel* model = nullptr;
        bool active = false;
        if (liveTabFor (weak, model, active) == nullptr || ! active || ! (browseSource.centreTab() == 0))
            return;
        list.listActivity();
        // A list still reading after the busy delay is a slow read: the background counts wait.
        context.commands.perform (command::YieldCollectionCounts {});
        if (model != nullptr && model->getNumRows() == 0)
        {
            loadingLabel.setVisible (true);
            loadingLabel.toFront (false);
            list.updateNoHitsOffer();
        }
    };
    // The engine reference is captured because the handler asks it about a rerun; the engine holds
    // this callback, so the two go together.
    engine.onIdle = [this, weak, &engine]
    {
        FileTableModel* model = nullptr;
        bool active = false;
        if (liveTabFor (weak, model, active) == nullptr || ! active)
            return;
        list.listActivity();
        // A pass that ended without an answer (cancelled, failed), with no newer one to
        // follow, leaves the list empty.
        if (model != nullptr && model->rows().isAwaitingAnswer() && ! engine.hasRerunPending())
        {
            model->rows().setAwaitingAnswer (false);
            list.updateStatusBanner();
        }
        // The offer waits for loading to end; a pass that ends without a result ends it here.
        if (loadingLabel.isVisible())
        {
            loadingLabel.setVisible (false);
            list.updateNoHitsOffer();
        }
    };
    // Hands the engine the file to reveal and the selected file, 0 meaning none. The matching ids
    // come back in onTabQueryResult, which uses the same 0 test.
    engine.getSelectionIds = [this, weak]() -> std::pair<std::int64_t, std::int64_t>
    {
        FileTableModel* model = nullptr;
        bool active = false;
        const auto tab = liveTabFor (weak, model, active);
        if (tab == nullptr)
            return { 0, 0 };
        const BrowseLiveState& state = active ? browseSource.get() : *tab;
        return { state.pendingRevealFileId, state.selectedFileId };
    };
    // Membership builds are queued by the sidebar's collection counts, which are not here yet.
}

void BrowseTabEngines::wireTableModel (FileTableModel& model, const std::weak_ptr<TabState>& weak)
{
    model.tableHooks().onPageRequest = [this, weak] (int page)
    {
        FileTableModel* m = nullptr;
        bool active = false;
        const auto tab = liveTabFor (weak, m, active);
        if (tab == nullptr || m == nullptr || page < 0)
            return;
        // The list may have shrunk since the table asked. With pages of 100 rows, say, 200 rows
        // end on page (200 - 1) / 100 = 1, so a request for page 2 is forgotten instead of sent;
        // dividing 200 itself would let it through.
        const int n = m->getNumRows();
        if (n <= 0 || (n - 1) / FileTableRows::kFileTablePageSize < page)
            m->rows().forgetPendingPage (page);
        else if (auto* engine = active ? tabs.liveEngine() : tab->engine.get())
            engine->requestPage (page);
    };
    model.tableHooks().onPendingSelectionRow = [this] (int row)
    {
        // A negative row clears the wait and does not count as user activity. A row parked here is
        // picked up by onTabPage once its data arrives.
        if (row >= 0)
            library.stampActivity();
        browseSource.setPendingSelectionRow (row);
    };
    model.tableHooks().onFileSelected = [this] (std::int64_t fileId)
    {
        library.stampActivity();
        selection.applySelectionEffect (fileId);
    };
    model.tableHooks().onSelectionChanged = [this]
    {
        browseSource.shownTable()->grabKeyboardFocus();
        list.updateStatusBanner();
    };
    list.wireFileActions (model);
}

// Gives null, with model and active left untouched, when the window closes or the tab is gone or
// cancelled. Otherwise the returned pointer keeps the tab alive while the caller works. The model
// can still be null, so callers that use it test it separately.
std::shared_ptr<TabState> BrowseTabEngines::liveTabFor (const std::weak_ptr<TabState>& weak, FileTableModel*& model, bool& active) const
{
    auto tab = weak.lock();
    if (context.isClosing() || tab == nullptr || tab->cancel->load())
        return nullptr;
    const auto& all = tabs.tabs();
    const int activeTab = tabs.activeIndex();
    // The active index may lie outside the list, so it is checked before the tabs are compared by
    // identity.
    active = juce::isPositiveAndBelow (activeTab, (int) all.size()) && all[(size_t) activeTab] == tab;
    model = active ? tabs.liveModel() : tab->model.get();
    return tab;
}

void BrowseTabEngines::onTabQueryResult (const std::weak_ptr<TabState>& weak, int generation, std::int64_t total, std::int64_t revealId,
                                         std::int64_t revealRow, std::int64_t selectedId, std::int64_t selectedRow, double passStartMs,
                                         std::vector<LibraryBrowse::BrowseRow> rows)
{
    FileTableModel* model = nullptr;
    bool active = false;
    const auto tab = liveTabFor (weak, model, active);
    if (tab == nullptr || model == nullptr)
        return;
    // Comes before the overlay is taken: edits confirmed before this pass was asked for are
    // dropped first, so they no longer cover the values it has just read. Generations count the
    // active tab's passes, hence the test.
    if (active)
        edits.passDelivered (generation);

    TabResults::takeQueryResult (*model, total, std::move (rows), edits.pendingOverlay());

    // Table rows are int while the engine counts in 64 bits: row 3,000,000,000 becomes
    // 2,147,483,647 instead of wrapping to a negative number. Negative rows, meaning not found,
    // are handled before each call.
    const auto clampRow = [] (std::int64_t row) { return (int) juce::jmin<std::int64_t> (row, INT_MAX); };
    if (active)
    {
        auto& source = browseSource;
        const auto& live = source.get();
        auto& fileTable = *browseSource.shownTable();
        fileTable.dropSelectionPast (model->getNumRows());
        fileTable.updateContent();
        list.updateStatusBanner();
        // A reveal takes precedence over the old selection. If the file is not in the result, only
        // the table's rows are deselected and the selected file stays; either way the request is
        // cleared, so the next pass does not repeat it.
        if (revealId != 0)
        {
            if (revealRow < 0)
            {
                fileTable.deselectAllRows();
            }
            else
            {
                source.setSelectedFile (revealId, false);
                selection.selectRowSilently (clampRow (revealRow));
                model->requestPageForRow (clampRow (revealRow));
            }
            source.setPendingReveal (0);
        }
        else if (selectedId != 0 && selectedId == live.selectedFileId)
        {
            if (selectedRow < 0)
            {
                // A selection made from the galaxy survives a list that lacks the file; any other
                // is cleared along with the table's rows.
                if (! live.selectionFromGalaxy)
                    source.setSelectedFile (0, false);
                fileTable.deselectAllRows();
            }
            else
            {
                selection.selectRowSilently (clampRow (selectedRow));
                model->requestPageForRow (clampRow (selectedRow));
            }
        }
        loadingLabel.setVisible (false);
        list.updateNoHitsOffer();
        fileTable.repaint();
        context.model.selection().rowChanged();
    }
    else
    {
        // A background tab has no table to move, so the outcome is kept as file ids in its own
        // state, by the same rules as above: a found reveal becomes the selection, and a selected
        // file missing from the result is cleared unless it came from the galaxy.
        if (revealId != 0 && revealRow >= 0)
        {
            tab->selectedFileId = revealId;
            tab->selectionFromGalaxy = false;
        }
        tab->pendingRevealFileId = 0;
        if (revealId == 0 && selectedId != 0 && selectedRow < 0 && selectedId == tab->selectedFileId && ! tab->selectionFromGalaxy)
            tab->selectedFileId = 0;
    }
    // The start time must come from the same high-resolution counter for the difference to mean
    // anything.
    QuilloLog::write ("file-list query: pass done (gen " + juce::String (generation) + ") total "
                      + juce::String (juce::Time::getMillisecondCounterHiRes() - passStartMs, 1) + " ms");
}

// Shows the first rows before the pass has finished counting, so the total is only a lower bound.
// Selection and reveal stay as they are here; onTabQueryResult settles them with the full result.
void BrowseTabEngines::onTabFirstPage (const std::weak_ptr<TabState>& weak, int generation, std::int64_t totalAtLeast,
                                       std::vector<LibraryBrowse::BrowseRow> rows)
{
    FileTableModel* model = nullptr;
    bool active = false;
    if (liveTabFor (weak, model, active) == nullptr || model == nullptr)
        return;
    if (active)
        edits.passDelivered (generation);
    TabResults::takeFirstPage (*model, totalAtLeast, std::move (rows), edits.pendingOverlay());
    if (! active)
        return;
    auto& fileTable = *browseSource.shownTable();
    fileTable.updateContent();
    list.updateStatusBanner();
    loadingLabel.setVisible (false);
    list.updateNoHitsOffer();
    fileTable.repaint();
    QuilloLog::write ("file-list query: provisional page0 (gen " + juce::String (generation) + ") lower-bound " + juce::String (totalAtLeast));
}

void BrowseTabEngines::onTabPage (const std::weak_ptr<TabState>& weak, int page, std::vector<LibraryBrowse::BrowseRow> rows)
{
    FileTableModel* model = nullptr;
    bool active = false;
    if (liveTabFor (weak, model, active) == nullptr || model == nullptr)
        return;
    // True when the page extended the list; only then must the table read its row count again.
    // Otherwise repainting the rows concerned is enough.
    const bool grew = TabResults::takePage (*model, page, std::move (rows), edits.pendingOverlay());
    if (! active)
        return;
    auto& fileTable = *browseSource.shownTable();
    if (grew)
    {
        fileTable.updateContent();
        list.updateStatusBanner();
    }

    // Repaints only where the page and the screen overlap. With pages of 100 rows, page 2 covers
    // 200 to 299; if the top row is 290 and 20 rows fit, the visible end is 312 and rows 290 to
    // 299 are repainted. The 2 extra rows cover those partly in view, and a top of -1, no row
    // there, counts as 0.
    const int first = page * FileTableRows::kFileTablePageSize;
    const int top = fileTable.getRowContainingPosition (0, fileTable.getHeaderComponent() != nullptr ? fileTable.getHeaderHeight() : 0);
    const int visibleTop = juce::jmax (0, top), visibleEnd = visibleTop + fileTable.getNumRowsOnScreen() + 2;
    for (int row = juce::jmax (first, visibleTop); row < juce::jmin (first + FileTableRows::kFileTablePageSize, visibleEnd); ++row)
        fileTable.repaintRow (row);

    // A row selected before its data had loaded waits here for its file id. If this page did not
    // bring it, the wait goes on. Once it is loaded the wait ends, but the selection takes effect
    // only if that row is still the last one selected.
    const int waiting = browseSource.get().pendingSelectionRow;
    if (waiting >= 0)
        if (const auto* row = model->rows().rowAt (waiting))
        {
            browseSource.setPendingSelectionRow (-1);
            if (fileTable.getLastRowSelected() == waiting && fileTable.isRowSelected (waiting) && model->tableHooks().onFileSelected)
                model->tableHooks().onFileSelected (row->id);
        }
}
} // namespace quillo::ui
