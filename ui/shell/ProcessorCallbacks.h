#pragma once

#include "ui/shell/BrowseTabs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class BrowseQueryService;
class MidiStackGridComponent;
enum class AuditionLaunchMode : int32_t;

namespace quillo::master
{
struct RemoteDefinitionChange;
}

namespace quillo::ui
{
class AuditionPort;
class FileTableBox;
class FileTableModel;
class GalaxyController;
class GridPort;
class LearnConflictPrompt;
class LibraryPort;
class OutputPort;
class SidebarController;

// What the processor tells the window: the remote commands, the learned controller
// actions, the grid's flashes and fills, the host transport's start and the library's
// notifications. install fills the processor's callback members, clear empties them.
// Remote, controller, grid and learn callbacks hold a safe reference to the window; the
// transport ones also a share of the closed flag; the library notifications call this
// controller directly (the window's teardown empties them first).
//
// Threads: message thread.
class ProcessorCallbacks
{
public:
    // What the window answers; all called on the message thread. The parts are null until built.
    struct Window
    {
        std::function<SidebarController*()> sidebar;
        std::function<GalaxyController*()> galaxy;
        std::function<MidiStackGridComponent*()> stackGrid;
        std::function<FileTableModel*()> listModel;
        std::function<FileTableBox*()> table;
        std::function<BrowseLiveState&()> liveState;
        // The centre's tab: 0 the list, 1 the galaxy.
        std::function<int()> centerTab;
        // The search field and its text empty, without a search.
        std::function<void()> clearSearchSilently;
        std::function<void (const ActiveCollection&, bool additive)> applyCollectionActivation;
        std::function<void()> persistActiveBrowseSource;
        std::function<void()> refreshCollectionBuckets;
        std::function<void()> refreshFiles;
        std::function<void()> updateLeftButtons;
        std::function<void (juce::int64, int octaveDelta, int semitoneDelta)> applyStoredTransposeDelta;
        std::function<void (juce::int64, AuditionLaunchMode)> startAudition;
        std::function<bool()> commitArmedAudition;
        // A scan or another library job runs.
        std::function<bool()> libraryBusy;
        std::function<BrowseQueryService*()> queryService;
        // The per-file edits' answers from the library.
        std::function<void()> wireLibraryEditCallbacks;
    };

    struct Ports
    {
        AuditionPort& audition;
        GridPort& grid;
        LibraryPort& library;
        OutputPort& output;
    };

    // Questions (the learn conflict) are asked over the window.
    ProcessorCallbacks (juce::Component& window, Ports ports, std::shared_ptr<std::atomic<bool>> closedFlag, Window hooks);
    ~ProcessorCallbacks();

    void install();
    // The remote, controller and library callbacks go; the teardown clears the transport ones itself.
    void clear();
    // Its modal callbacks arrive after this and find the window's closed flag set.
    void dropLearnConflictPrompt();

    //==== Remote commands ==========================================================
    // Shows the genre or smart collection as the list's one source; false when the sidebar has no row for it.
    bool showBrowse (bool isGenre, const juce::String& name);
    void applyRemoteDefinitionChange (const quillo::master::RemoteDefinitionChange& change);

    //==== Learned controller actions ===============================================
    void runControllerAction (int action);
    // Stops the MidiStack when a row plays or waits to launch, else launches all rows.
    void triggerPlayStop();
    void triggerOctaveShift (int delta);
    void triggerSemitoneShift (int delta);

    //==== The host transport =======================================================
    // The grid's armed rows or the selected file start with the host; true when handled.
    bool startWithHostTransport();

    //==== Library notifications ====================================================
    void galaxyDataChanged();
    void recentChanged();
    // A cached query whose result depends on the Recent list.
    static bool isRecentDependentQueryKey (const juce::String& key);

    LearnConflictPrompt* getLearnConflictPrompt() const noexcept { return learnConflictPrompt.get(); }

private:
    // The library file the transpose triggers act on: the last selected row; 0 for none.
    juce::int64 transposeTargetFileId() const;

    juce::Component& window;
    Ports ports;
    std::shared_ptr<std::atomic<bool>> closedFlag;
    Window hooks;
    std::unique_ptr<LearnConflictPrompt> learnConflictPrompt;

    JUCE_DECLARE_NON_COPYABLE (ProcessorCallbacks)
};
} // namespace quillo::ui
