/*
 * Pulls the processor's grid into the model and repaints only when something visible has changed.
 * refresh takes a new snapshot and compares several signatures with the ones last seen, each
 * guarding one kind of work: pattern requests, transformed thumbnails and painting. The snapshot
 * must be set first, because the signatures and the shown patterns are read from it. The timer
 * runs apart from this and handles only motion and pad lights.
 */
#include "ui/midistack/GridSync.h"

#include "app/platform/FileTimes.h"
#include "master/playback/BlockClock.h"
#include "master/playback/GridContext.h"
#include "master/playback/GridRows.h"
#include "master/playback/StackFollowEngine.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/notes/NoteThumbnailRenderer.h"

namespace
{
bool fileIsLoadable (const juce::String& path)
{
    const juce::File file (path);
    return file.existsAsFile();
}
} // namespace

// Joins the state the grid shows into one string, so that a single comparison tells whether to
// repaint. A newly painted value that changes without refreshAfterMutation or a timer repaint has
// to be added here, or the view keeps its old picture.
juce::String GridSync::computeSignature() const
{
    juce::String s;
    s.preallocateBytes (1024);
    s << "set=" << parts.grid.getMidiStackSetName() << (parts.grid.isMidiStackSetModified() ? "*" : "") << "|";
    // Receiver output gives 1, direct output 2 and anything else 0; if both were on, Receiver
    // output would win.
    s << "mode=" << (parts.output.isReceiverOutput() ? "1" : parts.output.isDirectOutput() ? "2" : "0") << "|";
    const auto follow = parts.grid.getStackFollowView();
    s << "follow=" << (follow.enabled ? "1" : "0") << follow.mode << ":" << follow.periodBars << ":"
      << (follow.locked ? "1" : "0") << (follow.active ? "1" : "0") << ":" << follow.nextColumn << ",";
    for (int r = 0; r < 4; ++r)
        s << follow.nextColumns[(size_t) r] << (r < 3 ? "," : "");
    s << "|routing=";
    const auto routing = parts.grid.getRoutingSnapshot();
    for (const auto& [id, row] : routing)
        s << id << ":" << row << ",";
    s << "|live=";
    for (const auto& choice : parts.grid.getLiveReceiverChoices())
        s << choice.uuid << ":" << choice.name << ":" << choice.slot << ",";
    s << "|";
    for (int r = 0; r < 4; ++r)
    {
        const auto& row = model.snapshot().rows[(size_t) r];
        juce::String receiver;
        // Takes the first non-empty id in map order, as GridRowRouting::routedReceiver does.
        for (const auto& [id, routedRow] : routing)
            if (routedRow == r && id.isNotEmpty() && receiver.isEmpty())
                receiver = id;
        // A row labelled Bass on channel 2, with no mute or solo, instrument 33, variation 1 and
        // playing, begins "Bass:2:000:33:1:1:0:". The separators keep neighbouring numbers apart:
        // without them 1 and 12 would read like 11 and 2.
        s << row.label << ":" << row.channel << ":" << (row.muted ? "1" : "0") << (row.soloed ? "1" : "0")
          << (row.effectivelyMuted ? "1" : "0") << ":" << row.systemSynthInstrument << ":" << row.activeVariation << ":"
          << (row.playing ? "1" : "0") << ":" << (row.playingAfterLaunch ? "1" : "0") << ":"
          << (view.rowEffectiveGmTarget (r) ? "1" : "0") << ":" << receiver << "|";
        for (int c = 0; c < 4; ++c)
        {
            const auto& cell = model.snapshot().cells[(size_t) r][(size_t) c];
            const auto display = parts.grid.getStackKeyShiftCellDisplay (r, c);
            s << cell.state << "," << cellPatternKey (cell) << "," << (cell.fileMissing ? "1" : "0") << ","
              << cell.octaveOffset << "," << (int) display.status << "," << display.targetText << ";";
        }
    }
    return s;
}

