// The window's side of the detail piano roll: opening it on a library row, a grid
// cell or a plain file, its configuration and close, previous and next file, and
// what its play, seek, transpose and loop gestures do to the audition.
#include "ui/editor/BrowseEditor.h"

#include "app/activity/QuilloActivity.h"
#include "core/audition/AuditionEngine.h"
#include "master/audition/AuditionController.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/playback/BlockClock.h"
#include "master/playback/GridRows.h"
#include "master/processor/MasterProcessor.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/editor/UiScale.h"
#include "ui/editor/WindowTransform.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/notes/NotePatternCache.h"

#include <cmath>

namespace
{
// An empty file name leaves the "file" detail out, as the close event does.
void dispatchDetailRollEvent (const juce::String& name, const juce::String& message, const juce::String& fileName)
{
    ActivityEvent event;
    event.category = ActivityCategory::Browse;
    event.name = name;
    event.message = message;
    if (fileName.isNotEmpty())
        event.details.set ("file", fileName);
    QuilloActivity::dispatch (event);
}

// A fraction snapped to whole beats of the axis (halves away from zero); unchanged without an axis.
double snapToBeats (double norm, double axis)
{
    // On an axis of 16 beats 0.34 is beat 5.44, rounds to 5 and gives 0.3125. The limit matters
    // when the axis is not whole: on 4.5 beats 1.0 rounds to 5 and would give 1.11.
    return axis > 0.0 ? juce::jlimit (0.0, 1.0, std::round (norm * axis) / axis) : norm;
}

// Changes below 0.01 are ignored, so frequent calls do not redraw the display; a negative tempo
// counts as 0.
void refreshTempo (DetailPianoRollOverlay& overlay, double tempo)
{
    const double t = juce::jmax (0.0, tempo);
    if (std::abs (overlay.tempoBpm - t) >= 0.01)
    {
        overlay.tempoBpm = t;
        overlay.updateLcdDisplay();
    }
}

// The absolute test comes first because juce::File expects a full path and asserts on a relative
// one in debug builds.
bool existingFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

//==== Opening and closing ==========================================================
void QuilloBrowseEditor::openDetailPianoRollOverlay (const NotePattern& pattern, const juce::File& file, juce::String name,
                                                     bool isLibraryFile, ThumbLoopAccessor loopAccessor,
                                                     std::optional<StackCellContext> stackCell, bool patternIncludesStoredShift,
                                                     std::optional<TransformChain> chainOverride)
{
    // One roll at a time: a second request is dropped while one is open.
    if (detailOverlay != nullptr)
        return;
    // Override and cell are kept in the window, not in the overlay, because detailPreviewChain and
    // the drag callback read them there for as long as the roll is open.
    detailOverlayChain = chainOverride;
    detailOverlayStackCell = stackCell;
    dispatchDetailRollEvent ("detailroll.open", "Opened detail piano roll", file.getFileName());

    detailOverlay = std::make_unique<DetailPianoRollOverlay> (pattern, file, name);
    auto& overlay = *detailOverlay;
    juce::Component::SafePointer<DetailPianoRollOverlay> safe (&overlay);
    // The pattern's own length in beats, kept as the last resort for snapping a plain file that
    // has neither an accessor axis nor an audition axis.
    const double openAxis = AuditionEngine::displayAxisBeats (pattern.lastEventBeats, pattern.lastNoteEndBeats, pattern.beatsPerBar);
    // A library roll takes the id of the current selection, so that row has to be selected before
    // opening. Other rolls get -1 and are matched to the audition by path.
    overlay.libraryFileId = isLibraryFile ? live.selectedFileId : -1;
    overlay.matchByPath = ! isLibraryFile;
    refreshTempo (overlay, effectiveAuditionTempo());

    const auto keyShift = processorRef.getKeyShiftConfig();
    overlay.setKeyShift (keyShift.enabled, quillo::ui::keyShiftBadgeText (keyShift, true));
    // With a chain override the sound is fixed by that chain, so the transpose controls are hidden
    // and the key shift toggle stays unconnected.
    overlay.setTransposeControlsVisible (! chainOverride.has_value());
    if (! chainOverride)
        overlay.onKeyShiftToggled = [this] (bool on) { setKeyShiftEnabled (on); };

    // The stored value is applied before the callback is connected, so opening the roll does not
    // write the setting back. The zoom group below follows the same order.
    overlay.setSnapEnabled ((bool) settings.getValue ("pianoRollSnapEnabled", true));
    overlay.onSnapChanged = [this] (bool on) { settings.setValue ("pianoRollSnapEnabled", on); };
    overlay.setZoomGroupVisible ((bool) settings.getValue ("pianoRollZoomGroupVisible", true));
    overlay.onZoomGroupVisibleChanged = [this] (bool on) { settings.setValue ("pianoRollZoomGroupVisible", on); };

    if (stackCell && stackCell->axisBeats > 0.0)
    {
        // Read before thumbAxisBeats changes, so the comparison further down can tell whether the
        // visible axis moved and the time view has to be reset.
        const double before = overlay.overlayAxis();
        overlay.thumbAxisBeats = stackCell->axisBeats;
        if (std::abs (overlay.canvas->axisBeats - stackCell->axisBeats) >= 1e-6)
        {
            overlay.canvas->axisBeats = stackCell->axisBeats;
            overlay.canvas->repaint();
        }
        if (std::abs (overlay.overlayAxis() - before) > 1e-6)
            overlay.resetTimeView();
        overlay.repaint();
    }

    // The chain is read from the window when the drag asks for it, so it is gone once the roll
    // closes and the member is cleared.
    overlay.dragSpecProvider = [this] (juce::int64 id, juce::String path, int octave, int semitone)
    {
        return resolveDragRenderSpec (id, path, octave, semitone, detailOverlayChain);
    };
    overlay.chainRevisionProvider = [this] { return selectedFile->previewRevision; };
    // Ids below 1 are not library files and have no stored transposition, so they report no shift,
    // as does a window without a model.
    overlay.storedTransposeLookup = [this] (juce::int64 id) -> std::pair<int, int>
    {
        if (id < 1 || liveModel == nullptr)
            return { 0, 0 };
        return { liveModel->octaveOffsetFor (id), liveModel->semitoneOffsetFor (id) };
    };
    // Whether this callback is set also serves as a switch: when it is, transposition is stored
    // with the file, and detailPreviewChain and onTransposeChanged leave the overlay's offsets
    // alone. The id is read at call time because navigation changes it.
    if (isLibraryFile && ! stackCell && ! chainOverride)
        overlay.storeTransposeDelta = [this, safe] (int octaveDelta, int semitoneDelta)
        {
            if (safe != nullptr)
                applyStoredTransposeDelta (safe->libraryFileId, octaveDelta, semitoneDelta);
        };

    // The loop comes from the first source that applies: the selected file for a library roll, the
    // caller's accessor, the selected file again when the path is the same, else the full range
    // with the loop off.
    if (isLibraryFile)
        overlay.setLoopRegion (selectedFile->selectedLoopStart, selectedFile->selectedLoopEnd, selectedFile->selectedLoopActive);
    else if (loopAccessor.get)
    {
        const auto r = loopAccessor.get();
        overlay.setLoopRegion (r.start, r.end, r.active);
    }
    else if (selectedFile->selectedFilePath.isNotEmpty() && selectedFile->selectedFilePath == file.getFullPathName())
        overlay.setLoopRegion (selectedFile->selectedLoopStart, selectedFile->selectedLoopEnd, selectedFile->selectedLoopActive);
    else
        overlay.setLoopRegion (0.0, 1.0, false);

    wireDetailOverlayAudition (isLibraryFile, stackCell.has_value(), loopAccessor);
    // A grid cell or a roll with a fixed chain has no neighbours to step to, so navigation stays
    // unconnected there.
    if (! stackCell && ! chainOverride)
        overlay.onNavigate = [this] (int delta) { navigateDetailPianoRollOverlay (delta); };
    overlay.onShowHelp = [this]
    {
        showMessageOverlay (TRANS ("Piano Roll Help"),
                            juce::translate ("help.pianoroll.body",
                                             "Space: play/stop\nLeft/Right: seek by 10%\nUp/Down: previous/next file\n"
                                             "+/- or buttons: transpose by octave\nShift +/- or buttons: transpose by semitone\n"
                                             "Shift while dragging a loop edge: invert snap\nEsc close; Drag in DAW exports MIDI"));
    };
    // A plain file takes the first axis above zero: the accessor's, the current audition's, then
    // the opening one. With no accessor axis and an 8 beat audition, 0.3 is beat 2.4 and snaps to
    // 0.25.
    overlay.snapNorm = [this, safe, isLibraryFile, accessorAxis = loopAccessor.axisBeats, openAxis] (double norm)
    {
        if (isLibraryFile)
            return snapNormToAxis (norm);
        const double audition = safe != nullptr ? safe->auditionAxisBeats : 0.0;
        return snapToBeats (norm, accessorAxis > 0.0 ? accessorAxis : (audition > 0.0 ? audition : openAxis));
    };

    // Offsets start at zero and are filled from the library row only when the roll also stores
    // them, limited to 4 octaves and 11 semitones either way.
    overlay.octaveOffset = overlay.semitoneOffset = 0;
    if (overlay.libraryFileId > 0 && overlay.storeTransposeDelta && overlay.storedTransposeLookup)
    {
        const auto [o, s] = overlay.storedTransposeLookup (overlay.libraryFileId);
        overlay.octaveOffset = juce::jlimit (-4, 4, o);
        overlay.semitoneOffset = juce::jlimit (-11, 11, s);
    }
    // The shift the drawn notes already contain: one octave up and two semitones down make 10. It
    // is zero when the pattern came without the stored shift, so the display must be updated after
    // this is set.
    overlay.bakedSemitones = patternIncludesStoredShift && overlay.libraryFileId > 0 && overlay.storeTransposeDelta
                                 ? 12 * overlay.octaveOffset + overlay.semitoneOffset
                                 : 0;
    overlay.updateTransposeDisplay();
    overlay.fitViewToNotes();

    addAndMakeVisible (overlay);
    const float w = (float) getWidth(), h = (float) getHeight();
    // Bounds are given in units before scaling: a 1000 pixel window at scale 1.5 needs 666.67, and
    // rounding up to 667 keeps the right and bottom edges covered.
    const float s = quillo::ui::Ui::overlayScaleFor (w, h, uiScale);
    overlay.setTransform (juce::AffineTransform::scale (s));
    overlay.setBounds (0, 0, (int) std::ceil (w / s), (int) std::ceil (h / s));
    overlay.toFront (true);
    // Comes after the overlay is added and visible, since a JUCE component that is not showing
    // cannot take keyboard focus.
    overlay.grabKeyboardFocus();

    // A plain file is drawn as it is on disk, so the roll is told when the chain would make it
    // sound different. The zeros say that such a file has no stored octave or semitone.
    const bool differs = ! isLibraryFile && ! stackCell && ! chainOverride && detailOverlayNeedsChainRender (0, 0);
    if (differs != overlay.soundDiffersFromPicture)
    {
        overlay.soundDiffersFromPicture = differs;
        overlay.updateStatusDisplay();
    }
    // A remapping chain can move notes to other pitches, so the transpose display and the fitted
    // view are worked out again when the flag changes.
    const bool remapped = ! chainOverride && chainRemapsPitch();
    if (remapped != overlay.pitchRemappedByChain)
    {
        overlay.pitchRemappedByChain = remapped;
        overlay.updateTransposeDisplay();
        overlay.fitViewToNotes();
    }
    refreshDetailOverlayPattern();

    // The final false keeps JUCE from deleting the overlay on dismissal, since detailOverlay owns
    // it. Ending the modal state from anywhere leads to closeDetailOverlay, which needs the path
    // captured here because the overlay is destroyed there.
    overlay.enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [closed = closedFlag, editor = juce::Component::SafePointer<QuilloBrowseEditor> (this),
                                  path = file.getFullPathName(), plainFile = ! isLibraryFile && ! stackCell] (int)
                                 {
                                     if (closed->load() || editor == nullptr)
                                         return;
                                     editor->closeDetailOverlay (path, plainFile);
                                 }),
                             false);
}

