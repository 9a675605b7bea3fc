#pragma once

#include "core/stack/MidiStackModel.h"
#include "core/stack/StackFollow.h"
#include "library/db/QuilloDatabase.h"
#include "master/playback/GridCellLoads.h"
#include "master/playback/GridContext.h"
#include "master/playback/MidiStackGridSnapshot.h"
#include "master/playback/RandomSets.h"
#include "master/playback/RowPublisher.h"
#include "master/playback/SplitColumnSend.h"
#include "master/playback/StackFollowEngine.h"
#include "master/routing/ReceiverRoutes.h"
#include "master/transforms/SplitParts.h"
#include "registry/CellSnapshot.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QuilloMasterProcessor;

namespace quillo
{
class ThreadRole;
}

namespace quillo::ui
{
// The MIDI stack grid: its snapshot, cells, sets, rows and their targets, the
// follow, the undo step, cells placed from files by the tool panels, the split
// parts a file gives and the launch timing settings. A change to the stack model
// takes the processor's lock inside the port. Message thread.
class GridPort
{
public:
    using StackCellPlacement = quillo::master::StackCellPlacement;
    using SplitPartDto = quillo::master::SplitPartDto;
    using Snapshot = quillo::master::MidiStackGridSnapshot;
    using ReceiverChoice = quillo::master::ReceiverChoice;
    using PlaybackInfo = std::array<quillo::master::RowPlayhead, 4>;
    using CellLoadResult = quillo::master::CellLoadResult;
    using RandomSetPlacement = quillo::master::RandomSetPlacement;
    enum class LaunchQuantization
    {
        bar = 0,
        beat = 1,
        song = 2
    };

    GridPort (QuilloMasterProcessor&, const quillo::ThreadRole& messageThread);

    //==== The grid's view =====================================================
    Snapshot getMidiStackGridSnapshot() const;
    PlaybackInfo getGridPlaybackInfo() const;
    quillo::master::StackFollowView getStackFollowView() const;
    quillo::master::StackKeyShiftCellDisplay getStackKeyShiftCellDisplay (int row, int column) const;
    juce::String getMidiStackSetName() const;
    bool isMidiStackSetModified() const;
    bool hasLoadedStackCells() const;
    juce::StringArray getMidiStackRowLabels() const;
    // The stack model's cell, copied under the lock.
    MidiStack::Cell getStackCell (int row, int column) const;
    KeyShiftProcessor::KeyShiftParams computeStackKeyShiftParamsForRow (int row, const MidiStack::Cell& cell) const;
    // The block clock's position in quarter notes.
    double getClockPpq() const;
    bool isInternalClockActive() const;

    //==== Cells, rows and columns ============================================
    void playStackCell (int row, int column);
    void playStackColumn (int column);
    // The cell's clip again from a fraction of its loop; false when the row does not play it.
    bool restartStackCellAt (int row, int column, double fraction);
    void stopRow (int row);
    void stopStackColumn (int column);
    void stopStack();
    void playStackAll();
    // While the grid follows the host transport: the rows armed for the transport start
    // are committed (under the lock, without a publish); false when none was armed.
    bool commitTransportArmedRows();
    // Stops the grid and asks the host's notes off.
    void stopStackAndPanic();
    void clearStackCell (int row, int column);
    void clearStackRow (int row);
    void clearStackColumn (int column);
    void clearStackAll();
    void setStackRowMuted (int row, bool muted);
    void setStackRowSoloed (int row, bool soloed);
    void setStackCellOctave (int row, int column, int delta);
    void moveStackCell (int sourceRow, int sourceColumn, int targetRow, int targetColumn, bool copy);
    void setStackCellLoopRegion (int row, int column);
    void setStackCellKeyShiftEnabled (int row, int column, bool enabled);
    void selectStackRowActiveVariation (int row, int column);
    void setStackSuggestionCell (int row, int column, const QuilloDatabase::SuggestionRecord& record);
    CellLoadResult loadFileIntoGridCell (int row, int column, const juce::File& file, int64_t dbId, int tempo,
                                         const juce::String& key, double loopStartBeats, double loopLenBeats);
    CellLoadResult loadGeneratedVariationIntoCell (int row, int column, const juce::File& file, int tempo,
                                                   const juce::String& key, double loopStartBeats, double loopLenBeats,
                                                   juce::File targetFolder);
    void loadDroppedFileIntoCell (int row, int column, const juce::File& file, int64_t dbId, double loopStartBeats,
                                  double loopLenBeats);
    // The library file into the row's first free cell (the file menu's row entries).
    void loadCellFromLibrary (int row, int64_t dbId);
    StackCellPlacement sendVariationToStack (const juce::File& file, int preferredRow, int tempo, const juce::String& key,
                                             juce::File targetFolder, bool keepToRow);
    StackCellPlacement loadMidiFileToFirstAvailableCell (int preferredRow, const juce::File& file, int64_t dbId, int tempo,
                                                         const juce::String& key);
    void setRowLabel (int row, const juce::String& label);

