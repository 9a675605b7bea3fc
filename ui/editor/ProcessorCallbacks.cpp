/*
 * Connects the processor to the browse window and carries out what it asks for. Remote and
 * controller commands change the live browse state or the selected row and then refresh the views
 * that show it. A host transport start goes either to the MIDI stack or to the selected file, and
 * the returned bool tells the processor whether the window handled it. Library notifications
 * refresh the galaxy, or drop cached query results before the file list is read again. The
 * handlers test for optional children such as the sidebar and the file table, since these may be
 * absent.
 */
#include "ui/editor/BrowseEditor.h"

#include "app/log/QuilloLog.h"
#include "library/browse/BrowseQueryService.h"
#include "master/controller/MidiInputAdapter.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/playback/RowPublisher.h"
#include "master/processor/MasterProcessor.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/controller/ControllerActions.h"
#include "ui/controller/LearnConflictPrompt.h"
#include "ui/controller/LearnPillsOverlay.h"
#include "ui/shell/BrowseController.h"
#include "ui/shell/BrowseEdits.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/SidebarController.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/sidebar/CollectionCounts.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/CollectionsListModel.h"

// What the processor tells the window: the members it calls are filled here and
// emptied by the teardown. Remote, controller, grid and learn callbacks hold a safe
// reference; the transport callback also a share of the closed flag; the library
// notifications hold the window itself (the teardown empties them first).

namespace CA = quillo::ui::ControllerActions;

void QuilloBrowseEditor::installProcessorCallbacks()
{
    juce::Component::SafePointer<QuilloBrowseEditor> safe (this);
    processorRef.onRemoteShowBrowse = [safe] (bool isGenre, const juce::String& name)
    { return safe != nullptr && safe->onRemoteShowBrowse (isGenre, name); };

    // Without a MIDI input adapter, the definition, controller, stack cell and learn callbacks are
    // not installed; remote browsing, the transport and the library notifications work without it.
    if (auto* adapter = processorRef.getMidiInputAdapter())
    {
        processorRef.onRemoteDefinitionChange = [safe] (const QuilloMasterProcessor::RemoteDefinitionChange& change)
        {
            if (safe != nullptr)
                safe->onRemoteDefinitionChange (change);
        };
        processorRef.onControllerAction = [safe] (int action)
        {
            if (safe != nullptr)
                safe->onControllerAction (action);
        };
        processorRef.onStackColumnFill = [safe] (int column)
        {
            if (safe != nullptr && safe->getMidiStackGrid() != nullptr)
                safe->getMidiStackGrid()->autoFillColumn (column);
        };
        processorRef.onStackCellFlash = [safe] (int row, int column)
        {
            if (safe != nullptr && safe->getMidiStackGrid() != nullptr)
                safe->getMidiStackGrid()->flashCell (row, column);
        };
        learnConflictPrompt = std::make_unique<quillo::ui::LearnConflictPrompt> (*this, closedFlag);
        adapter->onLearnConflict = [safe] (const auto& learnedKey, const auto& target, const auto& existingKey, const auto& existing,
                                           std::function<void (bool)> completion)
        {
            if (safe != nullptr && safe->learnConflictPrompt != nullptr)
                safe->learnConflictPrompt->ask (learnedKey, target, existingKey, existing, std::move (completion));
        };
    }

    // A false result tells the processor that the window didn't take the start, which is also the
    // answer once the window is closed or gone.
    processorRef.onHostTransportStart = [safe, closed = closedFlag]
    { return ! closed->load() && safe != nullptr && safe->onHostTransportStart(); };
    processorRef.onCommitArmedAudition = [safe, closed = closedFlag]
    { return ! closed->load() && safe != nullptr && safe->onCommitArmedAudition(); };

    browse->edits().wireLibraryEditCallbacks();
    auto& callbacks = processorRef.getLibraryOperations().callbacks();
    // Library writes reach the window through the registry counter on the next poll
    // tick, not in the turn of their completion: a write's own rows stay until then.
    callbacks.onGalaxyDataChanged = [this] { onGalaxyDataChanged(); };
    callbacks.onRecentChanged = [this] { onRecentChanged(); };
}