// Destroying the overlay turns the safe pointers in its callbacks and in running render jobs to
// null, so a late result is dropped. The cell, the chain and a waiting navigation step are cleared
// with it.
void QuilloBrowseEditor::closeDetailOverlay (const juce::String& path, bool plainFile)
{
    detailOverlay.reset();
    detailOverlayStackCell.reset();
    detailOverlayChain.reset();
    pendingDetailNavigation = {};
    if (plainFile)
    {
        // A plain file's audition belongs to the overlay; a library audition or a grid clip plays on.
        const auto state = processorRef.getAuditionState();
        // A negative dbId marks an audition started from a path and not from the library; the path
        // comparison leaves the preview of another file running.
        if (state.playing && state.dbId < 0 && state.filePath == path)
        {
            currentAuditionFileId = -1;
            processorRef.stopAudition();
            updateAuditionUi();
            updatePlayhead();
        }
    }
    dispatchDetailRollEvent ("detailroll.close", "Closed detail piano roll", {});
}

//==== Snapping, drag files and stored transposition ================================
double QuilloBrowseEditor::snapNormToAxis (double norm) const
{
    // Takes the axis from the running audition when it plays the selected file, else from that
    // file's cached pattern. With neither, the axis stays 0 and the fraction comes back unsnapped.
    const auto state = processorRef.getAuditionState();
    double axis = 0.0;
    if (state.active && state.dbId == live.selectedFileId && state.lengthBeats > 0.0)
        axis = state.lengthBeats;
    else if (const auto* p = patternCache != nullptr ? patternCache->getReady (live.selectedFileId) : nullptr)
        axis = AuditionEngine::displayAxisBeats (p->lastEventBeats, p->lastNoteEndBeats, p->beatsPerBar);
    return snapToBeats (norm, axis);
}

