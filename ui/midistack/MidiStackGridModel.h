#pragma once

#include "library/records/SuggestionRecord.h"
#include "master/playback/MidiStackGridSnapshot.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

struct NotePattern;

// What the MidiStack grid shows and what is pending in it, apart from any window:
// the copy of the processor's grid it draws, the selection and the pointer, the
// overlays (column suggestions, similar files, re-roll records) and the
// bookkeeping of its background jobs. Message thread only; a job holds a copy of
// the cancel flag it was started with and checks its generation on return.
class MidiStackGridModel
{
public:
    using CellIndex = std::pair<int, int>;
    using Suggestion = LibraryBrowse::SuggestionRecord;
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;

    // The part of a cell under the pointer.
    enum CellPart
    {
        body = 0,
        play = 1,
        dragHandle = 2,
        remove = 3,
        similar = 4,
        magnifier = 5,
        octaveUp = 6,
        octaveDown = 7,
        keyShift = 8
    };

    struct SuggestionEntry
    {
        std::vector<Suggestion> suggestions;
        int index = 0;
        bool active = false;
    };

    struct SimilarEntry
    {
        std::vector<Suggestion> candidates;
        int index = 0;
        int generation = 0;
        bool busy = false;
        bool ready = false;
        int64_t sourceId = -1;
        int64_t currentId = -1;
        juce::String sourcePath;
    };

    // How a generated cell came about, so it can be rolled again with the next seed.
    struct RerollInfo
    {
        juce::String sourcePath;
        juce::String algorithmId;
        int variantIndex = -1;
        uint64_t seed = 0;
    };

    // What the pointer is over; the view repaints when it changes.
    struct Hover
    {
        CellIndex cell { -1, -1 };
        int part = body;
        bool gridClear = false;
        bool autoAssign = false;
        int followButton = 0; // 1: the follow toggle, 2: its menu arrow
        std::array<bool, 4> rowClear {};
        int outputRow = -1;
        int outputSegment = -1;
        int channelPillRow = -1;
        bool exitLearnPill = false;

        bool operator== (const Hover&) const = default;
    };

    // The press a drag may start from.
    struct Press
    {
        CellIndex cell { -1, -1 };
        bool onDragHandle = false;
        bool dragStarted = false;
    };

    struct Flash
    {
        int row = -2; // -2: no flash
        int column = -1;
        double startMs = 0.0;
    };

    // What the chord fit found about its anchor row, as the row headers and tooltips show it.
    struct AnchorState
    {
        int row = -1;
        bool hasChords = false;
        bool known = true;
    };

    static constexpr double flashLengthMs = 300.0;

    //==== The grid as last read ===============================================
    const quillo::master::MidiStackGridSnapshot& snapshot() const noexcept { return shown; }
    void setSnapshot (quillo::master::MidiStackGridSnapshot snapshot, int liveReceivers);
    int liveReceiverCount() const noexcept { return liveReceivers; }
    // Inline: the hover and the paint ask these for every cell on every move.
    const MidiStack::Cell& cell (int row, int column) const
    {
        jassert (inGrid (row, column));
        return shown.cells[(size_t) row][(size_t) column];
    }
    bool cellFilled (int row, int column) const { return inGrid (row, column) && shown.cells[(size_t) row][(size_t) column].state != 0; }
    bool rowHasCells (int row) const { return cellFilled (row, 0) || cellFilled (row, 1) || cellFilled (row, 2) || cellFilled (row, 3); }

    //==== Selection ===========================================================
    const std::set<CellIndex>& selection() const noexcept { return selected; }
    void setSelection (std::set<CellIndex> cells) { selected = std::move (cells); }
    void selectOnly (int row, int column);
    void toggleSelected (int row, int column);
    // Whether anything was selected.
    bool clearSelection();
    // Drops selected cells that are out of the grid or empty in the snapshot.
    void pruneSelection();
    bool anySelectedFilled() const;

    //==== Pointer =============================================================
    Hover& hover() noexcept { return pointer; }
    const Hover& hover() const noexcept { return pointer; }
    // Forgets everything hovered; whether anything was.
    bool clearHover();
    // A drag over the grid hovers one cell's body; whether that changed anything.
    bool hoverDropCell (CellIndex cell);
    Press& press() noexcept { return pressed; }
    const Press& press() const noexcept { return pressed; }

    //==== Flash and the animation tick ========================================
    void flash (int row, int column, double nowMs);
    const Flash& flashState() const noexcept { return flashed; }
    // Whether a flash is running at nowMs; an ended one is forgotten.
    bool updateFlash (double nowMs);
    // Whether this tick repaints: while anything moves and once after it stopped.
    bool animationTick (bool animating, bool countingDown);

    //==== What was last drawn and asked for ===================================
    // Whether the signature differs from the one last drawn; it becomes the drawn one.
    bool takePaintSignature (juce::String signature);
    // Whether the cells' patterns are to be asked for: the cells changed or the
    // cache was cleared (a new generation) since the last ask, or nothing was asked.
    bool patternRequestsDue (const juce::String& requestSignature, int cacheGeneration);
    void invalidatePatternRequests() noexcept { patternRequestsValid = false; }
    bool keyShiftLabelChanged (const juce::String& label) const { return label != keyShiftLabel; }
    void setShownKeyShiftLabel (juce::String label) { keyShiftLabel = std::move (label); }
    // Receiver names by id, kept for Receivers that went away since.
    std::map<juce::String, juce::String>& receiverLabels() noexcept { return receiverLabelCache; }

