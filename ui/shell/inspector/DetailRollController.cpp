// The detail piano roll: opening it on a library row, a grid cell or a plain file, its
// configuration and close, previous and next file, and what its play, seek, transpose
// and loop gestures do to the audition.
#include "ui/shell/inspector/DetailRollController.h"

#include "app/activity/QuilloActivity.h"
#include "app/settings/QuilloSettings.h"
#include "core/audition/AuditionEngine.h"
#include "master/playback/RowPublisher.h"
#include "ui/browse/FileTableModel.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/keyshift/KeyShiftBadge.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/AuditionView.h"
#include "ui/session/FileSelection.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/shell/frame/UiScale.h"
#include "ui/shell/audition/WindowTransform.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/CardCommands.h"
#include "ui/session/DetailRollCommands.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/InspectorCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/notes/BrowserLaunchMode.h"

#include <cmath>
#include "ui/session/WindowModel.h"
#include "ui/session/WindowWorkers.h"

namespace
{
void dispatchDetailRollEvent (const juce::String& name, const juce::String& message, const juce::String& fileName)
{
    ActivityEvent event;
    event.category = ActivityCategory::Browse;
    event.name = name;
    event.message = message;
    // The file detail is set only for a non-empty name, so the close event, which passes none,
    // carries no "file" entry.
    if (fileName.isNotEmpty())
        event.details.set ("file", fileName);
    QuilloActivity::dispatch (event);
}

// A fraction snapped to whole beats of the axis (halves away from zero); unchanged without an axis.
double snapToBeats (double norm, double axis)
{
    // With 16 beats, 0.3 is beat 4.8, rounds to 5 and becomes 0.3125. The clamp matters on axes
    // that are not whole: at 4.5 beats, 1.0 rounds to beat 5, which would be 1.11 of the axis.
    return axis > 0.0 ? juce::jlimit (0.0, 1.0, std::round (norm * axis) / axis) : norm;
}

void refreshTempo (DetailPianoRollOverlay& overlay, double tempo)
{
    overlay.setTempo (tempo);
}

bool existingFile (const juce::String& path)
{
    // The absolute test comes first because juce::File expects a full path. A directory does not
    // count as an existing file.
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

namespace quillo::ui
{
DetailRollController::DetailRollController (WindowContext& contextToUse, const FileSelection& selectionToRead, AuditionView& view)
    : context (contextToUse),
      selection (selectionToRead),
      auditionView (view),
      editor (contextToUse.editor),
      auditionPort (contextToUse.audition),
      gridPort (contextToUse.grid),
      libraryPort (contextToUse.library),
      toolSettings (contextToUse.tools),
      settings (contextToUse.settings),
      patternCache (contextToUse.patterns),
      copies (contextToUse)
{
    handleCommands();
    followAuditionView();
    followSelection();
}

DetailRollController::~DetailRollController() = default;

// The roll's verbs, done by it from its construction on.
void DetailRollController::handleCommands()
{
    auto& c = context.commands;
    subscriptions.push_back (c.handle<command::SnapToRollBeats> ([this] (const auto& v) { return snapNormToAxis (v.position); }));
    subscriptions.push_back (c.handle<command::OpenDetailRoll> ([this] (const auto& v)
    {
        openDetailPianoRollOverlay (v.pattern, v.file, v.name, v.isLibraryFile, v.loop, v.stackCell, v.patternIncludesStoredShift, v.chain);
    }));
    subscriptions.push_back (c.handle<command::CloseDetailRoll> ([this] (const auto&) { closeIfOpen(); }));
    subscriptions.push_back (c.handle<command::DetailRollOpen> ([this] (const auto&) { return detailOverlay != nullptr; }));
    // Both refreshes check for themselves whether the open roll is of their kind, so a change can
    // be passed on without knowing what is open. A cell change concerns only a roll opened on a
    // grid cell, stored offsets only one on the selected library file.
    subscriptions.push_back (context.events.patternsChanged.subscribe ([this] (const PatternChange& change)
    {
        if (change.what == PatternChange::What::cell)
            refreshStackCellPattern();
        else if (change.what == PatternChange::What::storedOffsets)
            refreshDetailOverlayPattern();
    }));
    // The second half of a step to a file whose pattern was not in the cache yet; see
    // navigateDetailPianoRollOverlay.
    subscriptions.push_back (c.handle<command::CompleteRollNavigation> ([this] (const auto&) { completePendingNavigation(); }));
}

void DetailRollController::followAuditionView()
{
    subscriptions.push_back (auditionView.changed.subscribe ([this] (const AuditionViewChange& change)
    {
        using What = AuditionViewChange::What;
        if (change.what == What::playhead)
            updateOverlayPlayhead();
    }));
}

void DetailRollController::showKeyShift()
{
    if (detailOverlay != nullptr)
        detailOverlay->setKeyShift (auditionView.transforms().keyShift, auditionView.transforms().keyShiftBadge);
}

// Reports a changed audition as two moves, the state before the playhead. showPlayhead sends the
// second alone, as after a step to another file or the restart of a grid cell.
void DetailRollController::showAudition()
{
    context.events.auditionMoved.raise (AuditionMoved { AuditionMoved::What::state });
    context.events.auditionMoved.raise (AuditionMoved { AuditionMoved::What::playhead });
}
void DetailRollController::showPlayhead() { context.events.auditionMoved.raise (AuditionMoved { AuditionMoved::What::playhead }); }

// Asks whether the chain with these stored offsets calls for a rendered pattern. On false the
// callers draw the cached pattern as it is; on true they render one on the pool.
bool DetailRollController::needsChainRender (int octaveOffset, int semitoneOffset) const
{
    return WindowTransform::detailOverlayNeedsChainRender (toolSettings, octaveOffset, semitoneOffset);
}

void DetailRollController::closeIfOpen()
{
    // Only ends the modal state. JUCE delivers the modal callback later, and that callback runs
    // close(), which deletes the overlay and clears the rest. Until then detailOverlay is still
    // set, so a new open request is ignored.
    if (detailOverlay != nullptr)
        detailOverlay->exitModalState (0);
}

//==== Opening and closing ==========================================================
void DetailRollController::openDetailPianoRollOverlay (const NotePattern& pattern, const juce::File& file, juce::String name,
                                                      bool isLibraryFile, ThumbLoopAccessor loopAccessor,
                                                      std::optional<StackCellContext> stackCell, bool patternIncludesStoredShift,
                                                      std::optional<TransformChain> chainOverride)
{
    if (detailOverlay != nullptr)
        return;
    // Both are stored before the overlay exists because the callbacks, previewChain and
    // refreshDetailOverlayPattern read these members, not the arguments.
    detailOverlayChain = chainOverride;
    detailOverlayStackCell = stackCell;
    dispatchDetailRollEvent ("detailroll.open", "Opened detail piano roll", file.getFileName());

    detailOverlay = std::make_unique<DetailPianoRollOverlay> (pattern, file, name, context.workers, context.lifetime);
    auto& overlay = *detailOverlay;
    // The callbacks capture this pointer rather than the reference: it becomes null when close()
    // deletes the overlay.
    juce::Component::SafePointer<DetailPianoRollOverlay> safe (&overlay);
    // The length in beats of the pattern as opened, kept as the last resort for snapping in a roll
    // that is not on a library file.
    const double openAxis = AuditionEngine::displayAxisBeats (pattern.lastEventBeats, pattern.lastNoteEndBeats, pattern.beatsPerBar);
    // A library file takes its id from the selection, so the caller must have selected that file
    // before opening. Others get -1 and are matched by path.
    overlay.setLibraryFile (isLibraryFile ? selection.fileId() : -1, ! isLibraryFile);
    refreshTempo (overlay, context.commands.perform (command::AuditionTempo {}));

    const auto keyShift = toolSettings.getKeyShiftConfig();
    overlay.setKeyShift (keyShift.enabled, quillo::ui::keyShiftBadgeText (keyShift, true));
    // A roll opened with its own chain plays exactly that chain, so the transpose controls are
    // hidden and the key shift switch stays without a handler.
    overlay.setTransposeControlsVisible (! chainOverride.has_value());
    if (! chainOverride)
        overlay.onKeyShiftToggled = [this] (bool on) { context.commands.perform (command::SetKeyShiftEnabled { on }); };

    overlay.setSnapEnabled ((bool) settings.getValue ("pianoRollSnapEnabled", true));
    overlay.onSnapChanged = [this] (bool on) { settings.setValue ("pianoRollSnapEnabled", on); };
    overlay.setZoomGroupVisible ((bool) settings.getValue ("pianoRollZoomGroupVisible", true));
    overlay.onZoomGroupVisibleChanged = [this] (bool on) { settings.setValue ("pianoRollZoomGroupVisible", on); };

    if (stackCell && stackCell->axisBeats > 0.0)
    {
        overlay.setThumbAxis (stackCell->axisBeats);
    }

    // Reads detailOverlayChain when the drag asks, so the exported file is resolved with the same
    // override that previewChain plays.
    overlay.dragSpecProvider = [this] (juce::int64 id, juce::String path, int octave, int semitone)
    {
        return copies.resolveDragRenderSpec (id, path, octave, semitone, detailOverlayChain);
    };
    overlay.chainRevisionProvider = [this] { return selection.displayRevision(); };
    overlay.storedTransposeLookup = [this] (juce::int64 id) -> std::pair<int, int>
    {
        const auto* model = context.model.browseSource().shownList();
        if (id < 1 || model == nullptr)
            return { 0, 0 };
        return { model->rows().octaveOffsetFor (id), model->rows().semitoneOffsetFor (id) };
    };
    // Set only where a transposition can be stored with the library row. onTransposeChanged tests
    // for this callback to decide whether the change is its own job. The id is read from the model
    // at the call, because a step to another file changes it.
    if (isLibraryFile && ! stackCell && ! chainOverride)
        overlay.storeTransposeDelta = [this, safe] (int octaveDelta, int semitoneDelta)
        {
            if (safe != nullptr)
                context.commands.perform (command::MoveStoredTranspose { safe->model().libraryFileId(), octaveDelta, semitoneDelta });
        };

    const auto& selected = *selection.details();
    const auto& loop = selection.loopRegion();
    // The loop comes from the first source that applies: the selection for a library file, the
    // opener's accessor, the selection again when it holds the same path, and otherwise the whole
    // file with no active loop.
    if (isLibraryFile)
        overlay.setLoopRegion (loop.start, loop.end, loop.active);
    else if (loopAccessor.getLoop)
    {
        const auto r = loopAccessor.getLoop();
        overlay.setLoopRegion (r.start, r.end, r.active);
    }
    else if (selected.selectedFilePath.isNotEmpty() && selected.selectedFilePath == file.getFullPathName())
        overlay.setLoopRegion (loop.start, loop.end, loop.active);
    else
        overlay.setLoopRegion (0.0, 1.0, false);

    wireAudition (isLibraryFile, stackCell.has_value(), loopAccessor);
    // A roll on a grid cell or with its own chain gets no steps, since its content does not come
    // from a list row.
    if (! stackCell && ! chainOverride)
        overlay.onNavigate = [this] (int delta) { navigateDetailPianoRollOverlay (delta); };
    overlay.onShowHelp = [this]
    {
        context.commands.perform (command::ShowMessage {
            TRANS ("Piano Roll Help"),
            juce::translate ("help.pianoroll.body", "Space: play/stop\nLeft/Right: seek by 10%\nUp/Down: previous/next file\n"
                                                    "+/- or buttons: transpose by octave\nShift +/- or buttons: transpose by semitone\n"
                                                    "Shift while dragging a loop edge: invert snap\nEsc close; Drag in DAW exports MIDI") });
    };
    // Outside the library the axis is the opener's, else the audition's, else the one measured at
    // opening. With no opener's axis and an audition of 8 beats, 0.3 is beat 2.4 and snaps to
    // 0.25. The opener's axis is copied because the argument is gone once the roll is open.
    overlay.snapNorm = [this, safe, isLibraryFile, accessorAxis = loopAccessor.axisBeats, openAxis] (double norm)
    {
        if (isLibraryFile)
            return snapNormToAxis (norm);
        const double audition = safe != nullptr ? safe->model().playhead().auditionAxisBeats : 0.0;
        return snapToBeats (norm, accessorAxis > 0.0 ? accessorAxis : (audition > 0.0 ? audition : openAxis));
    };

    overlay.takeOpeningTransposition (patternIncludesStoredShift);

    editor.addAndMakeVisible (overlay);
    const float w = (float) editor.getWidth(), h = (float) editor.getHeight();
    const float s = Ui::overlayScaleFor (w, h, context.model.scale().factor());
    // The transform enlarges or shrinks the overlay's own pixels, so the bounds must be computed
    // from the same factor for the result to cover the editor.
    overlay.setTransform (juce::AffineTransform::scale (s));
    overlay.setBounds (Ui::coveringBounds (w, h, s));
    overlay.toFront (true);
    // JUCE gives keyboard focus only to a component that is showing, so this follows
    // addAndMakeVisible. The roll's keys, such as Space and the arrows, depend on it.
    overlay.grabKeyboardFocus();

    const bool differs = ! isLibraryFile && ! stackCell && ! chainOverride && needsChainRender (0, 0);
    overlay.setSoundDiffersFromPicture (differs);
    const bool remapped = ! chainOverride && WindowTransform::chainRemapsPitch (toolSettings);
    overlay.setPitchRemappedByChain (remapped);
    refreshDetailOverlayPattern();

    // The callback can arrive after the window or this controller has gone, so it checks the
    // lifetime flag and the weak reference before touching anything. The path is captured because
    // close() needs it after the overlay is deleted. The final false leaves deletion to
    // detailOverlay; with true JUCE would delete the overlay as well.
    overlay.enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [lifetime = context.lifetime, self = juce::WeakReference<DetailRollController> (this),
                                  path = file.getFullPathName(), plainFile = ! isLibraryFile && ! stackCell] (int)
                                 {
                                     if (lifetime->load() || self == nullptr)
                                         return;
                                     self->close (path, plainFile);
                                 }),
                             false);
}

void DetailRollController::close (const juce::String& path, bool plainFile)
{
    // The overlay goes first, so whatever showAudition sets off below finds no open roll. Cell,
    // chain and pending step are cleared with it, or the next roll would inherit them and a late
    // pattern could move it to another file.
    detailOverlay.reset();
    detailOverlayStackCell.reset();
    detailOverlayChain.reset();
    pendingDetailNavigation = {};
    if (plainFile)
    {
        // A plain file's audition belongs to the overlay; a library audition or a grid clip plays on.
        const auto state = auditionPort.getAuditionState();
        // A negative dbId marks an audition without a library row. The path must match too,
        // because another plain file may have started since the roll opened.
        if (state.playing && state.dbId < 0 && state.filePath == path)
        {
            auditionView.setWindowAuditionFile (-1);
            auditionPort.stopAudition();
            showAudition();
        }
    }
    dispatchDetailRollEvent ("detailroll.close", "Closed detail piano roll", {});
}

//==== Snapping, drag files and stored transposition ================================
double DetailRollController::snapNormToAxis (double norm) const
{
    // Takes the beat length of the selected file's audition while it is active, else the display
    // axis of its cached pattern. With neither the axis stays 0 and the position comes back
    // unchanged. For 8 beats, 0.4 is beat 3.2 and becomes 0.375. No open roll is needed, which
    // lets the snap command use it at any time.
    const auto state = auditionPort.getAuditionState();
    double axis = 0.0;
    if (state.active && state.dbId == selection.fileId() && state.lengthBeats > 0.0)
        axis = state.lengthBeats;
    else if (const auto* p = patternCache.getReady (selection.fileId()))
        axis = AuditionEngine::displayAxisBeats (p->lastEventBeats, p->lastNoteEndBeats, p->beatsPerBar);
    return snapToBeats (norm, axis);
}

//==== Previous and next file ========================================================
void DetailRollController::navigateDetailPianoRollOverlay (int delta)
{
    auto* model = context.model.browseSource().shownList();
    if (detailOverlay == nullptr || model == nullptr || delta == 0)
        return;
    const int n = model->getNumRows();
    int i = -1;
    // Finds the roll's file by id and not by the selected row, so the step starts from what the
    // roll shows. The loop ends at the first match; a file absent from the shown list ends the
    // step.
    for (int r = 0; r < n && i < 0; ++r)
        if (const auto* row = model->rows().rowAt (r); row != nullptr && row->id == detailOverlay->model().libraryFileId())
            i = r;
    if (i < 0)
        return;
    // At either end the clamp gives the same row again, and the step does nothing: in 10 rows, row
    // 9 plus 1 stays 9.
    const int t = juce::jlimit (0, n - 1, i + delta);
    const auto* target = t != i ? model->rows().rowAt (t) : nullptr;
    if (target == nullptr)
        return;
    // A copy, so that id, path and offsets stay usable whatever the selection commands below do to
    // the list.
    const auto row = *target;

    // Three ways on from here. A file the chain changes is rendered on the pool, a cached pattern
    // is shown at once, and a missing one is requested and the step left pending.
    if (needsChainRender (row.octaveOffset, row.semitoneOffset))
    {
        // The transform command below takes no file, so the row has to be selected before the
        // chain is fetched.
        context.commands.perform (command::SelectListRow { t });
        // Selecting runs other code, which may have closed the roll; the overlay is tested again
        // before use.
        if (detailOverlay == nullptr)
            return;
        pendingDetailNavigation = {};
        // One counter serves this render and those of refreshDetailOverlayPattern, and only the
        // latest request is delivered. If requests 7 and 8 overlap, 7 finds the counter at 8 and
        // is dropped, in whichever order they finish.
        const int generation = ++overlayRenderGeneration;
        auto chain = context.commands.perform (command::MappedPreviewTransform {});
        // The job works on its own copies of path, chain and id. The controller and overlay
        // references only travel through it and are looked at in the posted function, after the
        // pattern is built.
        detailPool.addJob ([self = juce::WeakReference<DetailRollController> (this), lifetime = context.lifetime,
                            overlay = juce::Component::SafePointer<DetailPianoRollOverlay> (detailOverlay.get()), generation,
                            chain = std::move (chain), path = row.filePath, id = row.id]
        {
            auto pattern = WindowTransform::buildOverlayTransformedPattern (path, chain);
            WindowWorkers::postIfAlive ({ lifetime }, [self, overlay, generation, path, id, pattern = std::move (pattern)]() mutable
            {
                if (self == nullptr || overlay == nullptr || generation != self->overlayRenderGeneration)
                    return;
                self->finishNavigation (std::move (pattern), path, id, true);
            });
        });
        return;
    }

    patternCache.request (row.id, row.filePath, row.lastModified);
    if (const auto* ready = patternCache.getReady (row.id))
    {
        // The pattern is copied before the selection changes, so the step does not depend on the
        // cache keeping the entry.
        auto pattern = *ready;
        pendingDetailNavigation = {};
        context.commands.perform (command::SelectListRow { t });
        if (detailOverlay != nullptr)
            finishNavigation (std::move (pattern), row.filePath, row.id, false);
        return;
    }
    // Nothing is selected yet: the roll stays on its old file until the pattern is ready. The old
    // id is kept as well, to recognise a roll that has moved on meanwhile.
    pendingDetailNavigation = { row.id, t, detailOverlay->model().libraryFileId() };
}

void DetailRollController::completePendingNavigation()
{
    const auto pending = pendingDetailNavigation;
    auto* model = context.model.browseSource().shownList();
    // An id of 0 or below means no step is waiting, so calls for unrelated patterns end here.
    if (pending.libraryId <= 0 || model == nullptr)
        return;
    // The step counts only from the file it was asked on; a closed roll or one showing another
    // file drops it.
    if (detailOverlay == nullptr || detailOverlay->model().libraryFileId() != pending.fromLibraryId)
    {
        pendingDetailNavigation = {};
        return;
    }
    // The row gone, or another file at its index: the step is dropped.
    const auto* row = model->rows().rowAt (pending.row);
    if (row == nullptr || row->id != pending.libraryId)
    {
        pendingDetailNavigation = {};
        return;
    }
    const auto* ready = patternCache.getReady (pending.libraryId);
    if (ready == nullptr)
        return; // the next ready call tries again
    auto pattern = *ready;
    const auto copy = *row;
    // Cleared before the selection command, so a call that comes back in here while the row is
    // being selected finds nothing to do. The pattern and row were copied above for the same
    // stretch.
    pendingDetailNavigation = {};
    if (context.commands.perform (command::SelectListRow { pending.row }) && detailOverlay != nullptr)
        finishNavigation (std::move (pattern), copy.filePath, copy.id, false);
}

// Puts the next file into the open overlay instead of opening a new one, so zoom settings and
// callbacks stay wired. Callers have selected the row already and checked that the roll is open;
// the loop shown is therefore the new file's. The transformed flag says whether the chain is
// already in the pattern.
void DetailRollController::finishNavigation (NotePattern pattern, const juce::String& path, juce::int64 id, bool transformed)
{
    // The title is the file's name without extension, as on opening.
    auto& overlay = *detailOverlay;
    overlay.reload (std::move (pattern), juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File(), {}, id, transformed);
    refreshTempo (overlay, context.commands.perform (command::AuditionTempo {}));
    overlay.setMatchByPath (false);
    const auto& loop = selection.loopRegion();
    overlay.setLoopRegion (loop.start, loop.end, loop.active);
    showPlayhead();
}

//==== Audition and loop callbacks ===================================================
TransformChain DetailRollController::previewChain() const
{
    // The opener's chain is used whole; nothing of the roll's transposition or the active
    // transform is added to it.
    if (detailOverlayChain)
        return *detailOverlayChain;
    const auto* overlay = detailOverlay.get();
    int o = 0, s = 0;
    // Only a transposition that is not persisted is added here. A persisted one belongs to the
    // stored offsets, and adding it again would shift the notes twice.
    if (overlay != nullptr && ! overlay->transpositionPersisted())
    {
        o = overlay->model().transposition().octave;
        s = overlay->model().transposition().semitone;
    }
    TransformChain chain;
    if (overlay != nullptr && ! overlay->model().matchesByPath() && ! detailOverlayStackCell)
    {
        chain = context.commands.perform (command::ActiveTransform {});
        // With a list shown, the octave goes through withOctave for this file; without one it is
        // added as 12 semitones a step. The roll's semitones come on top in both cases.
        if (const auto* model = context.model.browseSource().shownList())
            chain = WindowTransform::withOctave (chain, model, overlay->model().libraryFileId(), o);
        else
            chain.semitones += 12 * o;
        chain.semitones += s;
        return chain;
    }
    // A plain file or a grid cell gets the roll's own transposition and nothing of the active
    // transform: octave 1 and semitone -2 make 10 semitones.
    chain.semitones = 12 * o + s;
    return chain;
}

void DetailRollController::setAuditionLoopFromOverlay()
{
    const auto* overlay = detailOverlay.get();
    const bool active = overlay != nullptr && overlay->model().loop().active;
    // An inactive loop is sent as the whole range, 0 to 1, so leftover edges in the model never
    // reach the audition.
    auditionPort.setBrowserLoopRegion (active, active ? overlay->model().loop().start : 0.0, active ? overlay->model().loop().end : 1.0);
}

void DetailRollController::wireAudition (bool isLibraryFile, bool hasStackCell, ThumbLoopAccessor loopAccessor)
{
    // Each callback sorts the roll the same way: grid cell first, then library file, then plain
    // file. The first must come first, since a cell's transport belongs to the grid and not to the
    // browser audition. Library branches read the id from the model at the call, because steps
    // change it; the captured path serves plain files.
    auto& overlay = *detailOverlay;
    juce::Component::SafePointer<DetailPianoRollOverlay> safe (&overlay);
    const auto path = overlay.model().file().getFullPathName();
    // The current library audition: the sounding one, else the one waiting for its start.
    const auto currentId = [this]
    {
        const auto state = auditionPort.getAuditionState();
        // An armed file counts as current: with nothing active and 12 armed the answer is 12, with
        // neither it is -1.
        return state.active ? state.dbId : (state.armedDbId > 0 ? state.armedDbId : (juce::int64) -1);
    };
    const auto playsThisFile = [this, safe]
    {
        const auto state = auditionPort.getAuditionState();
        return safe != nullptr && state.playing && state.filePath == safe->model().file().getFullPathName();
    };

    overlay.onPlayToggle = [this, safe, isLibraryFile, hasStackCell, currentId, playsThisFile]
    {
        if (safe == nullptr)
            return;
        if (hasStackCell)
        {
            const auto cell = detailOverlayStackCell;
            const bool gridShown = context.commands.perform (command::ShownGridSnapshot {}) != nullptr;
            bool same = false;
            // The indices are checked before the grid is asked, and the stored path is compared so
            // that the toggle cannot start a different file that has since taken the cell.
            if (cell && gridShown && cell->row < 4 && cell->column < 4 && cell->row >= 0 && cell->column >= 0)
            {
                const auto c = gridPort.getStackCell (cell->row, cell->column);
                same = c.state == 1 && c.filePath == cell->filePath;
            }
            if (same)
                context.commands.perform (command::ToggleGridCell { cell->row, cell->column });
            else
                safe->exitModalState (0); // the cell holds another file now
            return;
        }
        if (isLibraryFile)
        {
            const auto id = safe->model().libraryFileId();
            if (id == 0)
                return;
            // Because currentId includes an armed file, a second press also cancels a start that
            // is still waiting.
            if (currentId() == id)
            {
                auditionView.setWindowAuditionFile (-1);
                auditionPort.stopAudition();
            }
            else
            {
                auditionView.setWindowAudition (id, false);
                // Play starts a library file from its beginning, position 0. The loop is applied
                // afterwards by id, once the audition it belongs to has been published.
                auditionPort.publishLibraryAudition (id, previewChain(), 0.0, true, browserAuditionLaunchMode (auditionPort), true, true, false);
                context.commands.perform (command::ApplyLoopRegionForAudition { id });
            }
            showAudition();
            return;
        }
        if (playsThisFile())
        {
            auditionView.setWindowAuditionFile (-1);
            auditionPort.stopAudition();
        }
        else if (existingFile (safe->model().file().getFullPathName()))
        {
            auditionView.setWindowAuditionFile (-1);
            // Unlike a library file, a plain one starts from the playhead's last position and at
            // once, whatever the launch mode. Its loop lives in the overlay, so it is sent right
            // after the start.
            auditionPort.auditionFile (safe->model().file(), previewChain(), safe->model().playhead().lastNorm, nullptr, nullptr, false,
                                   AuditionLaunchMode::Immediate, -1.0, false, 0, nullptr);
            setAuditionLoopFromOverlay();
        }
        showAudition();
    };

    overlay.onSeek = [this, safe, isLibraryFile, hasStackCell, currentId, playsThisFile] (double norm)
    {
        if (safe == nullptr)
            return;
        if (hasStackCell)
        {
            const auto cell = detailOverlayStackCell;
            const auto* grid = context.commands.perform (command::ShownGridSnapshot {});
            // A position that is NaN or infinite is refused here, as are a missing grid and
            // indices outside 0 to 3, before the cell is read.
            if (! cell || grid == nullptr || ! std::isfinite (norm) || ! juce::isPositiveAndBelow (cell->row, 4)
                || ! juce::isPositiveAndBelow (cell->column, 4))
                return;
            const auto& held = grid->cells[(size_t) cell->row][(size_t) cell->column];
            // An emptied cell or one with another file ignores the seek; updateOverlayPlayhead is
            // what closes the roll in that case.
            if (! held.isFilled() || held.filePath != cell->filePath)
                return;
            gridPort.restartStackCellAt (cell->row, cell->column, norm);
            showPlayhead();
            return;
        }
        if (isLibraryFile)
        {
            const auto id = safe->model().libraryFileId();
            // A seek moves only the file that is sounding or armed; it never starts one.
            if (id == 0 || currentId() != id)
                return;
            const auto mode = browserAuditionLaunchMode (auditionPort);
            // In immediate mode the running audition jumps in place. The other modes publish the
            // file again at the new position, so the jump goes through the launch mode like a
            // start, and the loop must be applied again.
            if (mode == AuditionLaunchMode::Immediate)
            {
                auditionPort.seekToNorm (norm);
                libraryPort.trackPlayback (id);
            }
            else
            {
                auditionView.setWindowAudition (id, false);
                auditionPort.publishLibraryAudition (id, previewChain(), norm, true, mode, true, true, false);
                context.commands.perform (command::ApplyLoopRegionForAudition { id });
            }
            showAudition();
            return;
        }
        if (! playsThisFile())
            return;
        auditionView.setWindowAuditionFile (-1);
        auditionPort.seekToNorm (norm);
        showAudition();
    };

    overlay.onTransposeChanged = [this, safe, isLibraryFile, hasStackCell, playsThisFile] (int)
    {
        // When the change can be stored with the row, storeTransposeDelta carries it out. Going on
        // here as well would publish the same change a second time.
        if (safe == nullptr || hasStackCell || (safe->model().libraryFileId() >= 1 && safe->storeTransposeDelta))
            return;
        const auto state = auditionPort.getAuditionState();
        // The audition goes on from where it is, now transposed. The clamp turns a progress
        // outside the range, such as -1, into a valid start.
        const double p = juce::jlimit (0.0, 1.0, (double) state.progress);
        if (isLibraryFile)
        {
            const auto id = safe->model().libraryFileId();
            // Only an active audition of this file is published again. An armed one is left alone,
            // unlike in onPlayToggle and onSeek.
            if (! state.active || id <= 0 || state.dbId != id)
                return;
            auditionView.setWindowAudition (id, false);
            auditionPort.publishLibraryAudition (id, previewChain(), p, true, browserAuditionLaunchMode (auditionPort), true, false, true);
            context.commands.perform (command::ApplyLoopRegionForAudition { id });
        }
        else
        {
            if (! playsThisFile() || ! existingFile (safe->model().file().getFullPathName()))
                return;
            auditionView.setWindowAuditionFile (-1);
            auditionPort.auditionFile (safe->model().file(), previewChain(), p, nullptr, nullptr, false, AuditionLaunchMode::Immediate, -1.0,
                                   false, 0, nullptr);
            // The file was started anew with the changed chain, so the roll's loop is sent again
            // behind it.
            setAuditionLoopFromOverlay();
        }
        showAudition();
    };

    overlay.onLoopChanged = [this, safe, isLibraryFile, hasStackCell, loopAccessor, path, playsThisFile] (double start, double end)
    {
        if (safe == nullptr)
            return;
        // The roll shows the new loop in every case. For a grid cell that is all: the change is
        // neither stored nor sent to the audition.
        safe->setLoopRegion (start, end, true);
        if (hasStackCell)
            return;
        if (isLibraryFile)
        {
            const auto selectedId = selection.fileId();
            // The loop command names no file and acts on the selection, so it is sent only while
            // the roll still shows the selected file.
            if (selectedId != 0 && selection.details()->selectedFilePath.isNotEmpty() && safe->model().libraryFileId() == selectedId)
                context.commands.perform (command::SelectedFileLoopChanged { start, end });
            return;
        }
        // Read before the loop is stored, so the answer describes the audition as it was when the
        // edge moved, whatever the accessor or command sets off.
        const bool playing = playsThisFile();
        // The opener's accessor owns the loop when there is one. Otherwise the selection keeps it,
        // provided it holds the same path; failing both, the loop lives in the overlay alone.
        if (loopAccessor.setLoop)
            loopAccessor.setLoop (start, end, true);
        else if (const auto& selectedPath = selection.details()->selectedFilePath; selectedPath.isNotEmpty() && selectedPath == path)
            context.commands.perform (command::SelectedFileLoopChanged { start, end });
        if (playing)
        {
            auditionPort.setBrowserLoopRegion (true, start, end);
        }
    };

    overlay.onLoopReset = [this, safe, isLibraryFile, hasStackCell, loopAccessor, path, playsThisFile]
    {
        if (safe == nullptr)
            return;
        // Takes the same route as onLoopChanged, with the whole range and the loop inactive.
        safe->setLoopRegion (0.0, 1.0, false);
        if (hasStackCell)
            return;
        if (isLibraryFile)
        {
            if (safe->model().libraryFileId() == selection.fileId())
                context.commands.perform (command::SelectedFileLoopReset {});
            return;
        }
        const bool playing = playsThisFile();
        if (loopAccessor.setLoop)
            loopAccessor.setLoop (0.0, 1.0, false);
        else if (const auto& selectedPath = selection.details()->selectedFilePath; selectedPath.isNotEmpty() && selectedPath == path)
            context.commands.perform (command::SelectedFileLoopReset {});
        if (playing)
        {
            auditionPort.setBrowserLoopRegion (false, 0.0, 1.0);
        }
    };
}

void DetailRollController::updateOverlayPlayhead()
{
    // Runs on each playhead change of the audition view. It also closes a roll whose grid cell has
    // changed, and keeps the loop and the armed mark of a library roll current.
    auto* overlay = detailOverlay.get();
    if (overlay == nullptr)
        return;
    // A grid cell cleared or given another file under the open roll closes it.
    if (detailOverlayStackCell.has_value())
    {
        const auto& cell = *detailOverlayStackCell;
        const auto* grid = context.commands.perform (command::ShownGridSnapshot {});
        bool holds = false;
        if (grid != nullptr && juce::isPositiveAndBelow (cell.row, 4) && juce::isPositiveAndBelow (cell.column, 4))
        {
            const auto& held = grid->cells[(size_t) cell.row][(size_t) cell.column];
            holds = held.isFilled() && held.filePath == cell.filePath;
        }
        if (! holds)
        {
            // The context is cleared first because the overlay is deleted only when the modal
            // callback arrives; playhead changes until then must not ask for the close again.
            detailOverlayStackCell.reset();
            overlay->exitModalState (0);
            return;
        }
        // The cell's own loop, while its row plays this column.
        const auto info = gridPort.getGridPlaybackInfo()[(size_t) cell.row];
        // The processor's record, not the grid view's copy: that one lags a restart by a poll.
        const bool playsHere = info.column == cell.column;
        // The fraction is worked out from the clock and the loop length. A row that plays another
        // column gives -1, the same value the code below sends when the audition is not of this
        // file.
        const double f = playsHere ? info.loopFraction (gridPort.getClockPpq(), gridPort.isInternalClockActive())
                                   : -1.0;
        overlay->setPlayhead ((float) f, info.playheadLoopLengthBeats);
        return;
    }
    const auto& state = auditionView.state();
    // A roll matched by path follows an active audition with that path. A library roll follows a
    // playing one with its id, and the test for a positive id keeps two unset ids from matching.
    const bool ofThis = overlay->model().matchesByPath() ? state.active && state.filePath == overlay->model().file().getFullPathName()
                                             : state.playing && overlay->model().libraryFileId() > 0 && state.dbId == overlay->model().libraryFileId();
    overlay->setPlayhead (ofThis ? state.progress : -1.0f, ofThis ? state.lengthBeats : 0.0);
    showSelectionLoop (*overlay);
    overlay->setLaunchArmed (! overlay->model().matchesByPath() && auditionView.waitsForFile (overlay->model().libraryFileId()));
}

void DetailRollController::followSelection()
{
    subscriptions.push_back (context.model.selection().changed.subscribe ([this] (const FileSelectionChange& change)
    {
        // Redraws the loop as soon as the selection's region changes, without waiting for a
        // playhead change.
        if (change.what == FileSelectionChange::What::loopRegion && detailOverlay != nullptr)
            showSelectionLoop (*detailOverlay);
    }));
}

void DetailRollController::showSelectionLoop (DetailPianoRollOverlay& overlay)
{
    // Rolls on plain files and grid cells keep their own loop, and without details there is no
    // selected file to take one from.
    if (selection.details() == nullptr || overlay.model().matchesByPath() || detailOverlayStackCell)
        return;
    // Another file than the selected one plays through the chain without a region.
    if (overlay.model().libraryFileId() != selection.fileId())
    {
        overlay.setLoopRegion (0.0, 1.0, false);
        return;
    }
    const auto& loop = selection.loopRegion();
    overlay.setLoopRegion (loop.start, loop.end, loop.active);
}

void DetailRollController::updateOverlayTempo()
{
    if (detailOverlay != nullptr)
        refreshTempo (*detailOverlay, context.commands.perform (command::AuditionTempo {}));
}

void DetailRollController::refreshDetailOverlayPattern()
{
    auto* overlay = detailOverlay.get();
    const auto* model = context.model.browseSource().shownList();
    // Only a library roll on the selected file is refreshed. A cell or an own chain has its
    // content fixed by the opener, and the chain fetched below carries no file, so it is used for
    // the selected one only.
    if (overlay == nullptr || model == nullptr || detailOverlayStackCell.has_value() || detailOverlayChain.has_value()
        || overlay->model().matchesByPath() || overlay->model().libraryFileId() <= 0 || overlay->model().libraryFileId() != selection.fileId())
        return;
    const auto id = overlay->model().libraryFileId();
    const int octaves = model->rows().octaveOffsetFor (id);
    const int semitones = model->rows().semitoneOffsetFor (id);
    // The roll's transposition display is brought in line with the row before either path draws,
    // so numbers and notes agree.
    overlay->takeStoredTransposition (octaves, semitones);
    // The cached pattern serves only when the chain and the offsets leave the notes as they are.
    // If it is not in the cache yet, the code goes on to the render, which reads the file itself.
    if (! needsChainRender (octaves, semitones))
        if (const auto* cached = patternCache.getReady (id))
        {
            ++overlayRenderGeneration; // a render still on its way is dropped on delivery
            overlay->updateChainPattern (*cached, 0);
            return;
        }

    const int generation = ++overlayRenderGeneration;
    auto chain = context.commands.perform (command::MappedPreviewTransform {});
    // Copied out before the chain is moved into the job. The overlay receives this count together
    // with the rendered notes.
    const int plainSemitones = chain.semitones;
    detailPool.addJob ([target = juce::Component::SafePointer<DetailPianoRollOverlay> (overlay),
                        self = juce::WeakReference<DetailRollController> (this), lifetime = context.lifetime, generation,
                        chain = std::move (chain), path = overlay->model().file().getFullPathName(), id, plainSemitones]
    {
        auto pattern = WindowTransform::buildOverlayTransformedPattern (path, chain);
        WindowWorkers::postIfAlive ({ lifetime }, [target, self, generation, id, plainSemitones, pattern = std::move (pattern)]
        {
            // The id is compared as well as the counter, because a step to a cached file does not
            // itself raise the counter and would otherwise be overwritten by notes of the previous
            // file.
            if (target == nullptr || self == nullptr || generation != self->overlayRenderGeneration
                || target->model().libraryFileId() != id)
                return;
            target->updateChainPattern (pattern, plainSemitones);
        });
    });
}

void DetailRollController::refreshStackCellPattern()
{
    const auto* grid = context.commands.perform (command::ShownGridSnapshot {});
    if (detailOverlay == nullptr || grid == nullptr || ! detailOverlayStackCell)
        return;
    const auto& cellContext = *detailOverlayStackCell;
    // Checked before the casts below: a negative index would turn into a huge unsigned one.
    if (! juce::isPositiveAndBelow (cellContext.row, 4) || ! juce::isPositiveAndBelow (cellContext.column, 4))
        return;
    const auto& cell = grid->cells[(size_t) cellContext.row][(size_t) cellContext.column];
    // A cell that now holds another file is left to updateOverlayPlayhead, which closes the roll;
    // drawing its notes here would put them under the old title.
    if (! cell.isFilled() || cell.filePath != detailOverlay->model().file().getFullPathName())
        return;
    // When the command has no pattern to give, the roll keeps the notes it shows.
    if (const auto pattern = context.commands.perform (command::GridCellPattern { cellContext.row, cellContext.column }))
        detailOverlay->updatePattern (*pattern);
}
} // namespace quillo::ui
