/*
 * Hands the window's grid requests to the master processor, which does the work; the bodies here
 * keep no grid data between calls. Each method except the constructor first asserts that it runs
 * on the message thread and only then touches the processor, so keep that order in new methods.
 * Most bodies pass their arguments on unchanged and return the processor's answer. The others
 * convert an enum, reach into the clock or row state, store a callback, or run several processor
 * calls in a fixed order.
 */
#include "ui/session/GridPort.h"

#include "master/playback/BlockClock.h"
#include "master/playback/GridPlayback.h"
#include "master/playback/GridRows.h"
#include "master/processor/MasterProcessor.h"

namespace quillo::ui
{
// setLaunchQuantization casts between the two enums through int, so each name must have the same
// number on both sides. Reordering one enum alone stops the build here; without these lines a
// request for beat could arrive as bar. A value added to both enums needs its own line to be
// covered.
static_assert ((int) GridPort::LaunchQuantization::bar == (int) QuilloMasterProcessor::LaunchQuantization::bar);
static_assert ((int) GridPort::LaunchQuantization::beat == (int) QuilloMasterProcessor::LaunchQuantization::beat);
static_assert ((int) GridPort::LaunchQuantization::song == (int) QuilloMasterProcessor::LaunchQuantization::song);

// The processor comes by reference and is not owned: it has to outlive the port, since the later
// calls go through it. The role is what the assertions check, so it must stand for the message
// thread.
GridPort::GridPort (QuilloMasterProcessor& p, const quillo::ThreadRole& role) : processor (p), messageThread (role) {}

GridPort::Snapshot GridPort::getMidiStackGridSnapshot() const
{
    messageThread.assertCurrentThread();
    return processor.getMidiStackGridSnapshot();
}

GridPort::PlaybackInfo GridPort::getGridPlaybackInfo() const
{
    messageThread.assertCurrentThread();
    return processor.getGridPlaybackInfo();
}

quillo::master::StackFollowView GridPort::getStackFollowView() const
{
    messageThread.assertCurrentThread();
    return processor.getStackFollowView();
}

quillo::master::StackKeyShiftCellDisplay GridPort::getStackKeyShiftCellDisplay (int row, int column) const
{
    messageThread.assertCurrentThread();
    return processor.getStackKeyShiftCellDisplay (row, column);
}

juce::String GridPort::getMidiStackSetName() const
{
    messageThread.assertCurrentThread();
    return processor.getMidiStackSetName();
}

bool GridPort::isMidiStackSetModified() const
{
    messageThread.assertCurrentThread();
    return processor.isMidiStackSetModified();
}

bool GridPort::hasLoadedStackCells() const
{
    messageThread.assertCurrentThread();
    return processor.hasLoadedStackCells();
}

juce::StringArray GridPort::getMidiStackRowLabels() const
{
    messageThread.assertCurrentThread();
    return processor.getMidiStackRowLabels();
}

// The cell comes back by value, so editing it leaves the stack as it was. Changes to the grid go
// through the setters below, such as setStackCellOctave.
MidiStack::Cell GridPort::getStackCell (int row, int column) const
{
    messageThread.assertCurrentThread();
    return processor.getStackCell (row, column);
}

// The cell is the caller's object and the port does not look it up, so a copy from getStackCell
// can be altered first and tried here without being stored.
KeyShiftProcessor::KeyShiftParams GridPort::computeStackKeyShiftParamsForRow (int row, const MidiStack::Cell& cell) const
{
    messageThread.assertCurrentThread();
    return processor.computeStackKeyShiftParamsForRow (row, cell);
}

double GridPort::getClockPpq() const
{
    messageThread.assertCurrentThread();
    // Each call loads the clock afresh, so two calls in a row can give different positions. Code
    // that compares several rows at one moment should read once and keep the value.
    return processor.getBlockClock().clockPpq.load();
}

bool GridPort::isInternalClockActive() const
{
    messageThread.assertCurrentThread();
    return processor.getGridRows().internalClockActive();
}

void GridPort::playStackCell (int row, int column)
{
    messageThread.assertCurrentThread();
    processor.playStackCell (row, column);
}

// The fraction goes on without a clamp: 0.25 asks for a start a quarter of the way through the
// loop.
bool GridPort::restartStackCellAt (int row, int column, double fraction)
{
    messageThread.assertCurrentThread();
    return processor.restartStackCellAt (row, column, fraction);
}

void GridPort::playStackColumn (int column)
{
    messageThread.assertCurrentThread();
    processor.playStackColumn (column);
}

void GridPort::stopRow (int row)
{
    messageThread.assertCurrentThread();
    processor.stopRow (row);
}

void GridPort::stopStackColumn (int column)
{
    messageThread.assertCurrentThread();
    processor.stopStackColumn (column);
}

void GridPort::playStackAll()
{
    messageThread.assertCurrentThread();
    processor.playStackAll();
}

bool GridPort::commitTransportArmedRows()
{
    messageThread.assertCurrentThread();
    return processor.commitTransportArmedRows();
}

void GridPort::stopStack()
{
    messageThread.assertCurrentThread();
    processor.stopStack();
}

void GridPort::stopStackAndPanic()
{
    messageThread.assertCurrentThread();
    processor.stopStack();
    // The stop goes first, then the flag is raised. It only leaves a request in the row state:
    // this method sends no notes itself and does not wait for the request to be served.
    processor.getGridRows().hostPanicRequested = true;
}

void GridPort::clearStackCell (int row, int column)
{
    messageThread.assertCurrentThread();
    processor.clearStackCell (row, column);
}

void GridPort::clearStackRow (int row)
{
    messageThread.assertCurrentThread();
    processor.clearStackRow (row);
}

void GridPort::clearStackColumn (int column)
{
    messageThread.assertCurrentThread();
    processor.clearStackColumn (column);
}

void GridPort::clearStackAll()
{
    messageThread.assertCurrentThread();
    processor.clearStackAll();
}

void GridPort::setStackRowMuted (int row, bool muted)
{
    messageThread.assertCurrentThread();
    processor.setStackRowMuted (row, muted);
}

void GridPort::setStackRowSoloed (int row, bool soloed)
{
    messageThread.assertCurrentThread();
    processor.setStackRowSoloed (row, soloed);
}

// The port does not limit delta; it goes to the processor as given.
void GridPort::setStackCellOctave (int row, int column, int delta)
{
    messageThread.assertCurrentThread();
    processor.setStackCellOctave (row, column, delta);
}

// The source pair comes before the target pair, row before column in each. For example, (0, 2, 1,
// 2, true) asks for a copy of the cell at row 0, column 2 in row 1, column 2.
void GridPort::moveStackCell (int sourceRow, int sourceColumn, int targetRow, int targetColumn, bool copy)
{
    messageThread.assertCurrentThread();
    processor.moveStackCell (sourceRow, sourceColumn, targetRow, targetColumn, copy);
}

// No region values pass through here; the processor is told only which cell is meant.
void GridPort::setStackCellLoopRegion (int row, int column)
{
    messageThread.assertCurrentThread();
    processor.setStackCellLoopRegion (row, column);
}

void GridPort::setStackCellKeyShiftEnabled (int row, int column, bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setStackCellKeyShiftEnabled (row, column, enabled);
}

void GridPort::selectStackRowActiveVariation (int row, int column)
{
    messageThread.assertCurrentThread();
    processor.selectStackRowActiveVariation (row, column);
}

void GridPort::setStackSuggestionCell (int row, int column, const QuilloDatabase::SuggestionRecord& record)
{
    messageThread.assertCurrentThread();
    processor.setStackSuggestionCell (row, column, record);
}

// The loop start and length are neighbouring doubles in beats, start first, so swapping them would
// still compile. The result is the caller's only word from this call on whether the load worked.
GridPort::CellLoadResult GridPort::loadFileIntoGridCell (int row, int column, const juce::File& file, int64_t dbId, int tempo,
                                                        const juce::String& key, double loopStartBeats, double loopLenBeats)
{
    messageThread.assertCurrentThread();
    return processor.loadFileIntoGridCell (row, column, file, dbId, tempo, key, loopStartBeats, loopLenBeats);
}

GridPort::CellLoadResult GridPort::loadGeneratedVariationIntoCell (int row, int column, const juce::File& file, int tempo,
                                                                  const juce::String& key, double loopStartBeats,
                                                                  double loopLenBeats, juce::File targetFolder)
{
    messageThread.assertCurrentThread();
    // The folder was taken by value, so the move spends this call's own object and saves a copy.
    // It must not be read after this point.
    return processor.loadGeneratedVariationIntoCell (row, column, file, tempo, key, loopStartBeats, loopLenBeats,
                                                     std::move (targetFolder));
}

// Unlike loadFileIntoGridCell, this takes no tempo or key and returns nothing, so a caller that
// needs the outcome has to use the other call or read the grid again.
void GridPort::loadDroppedFileIntoCell (int row, int column, const juce::File& file, int64_t dbId, double loopStartBeats,
                                        double loopLenBeats)
{
    messageThread.assertCurrentThread();
    processor.loadDroppedFileIntoCell (row, column, file, dbId, loopStartBeats, loopLenBeats);
}

void GridPort::loadCellFromLibrary (int row, int64_t dbId)
{
    messageThread.assertCurrentThread();
    processor.loadCellFromLibrary (row, dbId);
}

// The row is a preference, and keepToRow travels with it to the processor. The cell that was
// really used is known only from the returned placement, so callers should not assume
// preferredRow.
GridPort::StackCellPlacement GridPort::sendVariationToStack (const juce::File& file, int preferredRow, int tempo,
                                                             const juce::String& key, juce::File targetFolder,
                                                             bool keepToRow)
{
    messageThread.assertCurrentThread();
    return processor.sendVariationToStack (file, preferredRow, tempo, key, std::move (targetFolder), keepToRow);
}

// The row comes before the file here but after it in sendVariationToStack. dbId and tempo are both
// integers, so check their order when changing a call.
GridPort::StackCellPlacement GridPort::loadMidiFileToFirstAvailableCell (int preferredRow, const juce::File& file,
                                                                         int64_t dbId, int tempo, const juce::String& key)
{
    messageThread.assertCurrentThread();
    return processor.loadMidiFileToFirstAvailableCell (preferredRow, file, dbId, tempo, key);
}

void GridPort::setRowLabel (int row, const juce::String& label)
{
    messageThread.assertCurrentThread();
    processor.setStackRowLabel (row, label);
}

void GridPort::saveSet()
{
    messageThread.assertCurrentThread();
    processor.saveSet();
}

void GridPort::saveSetAs (const juce::String& newName)
{
    messageThread.assertCurrentThread();
    processor.saveSetAs (newName);
}

void GridPort::newSet()
{
    messageThread.assertCurrentThread();
    processor.newSet();
}

void GridPort::loadSet (const juce::File& setFile)
{
    messageThread.assertCurrentThread();
    processor.loadSet (setFile);
}

void GridPort::exportAsMidiFile()
{
    messageThread.assertCurrentThread();
    processor.exportAsMidiFile();
}

// The draw is finished when this returns. The picks come back by value and are placed by handing
// them to applyRandomSetToGrid.
std::vector<GridPort::RandomSetPlacement> GridPort::buildRandomSetForGrid (bool fillEmpty)
{
    messageThread.assertCurrentThread();
    return processor.buildRandomSetForGrid (fillEmpty);
}

int GridPort::applyRandomSetToGrid (const std::vector<RandomSetPlacement>& picks)
{
    messageThread.assertCurrentThread();
    return processor.applyRandomSetToGrid (picks);
}

void GridPort::pushUndoSnapshot()
{
    messageThread.assertCurrentThread();
    processor.pushStackUndoSnapshot();
}

bool GridPort::hasUndoSnapshot() const
{
    messageThread.assertCurrentThread();
    return processor.hasStackUndoSnapshot();
}

const std::optional<MidiStackModel::Snapshot>& GridPort::getStackUndoSnapshot() const
{
    messageThread.assertCurrentThread();
    return processor.stackUndoSnapshot();
}

// The port neither stops nor publishes here; republishActiveScene is the separate call for that,
// to be made once this has returned true.
bool GridPort::applyUndoSnapshot()
{
    messageThread.assertCurrentThread();
    return processor.applyStackUndoSnapshot();
}

void GridPort::republishActiveScene()
{
    messageThread.assertCurrentThread();
    // The stop comes before the scene is read, so what is published below reflects the state after
    // the stop.
    processor.stopStack();
    // One local copy feeds both the publish and the tick computation, so the ticks belong to
    // exactly the cells that go out.
    const auto scene = processor.getActiveStackScene();
    processor.publishStackScene (scene, processor.computeSceneTicks (scene.cells, scene.participating), 0.0, false, -1);
    // The arm is refreshed last, once the new scene has been published.
    processor.refreshTransportStartArm();
}

bool GridPort::isStackChordFitEnabled() const
{
    messageThread.assertCurrentThread();
    return processor.isStackChordFitEnabled();
}

void GridPort::setStackChordFitEnabled (bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setStackChordFitEnabled (enabled);
}

int GridPort::getStackChordFitAnchorRow() const
{
    messageThread.assertCurrentThread();
    return processor.getStackChordFitAnchorRow();
}

void GridPort::setStackChordFitAnchorRow (int anchorRow)
{
    messageThread.assertCurrentThread();
    processor.setStackChordFitAnchorRow (anchorRow);
}

quillo::master::AnchorResolution GridPort::resolveStackChordFitAnchor (bool columnScope, int column) const
{
    messageThread.assertCurrentThread();
    return processor.resolveStackChordFitAnchor (columnScope, column);
}

void GridPort::setOnStackChordFitChanged (std::function<void()> callback)
{
    messageThread.assertCurrentThread();
    // There is one callback slot, so a new callback replaces the earlier one and an empty function
    // clears it. Whatever the callback captures must live until it is replaced.
    processor.onStackChordFitChanged = std::move (callback);
}

void GridPort::setStackFollowEnabled (bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setStackFollowEnabled (enabled);
}

bool GridPort::setStackFollowMode (StackFollow::Mode mode)
{
    messageThread.assertCurrentThread();
    return processor.setStackFollowMode (mode);
}

bool GridPort::setStackFollowPeriodBars (int periodBars)
{
    messageThread.assertCurrentThread();
    return processor.setStackFollowPeriodBars (periodBars);
}

juce::Array<GridPort::ReceiverChoice> GridPort::getLiveReceiverChoices() const
{
    messageThread.assertCurrentThread();
    return processor.getLiveReceiverChoices();
}

std::map<juce::String, int> GridPort::getRoutingSnapshot() const
{
    messageThread.assertCurrentThread();
    return processor.getRoutingSnapshot();
}

void GridPort::setRowTarget (int row, juce::String uuid)
{
    messageThread.assertCurrentThread();
    // The uuid is this call's own string, so it is moved on rather than copied again.
    processor.setRowTarget (row, std::move (uuid));
}

void GridPort::setRowGmTarget (int row)
{
    messageThread.assertCurrentThread();
    processor.setRowGmTarget (row);
}

juce::String GridPort::resolveRememberedRowTarget (int row) const
{
    messageThread.assertCurrentThread();
    return processor.resolveRememberedRowTarget (row);
}

bool GridPort::getRowGmMirror (int row) const
{
    messageThread.assertCurrentThread();
    // The row must be one the array holds. The port does not check it, and the cast would turn -1
    // into a huge index.
    return processor.getGridRowsOnSynth()[(size_t) row];
}

// The two callbacks have different jobs: modelChange may write the stack model, while change may
// write a cell snapshot and gets the model read-only. A change meant to last therefore belongs in
// modelChange. Both are passed by reference and not copied here.
void GridPort::republishRowChange (int row, const std::function<void (MidiStackModel&)>& modelChange,
                                  const std::function<void (CellSnapshot&, const MidiStackModel&)>& change)
{
    messageThread.assertCurrentThread();
    processor.republishRowChange (row, modelChange, change);
}

// The results come back through the four reference parameters, and the bool tells whether the load
// worked. Check it before using them.
bool GridPort::loadChannelParts (const QuilloDatabase::FileRecord& record, juce::MidiFile& fileOut,
                                 juce::MidiMessageSequence& mergedOut, int& ticksPerQuarterOut,
                                 std::vector<ChannelInfo>& channelsOut)
{
    messageThread.assertCurrentThread();
    return processor.loadChannelParts (record, fileOut, mergedOut, ticksPerQuarterOut, channelsOut);
}

// The parts are the return value; writeFailed and patternOut are extra outputs. Both pointers go
// on as given, with no null check in the port.
std::vector<GridPort::SplitPartDto> GridPort::extractSplitPartsFromRecord (const QuilloDatabase::FileRecord& record,
                                                                           const SplitPartOptions& options,
                                                                           bool* writeFailed,
                                                                           NotePattern* patternOut)
{
    messageThread.assertCurrentThread();
    return processor.extractSplitPartsFromRecord (record, options, writeFailed, patternOut);
}

double GridPort::computeSplitCommonLengthBeats (const juce::File& file) const
{
    messageThread.assertCurrentThread();
    return processor.computeSplitCommonLengthBeats (file);
}

quillo::master::AutoSplitProposal GridPort::prepareAutoSplitFromRecord (const QuilloDatabase::FileRecord& record)
{
    messageThread.assertCurrentThread();
    return processor.prepareAutoSplitFromRecord (record);
}

// The parts, tempo, key and length travel in one call, so the whole column is placed by the
// processor and not cell by cell from the window.
quillo::master::SplitColumnSendResult GridPort::sendSplitPartsToStackColumn (const std::vector<std::pair<juce::File, int>>& parts, int tempo,
                                                                             const juce::String& key, double lengthBeats, bool partsRendered)
{
    messageThread.assertCurrentThread();
    return processor.sendSplitPartsToStackColumn (parts, tempo, key, lengthBeats, partsRendered);
}

void GridPort::setLaunchQuantization (LaunchQuantization quantization)
{
    messageThread.assertCurrentThread();
    // The cast goes through int because the two enums are separate types. It keeps the number and
    // not the name, which is why the assertions at the top must hold.
    processor.setLaunchQuantization ((QuilloMasterProcessor::LaunchQuantization) (int) quantization);
}

void GridPort::setDawSyncEnabled (bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setDawSyncEnabled (enabled);
}

void GridPort::setAutoFollowDAWTransport (bool follow)
{
    messageThread.assertCurrentThread();
    processor.setAutoFollowDAWTransport (follow);
}

// This works in the other direction from setLaunchQuantization: no value is passed, and the
// processor takes it from the settings.
void GridPort::syncLaunchQuantizationFromSettings()
{
    messageThread.assertCurrentThread();
    processor.syncLaunchQuantizationFromSettings();
}

void GridPort::refreshDawSyncMirrorsFromSettings()
{
    messageThread.assertCurrentThread();
    processor.refreshDawSyncMirrorsFromSettings();
}
} // namespace quillo::ui
