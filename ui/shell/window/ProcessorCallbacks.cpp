/*
 * Connects the processor's ports to the window: the install methods hand callbacks to the output,
 * controller, audition and library ports, and the methods below turn each call into commands, grid
 * calls or events. Hardly any state is kept here; the current selection, grid and audition state
 * are read from the context when a call arrives. Callbacks capture this object directly, so clear
 * has to run before it is destroyed, and the transport handlers have to be gone by then too.
 */
#include "ui/shell/window/ProcessorCallbacks.h"

#include "app/log/QuilloLog.h"
#include "core/audition/AuditionClip.h"
#include "master/libraryops/GenreDefinitionChanges.h"
#include "master/playback/TransportFollow.h"
#include "ui/controller/ControllerActions.h"
#include "ui/controller/LearnConflictPrompt.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/ControllerInputPort.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/WindowModel.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/GalaxyCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"

namespace quillo::ui
{
namespace CA = ControllerActions;

ProcessorCallbacks::ProcessorCallbacks (WindowContext& c) : context (c) {}

ProcessorCallbacks::~ProcessorCallbacks() = default;

void ProcessorCallbacks::installRemoteAndController()
{
    juce::Component::SafePointer<juce::Component> safe (&context.editor);
    const bool controllerInput = context.controllerInput.hasControllerInput();
    // The remote definition changes are followed only with a controller input, as show_browse always.
    std::function<void (const quillo::master::RemoteDefinitionChange&)> definitionChange;
    // Without a controller input definitionChange stays an empty function and is handed over as
    // such.
    if (controllerInput)
        definitionChange = [this, safe] (const quillo::master::RemoteDefinitionChange& change)
        {
            if (safe != nullptr)
                applyRemoteDefinitionChange (change);
        };
    context.output.setRemoteHandlers ([this, safe] (bool isGenre, const juce::String& name)
                                    { return safe != nullptr && showBrowse (isGenre, name); },
                                    std::move (definitionChange));

    if (controllerInput)
    {
        // The three handlers are, in order, a learned action, the automatic fill of a grid column
        // and the flash of one grid cell.
        context.output.setControllerHandlers (
            [this, safe] (int action)
            {
                if (safe != nullptr)
                    runControllerAction (action);
            },
            [this, safe] (int column)
            {
                if (safe != nullptr)
                    context.commands.perform (command::AutoFillGridColumn { column });
            },
            [this, safe] (int row, int column)
            {
                if (safe != nullptr)
                    context.commands.perform (command::FlashGridCell { row, column });
            });
        // The prompt is made before the handler that uses it. The handler still tests it on each
        // call, because dropLearnConflictPrompt can empty it while the handler is installed.
        learnConflictPrompt = std::make_unique<LearnConflictPrompt> (context.editor, context.lifetime);
        context.controllerInput.setLearnConflictHandler (
            [this, safe] (const auto& learnedKey, const auto& target, const auto& existingKey, const auto& existing,
                          std::function<void (bool)> completion)
            {
                if (safe != nullptr && learnConflictPrompt != nullptr)
                    learnConflictPrompt->ask (learnedKey, target, existingKey, existing, std::move (completion));
            });
    }
}

void ProcessorCallbacks::installTransportAndLibrary()
{
    juce::Component::SafePointer<juce::Component> safe (&context.editor);
    // Both handlers report whether they started something. The first launches the grid or the
    // selected file, the second commits an audition that is already armed; once the window is
    // closing both answer false.
    context.audition.setTransportStartHandlers ([this, safe, closed = context.lifetime]
                                              { return ! closed->load() && safe != nullptr && startWithHostTransport(); },
                                              [this, safe, closed = context.lifetime]
                                              { return ! closed->load() && safe != nullptr && context.commands.perform (command::CommitArmedAudition {}); });

    context.commands.perform (command::InstallLibraryEditCallbacks {});
    // Library writes reach the window through the registry counter on the next poll
    // tick, not in the turn of their completion: a write's own rows stay until then.
    context.library.setLibraryNotificationHandlers ([this] { galaxyDataChanged(); }, [this] { recentChanged(); });
}

void ProcessorCallbacks::clear()
{
    context.library.clearHandlers();
    context.output.clearRemoteAndControllerHandlers();
    context.controllerInput.setLearnConflictHandler (nullptr);
}

void ProcessorCallbacks::dropLearnConflictPrompt() { learnConflictPrompt.reset(); }

//==== Remote commands ===========================================================
bool ProcessorCallbacks::showBrowse (bool isGenre, const juce::String& name)
{
    const ActiveCollection collection { isGenre ? ActiveCollection::Kind::Genre : ActiveCollection::Kind::Flexible, name, 0 };
    // The row is looked up before anything changes, so a name the sidebar doesn't have leaves the
    // search and the current source as they were. An empty answer and a negative row both count as
    // not found.
    const auto row = context.commands.perform (command::FindCollectionRow { collection });
    if (! row.has_value() || *row < 0)
        return false;

    context.commands.perform (command::ClearSearch {});
    context.library.stampActivity();
    context.commands.perform (command::ActivateCollection { collection, false });
    context.commands.perform (command::ScrollToCollectionRow { *row });
    return true;
}

void ProcessorCallbacks::applyRemoteDefinitionChange (const quillo::master::RemoteDefinitionChange& change)
{
    // The source is amended first, so listeners to the definitions event already read the new one.
    // Genre colours follow, and the content event comes last, when definitions and colours are
    // both up to date.
    auto& commands = context.commands;
    // The browse area stores the source it amends.
    commands.perform (command::FollowDefinitionChange { change });
    context.events.sourcesChanged.raise (SourcesChange { SourcesChange::What::definitions });
    commands.perform (command::PushGenreColours {});
    context.events.sourcesChanged.raise (SourcesChange { SourcesChange::What::content });
}

//==== Learned controller actions ================================================
void ProcessorCallbacks::runControllerAction (int action)
{
    // playStop is taken out before the range check, so it need not lie between prevFile and
    // semitoneUp.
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
    // What is left in the range is passed on as its raw number. An action newly added between
    // prevFile and semitoneUp therefore ends up here unless it gets its own case above.
    context.commands.perform (command::StepListSelection { action });
}

void ProcessorCallbacks::triggerPlayStop() { playOrStopStack (context.grid); }

void ProcessorCallbacks::playOrStopStack (GridPort& grid)
{
    const auto snapshot = grid.getMidiStackGridSnapshot();
    bool busy = false;
    // A row is busy when it plays, has a pending scope other than 0 or a pending column of 0 or
    // more. A silent row with scope 0 and column 2 waits to launch, so the press stops the stack;
    // with column -1 in every such row the press plays it. A grid without rows counts as idle.
    for (const auto& row : snapshot.rows)
        busy = busy || row.playing || row.pendingScope != 0 || row.pendingColumn >= 0;
    if (busy)
        grid.stopStack();
    else
        grid.playStackAll();
}

// The command's first number counts octaves and its second semitones: { -1, 0 } is an octave down,
// { 0, -1 } a semitone down.
void ProcessorCallbacks::triggerOctaveShift (int delta) { context.commands.perform (command::TransposeSelectedFile { delta, 0 }); }

void ProcessorCallbacks::triggerSemitoneShift (int delta) { context.commands.perform (command::TransposeSelectedFile { 0, delta }); }

//==== The host transport ========================================================
bool ProcessorCallbacks::startWithHostTransport()
{
    using Target = quillo::master::AutoFollowTarget;
    // The follow target decides alone: with the MidiStack chosen, an empty grid returns false and
    // does not fall back to the selected file.
    if (context.output.getAutoFollowTarget() == Target::MidiStack)
    {
        if (! context.grid.hasLoadedStackCells())
            return false;
        const bool committed = context.grid.commitTransportArmedRows();
        QuilloLog::write ("[REC-DIAG][STACK-START] committedArm=" + juce::String (committed ? 1 : 0)
                          + " fallback=" + juce::String (committed ? 0 : 1));
        // With no armed rows to commit, the host's start launches the whole stack instead.
        if (! committed)
            context.grid.playStackAll();
        context.events.gridChanged.raise (GridChange {});
        return true;
    }

    // An id of 0 or less means there is no file to start.
    const auto id = context.model.selection().fileId();
    if (id <= 0)
        return false;
    const auto state = context.audition.getAuditionState();
    // The selected clip already sounds, so it is reported as handled without a restart. If another
    // file is playing, the selected one is started below.
    if (state.playing && state.dbId == id)
    {
        QuilloLog::write ("[REC-DIAG][BROWSER-START] existingClipActive dbId=" + juce::String (id));
        return true;
    }
    // The port returns the quantization as a plain int, hence the cast. Any value other than beat
    // launches on the next bar.
    const bool beat = context.output.getLaunchQuantization() == (int) GridPort::LaunchQuantization::beat;
    QuilloLog::write ("[REC-DIAG][BROWSER-START] reactiveFallback dbId=" + juce::String (id) + " mode=" + (beat ? "beat" : "bar")
                      + " active=" + juce::String (state.active ? 1 : 0) + " armed=" + juce::String (state.launchArmed ? 1 : 0));
    context.commands.perform (command::StartAudition { id, beat ? AuditionLaunchMode::NextBeat : AuditionLaunchMode::NextBar });
    return true;
}

//==== Library notifications =====================================================
void ProcessorCallbacks::galaxyDataChanged() { context.commands.perform (command::GalaxyLayoutChanged {}); }

void ProcessorCallbacks::recentChanged()
{
    // The count is renewed and the stored queries dropped even when no recent collection is shown,
    // so opening one later does not meet old results. The event is raised just when one is active,
    // and once at most, as the loop stops at the first match.
    context.commands.perform (command::RecountRecent {});
    context.commands.perform (command::DropRecentQueries {});
    for (const auto& active : context.model.browseSource().get().activeCollections)
        if (active.kind == ActiveCollection::Kind::Recent)
        {
            context.events.sourcesChanged.raise (SourcesChange { SourcesChange::What::content });
            break;
        }
}
} // namespace quillo::ui