//==== Previous and next file ========================================================
bool QuilloBrowseEditor::selectLibraryFileRow (int row)
{
    // An empty list returns false before the limit below, whose upper end would otherwise be -1.
    if (liveModel == nullptr || liveModel->getNumRows() <= 0)
        return false;
    row = juce::jlimit (0, liveModel->getNumRows() - 1, row);
    fileTable->selectRow (row, true, false);
    fileTable->scrollToEnsureRowIsOnscreen (row);
    return true;
}

// Steps from the file shown in the roll, which need not be the selected row. The new pattern comes
// by one of three ways: rendered through the chain on a background thread, taken from the cache at
// once, or awaited and finished by completePendingDetailNavigation.
void QuilloBrowseEditor::navigateDetailPianoRollOverlay (int delta)
{
    if (detailOverlay == nullptr || liveModel == nullptr || delta == 0)
        return;
    const int n = liveModel->getNumRows();
    int i = -1;
    // Rows that rowAt cannot deliver are skipped, and the search ends at the first match. If the
    // roll's file is not in the list, the step is ignored.
    for (int r = 0; r < n && i < 0; ++r)
        if (const auto* row = liveModel->rowAt (r); row != nullptr && row->id == detailOverlay->libraryFileId)
            i = r;
    if (i < 0)
        return;
    // The ends do not wrap: with 10 rows, going down from row 9 gives 9 again, and an unchanged
    // row means there is nothing to do.
    const int t = juce::jlimit (0, n - 1, i + delta);
    const auto* target = t != i ? liveModel->rowAt (t) : nullptr;
    if (target == nullptr)
        return;
    // Copied before the selection changes, because selecting can make the model replace the row
    // this pointer leads to.
    const auto row = *target;

    if (detailOverlayNeedsChainRender (row.octaveOffset, row.semitoneOffset))
    {
        // The row is selected before mappedPreviewTransform is asked, so the chain is built with
        // the new file as the selection. Selecting runs other window code, hence the fresh test of
        // the overlay.
        selectLibraryFileRow (t);
        if (detailOverlay == nullptr)
            return;
        pendingDetailNavigation = {};
        // Each render gets the next number, and a result whose number is no longer the latest is
        // thrown away. After two quick steps numbered 7 and 8, the pattern of 7 arrives, finds 8
        // and is ignored.
        const int generation = ++overlayRenderGeneration;
        auto chain = mappedPreviewTransform();
        // The job works on its own copies of chain, path and id. The pointers are merely carried
        // along and are tested back on the message thread, where the components live.
        detailPool.addJob ([editor = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag,
                            overlay = juce::Component::SafePointer<DetailPianoRollOverlay> (detailOverlay.get()), generation,
                            chain = std::move (chain), path = row.filePath, id = row.id]
        {
            auto pattern = quillo::ui::WindowTransform::buildOverlayTransformedPattern (path, chain);
            juce::MessageManager::callAsync ([editor, closed, overlay, generation, path, id, pattern = std::move (pattern)]() mutable
            {
                // The overlay pointer belongs to the roll that asked, so a roll closed and opened
                // again meanwhile does not receive this pattern.
                if (closed->load() || editor == nullptr || overlay == nullptr || generation != editor->overlayRenderGeneration)
                    return;
                editor->finishDetailNavigation (std::move (pattern), path, id, true);
            });
        });
        return;
    }

    if (patternCache == nullptr)
        return;
    patternCache->request (row.id, row.filePath, row.lastModified);
    if (const auto* ready = patternCache->getReady (row.id))
    {
        // The pattern is copied out first, since selecting the row can change what the cache holds
        // and leave the pointer invalid.
        auto pattern = *ready;
        pendingDetailNavigation = {};
        selectLibraryFileRow (t);
        if (detailOverlay != nullptr)
            finishDetailNavigation (std::move (pattern), row.filePath, row.id, false);
        return;
    }
    // The pattern is still loading, so the selection stays where it is. Target id, row and
    // starting file are noted to let the later step check that nothing has moved; a further press
    // replaces the note.
    pendingDetailNavigation = { row.id, t, detailOverlay->libraryFileId };
}

