/*
 * Paints the rows of the browse table and turns clicks, sorting and selection changes into calls
 * of the owner's hooks. Painting looks a row up in the paged store; one that is not there yet gets
 * a placeholder and has its page asked for, so scrolling drives the loading. Text cells go through
 * two caches, one for the lines a text is broken into and one for the text as laid out. Playback
 * and listing state sits in public members that painting reads afresh each time.
 */
#include "ui/browse/FileTableModel.h"

#include "core/audition/AuditionEngine.h"
#include "ui/browse/FileTableCellComponents.h"
#include "ui/browse/FileTableCells.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/notes/NoteThumbnailRenderer.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/TextWrap.h"

#include <climits>
#include <cmath>

namespace quillo::ui
{
namespace Cells = FileTableCells;

FileTableModel::FileTableModel() = default;
FileTableModel::~FileTableModel() = default;

int FileTableModel::getNumRows()
{
    return tableRows.rowCount();
}

//==== Paging ======================================================================
void FileTableModel::requestPageForRow (int row)
{
    if (! table.onPageRequest)
        return;
    // A row outside the list asks for nothing, so callers may pass any row number.
    tableRows.requestPagesAround (row, table.onPageRequest);
}

void FileTableModel::clearVirtualRows()
{
    if (table.onPendingSelectionRow)
        table.onPendingSelectionRow (-1);
    tableRows.clear();
}

//==== Painting ====================================================================
void FileTableModel::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    // The row is needed only for an unselected row of a random set. Null therefore stands for
    // three cases: no random set, a selected row, or a page that is not loaded.
    const BrowseRow* loaded = listing.randomSetActive && ! selected ? tableRows.rowAt (row) : nullptr;
    g.setColour (Cells::rowBackground (row, selected, listing.randomSetActive, loaded, listing.randomSetReferenceId));
    g.fillRect (0, 0, width, height);
}

void FileTableModel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    // Six pixels stay free on each side; the clamp keeps a column narrower than 12 pixels from
    // giving a negative width.
    const juce::Rectangle<int> textArea (6, 0, juce::jmax (width - 12, 0), juce::jmax (height, 0));
    const auto* r = tableRows.rowAt (row);
    if (r == nullptr)
    {
        requestPageForRow (row);
        g.setFont (uiFont (11.0f));
        cellTexts.drawText (g, juce::Colour (0xa68a8a8a), juce::String::fromUTF8 ("\xe2\x80\xa6"), textArea, juce::Justification::centredLeft,
                            false);
        return;
    }

    switch (columnId)
    {
        case Cells::play:
        {
            Cells::PlayState state;
            // An armed file counts as active too; the two flags below tell armed from playing.
            state.active = r->id == playback.auditionFileId || r->id == playback.armedFileId;
            state.armed = r->id == playback.armedFileId;
            state.playing = r->id == playback.auditionFileId;
            state.pulsePhase = playback.pulsePhase;
            Cells::paintPlayIcon (g, width, height, state, &cellPictures);
            return;
        }
        case Cells::pattern:
            paintPatternThumbnail (g, *r, width, height);
            // Painted after the thumbnail, so that the badge lies on top of the notes.
            if (listing.randomSetActive)
                Cells::paintTypeBadge (g, *r, r->id == listing.randomSetReferenceId);
            return;
        case Cells::rating:
            Cells::paintRatingStars (g, textArea, r->rating, juce::Colours::darkgrey, 0.3f, -1, &cellPictures);
            return;
        default: break;
    }

    const auto text = Cells::cellText (*r, columnId, listing.showSimilarityColumn, listing.similarityScores);
    if (text.isEmpty())
        return;
    const auto colour = columnId == Cells::name ? juce::Colour (selected ? 0xffff8c00 : 0xffe8e8e8) : juce::Colour (0xff8a8a8a);
    const auto font = Cells::cellFont (columnId);
    g.setFont (font);
    // The reference points into shownLinesCache and holds until a later call clears that cache, so
    // it must not be kept beyond this cell. Should the list be empty, lines[0] is still valid:
    // StringArray gives an empty string for an index out of range.
    const auto& lines = shownLines (columnId, font, text, textArea.getWidth(), textArea.getHeight());
    if (lines.size() > 1)
    {
        g.setColour (colour);
        drawLines (g, lines, textArea, juce::Justification::centredLeft);
    }
    else
        cellTexts.drawText (g, colour, lines[0], textArea, juce::Justification::centredLeft, Cells::cellTextTruncates (columnId));
}

