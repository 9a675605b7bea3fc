/*
 * Puts the whole grid behind the GridPort interface, so the window can view, play, edit, save and
 * route it without knowing the processor's class. Calls come in through the interface, pass a
 * message thread check and go on to the one processor given at construction. Results come back
 * directly, except for buildRandomSetForGrid, which answers later through a callback, and chord
 * fit changes, which are reported through a callback set beforehand. The port keeps two references
 * and no state of its own, so changes made to the processor by other routes show up in the next
 * query.
 */
#pragma once

#include "ui/session/GridPort.h"

// Declared in the global namespace because that is where the class lives; moved inside quillo,
// this line would name a different type. The header only holds a reference, so the full definition
// is needed just in the source file, and users of this header are spared it.
class QuilloMasterProcessor;

namespace quillo
{
class ThreadRole;
}

namespace quillo::ui
{
// The grid as the processor keeps it: each member hands over to the processor on the
// message thread, as the window called it before there was a port.
class ProcessorGridPort final : public GridPort
{
public:
    // Neither argument is owned. Destroy the port before the processor and the thread role.
    ProcessorGridPort (QuilloMasterProcessor&, const quillo::ThreadRole& messageThread);


    //==== The grid's view =====================================================
    Snapshot getMidiStackGridSnapshot() const override;
    PlaybackInfo getGridPlaybackInfo() const override;
    quillo::master::StackFollowView getStackFollowView() const override;
    quillo::master::StackKeyShiftCellDisplay getStackKeyShiftCellDisplay (int row, int column) const override;
    juce::String getMidiStackSetName() const override;
    bool isMidiStackSetModified() const override;
    bool hasLoadedStackCells() const override;
    // These are display labels, one for each stored label and in the same order. They are not
    // suited to being written back through setRowLabel.
    juce::StringArray getMidiStackRowLabels() const override;
    MidiStack::Cell getStackCell (int row, int column) const override;
    KeyShiftProcessor::KeyShiftParams computeStackKeyShiftParamsForRow (int row, const MidiStack::Cell& cell) const override;
    // A momentary reading that can be out of date as soon as it is returned.
    double getClockPpq() const override;
    bool isInternalClockActive() const override;

    //==== Cells, rows and columns ============================================
    void playStackCell (int row, int column) override;
    void playStackColumn (int column) override;
    bool restartStackCellAt (int row, int column, double fraction) override;
    void stopRow (int row) override;
    void stopStackColumn (int column) override;
    void stopStack() override;
    void playStackAll() override;
    bool commitTransportArmedRows() override;
    // Stronger than stopStack, because it also leaves a panic request for the grid's rows to have
    // carried out. Use stopStack where only playback should end.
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
                                                    const juce::String& key, double loopStartBeats,
                                                    double loopLenBeats, juce::File targetFolder) override;
    void loadDroppedFileIntoCell (int row, int column, const juce::File& file, int64_t dbId, double loopStartBeats,
                                   double loopLenBeats) override;
    void loadCellFromLibrary (int row, int64_t dbId) override;
    StackCellPlacement sendVariationToStack (const juce::File& file, int preferredRow, int tempo,
                                              const juce::String& key, juce::File targetFolder, bool keepToRow) override;
    StackCellPlacement loadMidiFileToFirstAvailableCell (int preferredRow, const juce::File& file, int64_t dbId,
                                                          int tempo, const juce::String& key) override;
    // Takes the label to be stored, not the text that getMidiStackRowLabels shows.
    void setRowLabel (int row, const juce::String& label) override;

