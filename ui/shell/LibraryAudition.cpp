/*
 * Starts, stops and seeks auditions of library files through the audition port, then brings the
 * window's views in line with the port's state. A typical start publishes a file id with a
 * transform chain and a launch mode, hands over the file's stored loop and runs updateAuditionUi
 * and updatePlayhead. currentAuditionFileId and drumMapOnlyAudition record what was asked for
 * here, while getAuditionState tells what the port is doing; the two can differ. Tool changes
 * restart a playing library file at its present progress, and the poll repeats updatePlayhead on
 * each tick.
 */
#include "ui/shell/LibraryAudition.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "core/audition/TransformChain.h"
#include "master/playback/BlockClock.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCells.h"
#include "ui/browse/FileTableModel.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/keyshift/KeyShiftBadge.h"
#include "ui/keyshift/KeyShiftPanel.h"
#include "ui/notes/BrowserLaunchMode.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/rhythm/RhythmTransformPanel.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/shell/AuditionLines.h"
#include "ui/shell/DetailRollController.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/HeaderController.h"
#include "ui/shell/InspectorActions.h"
#include "ui/shell/ToolDrawer.h"
#include "ui/shell/WindowTransform.h"
#include "ui/split/AutoSplitOverlay.h"
#include "ui/split/SplitPanel.h"
#include "ui/variations/VariationsPanel.h"

#include <cmath>