std::size_t FileTableModel::ShownLinesHash::operator() (const ShownLinesKey& key) const noexcept
{
    // The font is left out of the hash but compared by operator==, so the same text in two fonts
    // shares a bucket without sharing an entry. Column, width and height are shifted apart: column
    // 4 at 60 by 24 mixes in 4 << 48, 60 << 24 and 24.
    return (std::size_t) key.text.hashCode64() ^ ((std::size_t) key.columnId << 48) ^ ((std::size_t) key.width << 24) ^ (std::size_t) key.height;
}

const juce::StringArray& FileTableModel::shownLines (int columnId, const juce::Font& font, const juce::String& text, int width, int height)
{
    ShownLinesKey key { text, font, columnId, width, height };
    if (const auto found = shownLinesCache.find (key); found != shownLinesCache.end())
        return found->second;
    // The cache is emptied whole at 4096 entries, which bounds the stale ones left by column
    // resizing, since each new width makes new keys. This ends the life of every reference handed
    // out before.
    if (shownLinesCache.size() >= 4096)
        shownLinesCache.clear();
    // The lines are worked out from the text parameter, not from key.text, so moving the key in
    // the same call does not matter.
    return shownLinesCache.emplace (std::move (key), Cells::shownCellLines (columnId, text, width, height)).first->second;
}

void FileTableModel::paintPatternThumbnail (juce::Graphics& g, const BrowseRow& r, int width, int height)
{
    // Without a cache the area stays empty; a pattern still loading shows the frame.
    if (patternCache == nullptr)
        return;
    // Requested on every paint, before the lookup; while getReady gives null, this paint shows the
    // frame only.
    patternCache->request (r.id, r.filePath, r.lastModified);
    const auto* pattern = patternCache->getReady (r.id);
    if (pattern == nullptr)
    {
        Cells::paintPatternPlaceholder (g, width, height);
        if (r.id == listing.missingFileId)
            NoteThumbnailRenderer::paintMissingBadge (g, { 6, 6, juce::jmax (width - 12, 0), juce::jmax (height - 12, 0) });
        return;
    }
    const auto loop = loopRegions != nullptr ? loopRegions->findRegion (r.filePath) : std::nullopt;
    // A negative fraction means no playhead, even when the file id matches.
    const bool showsPlayhead = r.id == playback.playheadFileId && playback.playheadFraction >= 0.0f;
    // The playhead's fraction and the notes must be drawn on one axis, so the row with the
    // playhead takes the length that came with it. Other rows derive theirs from the pattern's
    // last event, last note end and bar length.
    const double axis = showsPlayhead ? playback.playheadBeats
                                      : AuditionEngine::displayAxisBeats (pattern->lastEventBeats, pattern->lastNoteEndBeats, pattern->beatsPerBar);
    const juce::Rectangle<int> area (6, 3, juce::jmax (width - 12, 0), juce::jmax (height - 6, 0));
    NoteThumbnailRenderer::paint (g, area, *pattern, NoteThumbnailRenderer::Style(), showsPlayhead ? playback.playheadFraction : -1.0f, axis,
                                  loop.has_value(), loop ? loop->start : 0.0f, loop ? loop->end : 1.0f, false, true);
    if (r.id == listing.missingFileId)
        NoteThumbnailRenderer::paintMissingBadge (g, area);
}