//==== Remote commands ===========================================================
bool QuilloBrowseEditor::onRemoteShowBrowse (bool isGenre, const juce::String& name)
{
    if (sidebar == nullptr)
        return false;
    using Group = CollectionsListModel::Group;
    const ActiveCollection collection { isGenre ? 6 : 7, name, 0 };
    const auto group = isGenre ? Group::Genre : Group::Flexible;
    auto& collections = sidebar->getCollectionsModel();
    // toggleGroup would close a group that is already open, hence the test. The group is opened
    // before the row is looked up, so that the index matches the list as it will be scrolled. It
    // stays open even if the collection isn't found.
    if (! collections.isGroupExpanded (group))
        collections.toggleGroup (group);
    const int row = collections.rowForCollection (collection);
    if (row < 0)
        return false;

    // The search is cleared only after the row is known to exist, so a failed request leaves it
    // alone. The field is emptied without a notification, so the live search and its pending
    // refresh have to be reset by hand; otherwise the old text would go on filtering the new
    // collection.
    searchField.setText ({}, juce::dontSendNotification);
    live.search = {};
    live.searchRefreshPending = false;
    updateSearchControls();
    processorRef.getLibraryOperations().stampActivity();
    applyCollectionActivation (collection, false);
    sidebar->getCollectionsList().scrollToEnsureRowIsOnscreen (row);
    return true;
}

void QuilloBrowseEditor::onRemoteDefinitionChange (const QuilloMasterProcessor::RemoteDefinitionChange& change)
{
    // Renames come before removals, so the removal test sees the new names. The break allows one
    // rename per active genre: with A to B and B to C in the same change, an active A ends as B,
    // not C.
    for (auto& active : live.activeCollections)
        if (active.kind == 6)
            for (const auto& [oldName, newName] : change.genreRenames)
                if (active.param == oldName)
                {
                    active.param = newName;
                    break;
                }
    const auto before = live.activeCollections.size();
    std::erase_if (live.activeCollections, [&change] (const ActiveCollection& c)
    {
        return (c.kind == 6 && change.removedGenres.contains (c.param)) || (c.kind == 7 && change.removedCollections.contains (c.param));
    });
    // The file selection is dropped only if an active source was removed. A rename alone keeps it,
    // since the size stays the same.
    if (live.activeCollections.size() != before)
    {
        live.selectedFileId = 0;
        if (fileTable != nullptr)
            fileTable->deselectAllRows();
    }
    persistActiveBrowseSource();
    refreshCollectionBuckets();
    if (galaxy != nullptr)
        galaxy->pushGenreColours();
    refreshFiles();
    updateLeftButtons();
}

//==== Learned controller actions ================================================
void QuilloBrowseEditor::onControllerAction (int action)
{
    // Play/stop is handled ahead of the range test, which then rejects anything outside prevFile
    // to semitoneUp.
    if (action == CA::playStop)
    {
        triggerPlayStop();
        return;
    }
    if (action < CA::prevFile || action > CA::semitoneUp)
        return;
    switch (action)
    {
        case CA::octaveDown: triggerOctaveShift (-1); return;
        case CA::octaveUp: triggerOctaveShift (1); return;
        case CA::semitoneDown: triggerSemitoneShift (-1); return;
        case CA::semitoneUp: triggerSemitoneShift (1); return;
        default: break;
    }
    // The transpose actions have returned by now and make this same test in transposeTargetFileId.
    // What is left moves the selection, which needs a model and a table.
    if (centerTab == 1 || liveModel == nullptr || fileTable == nullptr)
        return;
    const int rows = liveModel->getNumRows();
    // Selected rows are kept in ascending order, so entry 0 is the topmost one; -1 stands for no
    // selection. A negative answer from rowToSelect means there is no row to move to.
    const int lowest = fileTable->getNumSelectedRows() > 0 ? fileTable->getSelectedRow (0) : -1;
    const int row = CA::rowToSelect (action, rows, lowest, nullptr);
    if (row < 0)
        return;
    // The last argument deselects the other rows, so a multiple selection shrinks to this one row.
    fileTable->selectRow (row, false, true);
    fileTable->scrollToEnsureRowIsOnscreen (row);
}

// A row that is only waiting to launch counts as busy too. A second press before the launch
// therefore stops the stack instead of starting it again.
void QuilloBrowseEditor::triggerPlayStop()
{
    const auto snapshot = processorRef.getMidiStackGridSnapshot();
    bool busy = false;
    for (const auto& row : snapshot.rows)
        busy = busy || row.playing || row.pendingScope != 0 || row.pendingColumn >= 0;
    if (busy)
        processorRef.stopStack();
    else
        processorRef.playStackAll();
}

