/*
 * Links the processor's ports to the window: install hands the ports lambdas, and their calls come
 * back here as browse commands, controller actions, transport starts and library notifications.
 * The handlers reach the window's parts through the hooks at the moment of the call, so a part
 * that is null then is skipped. Browsing, definition changes, Recent updates and transport starts
 * share the window's live state, with its active collections and selected file id. The clear step
 * empties the library callbacks and the remote and controller handlers, but leaves the transport
 * handlers and the learn prompt in place.
 */
#include "ui/shell/ProcessorCallbacks.h"

#include "app/log/QuilloLog.h"
#include "core/audition/AuditionClip.h"
#include "library/browse/BrowseQueryService.h"
#include "master/controller/MidiInputAdapter.h"
#include "master/libraryops/GenreDefinitionChanges.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/playback/TransportFollow.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/controller/ControllerActions.h"
#include "ui/controller/LearnConflictPrompt.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/SidebarController.h"
#include "ui/sidebar/CollectionCounts.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/CollectionsListModel.h"

namespace quillo::ui
{
namespace CA = ControllerActions;

// The ports are held by reference and must outlive this object. The hooks are called without a
// test for emptiness, and an empty std::function throws when called, so each one used here must be
// set.
ProcessorCallbacks::ProcessorCallbacks (juce::Component& w, Ports p, std::shared_ptr<std::atomic<bool>> closed, Window h)
    : window (w), ports (p), closedFlag (std::move (closed)), hooks (std::move (h))
{
}

// Defaulted here and not in the header, because the unique_ptr needs the full LearnConflictPrompt
// type to delete it and the header only declares that class.
ProcessorCallbacks::~ProcessorCallbacks() = default;

void ProcessorCallbacks::install()
{
    // The SafePointer turns null once the window component is deleted. The lambdas also capture a
    // raw this, so they must test safe before they touch a member.
    juce::Component::SafePointer<juce::Component> safe (&window);
    auto* adapter = ports.output.getMidiInputAdapter();
    // The remote definition changes are followed only with a controller input, as show_browse always.
    std::function<void (const quillo::master::RemoteDefinitionChange&)> definitionChange;
    // Without an adapter the function stays empty and is handed over that way below.
    if (adapter != nullptr)
        definitionChange = [this, safe] (const quillo::master::RemoteDefinitionChange& change)
        {
            if (safe != nullptr)
                applyRemoteDefinitionChange (change);
        };
    ports.output.setRemoteHandlers ([this, safe] (bool isGenre, const juce::String& name)
                                    { return safe != nullptr && showBrowse (isGenre, name); },
                                    std::move (definitionChange));

    if (adapter != nullptr)
    {
        ports.output.setControllerHandlers (
            [this, safe] (int action)
            {
                if (safe != nullptr)
                    runControllerAction (action);
            },
            [this, safe] (int column)
            {
                if (safe != nullptr && hooks.stackGrid() != nullptr)
                    hooks.stackGrid()->autoFillColumn (column);
            },
            [this, safe] (int row, int column)
            {
                if (safe != nullptr && hooks.stackGrid() != nullptr)
                    hooks.stackGrid()->flashCell (row, column);
            });
        learnConflictPrompt = std::make_unique<LearnConflictPrompt> (window, closedFlag);
        adapter->onLearnConflict = [this, safe] (const auto& learnedKey, const auto& target, const auto& existingKey, const auto& existing,
                                                 std::function<void (bool)> completion)
        {
            if (safe != nullptr && learnConflictPrompt != nullptr)
                learnConflictPrompt->ask (learnedKey, target, existingKey, existing, std::move (completion));
        };
    }

    // The flag is captured as its own shared_ptr and read first, so a late call can find the
    // window closed without going through this.
    ports.audition.setTransportStartHandlers ([this, safe, closed = closedFlag]
                                              { return ! closed->load() && safe != nullptr && startWithHostTransport(); },
                                              [this, safe, closed = closedFlag]
                                              { return ! closed->load() && safe != nullptr && hooks.commitArmedAudition(); });

    hooks.wireLibraryEditCallbacks();
    auto& callbacks = ports.library.callbacks();
    // Library writes reach the window through the registry counter on the next poll
    // tick, not in the turn of their completion: a write's own rows stay until then.
    callbacks.onGalaxyDataChanged = [this] { galaxyDataChanged(); };
    callbacks.onRecentChanged = [this] { recentChanged(); };
}

void ProcessorCallbacks::clear()
{
    // Assigning a default value replaces the whole callback set, including what was wired outside
    // install.
    ports.library.callbacks() = {};
    ports.output.clearRemoteAndControllerHandlers();
}

// The learn handler may still be installed after this, which is why it tests the prompt for null
// before asking.
void ProcessorCallbacks::dropLearnConflictPrompt() { learnConflictPrompt.reset(); }

//==== Remote commands ===========================================================
bool ProcessorCallbacks::showBrowse (bool isGenre, const juce::String& name)
{
    auto* sidebar = hooks.sidebar();
    if (sidebar == nullptr)
        return false;
    using Group = CollectionsListModel::Group;
    // Kind 6 is a genre and 7 a smart collection, so a genre named House becomes { 6, "House", 0
    // }.
    const ActiveCollection collection { isGenre ? 6 : 7, name, 0 };
    const auto group = isGenre ? Group::Genre : Group::Flexible;
    auto& collections = sidebar->getCollectionsModel();
    // Toggled only when collapsed, since a toggle would close an open group. It comes before the
    // row lookup and stays open even when no row is found.
    if (! collections.isGroupExpanded (group))
        collections.toggleGroup (group);
    const int row = collections.rowForCollection (collection);
    if (row < 0)
        return false;

    // Reached only with a row found, so a failed command leaves the search and the current source
    // alone.
    hooks.clearSearchSilently();
    ports.library.stampActivity();
    hooks.applyCollectionActivation (collection, false);
    sidebar->getCollectionsList().scrollToEnsureRowIsOnscreen (row);
    return true;
}

void ProcessorCallbacks::applyRemoteDefinitionChange (const quillo::master::RemoteDefinitionChange& change)
{
    auto& live = hooks.liveState();
    for (auto& active : live.activeCollections)
        if (active.kind == 6)
            for (const auto& [oldName, newName] : change.genreRenames)
                if (active.param == oldName)
                {
                    // One rename per source: with A to B and B to C in the same change, a source
                    // on A ends at B and is not carried on to C.
                    active.param = newName;
                    break;
                }
    const auto before = live.activeCollections.size();
    // Runs after the renames, so removed genres are matched against the new names.
    std::erase_if (live.activeCollections, [&change] (const ActiveCollection& c)
    {
        return (c.kind == 6 && change.removedGenres.contains (c.param)) || (c.kind == 7 && change.removedCollections.contains (c.param));
    });
    // Only a removal shrinks the list; a plain rename keeps the selected file.
    if (live.activeCollections.size() != before)
    {
        live.selectedFileId = 0;
        if (auto* table = hooks.table())
            table->deselectAllRows();
    }
    // Saved after both edits so the stored source holds the new names. These refreshes run even
    // when no active source was touched.
    hooks.persistActiveBrowseSource();
    hooks.refreshCollectionBuckets();
    if (auto* galaxy = hooks.galaxy())
        galaxy->pushGenreColours();
    hooks.refreshFiles();
    hooks.updateLeftButtons();
}

//==== Learned controller actions ================================================
void ProcessorCallbacks::runControllerAction (int action)
{
    // Taken before the range and tab checks, so it also works while the galaxy is in front.
    if (action == CA::playStop)
    {
        triggerPlayStop();
        return;
    }
    // Relies on the order of the action values: the file steps and the four transposes must lie
    // between prevFile and semitoneUp.
    if (action < CA::prevFile || action > CA::semitoneUp)
        return;
    switch (action)
    {
        case CA::octaveDown: triggerOctaveShift (-1); return;
        case CA::octaveUp: triggerOctaveShift (1); return;
        case CA::semitoneDown: triggerSemitoneShift (-1); return;
        case CA::semitoneUp: triggerSemitoneShift (1); return;
        // The remaining actions in the range move the selection and go on below.
        default: break;
    }
    auto* model = hooks.listModel();
    auto* table = hooks.table();
    if (hooks.centerTab() == 1 || model == nullptr || table == nullptr)
        return;
    const int rows = model->getNumRows();
    // With several rows selected the step starts from the first of them; -1 means no selection.
    const int lowest = table->getNumSelectedRows() > 0 ? table->getSelectedRow (0) : -1;
    const int row = CA::rowToSelect (action, rows, lowest, nullptr);
    if (row < 0)
        return;
    table->selectRow (row, false, true);
    table->scrollToEnsureRowIsOnscreen (row);
}

void ProcessorCallbacks::triggerPlayStop()
{
    const auto snapshot = ports.grid.getMidiStackGridSnapshot();
    bool busy = false;
    // A waiting row counts as busy too: one that is not playing but has pendingColumn 0 makes the
    // press stop the stack, as columns count from 0.
    for (const auto& row : snapshot.rows)
        busy = busy || row.playing || row.pendingScope != 0 || row.pendingColumn >= 0;
    if (busy)
        ports.grid.stopStack();
    else
        ports.grid.playStackAll();
}

juce::int64 ProcessorCallbacks::transposeTargetFileId() const
{
    auto* model = hooks.listModel();
    auto* table = hooks.table();
    if (hooks.centerTab() == 1 || model == nullptr || table == nullptr || table->getNumSelectedRows() == 0)
        return 0;
    const int row = CA::transposeTargetRow (table->getLastRowSelected(), true, table->getSelectedRow (0));
    const auto* r = row >= 0 ? model->rowAt (row) : nullptr;
    // A missing row or an id that is not positive becomes 0, which the triggers take as nothing to
    // do.
    return r != nullptr && r->id > 0 ? r->id : 0;
}

void ProcessorCallbacks::triggerOctaveShift (int delta)
{
    // Octaves and semitones travel as separate deltas: octave down passes (id, -1, 0), semitone
    // down (id, 0, -1).
    if (const auto id = transposeTargetFileId(); id > 0)
        hooks.applyStoredTransposeDelta (id, delta, 0);
}

void ProcessorCallbacks::triggerSemitoneShift (int delta)
{
    if (const auto id = transposeTargetFileId(); id > 0)
        hooks.applyStoredTransposeDelta (id, 0, delta);
}

//==== The host transport ========================================================
bool ProcessorCallbacks::startWithHostTransport()
{
    using Target = quillo::master::AutoFollowTarget;
    if (ports.output.getAutoFollowTarget() == Target::MidiStack)
    {
        if (! ports.grid.hasLoadedStackCells())
            return false;
        // Armed rows take precedence; all rows are launched only when nothing was committed.
        const bool committed = ports.grid.commitTransportArmedRows();
        QuilloLog::write ("[REC-DIAG][STACK-START] committedArm=" + juce::String (committed ? 1 : 0)
                          + " fallback=" + juce::String (committed ? 0 : 1));
        if (! committed)
            ports.grid.playStackAll();
        if (hooks.stackGrid() != nullptr)
            hooks.stackGrid()->refresh();
        return true;
    }

    const auto id = hooks.liveState().selectedFileId;
    if (id <= 0)
        return false;
    const auto state = ports.audition.getAuditionState();
    // The selected file already playing is left to run and counts as handled. A different file
    // playing, or this one only armed, goes on to a new start.
    if (state.playing && state.dbId == id)
    {
        QuilloLog::write ("[REC-DIAG][BROWSER-START] existingClipActive dbId=" + juce::String (id));
        return true;
    }
    // Any quantization other than beat starts on the next bar.
    const bool beat = ports.output.getLaunchQuantization() == (int) GridPort::LaunchQuantization::beat;
    QuilloLog::write ("[REC-DIAG][BROWSER-START] reactiveFallback dbId=" + juce::String (id) + " mode=" + (beat ? "beat" : "bar")
                      + " active=" + juce::String (state.active ? 1 : 0) + " armed=" + juce::String (state.launchArmed ? 1 : 0));
    hooks.startAudition (id, beat ? AuditionLaunchMode::NextBeat : AuditionLaunchMode::NextBar);
    return true;
}

//==== Library notifications =====================================================
void ProcessorCallbacks::galaxyDataChanged()
{
    if (auto* galaxy = hooks.galaxy())
        galaxy->layoutChanged (hooks.libraryBusy());
}

bool ProcessorCallbacks::isRecentDependentQueryKey (const juce::String& key)
{
    // The newlines tie the test to a whole field: "\nrecent=0\n" does not depend on the list,
    // "\nrecent=5\n" does, and a key without the field does not.
    return key.contains ("\nrecent=") && ! key.contains ("\nrecent=0\n");
}

void ProcessorCallbacks::recentChanged()
{
    if (auto* sidebar = hooks.sidebar())
        sidebar->getCollectionCounts().onRecentChanged();
    // Dropped before the refresh below, which could otherwise be answered from ids cached before
    // the change.
    if (auto* service = hooks.queryService())
        service->dropIdsWhere (isRecentDependentQueryKey);
    for (const auto& active : hooks.liveState().activeCollections)
        if (active.kind == 2)
        {
            // One refresh is enough however many sources match, and none runs when no active
            // source is of kind 2.
            hooks.refreshFiles();
            break;
        }
}
} // namespace quillo::ui
