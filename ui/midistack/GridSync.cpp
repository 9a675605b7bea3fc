#include "ui/midistack/GridSync.h"

#include "master/playback/BlockClock.h"
#include "master/playback/GridRows.h"
#include "ui/midistack/GridSuggestions.h"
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

juce::String GridSync::computeSignature() const
{
    juce::String s;
    s.preallocateBytes (1024);
    s << "set=" << view.grid.getMidiStackSetName() << (view.grid.isMidiStackSetModified() ? "*" : "") << "|";
    s << "mode=" << (view.output.isReceiverOutput() ? "1" : view.output.isDirectOutput() ? "2" : "0") << "|";
    const auto follow = view.grid.getStackFollowView();
    s << "follow=" << (follow.enabled ? "1" : "0") << follow.mode << ":" << follow.periodBars << ":"
      << (follow.locked ? "1" : "0") << (follow.active ? "1" : "0") << ":" << follow.nextColumn << ",";
    for (int r = 0; r < 4; ++r)
        s << follow.nextColumns[(size_t) r] << (r < 3 ? "," : "");
    s << "|routing=";
    const auto routing = view.grid.getRoutingSnapshot();
    for (const auto& [id, row] : routing)
        s << id << ":" << row << ",";
    s << "|live=";
    for (const auto& choice : view.grid.getLiveReceiverChoices())
        s << choice.uuid << ":" << choice.name << ":" << choice.slot << ",";
    s << "|";
    for (int r = 0; r < 4; ++r)
    {
        const auto& row = view.snapshot.rows[(size_t) r];
        juce::String receiver;
        for (const auto& [id, routedRow] : routing)
            if (routedRow == r && id.isNotEmpty() && receiver.isEmpty())
                receiver = id;
        s << row.label << ":" << row.channel << ":" << (row.muted ? "1" : "0") << (row.soloed ? "1" : "0")
          << (row.effectivelyMuted ? "1" : "0") << ":" << row.systemSynthInstrument << ":" << row.activeVariation << ":"
          << (row.playing ? "1" : "0") << ":" << (row.playingAfterLaunch ? "1" : "0") << ":"
          << (view.rowEffectiveGmTarget (r) ? "1" : "0") << ":" << receiver << "|";
        for (int c = 0; c < 4; ++c)
        {
            const auto& cell = view.snapshot.cells[(size_t) r][(size_t) c];
            const auto display = view.grid.getStackKeyShiftCellDisplay (r, c);
            s << cell.state << "," << cellPatternKey (cell) << "," << (cell.fileMissing ? "1" : "0") << ","
              << cell.octaveOffset << "," << (int) display.status << "," << display.targetText << ";";
        }
    }
    return s;
}

void GridSync::refresh()
{
    view.snapshot = view.grid.getMidiStackGridSnapshot();
    view.liveReceiverCount = view.grid.getLiveReceiverChoices().size();

    if (view.isShowing())
    {
        juce::String requestSignature;
        for (const auto& row : view.snapshot.cells)
            for (const auto& cell : row)
                requestSignature << cell.state << "," << cellPatternKey (cell) << ";";
        // A cleared cache has a new generation: its patterns are asked for again.
        const int generation = view.patternCache.getGeneration();
        const bool changed = ! view.patternRequestsValid || requestSignature != view.patternRequestSignature;
        const bool cacheCleared = generation != view.patternCacheGeneration;
        view.patternRequestsValid = true;
        view.patternRequestSignature = requestSignature;
        view.patternCacheGeneration = generation;
        if (changed || cacheCleared)
            issuePatternRequests();
    }
    else
    {
        view.patternRequestsValid = false;
    }

    if (const auto signature = view.computeTransformInputSignature(); signature != view.transformInputSignature)
    {
        view.transformInputSignature = signature;
        view.regenerateTransformThumbnails();
    }

    const int lastRow = view.hoverOutputRow, lastSegment = view.hoverOutputSegment;
    view.hoverOutputRow = view.hoverOutputSegment = -1;
    if (view.isMouseOver (false))
    {
        const auto pos = view.getMouseXYRelative();
        for (int r = 0; r < 4 && view.hoverOutputRow < 0; ++r)
        {
            const auto segments = view.getRowOutputSegments (r);
            for (size_t i = 0; i < segments.size(); ++i)
                if (segments[i].bounds.contains (pos))
                {
                    view.hoverOutputRow = r;
                    view.hoverOutputSegment = (int) i;
                }
        }
    }
    if (lastRow != view.hoverOutputRow || lastSegment != view.hoverOutputSegment)
        view.repaint();

    auto signature = computeSignature();
    if (signature != view.paintSignature)
    {
        view.paintSignature = std::move (signature);
        view.repaint();
    }

    const auto label = view.keyShiftButtonLabel();
    if (label != view.keyShiftButtonText)
        view.refreshKeyShiftButton();
}