void GridSync::refresh()
{
    model.setSnapshot (parts.grid.getMidiStackGridSnapshot(), parts.grid.getLiveReceiverChoices().size());

    // A hidden grid asks for no patterns. Its last request is invalidated instead, so the next
    // refresh while showing asks again even if the cells are the same.
    if (view.isShowing())
    {
        juce::String requestSignature;
        for (const auto& row : model.snapshot().cells)
            for (const auto& cell : row)
                requestSignature << cell.state << "," << cellPatternKey (cell) << ";";
        // A cleared cache has a new generation: its patterns are asked for again.
        if (model.patternRequestsDue (requestSignature, parts.patternCache.getGeneration()))
            issuePatternRequests();
    }
    else
    {
        model.invalidatePatternRequests();
    }

    // The signature is taken as it is compared, so one change of input regenerates the thumbnails
    // once. GridToolbar::keyShiftClicked uses the same check, and whichever comes first does the
    // work.
    if (model.takeTransformInputSignature (view.computeTransformInputSignature()))
        view.regenerateTransformThumbnails();

    // The layout under a resting mouse can change with the new snapshot, so the hover is worked
    // out again without a mouse event. With the mouse elsewhere both values become -1.
    auto& hover = model.hover();
    const int lastRow = hover.outputRow, lastSegment = hover.outputSegment;
    if (view.isMouseOver (false))
        view.recomputeOutputHover (view.getMouseXYRelative());
    else
        hover.outputRow = hover.outputSegment = -1;
    if (lastRow != hover.outputRow || lastSegment != hover.outputSegment)
        view.repaint();

    if (model.takePaintSignature (computeSignature()))
        view.repaint();

    // The button's width follows its label, so a change made outside the toolbar must also lay the
    // toolbar out again.
    if (model.keyShiftLabelChanged (view.keyShiftButtonLabel()))
        view.refreshKeyShiftButton();
}

void GridSync::issuePatternRequests()
{
    for (const auto& row : model.snapshot().cells)
        for (const auto& cell : row)
        {
            // Cells whose file has vanished are skipped, since there is no modification time to
            // ask with.
            if (cell.state == 0 || cell.filePath.isEmpty() || ! fileIsLoadable (cell.filePath))
                continue;
            const juce::File file (cell.filePath);
            // The modification time goes along with the request, so the cache is told which state
            // of the file is meant.
            parts.patternCache.request (cellPatternKey (cell), cell.filePath, quillo::platform::modificationTimeMs (file));
        }
}

void GridSync::refreshAfterMutation()
{
    refresh();
    // Needs the new snapshot, so it follows refresh. The selection is not part of the paint
    // signature, which is why the repaint below has no condition.
    model.pruneSelection();
    view.repaint();
}

// Tries the transformed thumbnail first, then the cached pattern, cropped if the cell has a loop.
// Null means there is nothing to draw yet. The result may point at scratch, so the caller must
// keep scratch alive and unchanged while using it.
const NotePattern* GridSync::getCellDisplayPattern (int row, int column, NotePattern& scratch) const
{
    if (row < 0 || row >= 4 || column < 0 || column >= 4)
        return nullptr;
    const auto& cell = model.snapshot().cells[(size_t) row][(size_t) column];
    if (cell.filePath.isEmpty())
        return nullptr;
    if (const auto& transformed = model.transformThumbnail (row, column);
        transformed != nullptr && (view.stackChordFitOn() || view.keyShiftOn()))
        return transformed.get();
    const auto* pattern = parts.patternCache.getReady (cellPatternKey (cell));
    if (pattern == nullptr)
        return nullptr;
    if (cell.loopLenBeats <= 0.0)
        return pattern;
    // The crop takes start and end, not start and length: a loop from beat 4 with length 8 passes
    // 4 and 12.
    scratch = cropPatternToRegion (*pattern, cell.loopStartBeats, cell.loopStartBeats + cell.loopLenBeats);
    return &scratch;
}

void GridSync::timerCallback()
{
    bool playing = false;
    for (const auto& info : parts.grid.getGridPlaybackInfo())
        playing = playing || info.playing;
    bool pending = false;
    for (const auto& row : model.snapshot().rows)
        pending = pending || row.playingAfterLaunch;
    const bool learning = view.learnModeOn();
    // Evaluated into a variable of its own, so the flash state advances on each tick; inside the
    // || chain below it would be skipped while something plays.
    const bool flashing = model.updateFlash (parts.now());
    const bool filling = model.anyColumnFillBusy();
    const bool countdown = parts.grid.getStackFollowView().progress.valid;

    if (model.animationTick (playing || pending || learning || flashing || filling, countdown))
        view.repaint();

    // Sent on each tick while a controller is available, and computed from a fresh snapshot, so
    // the pads do not depend on refresh having run.
    if (parts.controller != nullptr && GridPadLights::isAvailable (*parts.controller))
        GridPadLights::send (*parts.controller,
                             GridPadLights::compute (parts.controller->copyNoteMappings(), parts.grid.getMidiStackGridSnapshot()));
}