namespace quillo::ui
{
namespace Lines = AuditionLines;
using State = LibraryAudition::State;

namespace
{
// The state names a file in two ways: dbId counts while playing is set, and a positive fileDbId
// counts by itself. With playing false and fileDbId 12, file 12 still counts as playing.
bool somethingPlays (const State& s) { return s.playing || s.fileDbId > 0; }
// The playing flag decides which id wins: playing with dbId 5 and fileDbId 9 gives 5. When nothing
// plays the result is just fileDbId, so callers test somethingPlays first.
juce::int64 shownId (const State& s) { return s.playing ? s.dbId : s.fileDbId; }
bool playsHere (const State& s, juce::int64 fileId) { return somethingPlays (s) && shownId (s) == fileId; }
// The armed id has to be 0 or more, so a selection of -1 does not match a state whose armed id is
// also -1.
bool pendingHere (const State& s, juce::int64 fileId) { return s.launchArmed && s.armedDbId >= 0 && s.armedDbId == fileId; }

// The galaxy pick stops the file while it sounds, is armed for the transport or about to start.
bool auditionHoldsFile (const State& state, juce::int64 fileId)
{
    if (fileId <= 0)
        return false;
    // A sounding library file decides alone. With 5 playing and 7 armed, a pick of 7 is not held,
    // so it starts instead of stopping.
    if (state.playing && state.dbId > 0)
        return state.dbId == fileId;
    return (state.launchArmed && state.armedDbId == fileId) || state.fileDbId == fileId;
}
} // namespace

LibraryAudition::LibraryAudition (Ports p, QuilloSettings& s, Window w) : ports (p), settings (s), window (std::move (w)) {}

//==== Starts, stops and seeks ======================================================
AuditionLaunchMode LibraryAudition::browserLaunchMode() const { return browserAuditionLaunchMode (ports.audition); }

void LibraryAudition::startOrStopAudition (juce::int64 fileId)
{
    drumMapOnlyAudition = false;
    const auto state = ports.audition.getAuditionState();
    // The toggle asks the port's state, not currentAuditionFileId, so an audition that was started
    // elsewhere can be stopped here too.
    if (state.namesFile (fileId))
    {
        currentAuditionFileId = -1;
        ports.audition.stopAudition();
        updateAuditionUi();
        updatePlayhead();
        return;
    }
    startAudition (fileId, browserLaunchMode());
}

void LibraryAudition::startAudition (juce::int64 fileId, AuditionLaunchMode mode)
{
    window.clearTransportStartArm();
    drumMapOnlyAudition = false;
    currentAuditionFileId = fileId;
    // activeTransform already carries the octave step for the selected file. The step is applied
    // here for fileId, which need not be the selection.
    ports.audition.publishLibraryAudition (fileId, WindowTransform::withOctave (activeTransform(), window.listModel(), fileId, 0), 0.0,
                                           true, mode, true, true, false);
    handOverLoopRegion (fileId);
}

// The common tail of a start: it belongs after the publish, and the loop is set before the views
// are refreshed.
void LibraryAudition::handOverLoopRegion (juce::int64 fileId)
{
    applyLoopRegionForAudition (fileId);
    updateAuditionUi();
    updatePlayhead();
}

// With an Immediate launch a seek only moves the audition that is already running. With another
// launch mode it publishes the file again from the new position.
void LibraryAudition::seekAudition (juce::int64 fileId, double position)
{
    const auto state = ports.audition.getAuditionState();
    const bool thisFile = state.namesFile (fileId);
    const auto mode = browserLaunchMode();
    if (mode != AuditionLaunchMode::Immediate)
    {
        // A click on a file that is not the audition starts it only when autoplay is on, and is
        // otherwise ignored.
        if (! thisFile && ! (bool) settings.getValue ("autoPlayEnabled", false))
            return;
        // The remembered id is used up by one seek. After autoplay of 42, the first seek on 42
        // passes false for the seventh argument; the field is then 0, so a second seek on 42
        // passes true.
        const auto remembered = lastAutoPlayedFileId;
        lastAutoPlayedFileId = 0;
        drumMapOnlyAudition = false;
        currentAuditionFileId = fileId;
        ports.audition.publishLibraryAudition (fileId, WindowTransform::withOctave (activeTransform(), window.listModel(), fileId, 0),
                                               position, true, mode, true, remembered != fileId, false);
        handOverLoopRegion (fileId);
        return;
    }
    if (! thisFile)
        return;
    ports.audition.seekToNorm (position);
    // Only positive ids stand for library files, so other auditions are not counted as playback of
    // one.
    if (fileId > 0)
        ports.library.trackPlayback (fileId);
    updateAuditionUi();
    updatePlayhead();
}

void LibraryAudition::autoPlaySelection (juce::int64 fileId)
{
    const auto state = ports.audition.getAuditionState();
    // Autoplay switched off and a file that is already the audition share this exit, so selecting
    // the playing file again does not throw it back to its beginning.
    if (! (bool) settings.getValue ("autoPlayEnabled", false) || (fileId > 0 && state.playing && state.dbId == fileId) || state.namesFile (fileId))
    {
        // A stopped host's next start plays the new selection.
        window.refreshTransportStartArm();
        return;
    }
    drumMapOnlyAudition = false;
    currentAuditionFileId = fileId;
    // Kept for seekAudition, which compares it with the file being sought.
    lastAutoPlayedFileId = fileId;
    ports.audition.publishLibraryAudition (fileId, WindowTransform::withOctave (activeTransform(), window.listModel(), fileId, 0), 0.0,
                                           true, browserLaunchMode(), true, true, false);
    handOverLoopRegion (fileId);
}

void LibraryAudition::stopAuditionForDragIfNeeded()
{
    // The setting counts as on when it was not stored, so a drag stops the audition by default.
    if (! (bool) settings.getValue ("stopPlaybackOnDrag", true))
        return;
    const auto state = ports.audition.getAuditionState();
    // Leaves before the bookkeeping is touched: a start that is only armed, with nothing sounding,
    // survives the drag.
    if (! state.playing && state.fileDbId <= 0)
        return;
    currentAuditionFileId = -1;
    drumMapOnlyAudition = false;
    ports.audition.stopAudition();
    updateAuditionUi();
    updatePlayhead();
}

void LibraryAudition::pickFromGalaxy (juce::int64 fileId)
{
    drumMapOnlyAudition = false;
    const auto state = ports.audition.getAuditionState();
    // Picking the held file is a stop. It returns before the selection moves, so the window keeps
    // its present selection.
    if (auditionHoldsFile (state, fileId))
    {
        currentAuditionFileId = -1;
        ports.audition.stopAudition();
        updateAuditionUi();
        updatePlayhead();
        return;
    }
    // The selection moves before the publish, because activeTransform takes the octave of the
    // selected file and the loop lookup prefers the selected file's model.
    window.selectGalaxyPick (fileId);
    currentAuditionFileId = fileId;
    window.refreshTransportStartArm();
    // This snapshot was read before the selection moved. A file that sounds or is armed has
    // already returned above, so the publish is skipped just for one that is active without doing
    // either.
    if (! (fileId > 0 && state.active && state.dbId == fileId))
    {
        ports.audition.publishLibraryAudition (fileId, WindowTransform::withOctave (activeTransform(), window.listModel(), fileId, 0), 0.0,
                                               true, AuditionLaunchMode::Immediate, true, true, false);
        applyLoopRegionForAudition (fileId);
    }
    updateAuditionUi();
    updatePlayhead();
    window.focusGalaxyLater();
}

// Only the bookkeeping changes here; nothing is published and no view is refreshed.
void LibraryAudition::auditionTaken (juce::int64 fileId)
{
    drumMapOnlyAudition = false;
    currentAuditionFileId = fileId;
}

TransformChain LibraryAudition::activeTransform() const
{
    auto chain = WindowTransform::toolChain (ports.tools);
    auto* model = window.listModel();
    // Without a list model the chain goes back as the tools define it, with no octave step.
    if (model == nullptr)
        return chain;
    return WindowTransform::withOctave (std::move (chain), model, window.selectedFileId(), 0);
}

//==== The drum map's auditions =====================================================
TransformChain LibraryAudition::drumMapOnlyTransform() const { return WindowTransform::drumMapOnly (ports.tools); }

TransformChain LibraryAudition::mappedPreviewTransform() const
{
    // The preview follows the drum map alone only while the file auditioned that way is also the
    // selection. With 5 auditioned through the map and 8 selected, the preview of 8 uses the full
    // tool chain.
    return drumMapOnlyAudition && currentAuditionFileId > 0 && currentAuditionFileId == window.selectedFileId() ? drumMapOnlyTransform()
                                                                                                               : activeTransform();
}

void LibraryAudition::playOrStopDrumMapAudition (bool mapped)
{
    const auto id = window.selectedFileId();
    if (id < 0)
        return;
    auto& audition = ports.audition;
    const auto state = audition.getAuditionState();
    // The same file can be auditioned as original or as mapped, and the flag tells them apart.
    // Pressing the mapped button while the original plays therefore switches versions instead of
    // stopping.
    const bool playing = mapped ? state.playing && state.dbId == id && drumMapOnlyAudition
                                : (state.playing || state.fileDbId > 0) && state.namesFile (id) && ! drumMapOnlyAudition;
    if (playing)
    {
        drumMapOnlyAudition = false;
        currentAuditionFileId = -1;
        audition.stopAudition();
    }
    else
    {
        audition.clearTransportStartArm();
        // Set before the views are refreshed, since updateAuditionUi and updatePlayhead pass this
        // flag to the drum map panel.
        drumMapOnlyAudition = mapped;
        currentAuditionFileId = id;
        // The original plays untouched; the mapping through the drum map alone.
        const auto chain = mapped ? drumMapOnlyTransform() : TransformChain {};
        audition.publishLibraryAudition (id, chain, 0.0, ! mapped, AuditionLaunchMode::Immediate, true, true, false);
        applyLoopRegionForAudition (id);
    }
    updateAuditionUi();
    updatePlayhead();
}

void LibraryAudition::seekDrumMapAudition (juce::int64 fileId, double position, bool mapped)
{
    if (fileId <= 0)
        return;
    auto& audition = ports.audition;
    const auto state = audition.getAuditionState();
    // The version has to match as well as the file: a click on the mapped thumbnail while the
    // original plays does not count as a seek within the running audition.
    const bool thisPlaying = (state.playing || state.fileDbId > 0) && state.namesFile (fileId) && drumMapOnlyAudition == mapped;
    QuilloLog::write ("DrumMap seek: version=" + juce::String (mapped ? "mapped" : "original") + " norm=" + juce::String (position, 3)
                      + " playing=" + (thisPlaying ? "1" : "0") + " forceDrumMap=" + (drumMapOnlyAudition ? "1" : "0"));
    const auto mode = browserLaunchMode();
    if (mode != AuditionLaunchMode::Immediate)
    {
        // As in seekAudition, a launch mode other than Immediate may start a silent version from
        // the clicked position, but only with autoplay on.
        if (! thisPlaying && ! (bool) settings.getValue ("autoPlayEnabled", false))
            return;
        currentAuditionFileId = fileId;
        const auto chain = mapped ? (drumMapOnlyAudition ? drumMapOnlyTransform() : activeTransform()) : TransformChain {};
        audition.publishLibraryAudition (fileId, chain, position, ! mapped, mode, true, true, false);
        drumMapOnlyAudition = mapped;
        applyLoopRegionForAudition (fileId);
        updateAuditionUi();
        updatePlayhead();
        return;
    }
    if (! thisPlaying)
        return; // a click on a silent thumbnail does not start it
    audition.seekToNorm (position);
    ports.library.trackPlayback (fileId);
    updateAuditionUi();
    updatePlayhead();
}

//==== Tool changes =================================================================
void LibraryAudition::setKeyShiftEnabled (bool on)
{
    // The whole configuration is read, changed in one field and written back, so the other key
    // shift settings survive the switch.
    auto config = ports.tools.getKeyShiftConfig();
    config.enabled = on;
    ports.tools.setKeyShiftConfig (config);

    // A target that only followed the file goes back to the file's own key.
    const bool snapBack = ! on && ! config.targetRootChosen && config.sourceRootKnown && config.sourceRoot != config.targetRoot;
    // With a file in root 9 and a target of 2 that nobody chose, switching off sets the target to
    // 9; a chosen 2 stays. The limit keeps the root within 0 to 11.
    if (snapBack)
        ports.tools.setKeyShiftTargetRootInPlace (juce::jlimit (0, 11, (int) config.sourceRoot));

    // Comes after both writes, because the restarted audition builds its chain from the tool
    // settings and must find the new state and root there.
    reAuditionAfterKeyShiftChange();
    auto* drawer = window.drawer();
    if (auto* panel = drawer != nullptr ? drawer->keyShift() : nullptr)
    {
        panel->setEnabledFromEditor (on);
        // The target root was changed directly in the settings, so the panel has to read it again
        // before it repaints.
        if (snapBack)
        {
            panel->pullFromProcessor();
            panel->repaint();
        }
    }
    if (drawer != nullptr)
        drawer->repaintTabs();
    syncInspectorTransforms();

    juce::StringPairArray details;
    details.set ("enabled", on ? "1" : "0");
    QuilloActivity::dispatchTransform ("transform.keyshift.enable", on ? "Enabled key shift" : "Disabled key shift", details);
}

void LibraryAudition::setChordFitEnabled (bool on)
{
    auto config = ports.tools.getChordFitConfig();
    config.enabled = on;
    ports.tools.setChordFitConfig (config);
    // The configuration is written first, so the restart takes up the new chord fit state. The
    // panel may not exist yet; the sound changes without it.
    reAuditionAfterChordFitChange();
    auto* drawer = window.drawer();
    if (auto* panel = drawer != nullptr ? drawer->chordFit() : nullptr)
    {
        panel->enabled = on;
        panel->enableToggle.setOn (on, false);
        panel->repaint();
    }
    if (drawer != nullptr)
        drawer->repaintTabs();
    syncInspectorTransforms();
    ChordFitPanel::dispatchEnableEvent (on);
}

// Replaces the running audition with the same file under another chain. It launches immediately
// whatever the browser's launch mode is, so a tool change does not wait for a launch point. It
// neither sets the loop region nor refreshes the views.
void LibraryAudition::restartLibraryAudition (juce::int64 fileId, const TransformChain& chain, double position)
{
    currentAuditionFileId = fileId;
    ports.audition.publishLibraryAudition (fileId, chain, position, false, AuditionLaunchMode::Immediate, true, false, false);
}

void LibraryAudition::reAuditionAfterKeyShiftChange()
{
    // Counted before the early return, so a tool change is registered even when nothing plays.
    ++transformChangeCounter;
    const auto state = ports.audition.getAuditionState();
    // A preview, mix or split card has no library id and must not come back as file 0.
    if (! state.playing || state.dbId <= 0)
        return;
    // Keeps the version being heard: a drum map audition restarts through the drum map alone. The
    // progress is limited to 0 to 1, so a value of -1 restarts at the beginning.
    restartLibraryAudition (state.dbId, drumMapOnlyAudition ? drumMapOnlyTransform() : activeTransform(),
                            juce::jlimit (0.0, 1.0, (double) state.progress));
}

void LibraryAudition::reAuditionAfterChordFitChange()
{
    ++transformChangeCounter;
    const auto state = ports.audition.getAuditionState();
    // The same rule as for key shift: only a playing library file is restarted.
    if (! state.playing || state.dbId <= 0)
        return;
    restartLibraryAudition (state.dbId, activeTransform(), juce::jlimit (0.0, 1.0, (double) juce::jmax (0.0f, state.progress)));
}

void LibraryAudition::syncInspectorTransforms()
{
    const auto keyShift = ports.tools.getKeyShiftConfig();
    const bool drumMap = ports.tools.getDrumMapConfig().enabled, chordFit = ports.tools.getChordFitConfig().enabled;
    const bool groove = ports.tools.getGrooveConfig().enabled;
    const bool anyTransform = drumMap || chordFit || keyShift.enabled || groove;
    // The thumbnails always show the raw file: the title says so while a tool changes the sound.
    auto* fileTable = window.fileTable();
    // The missing table is part of the test, so a change seen before the table exists is not
    // marked as shown and reaches the header on a later call.
    if (anyTransform != lastRawPatternTitle && fileTable != nullptr)
    {
        lastRawPatternTitle = anyTransform;
        auto& header = fileTable->getHeader();
        const auto title = anyTransform ? TRANS ("Pattern (raw)") : TRANS ("Pattern");
        // The header is laid out and repainted only if its text really differs.
        if (header.getColumnName (FileTableCells::pattern) != title)
        {
            header.setColumnName (FileTableCells::pattern, title);
            header.resized();
            header.repaint();
        }
    }
    auto* inspector = window.inspector();
    if (inspector == nullptr)
        return;
    const auto badge = keyShiftBadgeText (keyShift, true);
    auto& panel = *inspector;
    // The toggles themselves hold what was last shown, so repeated calls end here without a
    // repaint. The synced flag lets the first call through even when all four tools are off and
    // the badge is empty.
    if (inspectorTransformsSynced && panel.drumMapToggle.getToggleState() == drumMap && panel.chordFitToggle.getToggleState() == chordFit
        && panel.keyShiftToggle.getToggleState() == keyShift.enabled && panel.grooveToggle.getToggleState() == groove && panel.keyShiftBadge == badge)
        return;
    inspectorTransformsSynced = true;
    panel.drumMapToggle.setOn (drumMap, false);
    panel.chordFitToggle.setOn (chordFit, false);
    panel.keyShiftToggle.setOn (keyShift.enabled, false);
    panel.grooveToggle.setOn (groove, false);
    panel.keyShiftBadge = badge;
    // The badge text and its visibility are set before the controls are laid out, so the layout
    // works with the new values.
    panel.keyShiftBadgeShown = badge.isNotEmpty();
    panel.layoutControls();
    panel.repaint();
    auto* drawer = window.drawer();
    // Reached only when a pill or the badge changed, which keeps the split panel and the open
    // detail roll from being refreshed on each audition update.
    if (auto* split = drawer != nullptr ? drawer->split() : nullptr)
        split->refreshTransformPill();
    if (auto* detailRoll = window.detailRoll())
        if (auto* overlay = detailRoll->getDetailOverlay())
            overlay->setKeyShift (keyShift.enabled, badge);
}

//==== Loop regions =================================================================
AuditionPort::LoopRegion LibraryAudition::storedLoopRegionFor (juce::int64 fileId) const
{
    const auto* sel = window.selectedFile();
    // For the selected file the model is asked, not the store, so its active flag counts: a loop
    // from 0.25 to 0.5 that is switched off comes back with those bounds and enabled false.
    if (fileId == window.selectedFileId() && sel != nullptr && sel->selectedFilePath.isNotEmpty())
        return { sel->selectedLoopStart, sel->selectedLoopEnd, sel->selectedLoopActive };
    auto* store = window.loopRegions();
    if (fileId <= 0 || store == nullptr)
        return {};
    juce::String path;
    const auto* model = window.listModel();
    // A row that is already loaded supplies the path; the library is asked only for files outside
    // the loaded list.
    if (const auto* row = model != nullptr ? model->firstLoadedRowFor (fileId) : nullptr)
        path = row->filePath;
    else
        path = ports.library.getLibraryFileById (fileId).filePath;
    if (path.isEmpty())
        return {};
    // The store has no separate active flag to consult here: finding a region means that the loop
    // is on.
    if (const auto region = store->findRegion (path))
        return { region->start, region->end, true };
    return {};
}

void LibraryAudition::applyLoopRegionForAudition (juce::int64 libraryId)
{
    const auto region = storedLoopRegionFor (libraryId);
    // Called for files without a loop too. The default region then replaces what the previous file
    // had set, so its loop does not carry over.
    ports.audition.setBrowserLoopRegion (region.enabled, region.start, region.end);
}

// The panels are optional, and each may still be null when the drawer exists.
void LibraryAudition::refreshOtherFileLoopPanels()
{
    auto* drawer = window.drawer();
    if (drawer == nullptr)
        return;
    if (drawer->variations() != nullptr)
        drawer->variations()->applyLoopRegion();
    if (drawer->split() != nullptr)
        drawer->split()->applyLoopRegion();
}

void LibraryAudition::applyLoopResetForFile (juce::int64 fileId, const juce::String& path)
{
    auto* store = window.loopRegions();
    if (path.isEmpty() || store == nullptr)
        return;
    if (store->findRegion (path))
        store->removeRegion (path);
    // Runs after the store has changed, so a panel that looks the region up finds the new state.
    // The same order holds in applyLoopChangedForFile.
    refreshOtherFileLoopPanels();
    // Id 0 has no library file: it never names the audition.
    if (fileId > 0)
        window.selectedFile()->setAuditionLoop (fileId, false, 0.0, 1.0);
}

void LibraryAudition::applyLoopChangedForFile (juce::int64 fileId, const juce::String& path, double start, double end)
{
    auto* store = window.loopRegions();
    if (path.isEmpty() || store == nullptr)
        return;
    // The bounds are stored as given, but the audition loops only when start lies before end: 0.25
    // to 0.75 switches the loop on, 0.5 to 0.5 passes it as off.
    store->setRegion (path, (float) start, (float) end);
    refreshOtherFileLoopPanels();
    if (fileId > 0)
        window.selectedFile()->setAuditionLoop (fileId, start < end, start, end);
}

//==== The views that follow the audition ===========================================
// Each view is touched only when its value changed, except the table rows of the
// playing and the waiting file, whose playhead and blink move.
double LibraryAudition::effectiveAuditionTempo() const
{
    // Only gathers plain values from the ports; the choice between host, file and custom tempo is
    // left to Lines::effectiveTempo, which needs no access to them.
    auto& audition = ports.audition;
    Lines::TempoInputs in;
    in.unifiedOutputMode = (int) ports.output.getOutputMode();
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

void LibraryAudition::updateAuditionUi()
{
    // One snapshot serves the whole pass, so the table, the galaxy and the inspector are told
    // about the same moment.
    const auto state = ports.audition.getAuditionState();
    logAuditionStart (state);

    const auto realign = ports.audition.getSongRealign();
    // A count is compared, not a flag, so each realignment is logged once. If several happen
    // between two passes, a single line is written with the latest figures.
    if (realign.count != lastRealignCount)
    {
        lastRealignCount = realign.count;
        QuilloLog::write (Lines::realignLine (realign.count, realign.expectedPpq, realign.hostPpq));
    }

    const auto shown = shownId (state);
    // The previous row is saved before it is overwritten, since the table repaint at the end
    // depends on the difference.
    const auto previousRow = playingRowId;
    playingRowId = somethingPlays (state) ? shown : -1;
    followRemoteAudition (state.fileDbId);

    if (auto* model = window.listModel())
        model->auditionFileId = playingRowId;
    auto* galaxy = window.galaxy();
    if (galaxy != nullptr)
        galaxy->showPlayingFile (playingRowId);

    // Read after followRemoteAudition, which may have moved the selection, so the inspector is
    // judged by the file it now stands for.
    const auto selectedId = window.selectedFileId();
    // Id 0 has no library file. Without this test, a selection of 0 would match an audition whose
    // id is also 0.
    const bool here = selectedId != 0 && playsHere (state, selectedId);
    updateInspectorAuditionState (here);
    auto* actions = window.inspectorActions();
    if (window.inspector() != nullptr && actions != nullptr)
        actions->syncTempoField (effectiveAuditionTempo());
    syncInspectorTransforms();
    if (auto* inspector = window.inspector())
        inspector->recomputeRange();
    auto* drawer = window.drawer();
    if (drawer != nullptr)
        drawer->refreshGroovePreview();
    if (auto* detailRoll = window.detailRoll())
        detailRoll->updateOverlayTempo();
    if (auto* drumMap = drawer != nullptr ? drawer->drumMap() : nullptr)
        drumMap->updateAudition (here, drumMapOnlyAudition, state.progress, state.lengthBeats);
    // The whole table is repainted only when the playing file changes; the moving playhead is left
    // to updateTablePlayhead, which repaints single rows.
    if (auto* fileTable = window.fileTable(); playingRowId != previousRow && fileTable != nullptr)
        fileTable->repaint();
}

void LibraryAudition::logAuditionStart (const State& state)
{
    // An armed launch is not a start yet: the line is written once the state is active and no
    // longer armed.
    const bool started = state.active && ! state.launchArmed;
    // Repeated passes over the same id and path log once. The path is compared as well, because
    // two auditions may share an id and still be different files.
    const bool isNew = started && (! lastStartActive || lastStartId != state.dbId || lastStartPath != state.filePath);
    // Recorded before the early return, so that a stop is noticed too. Playing the same file again
    // after it then counts as a new start.
    lastStartActive = started;
    lastStartId = state.dbId;
    lastStartPath = state.filePath;
    if (! isNew)
        return;
    const auto host = ports.audition.getHostTransport();
    Lines::StartLineInputs in;
    in.libraryId = state.dbId;
    in.path = state.filePath;
    in.modeText = Lines::launchModeText (ports.output.isDawSyncEnabled(), ports.output.getLaunchQuantization());
    in.progress = state.progress;
    in.lengthBeats = state.lengthBeats;
    in.hasTimeSignature = host.hasTimeSignature;
    in.numerator = host.numerator;
    in.denominator = host.denominator;
    in.hostPlaying = host.playing;
    in.hasPpq = host.hasPpq;
    in.ppq = host.ppq;
    QuilloLog::write (Lines::startLine (in));
}

void LibraryAudition::followRemoteAudition (juce::int64 remoteId)
{
    if (remoteId < 1)
    {
        // Forgetting the id once nothing is named lets the same file be followed again when it
        // comes back.
        lastFollowedRemoteId = -1;
        return;
    }
    // Each id is followed once per appearance. Without this, a user who selects another row while
    // the file sounds would be pulled back on the next pass.
    if (remoteId == lastFollowedRemoteId)
        return;
    // Stored before the selection moves: if that leads back into this method, the test above ends
    // the inner call.
    lastFollowedRemoteId = remoteId;
    auto* model = window.listModel();
    if (model == nullptr)
        return;
    const auto rows = model->viewportRowsForFileId (remoteId);
    // A file without a row in the present view has to be revealed first. Otherwise the first of
    // its rows is selected, as a file can have more than one.
    if (rows.empty())
    {
        window.revealFileInList (remoteId);
        return;
    }
    window.selectFollowedRow (remoteId, rows.front());
}

void LibraryAudition::updateInspectorAuditionState (bool playingHere)
{
    auto* inspector = window.inspector();
    // Most calls change nothing and end here, so the panel repaints only when the audition begins
    // or ends on the selected file.
    if (inspector == nullptr || playingHere == inspector->auditionPlaying)
        return;
    inspector->auditionPlaying = playingHere;
    auto& gutter = inspector->thumbnail.gutter;
    // Play and stop are one button whose id is switched, so the search accepts both names and
    // stops at the first match.
    for (auto& button : gutter.buttons)
        if (button.id == "play" || button.id == "stop")
        {
            const juce::String id = playingHere ? "stop" : "play";
            if (button.id != id)
            {
                button.id = id;
                gutter.repaint();
            }
            break;
        }
    // The gutter needs a file in the panel as well; auditionPlaying is set without that condition.
    gutter.setPlaying (playingHere && inspector->hasFile);
    inspector->repaint();
}

// Runs on each poll tick as well as after starts, stops and seeks. The window's parts are asked
// for again on each call and tested, since they may not exist yet.
void LibraryAudition::updatePlayhead()
{
    const auto state = ports.audition.getAuditionState();
    const auto selectedId = window.selectedFileId();
    updateInspectorPlayhead (state);
    updateNowPlaying (state);
    auto* drawer = window.drawer();
    if (drawer != nullptr)
        drawer->followPlayhead (state);
    if (drawer != nullptr && drawer->rhythm() != nullptr)
        drawer->rhythm()->updatePlayStates();
    if (auto* detailRoll = window.detailRoll())
        detailRoll->updateOverlayPlayhead();
    if (drawer != nullptr && drawer->variations() != nullptr)
        drawer->variations()->updatePlayhead();
    if (drawer != nullptr && drawer->chordFit() != nullptr)
        drawer->chordFit()->updatePlayhead();
    if (drawer != nullptr && drawer->split() != nullptr)
        drawer->split()->followAudition();
    if (auto* overlay = window.autoSplitOverlay())
        overlay->followAudition (state);
    if (drawer != nullptr && drawer->drumMap() != nullptr)
        drawer->drumMap()->updateAudition (playsHere (state, selectedId), drumMapOnlyAudition, state.progress, state.lengthBeats);
    // An active audition with a negative id animates the button even while playing is false. An
    // active library file that has not begun to play does not.
    if (auto* header = window.header())
        header->setStopAllAnimating (state.active && (state.playing || state.dbId < 0));
    const auto shownOrNone = somethingPlays (state) ? shownId (state) : (juce::int64) -1;
    if (auto* galaxy = window.galaxy())
        galaxy->showPlayingFile (shownOrNone);
    updateTablePlayhead (state);
}

void LibraryAudition::updateInspectorPlayhead (const State& state)
{
    auto* inspector = window.inspector();
    if (inspector == nullptr)
        return;
    auto& panel = *inspector;
    const auto selectedId = window.selectedFileId();
    const bool here = playsHere (state, selectedId);
    // When another file sounds, or none, the position becomes -1 with an axis of 0 beats, so the
    // thumbnail does not keep the playhead of the last audition.
    const auto [position, axis] = here ? Lines::playhead (state.progress, state.lengthBeats) : std::pair<float, double> { -1.0f, 0.0 };
    auto& thumb = panel.thumbnail;
    // The exact comparison is enough here: while nothing moves the same values come back, and the
    // thumbnail is not repainted on each tick.
    if (position != thumb.playheadFraction || axis != thumb.playbackAxisBeats)
    {
        thumb.playheadFraction = position;
        thumb.playbackAxisBeats = axis;
        thumb.repaint();
    }
    // A collapsed inspector paints its own play disc, which pulses while it plays or waits.
    if (panel.collapsed && panel.hasFile && (panel.auditionPlaying || panel.waitingForLaunch))
        panel.repaint();
    const bool waiting = pendingHere (state, selectedId) && panel.hasFile;
    if (waiting != panel.waitingForLaunch)
    {
        panel.waitingForLaunch = waiting;
        thumb.gutter.setWaiting (waiting);
        // The pulse test above still used the old waiting value, so a collapsed panel that begins
        // to wait gets its first repaint here.
        if (panel.collapsed)
            panel.repaint();
    }
}

void LibraryAudition::updateNowPlaying (const State& state)
{
    const bool plays = somethingPlays (state);
    const auto id = plays ? shownId (state) : (juce::int64) -1;
    // These flags follow each pass, while the name below is looked up only when the id changes,
    // which spares a library query on each tick.
    nowPlaying.active = plays;
    nowPlaying.pending = state.launchArmed;
    nowPlaying.receiverResolved = state.receiverMissing == 0;
    if (id == nowPlaying.id)
        return;
    nowPlaying.id = id;
    nowPlaying.name.clear();
    // Library files take their name from the library record; an active audition without a positive
    // id falls back to the file name in its path, and the name stays empty if neither applies.
    if (id > 0)
        nowPlaying.name = ports.library.getLibraryFileById (id).fileName;
    else if (state.active && state.filePath.isNotEmpty())
        nowPlaying.name = juce::File (state.filePath).getFileName();
}

void LibraryAudition::updateTablePlayhead (const State& state)
{
    auto* listModel = window.listModel();
    if (listModel == nullptr)
        return;
    const bool plays = somethingPlays (state);
    const auto shownOrNone = plays ? shownId (state) : (juce::int64) -1;
    auto& model = *listModel;
    // The model is updated before the table is looked at, so rows painted later show the present
    // state even if the table does not exist yet.
    model.playheadFileId = shownOrNone;
    model.playheadFraction = plays ? state.progress : -1.0f;
    model.playheadBeats = state.lengthBeats;
    // -1 stands for no waiting row, and repaintRows passes over it.
    model.armedFileId = state.launchArmed ? state.armedDbId : -1;
    // Moves on by 0.02 a call and wraps at 1, so a full pulse takes about 50 calls; 0.99 is
    // followed by 0.01.
    model.pulsePhase = std::fmod (model.pulsePhase + 0.02f, 1.0f);
    auto* fileTable = window.fileTable();
    if (fileTable == nullptr)
        return;
    // One file may have several rows in view, and each is repainted. Ids of 0 or below are
    // skipped, so the calls below need no test of their own.
    const auto repaintRows = [&model, fileTable] (juce::int64 id)
    {
        if (id > 0)
            for (const int row : model.viewportRowsForFileId (id))
                fileTable->repaintRow (row);
    };
    // When the playhead moves from file 5 to file 8, the rows of 5 are painted once more to clear
    // it; the model already names 8 by then. The old id must be used before it is overwritten.
    if (shownOrNone != lastPlayheadFileId)
    {
        repaintRows (lastPlayheadFileId);
        lastPlayheadFileId = shownOrNone;
    }
    // Repainted on each pass, changed or not, because the playhead moves within the row.
    repaintRows (shownOrNone);
    // The waiting row is handled in the same way: the former one is cleared once, and the present
    // one is repainted on each pass for its blink.
    if (model.armedFileId != lastPendingRowId)
    {
        repaintRows (lastPendingRowId);
        lastPendingRowId = model.armedFileId;
    }
    repaintRows (model.armedFileId);
}

void LibraryAudition::followPoll (WindowEvents& events)
{
    // Each call adds a subscription, so one call is enough; a second would run updatePlayhead
    // twice a tick. The callback captures this object and must not outlive it.
    pollSubscriptions.push_back (events.tick.subscribe ([this] (const PollTick&) { updatePlayhead(); }));
}
} // namespace quillo::ui