// Finishes a step that had to wait for its pattern. A waiting step survives only the not yet ready
// case; the other checks that fail on the roll or the row drop it.
void QuilloBrowseEditor::completePendingDetailNavigation()
{
    // A copy, so the member can be cleared before the row is selected while the values stay usable
    // here.
    const auto pending = pendingDetailNavigation;
    if (pending.libraryId <= 0 || patternCache == nullptr || liveModel == nullptr)
        return;
    // The roll was closed or shows another file by now, so the step no longer starts from where
    // the user pressed the key.
    if (detailOverlay == nullptr || detailOverlay->libraryFileId != pending.fromLibraryId)
    {
        pendingDetailNavigation = {};
        return;
    }
    // The row gone, or another file at its index: the step is dropped.
    const auto* row = liveModel->rowAt (pending.row);
    if (row == nullptr || row->id != pending.libraryId)
    {
        pendingDetailNavigation = {};
        return;
    }
    const auto* ready = patternCache->getReady (pending.libraryId);
    if (ready == nullptr)
        return; // the next ready call tries again
    auto pattern = *ready;
    const auto copy = *row;
    pendingDetailNavigation = {};
    if (selectLibraryFileRow (pending.row) && detailOverlay != nullptr)
        finishDetailNavigation (std::move (pattern), copy.filePath, copy.id, false);
}