    //==== Sets ================================================================
    void saveSet();
    void saveSetAs (const juce::String& newName);
    void newSet();
    void loadSet (const juce::File& setFile);
    void exportAsMidiFile();
    std::vector<RandomSetPlacement> buildRandomSetForGrid (bool fillEmpty);
    // The picks as one undo step; returns how many became cells.
    int applyRandomSetToGrid (const std::vector<RandomSetPlacement>& picks);

    //==== The grid's undo step =================================================
    // The stack model as it is now becomes the undo step.
    void pushUndoSnapshot();
    bool hasUndoSnapshot() const;
    const std::optional<MidiStackModel::Snapshot>& getStackUndoSnapshot() const;
    // Puts the undo step back; false when there was none.
    bool applyUndoSnapshot();
    // After an undo: the grid stops and its active cells go out again.
    void republishActiveScene();

    //==== Chord fit, follow ====================================================
    bool isStackChordFitEnabled() const;
    void setStackChordFitEnabled (bool enabled);
    int getStackChordFitAnchorRow() const;
    void setStackChordFitAnchorRow (int anchorRow);
    quillo::master::AnchorResolution resolveStackChordFitAnchor (bool columnScope, int column) const;
    void setOnStackChordFitChanged (std::function<void()> callback);
    void setStackFollowEnabled (bool enabled);
    // Each true when the setting changed (the follow plans again).
    bool setStackFollowMode (StackFollow::Mode mode);
    bool setStackFollowPeriodBars (int periodBars);

    //==== Row targets ==========================================================
    juce::Array<ReceiverChoice> getLiveReceiverChoices() const;
    std::map<juce::String, int> getRoutingSnapshot() const;
    void setRowTarget (int row, juce::String uuid);
    void setRowGmTarget (int row);
    juce::String resolveRememberedRowTarget (int row) const;
    bool getRowGmMirror (int row) const;
    // Applies the model change under the lock, then hands the row's last published
    // snapshot, changed by `change`, to the audio thread and the Receivers at once (a
    // waiting launch keeps its position). Rows outside 0-3: nothing.
    void republishRowChange (int row, const std::function<void (MidiStackModel&)>& modelChange,
                             const std::function<void (CellSnapshot&, const MidiStackModel&)>& change);

    //==== Split parts ==========================================================
    bool loadChannelParts (const QuilloDatabase::FileRecord& record, juce::MidiFile& fileOut,
                           juce::MidiMessageSequence& mergedOut, int& ticksPerQuarterOut,
                           std::vector<ChannelInfo>& channelsOut);
    std::vector<SplitPartDto> extractSplitPartsFromRecord (const QuilloDatabase::FileRecord& record,
                                                           const SplitPartOptions& options, bool* writeFailed,
                                                           NotePattern* patternOut);
    double computeSplitCommonLengthBeats (const juce::File& file) const;
    // A library file's parts as the automatic split proposes them.
    quillo::master::AutoSplitProposal prepareAutoSplitFromRecord (const QuilloDatabase::FileRecord& record);
    // The parts into the first column free in all their rows, as one undo step.
    quillo::master::SplitColumnSendResult sendSplitPartsToStackColumn (const std::vector<std::pair<juce::File, int>>& parts, int tempo,
                                                                       const juce::String& key, double lengthBeats, bool partsRendered);

    //==== Launch timing ========================================================
    // Each writes its key to the settings file, then sets the processor's mirror.
    void setLaunchQuantization (LaunchQuantization quantization);
    void setDawSyncEnabled (bool enabled);
    void setAutoFollowDAWTransport (bool follow);
    // Reads the stored launch settings again (a settings page opened).
    void syncLaunchQuantizationFromSettings();
    void refreshDawSyncMirrorsFromSettings();

private:
    QuilloMasterProcessor& processor;
    const quillo::ThreadRole& messageThread;
};
} // namespace quillo::ui
