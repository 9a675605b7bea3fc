/*
 * Carries the processor's audition state into the browse views in two passes: updateAuditionUi
 * handles what depends on which file plays, and updatePlayhead handles what moves while it plays.
 * Each pass takes one state snapshot and hands it to its helpers, so they agree on the file and
 * position. A few small predicates decide which id counts as shown, and -1 stands for none. The
 * editor's last-seen ids, counts and paths are what let repeated calls tell a change from a
 * repeat, so they must be updated together with the views they describe.
 */
#include "ui/editor/BrowseEditor.h"

#include "app/log/QuilloLog.h"
#include "core/audition/AuditionEngine.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/playback/BlockClock.h"
#include "master/processor/MasterProcessor.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCells.h"
#include "ui/browse/FileTableModel.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/editor/AuditionLines.h"
#include "ui/shell/DetailRollController.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/HeaderController.h"
#include "ui/shell/ToolDrawer.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/rhythm/RhythmTransformPanel.h"
#include "ui/split/AutoSplitOverlay.h"
#include "ui/split/SplitPanel.h"
#include "ui/toolkit/HeaderButtons.h"
#include "ui/variations/VariationsPanel.h"

#include <cmath>

// Every view that shows which file plays follows the processor's audition here: the
// start and realign log lines, the playing row, the inspector's play state and tempo,
// and the playheads of every view. Each view is touched only when its value changed,
// except the table rows of the playing and the waiting file, whose playhead and blink move.
// Message thread only.

using AuditionState = quillo::master::AuditionStateReport::AuditionState;
namespace Lines = quillo::ui::AuditionLines;

namespace
{
// A positive fileDbId counts as playing even when the playing flag is off.
bool somethingPlays (const AuditionState& s) { return s.playing || s.fileDbId > 0; }
// The dbId wins while playing is set: with dbId 12 and fileDbId 40 the result is 12, and 40 once
// playing is off. Meaningful only when somethingPlays is true.
juce::int64 shownId (const AuditionState& s) { return s.playing ? s.dbId : s.fileDbId; }
bool playsHere (const AuditionState& s, juce::int64 fileId) { return somethingPlays (s) && shownId (s) == fileId; }
// The lower bound stops a fileId of -1 from matching an armedDbId of -1, which would show a wait
// for no file.
bool pendingHere (const AuditionState& s, juce::int64 fileId) { return s.launchArmed && s.armedDbId >= 0 && s.armedDbId == fileId; }
} // namespace

double QuilloBrowseEditor::effectiveAuditionTempo() const
{
    auto& processor = const_cast<QuilloMasterProcessor&> (processorRef);
    const auto& audition = processor.getAuditionController();
    // Gathers the inputs only; which tempo wins is decided in Lines::effectiveTempo, so a change
    // of priority belongs there.
    Lines::TempoInputs in;
    in.unifiedOutputMode = (int) processor.getUnifiedOutputMode();
    in.speed = processor.getAuditionSpeed();
    in.hostBpm = processor.getBlockClock().lastHostBpm.load();
    // Counts as the internal clock until a host position has been seen.
    in.internalClock = ! processor.getBlockClock().hostPositionSeen.load();
    in.fileTempoMode = processor.isAuditionUsingFileTempo();
    in.customBpm = processor.getCustomAuditionBpm();
    in.clipActive = processor.getAuditionEngine().getState().sounding;
    in.selectedFileTempo = audition.selectedFileTempo;
    in.playingFileTempo = audition.auditionFileTempo;
    return Lines::effectiveTempo (in);
}

//==== Audition state =============================================================
void QuilloBrowseEditor::updateAuditionUi()
{
    const auto state = processorRef.getAuditionState();
    logAuditionStart (state);

    const auto realign = processorRef.getAuditionEngine().getSongRealign();
    // Compares a running count rather than the positions, so a realign to the same place is still
    // logged. Several realigns between two calls give one line with the latest figures.
    if (realign.count != lastRealignCount)
    {
        lastRealignCount = realign.count;
        QuilloLog::write (Lines::realignLine (realign.count, realign.expectedPpq, realign.hostPpq));
    }

    const auto shown = shownId (state);
    const auto previousRow = playingRowId;
    playingRowId = somethingPlays (state) ? shown : -1;
    // Takes fileDbId rather than the shown id, so a plain local audition doesn't move the
    // selection through this call.
    followRemoteAudition (state.fileDbId);

    if (liveModel != nullptr)
        liveModel->auditionFileId = playingRowId;
    if (galaxy != nullptr)
        galaxy->showPlayingFile (playingRowId);

    // Must come after followRemoteAudition, which can change live.selectedFileId. The test for 0
    // keeps an empty selection from matching a shown id of 0.
    const bool here = live.selectedFileId != 0 && playsHere (state, live.selectedFileId);
    updateInspectorAuditionState (here);
    if (inspector != nullptr)
    {
        inspector->setEffectiveBpm (effectiveAuditionTempo());
        updateInspectorTempoHints();
    }
    syncInspectorTransforms();
    if (inspector != nullptr)
        inspector->recomputeRange();
    if (drawer != nullptr)
        drawer->refreshGroovePreview();
    if (detailRoll != nullptr)
        detailRoll->updateOverlayTempo();
    if (getDrumMapPanel() != nullptr)
        getDrumMapPanel()->updateAudition (here, drumMapOnlyAudition, state.progress, state.lengthBeats);
    // The whole table is repainted only when the playing file changes; movement within a row is
    // left to updateTablePlayhead.
    if (playingRowId != previousRow && fileTable != nullptr)
        fileTable->repaint();
}

