#pragma once

#include "library/records/BrowseRow.h"
#include "ui/browse/FileTableCells.h"
#include "ui/browse/FileTableRows.h"
#include "ui/toolkit/TextArrangementCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

class NotePatternCache;

namespace quillo::ui
{
class LoopRegionStore;

// The model behind the browse file table, one per browse tab: it paints the rows its
// FileTableRows holds (pages asked for through onPageRequest) and turns clicks into
// the owner's hooks. Message thread only; pages arrive through posted calls, so no
// lock is taken.
class FileTableModel : public juce::TableListBoxModel
{
public:
    using BrowseRow = LibraryBrowse::BrowseRow;

    static constexpr int kCommentMaxChars = 500;
    static constexpr int kCommentTooltipMinChars = 31;

    // The live cell components (FileTableCellComponents.h).
    class PlayCell;
    class DragHandleCell;
    class NotesCell;
    class OctaveCellComponent;
    class SemitoneCellComponent;
    class TypeCell;

    FileTableModel();
    ~FileTableModel() override;

    //==== juce::TableListBoxModel ================================================
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int columnId, bool forwards) override;
    int getColumnAutoSizeWidth (int columnId) override;
    juce::String getCellTooltip (int row, int columnId) override;
    void selectedRowsChanged (int lastRowSelected) override;
    // Play, Type, drag handle, Comments, Octave and Semitone get a component, reused
    // while of the column's class and bound to the row afresh; every other column none.
    juce::Component* refreshComponentForCell (int row, int columnId, bool isRowSelected, juce::Component* existing) override;

    //==== Paging ===================================================================
    FileTableRows& rows() noexcept { return tableRows; }
    const FileTableRows& rows() const noexcept { return tableRows; }
    // Makes sure the row's page and its neighbours are loaded or on their way.
    void requestPageForRow (int row);
    // Back to an empty paged list; the pending selection is dropped first.
    void clearVirtualRows();

    // What the owner is told and asked; set once by whoever places the table.
    struct TableHooks
    {
        std::function<void (std::int64_t fileId)> onFileSelected;
        std::function<void (int columnId, bool forwards)> onSortChanged;
        std::function<void (int row, juce::Point<int> screenPos)> onContextMenu;
        std::function<void (int row, juce::ModifierKeys, bool mouseUp)> onRowClicked;
        std::function<void()> onSelectionChanged;
        std::function<void (int row)> onPendingSelectionRow;
        std::function<void (int page)> onPageRequest;
    };
    // A row's audition and drag, and what the Pattern cell shows through.
    struct PlaybackHooks
    {
        std::function<void (std::int64_t fileId, juce::ModifierKeys)> onPlayClicked;
        std::function<void (std::int64_t fileId, double position)> onSeekRequested;
        std::function<void (int row, const juce::File& file, std::int64_t fileId)> onDragStarted;
        std::function<bool()> isGmDrumsPreview;
        std::function<bool()> hasActiveTransform;
    };
    // Edits made in a row's cells.
    struct EditHooks
    {
        std::function<void (std::int64_t fileId, int rating, int row)> onRatingChanged;
        std::function<void (std::int64_t fileId, const juce::String& text)> onDescriptionChanged;
        std::function<void (std::int64_t fileId, int offset)> onOctaveChanged;
        std::function<void (std::int64_t fileId, int offset)> onSemitoneChanged;
        std::function<void (int row, juce::Rectangle<int> cell)> onTypeCellClicked;
        std::function<void()> onShowTypeMenu;
    };
    TableHooks& tableHooks() noexcept { return table; }
    PlaybackHooks& playbackHooks() noexcept { return playbackCalls; }
    EditHooks& editHooks() noexcept { return edits; }

    // What the rows show of the audition: the file playing or armed, the pulse, the playhead.
    struct Playback
    {
        std::int64_t auditionFileId = -1;
        std::int64_t armedFileId = -1;
        float pulsePhase = 0.0f;
        std::int64_t playheadFileId = -1;
        float playheadFraction = -1.0f;
        double playheadBeats = 0.0;
    };
    // What the rows show of the list they are in.
    struct Listing
    {
        std::int64_t missingFileId = 0;
        bool showSimilarityColumn = false;
        const std::map<juce::int64, float>* similarityScores = nullptr;
        bool randomSetActive = false;
        std::int64_t randomSetReferenceId = 0;
    };
    Playback playback;
    Listing listing;

    ::NotePatternCache* patternCache = nullptr; // borrowed; none: the Pattern cell stays empty
    juce::TableHeaderComponent* header = nullptr;
    LoopRegionStore* loopRegions = nullptr;
    juce::WeakReference<juce::Component> editingNotesCell;
    // Stores what is typed in the Comments editor last pressed, before its rows go or the
    // selection moves on.
    void saveOpenNotes();

private:
    void paintPatternThumbnail (juce::Graphics&, const BrowseRow&, int width, int height);

    FileTableRows tableRows;
    TableHooks table;
    PlaybackHooks playbackCalls;
    EditHooks edits;
    TextArrangementCache cellTexts; // the visible cells' texts, laid out once
    FileTableCells::CellPictures cellPictures;

    // The lines a cell shows for its text, font and size, measured once.
    const juce::StringArray& shownLines (int columnId, const juce::Font& font, const juce::String& text, int width, int height);
    struct ShownLinesKey
    {
        juce::String text;
        juce::Font font;
        int columnId = 0, width = 0, height = 0;
        bool operator== (const ShownLinesKey&) const = default;
    };
    struct ShownLinesHash
    {
        std::size_t operator() (const ShownLinesKey& key) const noexcept;
    };
    std::unordered_map<ShownLinesKey, juce::StringArray, ShownLinesHash> shownLinesCache;

    JUCE_DECLARE_NON_COPYABLE (FileTableModel)
};
} // namespace quillo::ui