    //==== Transformed thumbnails ==============================================
    const std::shared_ptr<NotePattern>& transformThumbnail (int row, int column) const
    {
        return thumbnails[(size_t) row][(size_t) column];
    }
    void setTransformThumbnail (int row, int column, std::shared_ptr<NotePattern> pattern);
    // Whether the inputs differ from those of the last regeneration; they become its inputs.
    bool takeTransformInputSignature (juce::String signature);
    // Drops the thumbnails and cancels the run under way; the generation of the next run.
    int restartTransforms();
    // The cancel flag of a run that starts now.
    CancelFlag startTransformWorker();
    bool isTransformRunCurrent (int generation) const noexcept { return generation == transformGeneration; }
    void transformRunArrived (AnchorState anchorState);
    bool transformWorkerStarted() const noexcept { return transformWorkerRunning; }
    const AnchorState& anchor() const noexcept { return anchorState; }
    void setAnchor (AnchorState state) noexcept { anchorState = state; }

    //==== Column suggestions and similar files ================================
    SuggestionEntry& suggestion (int row, int column) { return suggestions[(size_t) row][(size_t) column]; }
    const SuggestionEntry& suggestion (int row, int column) const { return suggestions[(size_t) row][(size_t) column]; }
    bool columnHasSuggestions (int column) const;
    // Moves the cell's suggestion on to the next one in its list; the one it now shows, or null.
    const Suggestion* cycleSuggestion (int row, int column);
    SimilarEntry& similarEntry (int row, int column) { return similarEntries[(size_t) row][(size_t) column]; }
    const SimilarEntry& similarEntry (int row, int column) const { return similarEntries[(size_t) row][(size_t) column]; }
    void resetSimilar (int row, int column);
    // The next candidate after the current one that is not the source, not in another
    // filled cell and usable; it becomes the current one. Null when none is.
    const Suggestion* advanceSimilar (int row, int column, const std::function<bool (const juce::String& path)>& usable);
    // A fill of the column starts; its generation.
    int startColumnFill (int column);
    bool isColumnFillCurrent (int column, int generation) const;
    void endColumnFill (int column) { fillBusy[(size_t) column] = false; }
    // A fill under way of the column is dropped: its answer will not match.
    void dropColumnFill (int column);
    void invalidateColumnFill (int column) { ++fillGeneration[(size_t) column]; }
    bool columnFillBusy (int column) const { return fillBusy[(size_t) column]; }
    bool anyColumnFillBusy() const;

    //==== Re-roll records and the undo point ==================================
    std::map<CellIndex, RerollInfo>& rerollInfo() noexcept { return rerolls; }
    const std::map<CellIndex, RerollInfo>& rerollInfo() const noexcept { return rerolls; }
    // The re-roll records go with the grid's undo step.
    void rememberUndo() { undoRerolls = rerolls; }
    void restoreUndo();

    //==== Row variation jobs ==================================================
    // Cancels the row's jobs; the flag for the next ones.
    const CancelFlag& restartRowJobs (int row);
    const CancelFlag& rowJobFlag (int row) const { return rowCancelFlags[(size_t) row]; }
    void cancelAllRowJobs();
    // The run number of a new variation of the row.
    int nextRowVariationRun (int row) { return rowRuns[(size_t) row]++; }
    int rowVariationRuns (int row) const { return rowRuns[(size_t) row]; }
    int rowVariationMode (int row) const { return rowModes[(size_t) row]; }
    bool isOverwriteRowConfirmSkipped() const noexcept { return skipOverwriteRowConfirm; }
    void skipOverwriteRowConfirmation() noexcept { skipOverwriteRowConfirm = true; }

    //==== Clearing ============================================================
    // Suggestions, similar-file entries, column fills and re-roll records of every cell.
    void clearCellOverlays();
    // The same for one row, and the row's cells leave the selection.
    void clearRowOverlays (int row);
    // Everything of the grid shown before: overlays, jobs, selection, pointer.
    void clearTransientState();

    MidiStackGridModel();

private:
    static bool inGrid (int row, int column) noexcept { return (unsigned) row < 4u && (unsigned) column < 4u; }

    quillo::master::MidiStackGridSnapshot shown;
    int liveReceivers = 0;
    std::set<CellIndex> selected;
    Hover pointer;
    Press pressed;
    Flash flashed;
    bool animatingLastTick = false;
    bool followActiveLastTick = false;
    juce::String paintSignature;
    juce::String patternRequestSignature;
    int patternCacheGeneration = 0;
    bool patternRequestsValid = false;
    juce::String keyShiftLabel;
    std::map<juce::String, juce::String> receiverLabelCache;
    std::array<std::array<std::shared_ptr<NotePattern>, 4>, 4> thumbnails {};
    int transformGeneration = 0;
    CancelFlag transformCancelFlag;
    juce::String transformInputSignature;
    bool transformWorkerRunning = false;
    AnchorState anchorState;
    std::array<std::array<SuggestionEntry, 4>, 4> suggestions {};
    std::array<std::array<SimilarEntry, 4>, 4> similarEntries {};
    std::array<int, 4> fillGeneration {};
    std::array<bool, 4> fillBusy {};
    std::map<CellIndex, RerollInfo> rerolls;
    std::optional<std::map<CellIndex, RerollInfo>> undoRerolls;
    std::array<CancelFlag, 4> rowCancelFlags;
    std::array<int, 4> rowRuns {};
    std::array<int, 4> rowModes { -1, -1, -1, -1 };
    bool skipOverwriteRowConfirm = false;
};
