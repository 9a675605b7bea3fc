/*
 * Carries the audition view's changes into the file list's model and repaints the rows they touch.
 * One subscription sorts the changes into playing row, playhead and transforms. A moved playing
 * row only raises a flag, and the owner asks for the repaint later through
 * repaintWhenPlayingRowMoved. The list and the table are fetched anew on each use and either may
 * be null.
 */
#include "ui/shell/audition/AuditionRows.h"

#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCells.h"
#include "ui/browse/FileTableModel.h"
#include "ui/session/AuditionView.h"
#include "ui/session/BrowseSource.h"

#include <cmath>
#include <utility>

namespace quillo::ui
{
FileTableModel* AuditionRows::listModel() const noexcept { return source.shownList(); }
FileTableBox* AuditionRows::fileTable() const noexcept { return source.shownTable(); }

AuditionRows::AuditionRows (AuditionView& v, const BrowseSource& shown) : view (v), source (shown)
{
    subscription = view.changed.subscribe ([this] (const AuditionViewChange& change)
    {
        using What = AuditionViewChange::What;
        if (change.what == What::playingRow)
            showPlayingRow();
        else if (change.what == What::playhead)
            showPlayhead();
        else if (change.what == What::transforms)
            showPatternTitle();
    });
}

void AuditionRows::showPlayingRow()
{
    const auto previousRow = std::exchange (lastPlayingRowId, view.playingRowId());
    if (auto* model = listModel())
        model->playback.auditionFileId = lastPlayingRowId;
    // Stays raised over several changes until the repaint takes it: a move from 3 to 5 and back to
    // 3 still repaints.
    playingRowMoved = playingRowMoved || lastPlayingRowId != previousRow;
}

void AuditionRows::repaintWhenPlayingRowMoved()
{
    // The flag is lowered even when there is no table to repaint.
    if (auto* table = fileTable(); std::exchange (playingRowMoved, false) && table != nullptr)
        table->repaint();
}

void AuditionRows::showPlayhead()
{
    auto* listed = listModel();
    if (listed == nullptr)
        return;
    const auto& state = view.state();
    const auto shownOrNone = view.soundingFileId();
    auto& model = *listed;
    model.playback.playheadFileId = shownOrNone;
    // A fraction of -1 marks that nothing sounds.
    model.playback.playheadFraction = view.sounds() ? state.progress : -1.0f;
    model.playback.playheadBeats = state.lengthBeats;
    model.playback.armedFileId = state.launchArmed ? state.armedDbId : -1;
    // Advances by 0.02 per call and wraps below 1, so one blink cycle takes about 50 calls.
    model.playback.pulsePhase = std::fmod (model.playback.pulsePhase + 0.02f, 1.0f);
    auto* table = fileTable();
    if (table == nullptr)
        return;
    const auto repaintRows = [&model, table] (juce::int64 id)
    {
        // An id of 0 or less marks no row, which also covers the -1 used for nothing armed.
        if (id > 0)
            for (const int row : model.rows().viewportRowsForFileId (id))
                table->repaintRow (row);
    };
    // The row that lost the playhead is repainted once, before its id is overwritten; otherwise
    // its old mark would stay on screen.
    if (shownOrNone != lastPlayheadFileId)
    {
        repaintRows (lastPlayheadFileId);
        lastPlayheadFileId = shownOrNone;
    }
    repaintRows (shownOrNone);
    if (model.playback.armedFileId != lastPendingRowId)
    {
        repaintRows (lastPendingRowId);
        lastPendingRowId = model.playback.armedFileId;
    }
    repaintRows (model.playback.armedFileId);
}

// The thumbnails always show the raw file: the title says so while a tool changes the sound.
void AuditionRows::showPatternTitle()
{
    const bool anyTransform = view.transforms().any();
    auto* table = fileTable();
    // Leaving without a table does not record the new value, so the next transform change tries
    // again.
    if (anyTransform == lastRawPatternTitle || table == nullptr)
        return;
    lastRawPatternTitle = anyTransform;
    auto& header = table->getHeader();
    const auto title = anyTransform ? TRANS ("Pattern (raw)") : TRANS ("Pattern");
    if (header.getColumnName (FileTableCells::pattern) != title)
    {
        header.setColumnName (FileTableCells::pattern, title);
        header.resized();
        header.repaint();
    }
}
} // namespace quillo::ui