void FileTableModel::cellClicked (int row, int columnId, const juce::MouseEvent& e)
{
    const auto* r = tableRows.rowAt (row);
    // Handled before the columns and left at once, so a right click cannot rate, seek or play,
    // even without a context menu hook.
    if (e.mods.isPopupMenu())
    {
        if (table.onContextMenu && r != nullptr)
            table.onContextMenu (row, e.getScreenPosition());
        return;
    }
    if (r == nullptr)
        return;

    int left = 0, width = 0;
    if (header != nullptr)
    {
        // Passing true counts visible columns only, which is the index getColumnPosition expects;
        // with hidden columns to the left, a plain index would give another column's bounds. For a
        // column starting at 220, a click at 250 becomes 30.
        const int index = header->getIndexOfColumnId (columnId, true);
        const auto bounds = header->getColumnPosition (index);
        left = bounds.getX();
        width = bounds.getWidth();
    }
    // The table hands the click over in its row's coordinates.
    const int xInColumn = e.x - left;
    // From here the row is read only before a hook is called, never after, so a hook that replaces
    // the rows leaves no stale pointer in use.
    const auto id = r->id;

    switch (columnId)
    {
        case Cells::rating:
        {
            const int rating = Cells::ratingForClick (xInColumn, width, r->rating);
            if (rating >= 0 && edits.onRatingChanged)
                edits.onRatingChanged (id, rating, row);
            break;
        }
        case Cells::pattern:
        {
            const double fraction = Cells::seekFractionForClick (xInColumn, width);
            if (fraction >= 0.0 && playbackCalls.onSeekRequested)
                playbackCalls.onSeekRequested (id, fraction);
            break;
        }
        case Cells::play:
            if (playbackCalls.onPlayClicked)
                playbackCalls.onPlayClicked (id, e.mods);
            break;
        default: break;
    }
}

void FileTableModel::sortOrderChanged (int columnId, bool forwards)
{
    if (table.onSortChanged)
        table.onSortChanged (columnId, forwards);
}

int FileTableModel::getColumnAutoSizeWidth (int columnId)
{
    switch (columnId)
    {
        // These columns hold pictures or controls rather than measured text, so their widths are
        // fixed.
        case Cells::play: return 30;
        case Cells::pattern: return 126;
        case Cells::rating: return 48;
        case Cells::dragHandle: return 40;
        case Cells::octave:
        case Cells::semitone: return 80;
        default: break;
    }
    const auto font = Cells::cellFont (columnId);
    float widest = 0.0f;
    // Only loaded rows are measured, so a longer text on a page that arrives later can still be
    // cut.
    tableRows.forEachLoadedRow ([&] (BrowseRow& row)
    {
        const auto text = Cells::autoSizeText (row, columnId);
        if (text.isNotEmpty())
            widest = juce::jmax (widest, font.getStringWidthFloat (text));
    });
    // The 18 pixels cover the 12 that paintCell keeps free and leave 6 spare: a widest text of
    // 70.2 gives 71 + 18 = 89. Zero, when no text was found, makes the table leave the column's
    // width as it is.
    return widest > 0.0f ? (int) std::ceil (widest) + 18 : 0;
}

juce::String FileTableModel::getCellTooltip (int, int columnId)
{
    if (columnId == Cells::pattern && playbackCalls.hasActiveTransform && playbackCalls.hasActiveTransform())
        return TRANS ("Original pattern - Transpose is not applied here. See the Inspector for the transposed preview.");
    return {};
}

void FileTableModel::saveOpenNotes()
{
    // The weak reference turns null once the editor is deleted, and the cast then gives null as
    // well, so calling this with no editor open does nothing.
    if (auto* cell = dynamic_cast<NotesCell*> (editingNotesCell.get()))
        cell->saveNotes();
}

void FileTableModel::selectedRowsChanged (int lastRowSelected)
{
    saveOpenNotes();
    // Three cases: a loaded row ends any pending selection and is reported; a row not loaded
    // becomes the pending one; no row (-1) clears it. The pending hook is reached only when
    // onFileSelected is set as well.
    if (table.onFileSelected)
    {
        if (const auto* r = tableRows.rowAt (lastRowSelected))
        {
            if (table.onPendingSelectionRow)
                table.onPendingSelectionRow (-1);
            table.onFileSelected (r->id);
        }
        else if (lastRowSelected >= 0)
        {
            // The pending row is announced before its page is asked for, so the owner already
            // knows it if the page is delivered within the request.
            if (table.onPendingSelectionRow)
                table.onPendingSelectionRow (lastRowSelected);
            requestPageForRow (lastRowSelected);
        }
        else if (table.onPendingSelectionRow)
        {
            table.onPendingSelectionRow (-1);
        }
    }
    if (table.onSelectionChanged)
        table.onSelectionChanged();
}

} // namespace quillo::ui
