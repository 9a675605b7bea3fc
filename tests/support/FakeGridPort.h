/*
 * Serves as a scripted grid behind ui::GridPort: the state sits in public fields, and the getters
 * written inline here hand those fields back. A test fills the fields first, lets the window read
 * them, then checks the call list and the fields the window's own verbs have changed. The fields
 * are not tied to each other, so a test that needs a consistent grid, such as filled cells
 * together with a loaded flag, must set each part itself.
 */
#pragma once

#include "core/midi/NotePattern.h"
#include "core/split/ChannelInfo.h"
#include "core/split/SplitPartOptions.h"
#include "library/records/FileRecord.h"
#include "library/records/SuggestionRecord.h"
#include "master/playback/GridCellLoads.h"
#include "master/playback/GridContext.h"
#include "master/playback/RowPublisher.h"
#include "master/playback/StackFollowEngine.h"
#include "master/transforms/SplitParts.h"
#include "ui/session/GridPort.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quillo::test
{
// The grid as plain values, for a part of the window built without a processor. A test
// sets what the grid answers and reads what the window asked: every call that changes
// something is written to `calls` as its name and arguments ("playStackCell 1 2"); the
// settings the window reads back (chord fit, anchor row, labels, targets, launch timing)
// also land in their fields. Nothing plays, loads or touches a file.
class FakeGridPort final : public ui::GridPort
{
public:
    //==== What the grid answers ===============================================
    Snapshot snapshot;
    // The braces value-initialise the struct, so a test that never touches playback still reads
    // defined values.
    PlaybackInfo playback {};
    master::StackFollowView follow;
    // A fixed four-by-four table. std::array's operator[] makes no range check, so usable indices
    // run from 0 to 3 on both axes.
    std::array<std::array<master::StackKeyShiftCellDisplay, 4>, 4> keyShiftDisplays {};
    juce::String setName;
    bool setModified = false;
    bool loadedCells = false;
    // Four entries exist from the start because StringArray::set replaces an entry only below the
    // current size and otherwise appends. With four in place, a label set at index 2 lands at
    // index 2 even if it is the first one set; on an empty array it would land at index 0.
    juce::StringArray rowLabels { "", "", "", "" };
    // getStackCell's answer; the snapshot keeps its own copy of the cells.
    std::array<std::array<MidiStack::Cell, 4>, 4> modelCells {};
    // One answer for the whole grid: the getter ignores its row and cell, so a test cannot give
    // two rows different parameters at the same moment.
    KeyShiftProcessor::KeyShiftParams keyShiftParams;
    // Stands still until a test assigns a new value; no time passes by itself, which keeps
    // position checks repeatable.
    double clockPpq = 0.0;
    bool internalClockActive = false;
    bool restartPlays = true;
    bool transportArmedRows = false;
    CellLoadResult loadResult = CellLoadResult::Loaded;
    // With two entries queued in `placements`, the first two placing calls take those and the
    // third gets this one.
    StackCellPlacement placement;
    // Answered in turn by the placing verbs before `placement`, each taken once.
    std::vector<StackCellPlacement> placements;
    std::vector<RandomSetPlacement> randomSet;
    // Both hasUndoSnapshot and getStackUndoSnapshot read this optional, so the two answers cannot
    // disagree. Empty means there is nothing to undo.
    std::optional<MidiStackModel::Snapshot> undoSnapshot;
    bool chordFitEnabled = false;
    // Starts at -1, which is no valid index into the four-row tables here, so row 0 is not taken
    // for a chosen anchor.
    int chordFitAnchorRow = -1;
    // Returned whatever flag and row are passed in. Changing chordFitEnabled or chordFitAnchorRow
    // does not recompute it, so a test sets all of them when they have to agree.
    master::AnchorResolution anchor;
    // Empty until the window registers a callback. Calling an empty std::function throws
    // std::bad_function_call, so a test that fires it before registration must check it first.
    std::function<void()> onChordFitChanged;
    bool followSettingChanges = true;
    // Handed out independently of `routing`; a test in which both must describe the same receivers
    // fills both.
    juce::Array<ReceiverChoice> receivers;
    std::map<juce::String, int> routing;
    std::array<juce::String, 4> rowTargets;
    std::array<bool, 4> rowGmTargets {};
    std::array<juce::String, 4> rememberedRowTargets;
    bool channelPartsLoad = false;
    // The source's channels loadChannelParts gives while channelPartsLoad is set, and the
    // options each extraction was asked with, in order.
    std::vector<ChannelInfo> channelInfos;
    std::vector<SplitPartOptions> splitOptionsAsked;
    std::vector<SplitPartDto> splitParts;
    // The same length for any file asked about, since the getter ignores its argument and opens
    // nothing.
    double splitCommonLengthBeats = 0.0;
    master::AutoSplitProposal autoSplit;
    master::SplitColumnSendResult splitColumnSend;
    // This and the two flags below have no getter in the class, so a test reads them straight from
    // the fields.
    LaunchQuantization launchQuantization = LaunchQuantization::bar;
    bool dawSyncEnabled = false;
    bool autoFollowDawTransport = false;

    //==== What the window asked ===============================================
    juce::StringArray calls;
    // The generated variations loaded into cells, in order, as values to compare.
    struct GeneratedLoad
    {
        // Both start at -1, so an entry whose cell was never filled in cannot pass for a load into
        // row 0, column 0.
        int row = -1, column = -1;
        juce::File file;
        int tempo = 0;
        juce::String key;
        double loopStartBeats = 0.0, loopLenBeats = 0.0;
    };
    std::vector<GeneratedLoad> generatedLoads;

    // Returned by value, as the other inline getters do: the window holds a copy, and a test that
    // edits `snapshot` later is seen only at the window's next read.
    Snapshot getMidiStackGridSnapshot() const override { return snapshot; }
    PlaybackInfo getGridPlaybackInfo() const override { return playback; }
    master::StackFollowView getStackFollowView() const override { return follow; }
    master::StackKeyShiftCellDisplay getStackKeyShiftCellDisplay (int row, int column) const override;
    juce::String getMidiStackSetName() const override { return setName; }
    bool isMidiStackSetModified() const override { return setModified; }
    // A flag of its own, not worked out from `snapshot` or `modelCells`. Filling cells in either
    // leaves this false until a test sets it.
    bool hasLoadedStackCells() const override { return loadedCells; }
    juce::StringArray getMidiStackRowLabels() const override { return rowLabels; }
    MidiStack::Cell getStackCell (int row, int column) const override;
    // The unnamed parameters are there to match the port's signature and have no effect on the
    // result.
    KeyShiftProcessor::KeyShiftParams computeStackKeyShiftParamsForRow (int, const MidiStack::Cell&) const override { return keyShiftParams; }
    double getClockPpq() const override { return clockPpq; }
    bool isInternalClockActive() const override { return internalClockActive; }

    void playStackCell (int row, int column) override;
    void playStackColumn (int column) override;
    bool restartStackCellAt (int row, int column, double fraction) override;
    void stopRow (int row) override;
    void stopStackColumn (int column) override;
    void stopStack() override;
    void playStackAll() override;
    bool commitTransportArmedRows() override;
    void stopStackAndPanic() override;
    void clearStackCell (int row, int column) override;
    void clearStackRow (int row) override;
    void clearStackColumn (int column) override;
    void clearStackAll() override;
    void setStackRowMuted (int row, bool muted) override;
    void setStackRowSoloed (int row, bool soloed) override;
    void setStackCellOctave (int row, int column, int delta) override;
    void moveStackCell (int sourceRow, int sourceColumn, int targetRow, int targetColumn, bool copy) override;
    void setStackCellLoopRegion (int row, int column) override;
    void setStackCellKeyShiftEnabled (int row, int column, bool enabled) override;
    void selectStackRowActiveVariation (int row, int column) override;
    void setStackSuggestionCell (int row, int column, const SuggestionRecord& record) override;
    CellLoadResult loadFileIntoGridCell (int row, int column, const juce::File& file, int64_t dbId, int tempo,
                                         const juce::String& key, double loopStartBeats, double loopLenBeats) override;
    CellLoadResult loadGeneratedVariationIntoCell (int row, int column, const juce::File& file, int tempo,
                                                   const juce::String& key, double loopStartBeats, double loopLenBeats,
                                                   juce::File targetFolder) override;
    void loadDroppedFileIntoCell (int row, int column, const juce::File& file, int64_t dbId, double loopStartBeats,
                                  double loopLenBeats) override;
    void loadCellFromLibrary (int row, int64_t dbId) override;
    StackCellPlacement sendVariationToStack (const juce::File& file, int preferredRow, int tempo, const juce::String& key,
                                             juce::File targetFolder, bool keepToRow) override;
    StackCellPlacement loadMidiFileToFirstAvailableCell (int preferredRow, const juce::File& file, int64_t dbId, int tempo,
                                                         const juce::String& key) override;
    void setRowLabel (int row, const juce::String& label) override;

    void saveSet() override;
    void saveSetAs (const juce::String& newName) override;
    void newSet() override;
    void loadSet (const juce::File& setFile) override;
    void exportAsMidiFile() override;
    // Answers `randomSet` as it stands when asked, posted.
    void buildRandomSetForGrid (ui::WindowWorkers::Lane& lane, bool fillEmpty, std::vector<ui::WindowWorkers::Flag> flags,
                                std::function<void (std::vector<RandomSetPlacement>)> answer) override;
    int applyRandomSetToGrid (const std::vector<RandomSetPlacement>& picks) override;

    void pushUndoSnapshot() override;
    bool hasUndoSnapshot() const override { return undoSnapshot.has_value(); }
    // Gives out a copy and leaves the stored snapshot in place, so asking does not use up the undo
    // step.
    std::optional<MidiStackModel::Snapshot> getStackUndoSnapshot() const override { return undoSnapshot; }
    bool applyUndoSnapshot() override;
    void republishActiveScene() override;

    bool isStackChordFitEnabled() const override { return chordFitEnabled; }
    void setStackChordFitEnabled (bool enabled) override;
    int getStackChordFitAnchorRow() const override { return chordFitAnchorRow; }
    void setStackChordFitAnchorRow (int anchorRow) override;
    master::AnchorResolution resolveStackChordFitAnchor (bool, int) const override { return anchor; }
    // One callback is held at a time: a second registration replaces the first, and passing an
    // empty function disconnects. The registration itself is not written to `calls`, so it does
    // not disturb a test that compares the whole list.
    void setOnStackChordFitChanged (std::function<void()> callback) override { onChordFitChanged = std::move (callback); }
    void setStackFollowEnabled (bool enabled) override;
    bool setStackFollowMode (StackFollow::Mode mode) override;
    bool setStackFollowPeriodBars (int periodBars) override;

    juce::Array<ReceiverChoice> getLiveReceiverChoices() const override { return receivers; }
    std::map<juce::String, int> getRoutingSnapshot() const override { return routing; }
    void setRowTarget (int row, juce::String uuid) override;
    void setRowGmTarget (int row) override;
    juce::String resolveRememberedRowTarget (int row) const override;
    bool getRowGmMirror (int row) const override;
    void setRowChannel (int row, int channel) override;
    void setRowSystemSynthInstrument (int row, int program) override;

    bool loadChannelParts (const FileRecord& record, juce::MidiFile& fileOut, juce::MidiMessageSequence& mergedOut,
                           int& ticksPerQuarterOut, std::vector<ChannelInfo>& channelsOut) override;
    std::vector<SplitPartDto> extractSplitPartsFromRecord (const FileRecord& record, const SplitPartOptions& options,
                                                           bool* writeFailed, NotePattern* patternOut) override;
    double computeSplitCommonLengthBeats (const juce::File&) const override { return splitCommonLengthBeats; }
    master::AutoSplitProposal prepareAutoSplitFromRecord (const FileRecord& record) override;
    master::SplitColumnSendResult sendSplitPartsToStackColumn (const std::vector<std::pair<juce::File, int>>& parts, int tempo,
                                                               const juce::String& key, double lengthBeats,
                                                               bool partsRendered) override;

    void setLaunchQuantization (LaunchQuantization quantization) override;
    void setDawSyncEnabled (bool enabled) override;
    void setAutoFollowDAWTransport (bool follow) override;
    void syncLaunchQuantizationFromSettings() override;
    void refreshDawSyncMirrorsFromSettings() override;

private:
    // Appends to one list, so the order of calls across different verbs can be checked as well as
    // their arguments. StringArray has no lock of its own, so recording and reading belong on one
    // thread.
    void record (const juce::String& call) { calls.add (call); }
    // Keeps the choice between the queue and the fallback in one place. A test should queue
    // placements in the order it expects the placing verbs to run, since the answers go by turn
    // and not by row or file.
    StackCellPlacement nextPlacement();
};
} // namespace quillo::test