// Returns 0 when there is no file to transpose: no selection, no such row, or a row without a
// positive id. Both shift methods test for this before they store anything.
juce::int64 QuilloBrowseEditor::transposeTargetFileId() const
{
    if (centerTab == 1 || liveModel == nullptr || fileTable == nullptr || fileTable->getNumSelectedRows() == 0)
        return 0;
    const int row = CA::transposeTargetRow (fileTable->getLastRowSelected(), true, fileTable->getSelectedRow (0));
    const auto* r = row >= 0 ? liveModel->rowAt (row) : nullptr;
    return r != nullptr && r->id > 0 ? r->id : 0;
}

// Octaves go in the second argument and semitones in the third, so each shift leaves the other at
// 0.
void QuilloBrowseEditor::triggerOctaveShift (int delta)
{
    if (const auto id = transposeTargetFileId(); id > 0)
        applyStoredTransposeDelta (id, delta, 0);
}

void QuilloBrowseEditor::triggerSemitoneShift (int delta)
{
    if (const auto id = transposeTargetFileId(); id > 0)
        applyStoredTransposeDelta (id, 0, delta);
}

//==== The host transport ========================================================
bool QuilloBrowseEditor::onHostTransportStart()
{
    using Target = QuilloMasterProcessor::AutoFollowTarget;
    if (processorRef.getAutoFollowTarget() == Target::MidiStack)
    {
        if (! processorRef.hasLoadedStackCells())
            return false;
        bool committed = false;
        {
            const juce::ScopedLock hold (processorRef.getProcessorLock());
            // The target is read again under the processor lock, because it may have changed since
            // the first test. Finding an armed row and committing it happen under the same lock,
            // so the arm can't change in between. The loop stops at the first armed row of the
            // four.
            if (processorRef.getAutoFollowTarget() == Target::MidiStack)
                for (int r = 0; r < 4 && ! committed; ++r)
                    committed = processorRef.getRowPublisher().rowTransportArmed (r);
            if (committed)
                processorRef.commitStackAllPlaybackStateNoPublish();
        }
        QuilloLog::write ("[REC-DIAG][STACK-START] committedArm=" + juce::String (committed ? 1 : 0)
                          + " fallback=" + juce::String (committed ? 0 : 1));
        // Nothing was armed in advance, so the stack is started now, after the lock has been
        // released.
        if (! committed)
            processorRef.playStackAll();
        if (getMidiStackGrid() != nullptr)
            getMidiStackGrid()->refresh();
        return true;
    }

    const auto id = live.selectedFileId;
    if (id <= 0)
        return false;
    const auto state = processorRef.getAuditionState();
    // The selected file is already playing, so the start counts as handled and the file isn't
    // launched a second time.
    if (state.playing && state.dbId == id)
    {
        QuilloLog::write ("[REC-DIAG][BROWSER-START] existingClipActive dbId=" + juce::String (id));
        return true;
    }
    // No clip of this file is running, so it is started now, to launch on the next beat or the
    // next bar according to the launch quantization.
    const bool beat = processorRef.getLaunchQuantization() == QuilloMasterProcessor::LaunchQuantization::beat;
    QuilloLog::write ("[REC-DIAG][BROWSER-START] reactiveFallback dbId=" + juce::String (id) + " mode=" + (beat ? "beat" : "bar")
                      + " active=" + juce::String (state.active ? 1 : 0) + " armed=" + juce::String (state.launchArmed ? 1 : 0));
    startAudition (id, beat ? AuditionLaunchMode::NextBeat : AuditionLaunchMode::NextBar);
    return true;
}

//==== Library notifications =====================================================
void QuilloBrowseEditor::onGalaxyDataChanged()
{
    if (galaxy != nullptr)
        galaxy->layoutChanged (backgroundActivity().libraryBusy());
}

// True for a key whose recent line holds something other than 0. "a\nrecent=5\nb" and
// "a\nrecent=10\nb" match, "a\nrecent=0\nb" doesn't, and neither does a key with no such line. The
// closing line break in the second test makes it compare the whole value.
bool QuilloBrowseEditor::isRecentDependentQueryKey (const juce::String& key)
{
    return key.contains ("\nrecent=") && ! key.contains ("\nrecent=0\n");
}

void QuilloBrowseEditor::onRecentChanged()
{
    if (sidebar != nullptr)
        sidebar->getCollectionCounts().onRecentChanged();
    // The cached ids must go before refreshFiles below, or the list could be filled from results
    // that predate the change.
    if (queryService != nullptr)
        queryService->dropIdsWhere (isRecentDependentQueryKey);
    // One refresh covers all active sources, so the loop ends at the first match.
    for (const auto& active : live.activeCollections)
        if (active.kind == 2)
        {
            refreshFiles();
            break;
        }
}