// Callers make sure the overlay exists and have already selected the row, because the loop region
// is read from the selected file. The flag transformed tells reload that the notes have already
// been through the chain.
void QuilloBrowseEditor::finishDetailNavigation (NotePattern pattern, const juce::String& path, juce::int64 id, bool transformed)
{
    // The title is the file's name without extension, as on opening.
    auto& overlay = *detailOverlay;
    // A path that is not absolute becomes an empty File, as juce::File does not accept relative
    // paths.
    overlay.reload (std::move (pattern), juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File(), {}, id, transformed);
    refreshTempo (overlay, effectiveAuditionTempo());
    overlay.matchByPath = false;
    overlay.setLoopRegion (selectedFile->selectedLoopStart, selectedFile->selectedLoopEnd, selectedFile->selectedLoopActive);
    updatePlayhead();
}

//==== Audition and loop callbacks ===================================================
TransformChain QuilloBrowseEditor::detailPreviewChain() const
{
    // An override is the whole chain: no transposition from the overlay is added to it.
    if (detailOverlayChain)
        return *detailOverlayChain;
    const auto* overlay = detailOverlay.get();
    int o = 0, s = 0;
    // Overlay offsets count only when they are not stored with the file. For a stored
    // transposition both stay 0, and the library id is passed to withOctave instead.
    if (overlay != nullptr && ! (overlay->libraryFileId >= 1 && overlay->storeTransposeDelta))
    {
        o = overlay->octaveOffset;
        s = overlay->semitoneOffset;
    }
    TransformChain chain;
    // A library roll sounds through the window's active chain, with the offsets on top. A plain
    // file or grid cell gets a bare chain holding nothing but the transposition.
    if (overlay != nullptr && ! overlay->matchByPath && ! detailOverlayStackCell)
    {
        chain = activeTransform();
        if (liveModel != nullptr)
            chain = withOctave (chain, liveModel.get(), overlay->libraryFileId, o);
        else
            chain.semitones += 12 * o;
        chain.semitones += s;
        return chain;
    }
    // One octave up and three semitones down give 9.
    chain.semitones = 12 * o + s;
    return chain;
}

// Called after publishLibraryAudition in the roll's callbacks, so the stored region is applied to
// the audition just published.
void QuilloBrowseEditor::applyLoopRegionForAudition (juce::int64 libraryId)
{
    const auto region = storedLoopRegionFor (libraryId);
    processorRef.getAuditionController().setBrowserLoopRegion (region.enabled, region.start, region.end);
}

