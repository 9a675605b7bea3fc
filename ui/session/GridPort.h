#pragma once

#include "core/stack/MidiStackModel.h"
#include "core/stack/StackFollow.h"
#include "core/theory/KeyShiftProcessor.h"
#include "master/playback/MidiStackGridSnapshot.h"
#include "master/playback/RandomSets.h"
#include "master/playback/SplitColumnSend.h"
#include "master/routing/ReceiverRoutes.h"
#include "ui/session/LaunchQuantization.h"
#include "ui/session/WindowWorkers.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace juce
{
class MidiFile;
class MidiMessageSequence;
} // namespace juce

struct ChannelInfo;
struct NotePattern;
struct SplitPartOptions;

namespace LibraryBrowse
{
struct FileRecord;
struct SuggestionRecord;
} // namespace LibraryBrowse

namespace quillo::master
{
struct AnchorResolution;
struct AutoSplitProposal;
enum class CellLoadResult;
struct RowPlayhead;
struct SplitPartDto;
struct StackCellPlacement;
struct StackFollowView;
struct StackKeyShiftCellDisplay;
} // namespace quillo::master

namespace quillo::ui
{
// What the window asks of the MIDI stack grid: its snapshot, cells, sets, rows and their
// targets, the follow, the undo step, cells placed from files by the tool panels, the
// split parts a file gives and the launch timing settings. Every answer is a copy; no
// member hands out the grid's own state. The session implements it over the processor
// (ProcessorGridPort), tests over plain values (FakeGridPort). Message thread.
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
    using FileRecord = LibraryBrowse::FileRecord;
    using SuggestionRecord = LibraryBrowse::SuggestionRecord;
    using LaunchQuantization = ::quillo::ui::LaunchQuantization;

    virtual ~GridPort() = default;

    //==== The grid's view =====================================================
    virtual Snapshot getMidiStackGridSnapshot() const = 0;
    virtual PlaybackInfo getGridPlaybackInfo() const = 0;
    virtual quillo::master::StackFollowView getStackFollowView() const = 0;
    virtual quillo::master::StackKeyShiftCellDisplay getStackKeyShiftCellDisplay (int row, int column) const = 0;
    virtual juce::String getMidiStackSetName() const = 0;
    virtual bool isMidiStackSetModified() const = 0;
    virtual bool hasLoadedStackCells() const = 0;
    virtual juce::StringArray getMidiStackRowLabels() const = 0;
    // The stack model's cell, copied under the lock.
    virtual MidiStack::Cell getStackCell (int row, int column) const = 0;
    virtual KeyShiftProcessor::KeyShiftParams computeStackKeyShiftParamsForRow (int row, const MidiStack::Cell& cell) const = 0;
    // The block clock's position in quarter notes.
    virtual double getClockPpq() const = 0;
    virtual bool isInternalClockActive() const = 0;

    //==== Cells, rows and columns ============================================
    virtual void playStackCell (int row, int column) = 0;
    virtual void playStackColumn (int column) = 0;
    // The cell's clip again from a fraction of its loop; false when the row does not play it.
    virtual bool restartStackCellAt (int row, int column, double fraction) = 0;
    virtual void stopRow (int row) = 0;
    virtual void stopStackColumn (int column) = 0;
    virtual void stopStack() = 0;
    virtual void playStackAll() = 0;
    // While the grid follows the host transport: the rows armed for the transport start
    // are committed (under the lock, without a publish); false when none was armed.
    virtual bool commitTransportArmedRows() = 0;
    // Stops the grid and asks the host's notes off.
    virtual void stopStackAndPanic() = 0;
    virtual void clearStackCell (int row, int column) = 0;
    virtual void clearStackRow (int row) = 0;
    virtual void clearStackColumn (int column) = 0;
    virtual void clearStackAll() = 0;
    virtual void setStackRowMuted (int row, bool muted) = 0;
    virtual void setStackRowSoloed (int row, bool soloed) = 0;
    virtual void setStackCellOctave (int row, int column, int delta) = 0;
    virtual void moveStackCell (int sourceRow, int sourceColumn, int targetRow, int targetColumn, bool copy) = 0;
    virtual void setStackCellLoopRegion (int row, int column) = 0;
    virtual void setStackCellKeyShiftEnabled (int row, int column, bool enabled) = 0;
    virtual void selectStackRowActiveVariation (int row, int column) = 0;
    virtual void setStackSuggestionCell (int row, int column, const SuggestionRecord& record) = 0;
    virtual CellLoadResult loadFileIntoGridCell (int row, int column, const juce::File& file, int64_t dbId, int tempo,
                                                 const juce::String& key, double loopStartBeats, double loopLenBeats) = 0;
    virtual CellLoadResult loadGeneratedVariationIntoCell (int row, int column, const juce::File& file, int tempo,
                                                           const juce::String& key, double loopStartBeats,
                                                           double loopLenBeats, juce::File targetFolder) = 0;
    virtual void loadDroppedFileIntoCell (int row, int column, const juce::File& file, int64_t dbId, double loopStartBeats,
                                          double loopLenBeats) = 0;
    // The library file into the row's first free cell (the file menu's row entries).
    virtual void loadCellFromLibrary (int row, int64_t dbId) = 0;
    virtual StackCellPlacement sendVariationToStack (const juce::File& file, int preferredRow, int tempo,
                                                     const juce::String& key, juce::File targetFolder, bool keepToRow) = 0;
    virtual StackCellPlacement loadMidiFileToFirstAvailableCell (int preferredRow, const juce::File& file, int64_t dbId,
                                                                 int tempo, const juce::String& key) = 0;
    virtual void setRowLabel (int row, const juce::String& label) = 0;

