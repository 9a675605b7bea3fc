#pragma once

#include "core/chords/ChordFitData.h"
#include "core/stack/MidiStackCell.h"
#include "library/records/SuggestionRecord.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QuilloDatabase;

namespace quillo::master
{
struct GridContext;
class PendingLaunches;

enum class CellLoadResult
{
    Loaded = 0,
    Rejected = 1
};

struct StackCellPlacement
{
    enum class Status
    {
        Placed = 0,
        GridFull = 1,
        RowFull = 2,
        Failed = 3
    };
    int row = -1;
    int column = -1;
    Status status = Status::Failed;
};

// Putting one MIDI file into a grid cell (or an extra row's cell) and bringing the
// audio thread and the Receivers up to date: a row that plays the changed column
// hears the new file at once, a row with a waiting launch keeps it. Generated files
// are copied into the stack folder first.
// Message thread only. Files are read before the processor lock is taken; the lock
// is held for the model, the launch records and the extra-row cells; publishing
// happens after it is released.
class GridCellLoads
{
public:
    struct Owner
    {
        GridContext& context;
        PendingLaunches& pending;
        std::array<MidiStack::Cell, 16>& extraRowCells;
        std::function<QuilloDatabase*()> connection; // the processor's, or null
        std::function<juce::File()> stackFolder;     // the data folder's "stack"
    };

    explicit GridCellLoads (Owner owner);

    CellLoadResult loadFileIntoGridCell (int row, int column, const juce::File& file, int64_t dbId, int tempo,
                                         const juce::String& key, double loopStartBeats, double loopLenBeats);
    CellLoadResult loadGeneratedVariationIntoCell (int row, int column, const juce::File& file, int tempo,
                                                   const juce::String& key, double loopStartBeats, double loopLenBeats,
                                                   juce::File targetFolder);
    StackCellPlacement sendVariationToStack (const juce::File& file, int preferredRow, int tempo, const juce::String& key,
                                             juce::File targetFolder, bool keepToRow);
    std::optional<juce::File> persistToStackDir (const juce::File& source, const juce::File& targetFolder) const;
    void loadMidiFileForRow (int row, const juce::File& file, int64_t dbId, int tempo, const juce::String& key);
    StackCellPlacement loadMidiFileToFirstAvailableCell (int preferredRow, const juce::File& file, int64_t dbId, int tempo,
                                                         const juce::String& key);
    void loadCellFromLibrary (int row, int64_t dbId);
    void loadDroppedFileIntoCell (int row, int column, const juce::File& file, int64_t dbId, double loopStartBeats,
                                  double loopLenBeats);
    void setStackSuggestionCell (int row, int column, const LibraryBrowse::SuggestionRecord& record);
    // Any thread: it reads only the file.
    static std::shared_ptr<const MidiAlgorithms::ChordFitData> buildChordDataForFile (const juce::File& file);

    // Not empty, present and not a folder.
    static bool isUsableFile (const juce::File& file);

private:
    // The first free cell (state 0) of the clamped row, then of the grid in row order.
    StackCellPlacement findFreeCell (int preferredRow, bool keepToRow) const;
    juce::File resolvedStackFolder (const juce::File& targetFolder) const;
    void republish (int row, int column, const MidiStack::Cell& stored, bool muted);

    Owner owner;
};
} // namespace quillo::master