void QuilloBrowseEditor::logAuditionStart (const AuditionState& state)
{
    // An armed launch isn't a start yet, so the line is written when the wait ends and carries the
    // progress of that moment.
    const bool started = state.active && ! state.launchArmed;
    // The path is compared as well as the id, so two files that share an id of -1 still get a line
    // each.
    const bool isNew = started && (! lastStartActive || lastStartId != state.dbId || lastStartPath != state.filePath);
    // Stored on every call, before the early return: an inactive state clears lastStartActive, and
    // that is what lets the same file be logged again when it is restarted.
    lastStartActive = started;
    lastStartId = state.dbId;
    lastStartPath = state.filePath;
    if (! isNew)
        return;
    const auto& host = processorRef.getBlockClock().newestHostTransport();
    Lines::StartLineInputs in;
    in.libraryId = state.dbId;
    in.path = state.filePath;
    in.modeText = Lines::launchModeText (processorRef.isDawSyncEnabled(), (int) processorRef.getLaunchQuantization());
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

void QuilloBrowseEditor::followRemoteAudition (juce::int64 remoteId)
{
    // Forgetting the id when nothing is followed lets the same file be followed again the next
    // time it starts.
    if (remoteId < 1)
    {
        lastFollowedRemoteId = -1;
        return;
    }
    // Each id is followed once, so a user who selects another row while it plays isn't pulled back
    // on the next call.
    if (remoteId == lastFollowedRemoteId)
        return;
    lastFollowedRemoteId = remoteId;
    if (liveModel == nullptr)
        return;
    const auto rows = liveModel->viewportRowsForFileId (remoteId);
    // With no row to select, the file is handed to revealFileInList and the selection isn't
    // touched here.
    if (rows.empty())
    {
        revealFileInList (remoteId);
        return;
    }
    live.selectedFileId = remoteId;
    live.selectionFromGalaxy = false;
    if (fileTable != nullptr)
    {
        // A file may have several rows; the first one is selected.
        selectRowSilently (rows.front());
        fileTable->repaint();
    }
    updateInspector();
}

void QuilloBrowseEditor::updateInspectorAuditionState (bool playingHere)
{
    // Only a flip of the play state gets through, so auditionPlaying must be written here alone or
    // the button and gutter would miss the change.
    if (inspector == nullptr || playingHere == inspector->auditionPlaying)
        return;
    inspector->auditionPlaying = playingHere;
    auto& gutter = inspector->thumbnail.gutter;
    // One gutter button serves as both play and stop, and its id says which. The loop renames the
    // first match and ends there.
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
    // The gutter also needs a loaded file, whereas auditionPlaying records the bare state.
    gutter.setPlaying (playingHere && inspector->hasFile);
    inspector->repaint();
}

void QuilloBrowseEditor::updateInspectorTempoHints()
{
    // Dereferenced without a check, so callers must make sure the inspector exists, as
    // updateAuditionUi does.
    auto& panel = *inspector;
    const auto mode = processorRef.getUnifiedOutputMode();
    const bool fieldShown = mode == QuilloMasterProcessor::UnifiedOutputMode::systemSynth;
    // The layout is redone only when the field appears or disappears, since this runs on each
    // audition update.
    if (fieldShown != panel.bpmFieldShown)
    {
        panel.bpmFieldShown = fieldShown;
        panel.applyBpmClearHint();
        panel.layoutControls();
        panel.repaint();
    }
    // A custom tempo counts only while its field is shown: 128 is active in systemSynth mode and
    // inactive in the others, and 0 means none is set.
    panel.setCustomActive (fieldShown && processorRef.getCustomAuditionBpm() > 0.0);
    // Runs on the first pass and again whenever the source has been set to something other than 0;
    // otherwise the layout is left alone.
    if (! panel.tempoHintKnown || panel.tempoHintSource != 0)
    {
        panel.tempoHintKnown = true;
        panel.tempoHintSource = 0;
        panel.applyBpmClearHint();
        panel.layoutControls();
        panel.repaint();
    }
}

//==== Playheads ==================================================================
void QuilloBrowseEditor::updatePlayhead()
{
    const auto state = processorRef.getAuditionState();
    updateInspectorPlayhead (state);
    updateNowPlaying (state);
    if (drawer != nullptr)
        drawer->followPlayhead (state);
    if (getRhythmPanel() != nullptr)
        getRhythmPanel()->updatePlayStates();
    if (detailRoll != nullptr)
        detailRoll->updateOverlayPlayhead();
    if (getVariationsPanel() != nullptr)
        getVariationsPanel()->updatePlayhead();
    if (getChordFitPanel() != nullptr)
        getChordFitPanel()->updatePlayhead();
    if (getSplitPanel() != nullptr)
        getSplitPanel()->followAudition();
    if (auto* overlay = autoSplitOverlay())
        overlay->followAudition (state);
    if (getDrumMapPanel() != nullptr)
        getDrumMapPanel()->updateAudition (playsHere (state, live.selectedFileId), drumMapOnlyAudition, state.progress, state.lengthBeats);
    updateStopAllAnimation (state);
    const auto shownOrNone = somethingPlays (state) ? shownId (state) : (juce::int64) -1;
    if (galaxy != nullptr)
        galaxy->showPlayingFile (shownOrNone);
    updateTablePlayhead (state);
}

void QuilloBrowseEditor::updateInspectorPlayhead (const AuditionState& state)
{
    if (inspector == nullptr)
        return;
    auto& panel = *inspector;
    const bool here = playsHere (state, live.selectedFileId);
    // A position of -1 with an axis of 0 means no playhead, so moving the selection off the
    // playing file clears the old line through the comparison below.
    const auto [position, axis] = here ? Lines::playhead (state.progress, state.lengthBeats) : std::pair<float, double> { -1.0f, 0.0 };
    auto& thumb = panel.thumbnail;
    if (position != thumb.playheadFraction || axis != thumb.playbackAxisBeats)
    {
        thumb.playheadFraction = position;
        thumb.playbackAxisBeats = axis;
        thumb.repaint();
    }
    // A collapsed inspector paints its own play disc, which pulses while it plays or waits.
    if (panel.collapsed && panel.hasFile && (panel.auditionPlaying || panel.waitingForLaunch))
        panel.repaint();
    // Waiting needs the selected file to be the armed one and the inspector to hold a file.
    const bool waiting = pendingHere (state, live.selectedFileId) && panel.hasFile;
    if (waiting != panel.waitingForLaunch)
    {
        panel.waitingForLaunch = waiting;
        thumb.gutter.setWaiting (waiting);
        if (panel.collapsed)
            panel.repaint();
    }
}

void QuilloBrowseEditor::updateNowPlaying (const AuditionState& state)
{
    const bool plays = somethingPlays (state);
    const auto id = plays ? shownId (state) : (juce::int64) -1;
    nowPlaying.active = plays;
    nowPlaying.pending = state.launchArmed;
    nowPlaying.receiverResolved = state.receiverMissing == 0;
    // The name is looked up in the library only when the id changes; the flags above are refreshed
    // on every call.
    if (id == nowPlaying.id)
        return;
    nowPlaying.id = id;
    nowPlaying.name.clear();
    if (id > 0)
        nowPlaying.name = processorRef.getLibraryOperations().getLibraryFileById (id).fileName;
    else if (state.active && state.filePath.isNotEmpty())
        nowPlaying.name = juce::File (state.filePath).getFileName();
}

void QuilloBrowseEditor::updateStopAllAnimation (const AuditionState& state)
{
    // While active but not playing, the button animates only for a negative dbId: an armed file
    // with id 12 leaves it still.
    if (header != nullptr)
        header->setStopAllAnimating (state.active && (state.playing || state.dbId < 0));
}

void QuilloBrowseEditor::updateTablePlayhead (const AuditionState& state)
{
    if (liveModel == nullptr)
        return;
    const bool plays = somethingPlays (state);
    const auto shownOrNone = plays ? shownId (state) : (juce::int64) -1;
    auto& model = *liveModel;
    model.playheadFileId = shownOrNone;
    // As in the inspector, -1 means no playhead; progress is used only while something plays.
    model.playheadFraction = plays ? state.progress : -1.0f;
    model.playheadBeats = state.lengthBeats;
    model.armedFileId = state.launchArmed ? state.armedDbId : -1;
    // Steps by 0.02 per call and wraps at 1, so one blink takes 50 calls and its speed follows the
    // call rate.
    model.pulsePhase = std::fmod (model.pulsePhase + 0.02f, 1.0f);
    if (fileTable == nullptr)
        return;
    // Ids of 0 and below are skipped, so the -1 for "none" can be passed in freely. Every row the
    // model returns for the file is repainted.
    const auto repaintRows = [this] (juce::int64 id)
    {
        if (id > 0)
            for (const int row : liveModel->viewportRowsForFileId (id))
                fileTable->repaintRow (row);
    };
    // The row being left is repainted once to erase its playhead. Going from file 7 to 9 repaints
    // 7, stores 9, then repaints 9 here and on each later call.
    if (shownOrNone != lastPlayheadFileId)
    {
        repaintRows (lastPlayheadFileId);
        lastPlayheadFileId = shownOrNone;
    }
    repaintRows (shownOrNone);
    // The same handover for the waiting file, so a row stops blinking once its launch is over or
    // another file is armed.
    if (model.armedFileId != lastPendingRowId)
    {
        repaintRows (lastPendingRowId);
        lastPendingRowId = model.armedFileId;
    }
    repaintRows (model.armedFileId);
}
