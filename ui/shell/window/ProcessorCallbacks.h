#pragma once

#include "ui/session/BrowseSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

enum class AuditionLaunchMode : int32_t;

namespace quillo::master
{
struct RemoteDefinitionChange;
}

namespace quillo::ui
{
class GridPort;
class LearnConflictPrompt;
struct WindowContext;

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
    // Questions (the learn conflict) are asked over the context's editor.
    explicit ProcessorCallbacks (WindowContext& context);
    ~ProcessorCallbacks();

    // In the window's binding order: the remote and controller callbacks, then (after the
    // footer is built) the transport and library ones.
    void installRemoteAndController();
    void installTransportAndLibrary();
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
    static void playOrStopStack (GridPort& grid);
    void triggerOctaveShift (int delta);
    void triggerSemitoneShift (int delta);

    //==== The host transport =======================================================
    // The grid's armed rows or the selected file start with the host; true when handled.
    bool startWithHostTransport();

    //==== Library notifications ====================================================
    void galaxyDataChanged();
    void recentChanged();

    LearnConflictPrompt* getLearnConflictPrompt() const noexcept { return learnConflictPrompt.get(); }

private:
    WindowContext& context;
    std::unique_ptr<LearnConflictPrompt> learnConflictPrompt;

    JUCE_DECLARE_NON_COPYABLE (ProcessorCallbacks)
};
} // namespace quillo::ui