// The counterpart for plain files, whose loop is read from the overlay. Without an active loop the
// full range 0 to 1 is sent with looping off.
void QuilloBrowseEditor::setAuditionLoopFromOverlay()
{
    const auto* overlay = detailOverlay.get();
    const bool active = overlay != nullptr && overlay->loopActive;
    processorRef.getAuditionController().setBrowserLoopRegion (active, active ? overlay->loopStartNorm : 0.0,
                                                               active ? overlay->loopEndNorm : 1.0);
}

// Connects the roll's gestures for three kinds of content, tested in the same order in each
// callback: grid cell, library file, plain file. The kind is fixed at opening, while file and id
// are read from the overlay at call time because navigation can change them.
void QuilloBrowseEditor::wireDetailOverlayAudition (bool isLibraryFile, bool hasStackCell, ThumbLoopAccessor loopAccessor)
{
    auto& overlay = *detailOverlay;
    juce::Component::SafePointer<DetailPianoRollOverlay> safe (&overlay);
    const auto path = overlay.file.getFullPathName();
    // The current library audition: the sounding one, else the one waiting for its start.
    const auto currentId = [this]
    {
        // A start that is still waiting counts as current, so a second press of play cancels it
        // instead of publishing it again.
        const auto state = processorRef.getAuditionState();
        return state.active ? state.dbId : (state.armedDbId > 0 ? state.armedDbId : (juce::int64) -1);
    };
    const auto playsThisFile = [this, safe]
    {
        const auto state = processorRef.getAuditionState();
        return safe != nullptr && state.playing && state.filePath == safe->file.getFullPathName();
    };

    overlay.onPlayToggle = [this, safe, isLibraryFile, hasStackCell, currentId, playsThisFile]
    {
        if (safe == nullptr)
            return;
        if (hasStackCell)
        {
            const auto cell = detailOverlayStackCell;
            bool same = false;
            // Row and column are tested against the 4 by 4 grid before they index the model.
            if (cell && midiStackGrid != nullptr && cell->row < 4 && cell->column < 4 && cell->row >= 0 && cell->column >= 0)
            {
                // The lock covers just the reading of the cell and is released at the end of this
                // block, before playback is toggled.
                const juce::ScopedLock lock (processorRef.getProcessorLock());
                const auto& c = processorRef.getStackModel().getCell (cell->row, cell->column);
                same = c.state == 1 && c.filePath == cell->filePath;
            }
            if (same)
                midiStackGrid->toggleCellPlayback (cell->row, cell->column);
            else
                safe->exitModalState (0); // the cell holds another file now
            return;
        }
        if (isLibraryFile)
        {
            const auto id = safe->libraryFileId;
            if (id == 0)
                return;
            if (currentId() == id)
            {
                currentAuditionFileId = -1;
                processorRef.stopAudition();
            }
            else
            {
                drumMapOnlyAudition = false;
                currentAuditionFileId = id;
                // The third argument is the start position: the beginning here, the clicked place
                // in onSeek and the current progress in onTransposeChanged.
                processorRef.publishLibraryAudition (id, detailPreviewChain(), 0.0, true, browserLaunchMode(), true, true, false);
                applyLoopRegionForAudition (id);
            }
            updateAuditionUi();
            updatePlayhead();
            return;
        }
        if (playsThisFile())
        {
            currentAuditionFileId = -1;
            processorRef.stopAudition();
        }
        else if (existingFile (safe->file.getFullPathName()))
        {
            currentAuditionFileId = -1;
            // A plain file resumes from the place where the roll's playhead last stood, and the
            // overlay's loop is applied once the audition has been started.
            processorRef.auditionFile (safe->file, detailPreviewChain(), safe->lastPlayheadNorm, nullptr, nullptr, false,
                                       AuditionLaunchMode::Immediate, -1.0, false, 0, nullptr);
            setAuditionLoopFromOverlay();
        }
        updateAuditionUi();
        updatePlayhead();
    };

    overlay.onSeek = [this, safe, isLibraryFile, hasStackCell, currentId, playsThisFile] (double norm)
    {
        if (safe == nullptr)
            return;
        if (hasStackCell)
        {
            const auto cell = detailOverlayStackCell;
            // A position that is not a finite number is refused here, before it can reach the
            // processor.
            if (! cell || midiStackGrid == nullptr || ! std::isfinite (norm) || ! juce::isPositiveAndBelow (cell->row, 4)
                || ! juce::isPositiveAndBelow (cell->column, 4))
                return;
            // The cell must still hold the file the roll was opened on; otherwise a click would
            // restart something else than what is shown.
            const auto& held = midiStackGrid->getSnapshot().cells[(size_t) cell->row][(size_t) cell->column];
            if (! held.isFilled() || held.filePath != cell->filePath)
                return;
            processorRef.restartStackCellAt (cell->row, cell->column, norm);
            updatePlayhead();
            return;
        }
        if (isLibraryFile)
        {
            const auto id = safe->libraryFileId;
            // Seeking acts on this file's sounding or waiting audition and does not start one.
            if (id == 0 || currentId() != id)
                return;
            const auto mode = browserLaunchMode();
            // In immediate mode the running audition jumps in place and the playback is recorded.
            // In the other modes it is published again from the clicked position, together with
            // its loop region.
            if (mode == AuditionLaunchMode::Immediate)
            {
                processorRef.getAuditionEngine().seekToNorm (norm);
                processorRef.getLibraryOperations().trackPlayback (id);
            }
            else
            {
                currentAuditionFileId = id;
                drumMapOnlyAudition = false;
                processorRef.publishLibraryAudition (id, detailPreviewChain(), norm, true, mode, true, true, false);
                applyLoopRegionForAudition (id);
            }
            updateAuditionUi();
            updatePlayhead();
            return;
        }
        if (! playsThisFile())
            return;
        currentAuditionFileId = -1;
        processorRef.getAuditionEngine().seekToNorm (norm);
        updateAuditionUi();
        updatePlayhead();
    };

    // Handles transposition that lives in the overlay alone. When it is stored with the file,
    // storeTransposeDelta does the work, and for a grid cell the gesture has no effect on the
    // sound.
    overlay.onTransposeChanged = [this, safe, isLibraryFile, hasStackCell, playsThisFile] (int)
    {
        if (safe == nullptr || hasStackCell || (safe->libraryFileId >= 1 && safe->storeTransposeDelta))
            return;
        const auto state = processorRef.getAuditionState();
        // The audition is started again with the new chain at the position it had reached, so the
        // change is heard without a jump back to the beginning.
        const double p = juce::jlimit (0.0, 1.0, (double) state.progress);
        if (isLibraryFile)
        {
            const auto id = safe->libraryFileId;
            // Transposing a file that is not being auditioned changes the picture and starts
            // nothing.
            if (! state.active || id <= 0 || state.dbId != id)
                return;
            drumMapOnlyAudition = false;
            currentAuditionFileId = id;
            processorRef.publishLibraryAudition (id, detailPreviewChain(), p, true, browserLaunchMode(), true, false, true);
            applyLoopRegionForAudition (id);
        }
        else
        {
            if (! playsThisFile() || ! existingFile (safe->file.getFullPathName()))
                return;
            currentAuditionFileId = -1;
            processorRef.auditionFile (safe->file, detailPreviewChain(), p, nullptr, nullptr, false, AuditionLaunchMode::Immediate, -1.0,
                                       false, 0, nullptr);
            setAuditionLoopFromOverlay();
        }
        updateAuditionUi();
        updatePlayhead();
    };

    overlay.onLoopChanged = [this, safe, isLibraryFile, hasStackCell, loopAccessor, path, playsThisFile] (double start, double end)
    {
        if (safe == nullptr)
            return;
        // The overlay shows the new loop in every case, including a grid cell, for which the
        // change goes no further.
        safe->setLoopRegion (start, end, true);
        if (hasStackCell)
            return;
        if (isLibraryFile)
        {
            // The loop is stored through the selected file, so it is passed on only while the roll
            // still shows that file; otherwise it would land on another one.
            if (live.selectedFileId != 0 && selectedFile->selectedFilePath.isNotEmpty() && safe->libraryFileId == live.selectedFileId)
                applySelectedFileLoopChanged (start, end);
            return;
        }
        // Asked before the loop is stored, so that whatever the storing sets off cannot change the
        // answer. The same holds in onLoopReset.
        const bool playing = playsThisFile();
        if (loopAccessor.set)
            loopAccessor.set (start, end, true);
        else if (selectedFile->selectedFilePath.isNotEmpty() && selectedFile->selectedFilePath == path)
            applySelectedFileLoopChanged (start, end);
        if (playing)
        {
            // The loop has been stored by now; this call brings the sounding audition into line
            // with it.
            processorRef.getAuditionController().setBrowserLoopRegion (true, start, end);
        }
    };

    overlay.onLoopReset = [this, safe, isLibraryFile, hasStackCell, loopAccessor, path, playsThisFile]
    {
        if (safe == nullptr)
            return;
        safe->setLoopRegion (0.0, 1.0, false);
        if (hasStackCell)
            return;
        if (isLibraryFile)
        {
            // As with a change, a reset reaches the stored loop only while the selected file is
            // the one in the roll.
            if (safe->libraryFileId == live.selectedFileId)
                applySelectedFileLoopReset();
            return;
        }
        const bool playing = playsThisFile();
        if (loopAccessor.set)
            loopAccessor.set (0.0, 1.0, false);
        else if (selectedFile->selectedFilePath.isNotEmpty() && selectedFile->selectedFilePath == path)
            applySelectedFileLoopReset();
        if (playing)
        {
            processorRef.getAuditionController().setBrowserLoopRegion (false, 0.0, 1.0);
        }
    };
}

