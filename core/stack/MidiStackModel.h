#pragma once

#include "core/stack/MidiStackCell.h"
#include "core/stack/StackFollow.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

// The 4 x 4 MidiStack: rows are instrument lanes (Drums, Bass, Harmony, Melody)
// with their channel, GM instrument, mute and solo; columns are variation
// slots. A plain value without a lock: the Doruvu processor keeps one and uses
// it on the message thread under its processor lock; other threads work on
// copies. The members are public for the processor's state code (which reads
// and clears `dirty`); change them through the operations to keep the rules:
// every cell's channel and instrument follow its row, no row is both muted and
// soloed, the anchor row is -1, 1, 2 or 3.
class MidiStackModel
{
public:
    static constexpr int numRows = 4;
    static constexpr int numColumns = 4;

    using Grid = std::array<std::array<MidiStack::Cell, numColumns>, numRows>;

    // The grid view's undo record: suggestion cells come out as empty cells.
    struct Snapshot
    {
        Grid cells {};
        std::array<int32_t, numRows> activeVariation {};
        int32_t keyFitAnchorRow = -1;
    };

    MidiStackModel();

    const MidiStack::Cell& getCell (int row, int col) const;
    void setCell (int row, int col, const MidiStack::Cell& cell);
    void clearCell (int row, int col);
    void clearColumn (int col);
    void setCellTotalNotes (int row, int col, int totalNotes);

    bool isColumnFilled (int col) const;
    bool columnHasAnyCell (int col) const;
    bool rowHasAnyCell (int row) const;
    std::array<const MidiStack::Cell*, numColumns> getCellsForRow (int row) const;
    std::vector<const MidiStack::Cell*> getActiveCells() const;
    bool isEmpty() const;
    int getFilledCellCount() const;

    int getActiveVariation (int row) const;
    void setActiveVariation (int row, int col);
    int adjustCellOctave (int row, int col, int delta);
    bool setCellKeyShiftEnabled (int row, int col, bool enabled);

    int getChannelForRow (int row) const;
    void setChannelForRow (int row, int channel);
    int getSystemSynthInstrumentForRow (int row) const;
    void setSystemSynthInstrumentForRow (int row, int instrument);
    void chooseSystemSynthInstrumentForRow (int row, int instrument);
    void applyDetectedSystemSynthInstrumentForRow (int row, int instrument);
    bool isSystemSynthInstrumentManual (int row) const;
    void setSystemSynthInstrumentManual (int row, bool manual);

    bool isRowMuted (int row) const;
    void setRowMuted (int row, bool muted);
    bool isRowSoloed (int row) const;
    void setRowSoloed (int row, bool soloed);
    bool hasSoloedRows() const;
    bool isRowEffectivelyMuted (int row) const;

    int getKeyFitAnchorRow() const;
    void setKeyFitAnchorRow (int row);
    double getMasterTempo() const;
    void setMasterTempo (double bpm);
    juce::String getMasterKey() const;
    void setMasterKey (const juce::String& key);
    juce::String getSetName() const;
    void setSetName (const juce::String& name);
    void setFollowEnabled (bool enabled);
    void setFollowMode (StackFollow::Mode mode);
    void setFollowPeriodBars (int bars);

    juce::String getRowLabel (int row) const;
    void setRowLabel (int row, const juce::String& text);
    static juce::String sanitizeRowLabel (const juce::String& text, int row);

    void markFileMissing (int row, int col);
    void clearFileMissing (int row, int col);
    int getMissingFileCount() const;

    Snapshot makeSnapshot() const;
    void applySnapshot (const Snapshot& snapshot);

    // The set document; fromJson rejects only a non-object root and a schema
    // version other than 1 (model unchanged), and clamps everything else.
    juce::var toJson() const;
    bool fromJson (const juce::var& json);
    bool saveToFile (const juce::File& file);
    bool loadFromFile (const juce::File& file);

    static juce::String rowName (int row);
    static juce::String columnName (int col);
    static int getDefaultSystemSynthInstrumentForRow (int row);

    Grid grid {};
    std::array<int32_t, numRows> activeVariation { 0, 0, 0, 0 };
    std::array<int32_t, numRows> channelMap { 10, 1, 2, 3 };
    std::array<int32_t, numRows> systemSynthInstrumentMap { -2, 33, 89, 0 };
    std::array<bool, numRows> systemSynthInstrumentManual {};
    std::array<bool, numRows> rowMuted {};
    std::array<bool, numRows> rowSoloed {};
    std::array<juce::String, numRows> rowLabels { "Drums", "Bass", "Harmony", "Melody" };
    double masterTempo = 120.0;
    juce::String masterKey { "C" };
    // A new set's name, stored and written into file names as it stands; the window
    // shows it translated.
    static constexpr const char* untitledSetName = NEEDS_TRANS ("Untitled Set");
    juce::String setName { untitledSetName };
    int32_t keyFitAnchorRow = -1;
    bool followEnabled = false;
    StackFollow::Mode followMode = StackFollow::Mode::RoundRobin;
    int32_t followPeriodBars = 4;
    bool dirty = false;

private:
    void applyRowToCells (int row);
    static bool isValidIndex (int index) { return index >= 0 && index < 4; }
};