    //==== Sets ================================================================
    virtual void saveSet() = 0;
    virtual void saveSetAs (const juce::String& newName) = 0;
    virtual void newSet() = 0;
    virtual void loadSet (const juce::File& setFile) = 0;
    virtual void exportAsMidiFile() = 0;
    // The picks of a random set, drawn on the caller's lane with a connection of its own
    // (the cells it fills read now), answered through postIfAlive while none of the flags
    // is raised; none, answered the same way, off the message thread or with the library
    // not open.
    virtual void buildRandomSetForGrid (WindowWorkers::Lane& lane, bool fillEmpty, std::vector<WindowWorkers::Flag> flags,
                                        std::function<void (std::vector<RandomSetPlacement>)> answer) = 0;
    // The picks as one undo step; returns how many became cells.
    virtual int applyRandomSetToGrid (const std::vector<RandomSetPlacement>& picks) = 0;

    //==== The grid's undo step =================================================
    // The stack model as it is now becomes the undo step.
    virtual void pushUndoSnapshot() = 0;
    virtual bool hasUndoSnapshot() const = 0;
    // A copy of the undo step; empty when there is none.
    virtual std::optional<MidiStackModel::Snapshot> getStackUndoSnapshot() const = 0;
    // Puts the undo step back; false when there was none.
    virtual bool applyUndoSnapshot() = 0;
    // After an undo: the grid stops and its active cells go out again.
    virtual void republishActiveScene() = 0;

    //==== Chord fit, follow ====================================================
    virtual bool isStackChordFitEnabled() const = 0;
    virtual void setStackChordFitEnabled (bool enabled) = 0;
    virtual int getStackChordFitAnchorRow() const = 0;
    virtual void setStackChordFitAnchorRow (int anchorRow) = 0;
    virtual quillo::master::AnchorResolution resolveStackChordFitAnchor (bool columnScope, int column) const = 0;
    virtual void setOnStackChordFitChanged (std::function<void()> callback) = 0;
    virtual void setStackFollowEnabled (bool enabled) = 0;
    // Each true when the setting changed (the follow plans again).
    virtual bool setStackFollowMode (StackFollow::Mode mode) = 0;
    virtual bool setStackFollowPeriodBars (int periodBars) = 0;

    //==== Row targets ==========================================================
    virtual juce::Array<ReceiverChoice> getLiveReceiverChoices() const = 0;
    virtual std::map<juce::String, int> getRoutingSnapshot() const = 0;
    virtual void setRowTarget (int row, juce::String uuid) = 0;
    virtual void setRowGmTarget (int row) = 0;
    virtual juce::String resolveRememberedRowTarget (int row) const = 0;
    virtual bool getRowGmMirror (int row) const = 0;
    // The row's MIDI channel (1-16) and its system-synth instrument (a program, or the
    // drum kit): each goes to the row's playing cell at once, a waiting launch keeping
    // its position. Rows outside 0-3: nothing.
    virtual void setRowChannel (int row, int channel) = 0;
    virtual void setRowSystemSynthInstrument (int row, int program) = 0;

    //==== Split parts ==========================================================
    virtual bool loadChannelParts (const FileRecord& record, juce::MidiFile& fileOut, juce::MidiMessageSequence& mergedOut,
                                   int& ticksPerQuarterOut, std::vector<ChannelInfo>& channelsOut) = 0;
    virtual std::vector<SplitPartDto> extractSplitPartsFromRecord (const FileRecord& record, const SplitPartOptions& options,
                                                                   bool* writeFailed, NotePattern* patternOut) = 0;
    virtual double computeSplitCommonLengthBeats (const juce::File& file) const = 0;
    // A library file's parts as the automatic split proposes them.
    virtual quillo::master::AutoSplitProposal prepareAutoSplitFromRecord (const FileRecord& record) = 0;
    // The parts into the first column free in all their rows, as one undo step.
    virtual quillo::master::SplitColumnSendResult sendSplitPartsToStackColumn (const std::vector<std::pair<juce::File, int>>& parts,
                                                                               int tempo, const juce::String& key,
                                                                               double lengthBeats, bool partsRendered) = 0;

    //==== Launch timing ========================================================
    // Each writes its key to the settings file, then sets the processor's mirror.
    virtual void setLaunchQuantization (LaunchQuantization quantization) = 0;
    virtual void setDawSyncEnabled (bool enabled) = 0;
    virtual void setAutoFollowDAWTransport (bool follow) = 0;
    // Reads the stored launch settings again (a settings page opened).
    virtual void syncLaunchQuantizationFromSettings() = 0;
    virtual void refreshDawSyncMirrorsFromSettings() = 0;
};
} // namespace quillo::ui