// Brings the open roll in line with playback: position, loop region and the blinking of a waiting
// start. A grid cell follows its row's clock, the other kinds follow the audition state.
void QuilloBrowseEditor::updateDetailOverlayPlayhead()
{
    auto* overlay = detailOverlay.get();
    if (overlay == nullptr)
        return;
    // A grid cell cleared or given another file under the open roll closes it.
    if (detailOverlayStackCell.has_value())
    {
        const auto& cell = *detailOverlayStackCell;
        bool holds = false;
        if (midiStackGrid != nullptr && juce::isPositiveAndBelow (cell.row, 4) && juce::isPositiveAndBelow (cell.column, 4))
        {
            const auto& held = midiStackGrid->getSnapshot().cells[(size_t) cell.row][(size_t) cell.column];
            holds = held.isFilled() && held.filePath == cell.filePath;
        }
        if (! holds)
        {
            // Cleared first, so later calls do not ask the roll to close a second time while the
            // modal callback is on its way. The reference cell is dead from here on, hence the
            // return.
            detailOverlayStackCell.reset();
            overlay->exitModalState (0);
            return;
        }
        // The cell's own loop, while its row plays this column.
        const auto info = processorRef.getGridPlaybackInfo()[(size_t) cell.row];
        // The grid is known to exist here, because holds could not be true without it. When the
        // row plays another column, -1 is sent in place of a position.
        const bool playsHere = midiStackGrid->getSnapshot().rows[(size_t) cell.row].liveColumn == cell.column;
        const double f = playsHere ? info.loopFraction (processorRef.getBlockClock().clockPpq.load(),
                                                        processorRef.getGridRows().internalClockActive())
                                   : -1.0;
        overlay->setPlayhead ((float) f, info.playheadLoopLengthBeats);
        return;
    }
    const auto state = processorRef.getAuditionState();
    // A roll matched by path compares file paths; a library roll compares ids, which must be above
    // 0.
    const bool ofThis = overlay->matchByPath ? state.playing && state.filePath == overlay->file.getFullPathName()
                                             : state.playing && overlay->libraryFileId > 0 && state.dbId == overlay->libraryFileId;
    overlay->setPlayhead (ofThis ? state.progress : -1.0f, ofThis ? state.lengthBeats : 0.0);
    // Read again on each call, so a loop edited elsewhere for the selected file also shows in the
    // open roll.
    if (! overlay->matchByPath && ! detailOverlayStackCell && overlay->libraryFileId == live.selectedFileId && selectedFile != nullptr)
        overlay->setLoopRegion (selectedFile->selectedLoopStart, selectedFile->selectedLoopEnd, selectedFile->selectedLoopActive);
    const bool armed = ! overlay->matchByPath && state.launchArmed && state.armedDbId == overlay->libraryFileId;
    // Acts on a change of state and not on each call, otherwise the blink phase would be set back
    // to zero all the time. The timer runs every 33 ms, about 30 times a second.
    if (armed != overlay->launchArmed)
    {
        overlay->launchArmed = armed;
        overlay->armBlinkPhase = 0.0f;
        overlay->updateTransportButton();
        if (armed && ! overlay->isTimerRunning())
            overlay->startTimer (33);
    }
}

// Without an open roll there is nothing to do; refreshTempo filters out changes too small to show.
void QuilloBrowseEditor::updateDetailOverlayTempo()
{
    if (detailOverlay != nullptr)
        refreshTempo (*detailOverlay, effectiveAuditionTempo());
}
