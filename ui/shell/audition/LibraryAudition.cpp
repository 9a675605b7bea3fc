/*
 * Carries out the window's audition commands on the audition port and feeds the port's state back
 * to the views. handleCommands ties commands and events to the methods here. A start names the
 * file in the view, publishes it with a transform chain, hands over its loop region and then
 * refreshes the views. Two refreshes do the following: updateAuditionUi for starts, stops and
 * tempo, updatePlayhead for movement; both run after an action, on audition events and on the
 * poll. Several methods compare the port's state with ids remembered here, so that repeated
 * refreshes act once per change.
 */
#include "ui/shell/audition/LibraryAudition.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "core/audition/TransformChain.h"
#include "master/playback/BlockClock.h"
#include "ui/browse/FileTableModel.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/keyshift/KeyShiftBadge.h"
#include "ui/notes/BrowserLaunchMode.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/AuditionView.h"
#include "ui/session/FileSelection.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/shell/audition/AuditionLines.h"
#include "ui/shell/audition/WindowTransform.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/GalaxyCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowModel.h"
#include "ui/split/AutoSplitOverlay.h"
#include "ui/session/DetailRollCommands.h"

#include <cmath>

namespace quillo::ui
{
namespace Lines = AuditionLines;
using State = LibraryAudition::State;

namespace
{
// The galaxy pick stops the file while it sounds, is armed for the transport or about to start.
bool auditionHoldsFile (const State& state, juce::int64 fileId)
{
    // A file without a library id is never held, so picking it cannot stop anything.
    if (fileId <= 0)
        return false;
    // While a library file plays, it alone decides: with 7 playing and 9 armed, picking 9 gives
    // false and so starts 9 instead of stopping the audition.
    if (state.playing && state.dbId > 0)
        return state.dbId == fileId;
    return (state.launchArmed && state.armedDbId == fileId) || state.fileDbId == fileId;
}
} // namespace

// The body runs after the initialisers, so the row follower exists before the first handler can be
// called.
LibraryAudition::LibraryAudition (WindowContext& c, const FileSelection& sel, AuditionView& v)
    : context (c), selection (sel), view (v), rows (v, c.model.browseSource())
{
    handleCommands();
}

// The handlers capture this, so they rely on the object staying where it is for as long as they
// are registered. Those with a return are queries, answered at once from the current settings and
// state.
void LibraryAudition::handleCommands()
{
    auto& c = context.commands;
    commandHandlers.push_back (c.handle<command::StartOrStopAudition> ([this] (const auto& v) { startOrStopAudition (v.fileId); }));
    commandHandlers.push_back (c.handle<command::SeekAudition> ([this] (const auto& v) { seekAudition (v.fileId, v.position); }));
    commandHandlers.push_back (c.handle<command::ActiveTransform> ([this] (const auto&) { return activeTransform(); }));
    commandHandlers.push_back (c.handle<command::MappedPreviewTransform> ([this] (const auto&) { return mappedPreviewTransform(); }));
    commandHandlers.push_back (c.handle<command::AuditionTempo> ([this] (const auto&) { return effectiveAuditionTempo(); }));
    commandHandlers.push_back (c.handle<command::ApplyLoopRegionForAudition> ([this] (const auto& v) { applyLoopRegionForAudition (v.fileId); }));
    // A change of state refreshes everything that depends on which file plays; any other move only
    // needs the cheaper playhead update.
    commandHandlers.push_back (context.events.auditionMoved.subscribe ([this] (const AuditionMoved& moved)
    {
        if (moved.what == AuditionMoved::What::state)
            updateAuditionUi();
        else
            updatePlayhead();
    }));
    commandHandlers.push_back (c.handle<command::RepublishAuditionForOutput> ([this] (const auto&) { republishForOutputChange(); }));
    commandHandlers.push_back (c.handle<command::PickFromGalaxy> ([this] (const auto& v) { pickFromGalaxy (v.fileId); }));
    commandHandlers.push_back (c.handle<command::StartAudition> ([this] (const auto& v) { startAudition (v.fileId, v.mode); }));
    commandHandlers.push_back (c.handle<command::CommitArmedAudition> ([this] (const auto&) { return transportStart.onCommitArmedAudition(); }));
    commandHandlers.push_back (context.events.transportStartChanged.subscribe ([this] (const TransportStartChange&) { transportStart.refreshAuditionTransportStartArm(); }));
    commandHandlers.push_back (c.handle<command::AuditionTaken> ([this] (const auto& v) { auditionOwned (v.fileId); }));
    commandHandlers.push_back (c.handle<command::StopAuditionForDrag> ([this] (const auto&) { stopAuditionForDragIfNeeded(); }));
    commandHandlers.push_back (c.handle<command::AutoPlaySelection> ([this] (const auto& v) { autoPlaySelection (v.fileId); }));
    commandHandlers.push_back (c.handle<command::ReAuditionAfterToolChange> ([this] (const auto&) { reAuditionAfterKeyShiftChange(); }));
    commandHandlers.push_back (c.handle<command::ReAuditionAfterChordFitChange> ([this] (const auto&) { reAuditionAfterChordFitChange(); }));
    commandHandlers.push_back (context.events.toolSwitchesChanged.subscribe ([this] (const ToolSwitchChange&) { syncInspectorTransforms(); }));
    commandHandlers.push_back (c.handle<command::TransformChanged> ([this] (const auto&) { transformChanged(); }));
    commandHandlers.push_back (c.handle<command::TransformGeneration> ([this] (const auto&) { return getTransformChangeCounter(); }));
    commandHandlers.push_back (c.handle<command::LoopChangedForFile> ([this] (const auto& v) { applyLoopChangedForFile (v.fileId, v.path, v.start, v.end); }));
    commandHandlers.push_back (c.handle<command::LoopResetForFile> ([this] (const auto& v) { applyLoopResetForFile (v.fileId, v.path); }));
    commandHandlers.push_back (c.handle<command::PlayOrStopDrumMapAudition> ([this] (const auto& v) { playOrStopDrumMapAudition (v.mapped); }));
    commandHandlers.push_back (c.handle<command::SeekDrumMapAudition> ([this] (const auto& v) { seekDrumMapAudition (v.fileId, v.position, v.mapped); }));
}

// Names the file without passing a drum map flag, unlike setWindowAudition, which takes both.
// Callers that need another flag set it themselves.
void LibraryAudition::auditionOwned (juce::int64 fileId) { view.setWindowAuditionFile (fileId); }
juce::int64 LibraryAudition::getCurrentAuditionFileId() const noexcept { return view.auditionedFileId(); }
bool LibraryAudition::isDrumMapPreviewAudition() const noexcept { return view.isDrumMapPreview(); }
juce::int64 LibraryAudition::getPlayingRowId() const noexcept { return view.playingRowId(); }

//==== Starts, stops and seeks ======================================================
AuditionLaunchMode LibraryAudition::browserLaunchMode() const { return browserAuditionLaunchMode (context.audition); }

// Works as a toggle: a file that the state already names is stopped, any other is started in the
// browser's launch mode. The drum map preview ends either way, since this is the plain audition.
void LibraryAudition::startOrStopAudition (juce::int64 fileId)
{
    view.setDrumMapPreview (false);
    const auto state = context.audition.getAuditionState();
    if (state.namesFile (fileId))
    {
        // The view lets go of the file before the port stops, so the refresh below finds no window
        // audition left over.
        view.setWindowAudition (-1, false);
        context.audition.stopAudition();
        updateAuditionUi();
        updatePlayhead();
        return;
    }
    startAudition (fileId, browserLaunchMode());
}

void LibraryAudition::startAudition (juce::int64 fileId, AuditionLaunchMode mode)
{
    transportStart.clearAuditionTransportStartArm();
    view.setWindowAudition (fileId, false);
    // activeTransform carries the selected file's offsets, while fileId may be another file.
    // withOctave replaces the semitones instead of adding to them: with the selection at +12 and
    // this file at -1, the chain ends at -1, not 11.
    context.audition.publishLibraryAudition (fileId, WindowTransform::withOctave (activeTransform(), context.model.browseSource().shownList(), fileId, 0), 0.0,
                                           true, mode, true, true, false);
    handOverLoopRegion (fileId);
}

// Call it after publishing: it sets the region on the port for the audition just published, then
// refreshes both groups of views.
void LibraryAudition::handOverLoopRegion (juce::int64 fileId)
{
    applyLoopRegionForAudition (fileId);
    updateAuditionUi();
    updatePlayhead();
}

// Takes one of two ways. In the immediate mode the running audition jumps in place, and a file
// that is not auditioned is left alone. In the other modes the file is published again from the
// new position, so that the launch goes through the mode.
void LibraryAudition::seekAudition (juce::int64 fileId, double position)
{
    const auto state = context.audition.getAuditionState();
    const bool thisFile = state.namesFile (fileId);
    const auto mode = browserLaunchMode();
    if (mode != AuditionLaunchMode::Immediate)
    {
        // A click in another file starts it only with auto-play on; the setting counts as off when
        // absent.
        if (! thisFile && ! (bool) context.settings.getValue ("autoPlayEnabled", false))
            return;
        // Taken and cleared before publishing, so the comparison below is false just once. After
        // auto-play of file 12, the first seek in 12 passes false; the second finds 0 remembered
        // and passes true.
        const auto remembered = lastAutoPlayedFileId;
        lastAutoPlayedFileId = 0;
        view.setWindowAudition (fileId, false);
        context.audition.publishLibraryAudition (fileId, WindowTransform::withOctave (activeTransform(), context.model.browseSource().shownList(), fileId, 0),
                                               position, true, mode, true, remembered != fileId, false);
        handOverLoopRegion (fileId);
        return;
    }
    if (! thisFile)
        return;
    context.audition.seekToNorm (position);
    // Jumping in place publishes nothing, so the playback is recorded here, for library files
    // only.
    if (fileId > 0)
        context.library.trackPlayback (fileId);
    updateAuditionUi();
    updatePlayhead();
}

// Called as the selection moves. It starts the newly selected file when auto-play is on, or when
// an open detail roll goes along with a playing library file. The roll is asked only if the
// setting is off and such a file plays.
void LibraryAudition::autoPlaySelection (juce::int64 fileId)
{
    const auto state = context.audition.getAuditionState();
    // An open detail roll keeps a playing library file going as the selection steps on.
    const bool follows = (bool) context.settings.getValue ("autoPlayEnabled", false)
                         || (state.playing && state.dbId > 0 && context.commands.perform (command::DetailRollOpen {}));
    // A file that already plays or is named by the state is not published again, which would throw
    // it back to its beginning.
    if (! follows || (fileId > 0 && state.playing && state.dbId == fileId) || state.namesFile (fileId))
    {
        // A stopped host's next start plays the new selection.
        transportStart.refreshAuditionTransportStartArm();
        return;
    }
    view.setWindowAudition (fileId, false);
    // seekAudition reads this to tell the first seek in an auto-played file from later ones.
    lastAutoPlayedFileId = fileId;
    context.audition.publishLibraryAudition (fileId, WindowTransform::withOctave (activeTransform(), context.model.browseSource().shownList(), fileId, 0), 0.0,
                                           true, browserLaunchMode(), true, true, false);
    handOverLoopRegion (fileId);
}

// The setting counts as on when absent, so a drag stops the audition unless the user turned that
// off.
void LibraryAudition::stopAuditionForDragIfNeeded()
{
    if (! (bool) context.settings.getValue ("stopPlaybackOnDrag", true))
        return;
    const auto state = context.audition.getAuditionState();
    // Either sign is enough to stop: something plays, even without a library id, or the state
    // still holds a library file that is not playing yet.
    if (! state.playing && state.fileDbId <= 0)
        return;
    view.setWindowAudition (-1, false);
    context.audition.stopAudition();
    updateAuditionUi();
    updatePlayhead();
}

// Picking a file that is held stops it and leaves the selection alone. Any other pick is selected
// first and then played at once, whatever the browser's launch mode is.
void LibraryAudition::pickFromGalaxy (juce::int64 fileId)
{
    view.setDrumMapPreview (false);
    const auto state = context.audition.getAuditionState();
    if (auditionHoldsFile (state, fileId))
    {
        view.setWindowAudition (-1, false);
        context.audition.stopAudition();
        updateAuditionUi();
        updatePlayhead();
        return;
    }
    context.commands.perform (command::SelectGalaxyPick { fileId });
    view.setWindowAudition (fileId, false);
    transportStart.refreshAuditionTransportStartArm();
    // The state is the one read before the selection changed. A file that was already active under
    // this id is kept going, and only the views are refreshed.
    if (! (fileId > 0 && state.active && state.dbId == fileId))
    {
        context.audition.publishLibraryAudition (fileId, WindowTransform::withOctave (activeTransform(), context.model.browseSource().shownList(), fileId, 0), 0.0,
                                               true, AuditionLaunchMode::Immediate, true, true, false);
        applyLoopRegionForAudition (fileId);
    }
    updateAuditionUi();
    updatePlayhead();
    // Comes last, after the selection and the refreshes.
    context.commands.perform (command::FocusGalaxyLater {});
}

// The chain of all tools plus the octave and semitone offsets of the selected file. Without a file
// list the offsets are unknown and the chain keeps its default transposition.
TransformChain LibraryAudition::activeTransform() const
{
    auto chain = WindowTransform::toolChain (context.tools);
    auto* model = context.model.browseSource().shownList();
    if (model == nullptr)
        return chain;
    return WindowTransform::withOctave (std::move (chain), model, selection.fileId(), 0);
}

//==== The drum map's auditions =====================================================
TransformChain LibraryAudition::drumMapOnlyTransform() const { return WindowTransform::drumMapOnly (context.tools); }

// The drum map alone applies only if the file being previewed is also the selected one. The test
// for a positive id matters because two ids of -1 would otherwise count as the same file.
TransformChain LibraryAudition::mappedPreviewTransform() const
{
    const auto owned = view.auditionedFileId();
    return view.isDrumMapPreview() && owned > 0 && owned == selection.fileId() ? drumMapOnlyTransform() : activeTransform();
}

// Toggles one of two versions of the selected file, the original or the mapped one. The view's
// preview flag tells which of them is sounding, as both share one library id.
void LibraryAudition::playOrStopDrumMapAudition (bool mapped)
{
    const auto id = selection.fileId();
    if (id < 0)
        return;
    ++auditionRequestCounter;
    auto& audition = context.audition;
    const auto state = audition.getAuditionState();
    const bool drumMapOnly = view.isDrumMapPreview();
    // The flag must match the button. While the mapped version of file 5 plays, the original's
    // button finds the flag set, so it starts the original rather than stopping. The original also
    // counts as playing while its file is still held but not yet sounding; the mapped one must
    // really play.
    const bool playing = mapped ? state.playing && state.dbId == id && drumMapOnly
                                : (state.playing || state.fileDbId > 0) && state.namesFile (id) && ! drumMapOnly;
    if (playing)
    {
        view.setWindowAudition (-1, false);
        audition.stopAudition();
    }
    else
    {
        audition.clearTransportStartArm();
        // Sets file and flag together, so a later press or seek can tell the two versions apart.
        view.setWindowAudition (id, mapped);
        // The original plays untouched; the mapping through the drum map alone.
        const auto chain = mapped ? drumMapOnlyTransform() : TransformChain {};
        audition.publishLibraryAudition (id, chain, 0.0, ! mapped, AuditionLaunchMode::Immediate, true, true, false);
        applyLoopRegionForAudition (id);
    }
    updateAuditionUi();
    updatePlayhead();
}

// Follows the same two ways as seekAudition, but a version counts as playing only if the preview
// flag agrees with mapped. A click in the mapped thumbnail therefore does not move the original.
void LibraryAudition::seekDrumMapAudition (juce::int64 fileId, double position, bool mapped)
{
    if (fileId <= 0)
        return;
    auto& audition = context.audition;
    const auto state = audition.getAuditionState();
    const bool drumMapOnly = view.isDrumMapPreview();
    const bool thisPlaying = (state.playing || state.fileDbId > 0) && state.namesFile (fileId) && drumMapOnly == mapped;
    QuilloLog::write ("DrumMap seek: version=" + juce::String (mapped ? "mapped" : "original") + " norm=" + juce::String (position, 3)
                      + " playing=" + (thisPlaying ? "1" : "0") + " forceDrumMap=" + (drumMapOnly ? "1" : "0"));
    const auto mode = browserLaunchMode();
    if (mode != AuditionLaunchMode::Immediate)
    {
        // With auto-play on, a click may start a silent version in these launch modes; in the
        // immediate mode it never does.
        if (! thisPlaying && ! (bool) context.settings.getValue ("autoPlayEnabled", false))
            return;
        auditionOwned (fileId);
        const auto chain = mapped ? (drumMapOnly ? drumMapOnlyTransform() : activeTransform()) : TransformChain {};
        audition.publishLibraryAudition (fileId, chain, position, ! mapped, mode, true, true, false);
        // Set only after the chain was chosen, because that choice reads the flag as it was before
        // the click.
        view.setDrumMapPreview (mapped);
        applyLoopRegionForAudition (fileId);
        updateAuditionUi();
        updatePlayhead();
        return;
    }
    if (! thisPlaying)
        return; // a click on a silent thumbnail does not start it
    audition.seekToNorm (position);
    context.library.trackPlayback (fileId);
    updateAuditionUi();
    updatePlayhead();
}

//==== Tool changes =================================================================
void LibraryAudition::restartLibraryAudition (juce::int64 fileId, const TransformChain& chain, double position)
{
    // Both callers pass the current progress, so the changed sound goes on from where it was. The
    // launch is immediate, as waiting for the next bar or beat would leave a gap.
    auditionOwned (fileId);
    context.audition.publishLibraryAudition (fileId, chain, position, false, AuditionLaunchMode::Immediate, true, false, false);
}

// The counter goes up before the selection is told, so whoever asks for the generation in response
// already gets the new number.
void LibraryAudition::transformChanged()
{
    ++transformChangeCounter;
    context.model.selection().soundChanged();
}

// The change is announced even when nothing plays, since drawings of the pattern depend on the
// tools too. Only a playing library file is published again.
void LibraryAudition::reAuditionAfterKeyShiftChange()
{
    transformChanged();
    const auto state = context.audition.getAuditionState();
    // A preview, mix or split card has no library id and must not come back as file 0.
    if (! state.playing || state.dbId <= 0)
        return;
    // A drum map preview keeps its own chain, so a key shift does not slip into it. The progress
    // is limited to 0 to 1 before it serves as a start position.
    restartLibraryAudition (state.dbId, view.isDrumMapPreview() ? drumMapOnlyTransform() : activeTransform(),
                            juce::jlimit (0.0, 1.0, (double) state.progress));
}

void LibraryAudition::reAuditionAfterChordFitChange()
{
    transformChanged();
    const auto state = context.audition.getAuditionState();
    if (! state.playing || state.dbId <= 0)
        return;
    // A progress below zero becomes 0: at -1 the file starts again from its beginning.
    restartLibraryAudition (state.dbId, activeTransform(), juce::jlimit (0.0, 1.0, (double) juce::jmax (0.0f, state.progress)));
}

void LibraryAudition::syncInspectorTransforms()
{
    // Read once, so the switch and the badge text come from the same settings.
    const auto keyShift = context.tools.getKeyShiftConfig();
    AuditionView::Transforms shown;
    shown.drumMap = context.tools.getDrumMapConfig().enabled;
    shown.chordFit = context.tools.getChordFitConfig().enabled;
    shown.keyShift = keyShift.enabled;
    shown.groove = context.tools.getGrooveConfig().enabled;
    shown.keyShiftBadge = keyShiftBadgeText (keyShift, true);
    // The list's pattern title, the inspector's pills, the split tool's pill and the roll's key button follow.
    view.setTransforms (std::move (shown));
}

//==== Loop regions =================================================================
AuditionPort::LoopRegion LibraryAudition::storedLoopRegionFor (juce::int64 fileId) const
{
    // The selected file's region comes from the selection itself, with its own active flag. Other
    // files are looked up in the store, where a region that exists counts as enabled.
    const auto* sel = selection.details();
    if (fileId == selection.fileId() && sel != nullptr && sel->selectedFilePath.isNotEmpty())
    {
        const auto& loop = selection.loopRegion();
        return { loop.start, loop.end, loop.active };
    }
    auto* store = selection.loopRegions();
    if (fileId <= 0 || store == nullptr)
        return {};
    // The store is keyed by path, not by id. A row already loaded in the list supplies the path;
    // the library is asked only when there is none.
    juce::String path;
    const auto* model = context.model.browseSource().shownList();
    if (const auto* row = model != nullptr ? model->rows().firstLoadedRowFor (fileId) : nullptr)
        path = row->filePath;
    else
        path = context.library.getLibraryFileById (fileId).filePath;
    if (path.isEmpty())
        return {};
    if (const auto region = store->findRegion (path))
        return { region->start, region->end, true };
    return {};
}

// Sets the region even when the file has none, so the port does not go on with the region of the
// file before it.
void LibraryAudition::applyLoopRegionForAudition (juce::int64 libraryId)
{
    const auto region = storedLoopRegionFor (libraryId);
    context.audition.setBrowserLoopRegion (region.enabled, region.start, region.end);
}

void LibraryAudition::refreshOtherFileLoopPanels() { context.commands.perform (command::ReapplyToolLoops {}); }

// Removes the stored region first, then has the tool panels apply their loops again, and last
// turns the loop off for the audition. The panels must come after the store so that they find the
// region gone.
void LibraryAudition::applyLoopResetForFile (juce::int64 fileId, const juce::String& path)
{
    auto* store = selection.loopRegions();
    if (path.isEmpty() || store == nullptr)
        return;
    if (store->findRegion (path))
        store->removeRegion (path);
    refreshOtherFileLoopPanels();
    // Id 0 has no library file: it never names the audition.
    if (fileId > 0)
        SelectedFileModel::setAuditionLoop (context.audition, view, fileId, false, 0.0, 1.0);
}

void LibraryAudition::applyLoopChangedForFile (juce::int64 fileId, const juce::String& path, double start, double end)
{
    auto* store = selection.loopRegions();
    if (path.isEmpty() || store == nullptr)
        return;
    // The store keeps the bounds as float, while the audition below gets the full doubles. There
    // the loop is on only if start lies before end: 0.25 to 0.75 loops, 0.5 to 0.5 does not.
    store->setRegion (path, (float) start, (float) end);
    refreshOtherFileLoopPanels();
    if (fileId > 0)
        SelectedFileModel::setAuditionLoop (context.audition, view, fileId, start < end, start, end);
}

//==== The views that follow the audition ===========================================
// Each view is touched only when its value changed, except the table rows of the
// playing and the waiting file, whose playhead and blink move.
double LibraryAudition::effectiveAuditionTempo() const
{
    // Gathers the inputs here so that the rule itself stays a pure function.
    auto& audition = context.audition;
    Lines::TempoInputs in;
    // The cast ties the enum to the numbers that effectiveTempo compares with: reordering the
    // modes would change which of them follow the host's tempo.
    in.unifiedOutputMode = (int) context.output.getOutputMode();
    in.speed = audition.getAuditionSpeed();
    in.hostBpm = audition.getHostBpm();
    in.internalClock = ! audition.hasHostTimeline();
    in.fileTempoMode = audition.isAuditionUsingFileTempo();
    in.customBpm = audition.getCustomAuditionBpm();
    in.clipActive = audition.isClipSounding();
    in.selectedFileTempo = audition.getSelectedFileTempo();
    in.playingFileTempo = audition.getPlayingFileTempo();
    return Lines::effectiveTempo (in);
}

// Reads the state once and passes that copy on, so the log, the followed selection and the views
// agree. It runs on every slow tick, so each step has to be harmless when nothing changed.
void LibraryAudition::updateAuditionUi()
{
    const auto state = context.audition.getAuditionState();
    logAuditionStart (state);

    const auto realign = context.audition.getSongRealign();
    // The port counts its realignments; comparing the count writes one line for each new value
    // instead of one per tick.
    if (realign.count != lastRealignCount)
    {
        lastRealignCount = realign.count;
        QuilloLog::write (Lines::realignLine (realign.count, realign.expectedPpq, realign.hostPpq));
    }

    // Comes before the views are shown, as it may change the selection that they follow.
    followRemoteAudition (state.fileDbId);
    // The list's playing row, the galaxy, the inspector's play state, tempo, pills and range, the roll's tempo, the groove preview
    // and the drum map follow, each by its subscription.
    view.show (state, effectiveAuditionTempo());
    // Must follow show, during which the playing row may change and raise the flag that this call
    // takes.
    rows.repaintWhenPlayingRowMoved();
}

// Writes one line per start. An armed file does not count as started: file 5 logs nothing while it
// waits, one line when it launches and nothing on later ticks.
void LibraryAudition::logAuditionStart (const State& state)
{
    const bool started = state.active && ! state.launchArmed;
    const bool isNew = started && (! lastStartActive || lastStartId != state.dbId || lastStartPath != state.filePath);
    // Remembered even when nothing is logged. A stop stores false here, so starting the same file
    // again counts as new.
    lastStartActive = started;
    lastStartId = state.dbId;
    lastStartPath = state.filePath;
    if (! isNew)
        return;
    const auto host = context.audition.getHostTransport();
    Lines::StartLineInputs in;
    in.libraryId = state.dbId;
    in.path = state.filePath;
    in.modeText = Lines::launchModeText (context.output.isDawSyncEnabled(), context.output.getLaunchQuantization());
    in.progress = state.progress;
    in.lengthBeats = state.lengthBeats;
    in.hasTimeSignature = host.hasTimeSignature;
    in.numerator = host.numerator;
    in.denominator = host.denominator;
    in.hostPlaying = host.isPlaying;
    in.hasPpq = host.hasPpq;
    in.ppq = host.ppq;
    QuilloLog::write (Lines::startLine (in));
}

// Moves the selection to the file the state names, once per file, so that the user can select
// something else while it plays on.
void LibraryAudition::followRemoteAudition (juce::int64 remoteId)
{
    if (remoteId < 1)
    {
        // Forgetting the id lets the same file be followed again later: of the ids 8, 8, 0, 8, the
        // first and the last move the selection.
        lastFollowedRemoteId = -1;
        return;
    }
    if (remoteId == lastFollowedRemoteId)
        return;
    // Stored before the list is checked, so a file that arrives while there is no list is not
    // tried again on each tick.
    lastFollowedRemoteId = remoteId;
    auto* model = context.model.browseSource().shownList();
    if (model == nullptr)
        return;
    const auto rows = model->rows().viewportRowsForFileId (remoteId);
    // Without a row in the viewport the library has to reveal the file; otherwise the first of its
    // rows is selected.
    if (rows.empty())
    {
        context.commands.perform (command::RevealInLibrary { remoteId });
        return;
    }
    // The inspector follows the selection.
    context.commands.perform (command::SelectFollowedRow { remoteId, rows.front() });
}

// The view takes the new state first, because updateNowPlaying reads the sounding file back from
// it. The split overlay gets the state only while it is open.
void LibraryAudition::updatePlayhead()
{
    const auto state = context.audition.getAuditionState();
    // The list's, the inspector's and the roll's playheads, the tool panels, the header's stop-all and the galaxy follow.
    view.movePlayhead (state);
    updateNowPlaying (state);
    if (auto* overlay = context.overlays.getOverlayIfOpen<AutoSplitOverlay> (OverlayTag::autoSplit))
        overlay->followAudition (state);
}

// The flags are renewed on each call, the name only when the id changes. This spares a library
// lookup on every tick.
void LibraryAudition::updateNowPlaying (const State& state)
{
    const auto id = view.soundingFileId();
    nowPlaying.active = view.sounds();
    nowPlaying.pending = state.launchArmed;
    nowPlaying.receiverResolved = state.receiverMissing == 0;
    if (id == nowPlaying.id)
        return;
    nowPlaying.id = id;
    nowPlaying.name.clear();
    // Without a library id the name comes from the path of the active file, if it has one.
    if (id > 0)
        nowPlaying.name = context.library.getLibraryFileById (id).fileName;
    else if (state.active && state.filePath.isNotEmpty())
        nowPlaying.name = juce::File (state.filePath).getFileName();
}

// The playhead follows every tick, while the upkeep of the transport start and the full refresh
// need only the slow one.
void LibraryAudition::followPoll (WindowEvents& events)
{
    pollSubscriptions.push_back (events.tick.subscribe ([this] (const PollTick&) { updatePlayhead(); }));
    pollSubscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&) { transportStart.maintain(); }));
    pollSubscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&) { updateAuditionUi(); }));
}