void GridSync::issuePatternRequests()
{
    for (const auto& row : view.snapshot.cells)
        for (const auto& cell : row)
        {
            if (cell.state == 0 || cell.filePath.isEmpty() || ! fileIsLoadable (cell.filePath))
                continue;
            const juce::File file (cell.filePath);
            view.patternCache.request (cellPatternKey (cell), cell.filePath, file.getLastModificationTime().toMilliseconds());
        }
}

void GridSync::refreshAfterMutation()
{
    refresh();
    pruneSelectedCells();
    view.repaint();
}

void GridSync::pruneSelectedCells()
{
    for (auto it = view.selectedCells.begin(); it != view.selectedCells.end();)
    {
        const auto [r, c] = *it;
        const bool keep = r >= 0 && r < 4 && c >= 0 && c < 4 && view.snapshot.cells[(size_t) r][(size_t) c].state != 0;
        it = keep ? std::next (it) : view.selectedCells.erase (it);
    }
}

const NotePattern* GridSync::getCellDisplayPattern (int row, int column, NotePattern& scratch) const
{
    if (row < 0 || row >= 4 || column < 0 || column >= 4)
        return nullptr;
    const auto& cell = view.snapshot.cells[(size_t) row][(size_t) column];
    if (cell.filePath.isEmpty())
        return nullptr;
    if (const auto& transformed = view.transformThumbnails[(size_t) row][(size_t) column];
        transformed != nullptr && (view.stackChordFitOn() || view.keyShiftOn()))
        return transformed.get();
    const auto* pattern = view.patternCache.getReady (cellPatternKey (cell));
    if (pattern == nullptr)
        return nullptr;
    if (cell.loopLenBeats <= 0.0)
        return pattern;
    scratch = cropPatternToRegion (*pattern, cell.loopStartBeats, cell.loopStartBeats + cell.loopLenBeats);
    return &scratch;
}

void GridSync::clearCellOverlays()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            view.suggestionEntries[(size_t) r][(size_t) c] = {};
            view.suggestions->resetSimilarEntry (r, c);
        }
    for (int c = 0; c < 4; ++c)
        view.suggestions->dropColumnFill (c);
    view.rerollInfo.clear();
}

void GridSync::clearTransientState()
{
    for (auto& flag : view.rowVariationCancelFlags)
    {
        if (flag != nullptr)
            flag->store (true);
        flag = std::make_shared<std::atomic<bool>> (false);
    }
    clearCellOverlays();
    view.selectedCells.clear();
    view.hoverCell = view.pressedCell = { -1, -1 };
    view.hoverPart = 0;
    view.pressedOnDragHandle = view.cellDragStarted = view.gridClearHovered = false;
    view.rowClearHovered = {};
    view.animatingLastTick = false;
    view.skipOverwriteRowConfirm = false;
    view.repaint();
}

void GridSync::timerCallback()
{
    bool playing = false;
    for (const auto& info : view.grid.getGridPlaybackInfo())
        playing = playing || info.playing;
    bool pending = false;
    for (const auto& row : view.snapshot.rows)
        pending = pending || row.playingAfterLaunch;
    const bool learning = view.learnModeOn();
    bool flashing = false;
    if (view.flashRow != -2)
    {
        flashing = view.now() - view.flashStartMs < 300.0;
        if (! flashing)
            view.flashRow = -2;
    }
    bool filling = false;
    for (bool busy : view.columnFillBusy)
        filling = filling || busy;
    const bool countdown = view.grid.getStackFollowView().progress.valid;

    if (playing || pending || learning || flashing || filling || view.animatingLastTick || countdown || view.followActiveLastTick)
        view.repaint();

    if (view.controller != nullptr && GridPadLights::isAvailable (*view.controller))
        GridPadLights::send (*view.controller,
                             GridPadLights::compute (view.controller->copyNoteMappings(), view.grid.getMidiStackGridSnapshot()));

    view.animatingLastTick = filling || flashing || learning || pending || playing;
    view.followActiveLastTick = countdown;
}