    //==== Sets ================================================================
    void saveSet() override;
    void saveSetAs (const juce::String& newName) override;
    void newSet() override;
    void loadSet (const juce::File& setFile) override;
    void exportAsMidiFile() override;
    // Returns before the draw is done. The answer gets an empty list when the database is not
    // open, so an empty result does not prove that the library had nothing to offer. The flags
    // decide whether the answer is still delivered, so they should cover whatever the callback
    // touches.
    void buildRandomSetForGrid (WindowWorkers::Lane& lane, bool fillEmpty, std::vector<WindowWorkers::Flag> flags,
                                std::function<void (std::vector<RandomSetPlacement>)> answer) override;
    // The second half of a random fill: the draw itself leaves the grid alone, and only this call
    // changes it.
    int applyRandomSetToGrid (const std::vector<RandomSetPlacement>& picks) override;

    //==== The grid's undo step =================================================
    void pushUndoSnapshot() override;
    bool hasUndoSnapshot() const override;
    // Empty when there is no snapshot to give, so test it before use.
    std::optional<MidiStackModel::Snapshot> getStackUndoSnapshot() const override;
    bool applyUndoSnapshot() override;
    // Stops playback as part of its work, so it is not a silent refresh: a caller that wants the
    // rows to go on sounding should not use it.
    void republishActiveScene() override;

    //==== Chord fit, follow ====================================================
    bool isStackChordFitEnabled() const override;
    void setStackChordFitEnabled (bool enabled) override;
    int getStackChordFitAnchorRow() const override;
    void setStackChordFitAnchorRow (int anchorRow) override;
    quillo::master::AnchorResolution resolveStackChordFitAnchor (bool columnScope, int column) const override;
    // Holds a single callback, so a second caller displaces the first. Pass an empty function to
    // detach.
    void setOnStackChordFitChanged (std::function<void()> callback) override;
    void setStackFollowEnabled (bool enabled) override;
    bool setStackFollowMode (StackFollow::Mode mode) override;
    bool setStackFollowPeriodBars (int periodBars) override;

    //==== Row targets ==========================================================
    juce::Array<ReceiverChoice> getLiveReceiverChoices() const override;
    std::map<juce::String, int> getRoutingSnapshot() const override;
    void setRowTarget (int row, juce::String uuid) override;
    void setRowGmTarget (int row) override;
    juce::String resolveRememberedRowTarget (int row) const override;
    // Needs a row that exists; there is no fallback answer for a row outside the grid.
    bool getRowGmMirror (int row) const override;
    // Affects the model and the row's published snapshot together, including the channel kept on
    // each note.
    void setRowChannel (int row, int channel) override;
    // The program finally published is the one the model reports for the row, which need not equal
    // the argument.
    void setRowSystemSynthInstrument (int row, int program) override;

    //==== Split parts ==========================================================
    bool loadChannelParts (const FileRecord& record, juce::MidiFile& fileOut, juce::MidiMessageSequence& mergedOut,
                            int& ticksPerQuarterOut, std::vector<ChannelInfo>& channelsOut) override;
    // The two pointers are outputs next to the returned parts, and are handed on exactly as given.
    std::vector<SplitPartDto> extractSplitPartsFromRecord (const FileRecord& record, const SplitPartOptions& options,
                                                            bool* writeFailed, NotePattern* patternOut) override;
    double computeSplitCommonLengthBeats (const juce::File& file) const override;
    quillo::master::AutoSplitProposal prepareAutoSplitFromRecord (const FileRecord& record) override;
    quillo::master::SplitColumnSendResult sendSplitPartsToStackColumn (const std::vector<std::pair<juce::File, int>>& parts,
                                                                        int tempo, const juce::String& key,
                                                                        double lengthBeats, bool partsRendered) override;

    //==== Launch timing ========================================================
    void setLaunchQuantization (LaunchQuantization quantization) override;
    void setDawSyncEnabled (bool enabled) override;
    void setAutoFollowDAWTransport (bool follow) override;
    void syncLaunchQuantizationFromSettings() override;
    void refreshDawSyncMirrorsFromSettings() override;

private:
    // Being references, these members cannot be pointed elsewhere later, and they rule out
    // assigning one port to another. A different processor needs a new port.
    QuilloMasterProcessor& processor;
    const quillo::ThreadRole& messageThread;
};
} // namespace quillo::ui