// Publishes the playing library file again when a change of output can alter its sound. Auditions
// without a library id are left alone, as there is no id to publish them by.
void LibraryAudition::republishForOutputChange()
{
    const auto state = context.audition.getAuditionState();
    if (! (state.playing || state.active) || state.dbId <= 0)
        return;
    using Mode = OutputPort::Mode;
    const auto mode = context.output.getOutputMode();
    // The instrument is automatic only if the output is neither the receiver nor direct, no
    // instrument is set (a negative number) and drums are off.
    const bool automaticInstrument = mode != Mode::receiver && mode != Mode::direct && context.output.getAuditionInstrument() < 0
                                     && ! context.output.isAuditionDrums();
    // A melodic clip on a fixed instrument sounds the same on the new output.
    if (! state.autoDrums && ! automaticInstrument)
        return;
    // None while the window has no file list.
    auto* list = context.model.browseSource().shownList();
    if (list == nullptr)
        return;
    // A drum map preview stays one; any other audition gets the tools' chain with the offsets of
    // the playing file, which need not be the selected one.
    const auto chain = isDrumMapPreviewAudition() ? drumMapOnlyTransform() : WindowTransform::withOctave (activeTransform(), list, state.dbId, 0);
    auditionOwned (state.dbId);
    // Goes on from the current progress and, unlike a tool change, in the browser's launch mode.
    // The preview flag is untouched, since auditionOwned names only the file.
    context.audition.publishLibraryAudition (state.dbId, chain, juce::jlimit (0.0, 1.0, (double) state.progress), true, browserLaunchMode(),
                                             true, false, true);
}

} // namespace quillo::ui
