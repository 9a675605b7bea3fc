/*
 * Carries the window's grid commands and queries to the processor, asserting the message thread
 * before anything else in each method. Most methods pass their arguments and results straight
 * through, so the rules about rows, columns and files are the processor's. A few do work of their
 * own: they rewrite row labels for display, raise a panic request, queue a random draw on a worker
 * lane, republish the active scene, or change a row's channel or program in the model and in the
 * published snapshots together. No grid state is held here, so a query reads the processor at the
 * moment of the call.
 */
#include "ui/session/ProcessorGridPort.h"

#include "app/log/QuilloLog.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/playback/BlockClock.h"
#include "master/playback/GridCellLoads.h"
#include "master/playback/GridContent.h"
#include "master/playback/GridContext.h"
#include "master/playback/GridPlayback.h"
#include "master/playback/GridRows.h"
#include "master/playback/RandomSetDraws.h"
#include "master/playback/RandomSets.h"
#include "master/playback/RowPublisher.h"
#include "master/playback/SplitColumnSend.h"
#include "master/playback/StackFollowEngine.h"
#include "master/processor/MasterProcessor.h"
#include "master/routing/ReceiverRoutes.h"
#include "master/transforms/SplitParts.h"
#include "registry/CellSnapshot.h"
#include "ui/session/StackRowNames.h"

#include <algorithm>

namespace quillo::ui
{
// setLaunchQuantization converts between these two enums by way of int, so matching names are not
// enough: the numbers must match as well. If one enum is reordered, these checks stop the build
// instead of letting a choice of bar arrive as beat. A value added to both enums needs its own
// line here, because the checks cover only the values they name.
static_assert ((int) GridPort::LaunchQuantization::bar == (int) QuilloMasterProcessor::LaunchQuantization::bar);
static_assert ((int) GridPort::LaunchQuantization::beat == (int) QuilloMasterProcessor::LaunchQuantization::beat);
static_assert ((int) GridPort::LaunchQuantization::song == (int) QuilloMasterProcessor::LaunchQuantization::song);

// Both references are stored, not copied, so the processor and the role must outlive this port.
// The constructor makes no thread check; the first one happens in the first method call.
ProcessorGridPort::ProcessorGridPort (QuilloMasterProcessor& p, const quillo::ThreadRole& role) : processor (p), messageThread (role) {}

// The method is const, yet the processor is reached through a non-const reference, so const here
// promises only that the port itself is unchanged.
GridPort::Snapshot ProcessorGridPort::getMidiStackGridSnapshot() const
{
    messageThread.assertCurrentThread();
    return processor.getMidiStackGridSnapshot();
}

GridPort::PlaybackInfo ProcessorGridPort::getGridPlaybackInfo() const
{
    messageThread.assertCurrentThread();
    return processor.getGridPlaybackInfo();
}

quillo::master::StackFollowView ProcessorGridPort::getStackFollowView() const
{
    messageThread.assertCurrentThread();
    return processor.getStackFollowView();
}

quillo::master::StackKeyShiftCellDisplay ProcessorGridPort::getStackKeyShiftCellDisplay (int row, int column) const
{
    messageThread.assertCurrentThread();
    return processor.getStackKeyShiftCellDisplay (row, column);
}

juce::String ProcessorGridPort::getMidiStackSetName() const
{
    messageThread.assertCurrentThread();
    return processor.getMidiStackSetName();
}

bool ProcessorGridPort::isMidiStackSetModified() const
{
    messageThread.assertCurrentThread();
    return processor.isMidiStackSetModified();
}

bool ProcessorGridPort::hasLoadedStackCells() const
{
    messageThread.assertCurrentThread();
    return processor.hasLoadedStackCells();
}

// Answers the labels as the user sees them, which can differ from the stored ones that setRowLabel
// passes on. Code that needs the stored text has to ask the processor, not this method.
juce::StringArray ProcessorGridPort::getMidiStackRowLabels() const
{
    messageThread.assertCurrentThread();
    auto labels = processor.getMidiStackRowLabels();
    // Works on a local copy, so the processor's labels stay as they are. Each entry is replaced in
    // its own place, which keeps the size and order: the label at index 0 is passed with row 0 and
    // its result goes back to index 0. An empty array skips the loop and is returned empty.
    for (int row = 0; row < labels.size(); ++row)
        labels.set (row, shownStackRowLabel (row, labels[row]));
    return labels;
}

MidiStack::Cell ProcessorGridPort::getStackCell (int row, int column) const
{
    messageThread.assertCurrentThread();
    return processor.getStackCell (row, column);
}

KeyShiftProcessor::KeyShiftParams ProcessorGridPort::computeStackKeyShiftParamsForRow (int row, const MidiStack::Cell& cell) const
{
    messageThread.assertCurrentThread();
    return processor.computeStackKeyShiftParamsForRow (row, cell);
}

// One atomic read of the clock's position. The clock can move between two calls, so a caller that
// computes several things from one position should read it once and reuse the value.
double ProcessorGridPort::getClockPpq() const
{
    messageThread.assertCurrentThread();
    return processor.getBlockClock().clockPpq.load();
}

bool ProcessorGridPort::isInternalClockActive() const
{
    messageThread.assertCurrentThread();
    return processor.getGridRows().internalClockActive();
}

void ProcessorGridPort::playStackCell (int row, int column)
{
    messageThread.assertCurrentThread();
    processor.playStackCell (row, column);
}

// The fraction is passed on as given, with no clamping at this level, and the returned bool is the
// processor's own answer.
bool ProcessorGridPort::restartStackCellAt (int row, int column, double fraction)
{
    messageThread.assertCurrentThread();
    return processor.restartStackCellAt (row, column, fraction);
}

void ProcessorGridPort::playStackColumn (int column)
{
    messageThread.assertCurrentThread();
    processor.playStackColumn (column);
}

void ProcessorGridPort::stopRow (int row)
{
    messageThread.assertCurrentThread();
    processor.stopRow (row);
}

void ProcessorGridPort::stopStackColumn (int column)
{
    messageThread.assertCurrentThread();
    processor.stopStackColumn (column);
}

void ProcessorGridPort::playStackAll()
{
    messageThread.assertCurrentThread();
    processor.playStackAll();
}

bool ProcessorGridPort::commitTransportArmedRows()
{
    messageThread.assertCurrentThread();
    return processor.commitTransportArmedRows();
}

void ProcessorGridPort::stopStack()
{
    messageThread.assertCurrentThread();
    processor.stopStack();
}

// Does what stopStack does and then asks for a panic as well. The second part is only a flag, so
// this method sends no MIDI itself and returns before the request has necessarily been acted on.
void ProcessorGridPort::stopStackAndPanic()
{
    messageThread.assertCurrentThread();
    processor.stopStack();
    // Set after stopStack has returned, so code that sees this request raised here finds the stop
    // already asked for.
    processor.getGridRows().hostPanicRequested = true;
}

void ProcessorGridPort::clearStackCell (int row, int column)
{
    messageThread.assertCurrentThread();
    processor.clearStackCell (row, column);
}

void ProcessorGridPort::clearStackRow (int row)
{
    messageThread.assertCurrentThread();
    processor.clearStackRow (row);
}

void ProcessorGridPort::clearStackColumn (int column)
{
    messageThread.assertCurrentThread();
    processor.clearStackColumn (column);
}

void ProcessorGridPort::clearStackAll()
{
    messageThread.assertCurrentThread();
    processor.clearStackAll();
}

void ProcessorGridPort::setStackRowMuted (int row, bool muted)
{
    messageThread.assertCurrentThread();
    processor.setStackRowMuted (row, muted);
}

void ProcessorGridPort::setStackRowSoloed (int row, bool soloed)
{
    messageThread.assertCurrentThread();
    processor.setStackRowSoloed (row, soloed);
}

void ProcessorGridPort::setStackCellOctave (int row, int column, int delta)
{
    messageThread.assertCurrentThread();
    processor.setStackCellOctave (row, column, delta);
}

void ProcessorGridPort::moveStackCell (int sourceRow, int sourceColumn, int targetRow, int targetColumn, bool copy)
{
    messageThread.assertCurrentThread();
    processor.moveStackCell (sourceRow, sourceColumn, targetRow, targetColumn, copy);
}

void ProcessorGridPort::setStackCellLoopRegion (int row, int column)
{
    messageThread.assertCurrentThread();
    processor.setStackCellLoopRegion (row, column);
}

void ProcessorGridPort::setStackCellKeyShiftEnabled (int row, int column, bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setStackCellKeyShiftEnabled (row, column, enabled);
}

void ProcessorGridPort::selectStackRowActiveVariation (int row, int column)
{
    messageThread.assertCurrentThread();
    processor.selectStackRowActiveVariation (row, column);
}

void ProcessorGridPort::setStackSuggestionCell (int row, int column, const SuggestionRecord& record)
{
    messageThread.assertCurrentThread();
    processor.setStackSuggestionCell (row, column, record);
}

GridPort::CellLoadResult ProcessorGridPort::loadFileIntoGridCell (int row, int column, const juce::File& file, int64_t dbId, int tempo,
                                                        const juce::String& key, double loopStartBeats, double loopLenBeats)
{
    messageThread.assertCurrentThread();
    return processor.loadFileIntoGridCell (row, column, file, dbId, tempo, key, loopStartBeats, loopLenBeats);
}

// The target folder comes by value and is moved on, so the caller's copy is unaffected and no
// second copy is made here. The other file argument is only borrowed for the call.
GridPort::CellLoadResult ProcessorGridPort::loadGeneratedVariationIntoCell (int row, int column, const juce::File& file, int tempo,
                                                                  const juce::String& key, double loopStartBeats,
                                                                  double loopLenBeats, juce::File targetFolder)
{
    messageThread.assertCurrentThread();
    return processor.loadGeneratedVariationIntoCell (row, column, file, tempo, key, loopStartBeats, loopLenBeats,
                                                     std::move (targetFolder));
}

void ProcessorGridPort::loadDroppedFileIntoCell (int row, int column, const juce::File& file, int64_t dbId, double loopStartBeats,
                                        double loopLenBeats)
{
    messageThread.assertCurrentThread();
    processor.loadDroppedFileIntoCell (row, column, file, dbId, loopStartBeats, loopLenBeats);
}

void ProcessorGridPort::loadCellFromLibrary (int row, int64_t dbId)
{
    messageThread.assertCurrentThread();
    processor.loadCellFromLibrary (row, dbId);
}

GridPort::StackCellPlacement ProcessorGridPort::sendVariationToStack (const juce::File& file, int preferredRow, int tempo,
                                                             const juce::String& key, juce::File targetFolder,
                                                             bool keepToRow)
{
    messageThread.assertCurrentThread();
    return processor.sendVariationToStack (file, preferredRow, tempo, key, std::move (targetFolder), keepToRow);
}

GridPort::StackCellPlacement ProcessorGridPort::loadMidiFileToFirstAvailableCell (int preferredRow, const juce::File& file,
                                                                         int64_t dbId, int tempo, const juce::String& key)
{
    messageThread.assertCurrentThread();
    return processor.loadMidiFileToFirstAvailableCell (preferredRow, file, dbId, tempo, key);
}

// The label is handed over unchanged; the display form is worked out on reading, in
// getMidiStackRowLabels. Passing a displayed label back in here would therefore store the display
// text as the row's own label.
void ProcessorGridPort::setRowLabel (int row, const juce::String& label)
{
    messageThread.assertCurrentThread();
    processor.setStackRowLabel (row, label);
}

void ProcessorGridPort::saveSet()
{
    messageThread.assertCurrentThread();
    processor.saveSet();
}

void ProcessorGridPort::saveSetAs (const juce::String& newName)
{
    messageThread.assertCurrentThread();
    processor.saveSetAs (newName);
}

void ProcessorGridPort::newSet()
{
    messageThread.assertCurrentThread();
    processor.newSet();
}

void ProcessorGridPort::loadSet (const juce::File& setFile)
{
    messageThread.assertCurrentThread();
    processor.loadSet (setFile);
}

void ProcessorGridPort::exportAsMidiFile()
{
    messageThread.assertCurrentThread();
    processor.exportAsMidiFile();
}

// Draws picks for the grid without placing them: the result goes to the answer callback, and
// applyRandomSetToGrid is the separate step that changes the grid. Both the refused and the normal
// path deliver through postIfAlive, so the callback is guarded by the caller's flags either way
// and is never invoked directly from this function's own body.
void ProcessorGridPort::buildRandomSetForGrid (WindowWorkers::Lane& lane, bool fillEmpty, std::vector<WindowWorkers::Flag> flags,
                                               std::function<void (std::vector<RandomSetPlacement>)> answer)
{
    messageThread.assertCurrentThread();
    // The connection is used only for this readiness test and is not handed to the job, which gets
    // the database file instead. The null test has to come first, since isOpen is called through
    // the pointer.
    const auto* db = processor.getLibraryOperations().getConnection();
    if (db == nullptr || ! db->isOpen())
    {
        QuilloLog::write ("buildRandomSetForGrid skipped: database not ready");
        // The caller still gets an answer, an empty list, so a wait for the result can end. The
        // flags are moved because this path returns straight after and has no further use for
        // them.
        WindowWorkers::postIfAlive (std::move (flags), [answer] { answer ({}); });
        return;
    }
    // The file and the targets are captured by value, and their initialisers run here on the
    // message thread, before the job is queued. The job thus touches neither this port nor the
    // processor, and can still run if either has gone by then. The price is that the targets
    // describe the grid as it was at this moment; later edits are not seen by the draw.
    lane.addJob ([file = processor.getDatabaseFile(), targets = processor.getGridContent().random().targetsFor (fillEmpty), fillEmpty,
                  flags = std::move (flags), answer = std::move (answer)]
                 {
                     // The picks sit behind a shared pointer so that copies of the posted callback
                     // share one vector instead of duplicating it. It also lets the callback move
                     // the vector out although its captures are const, because constness of the
                     // pointer does not extend to what it points at.
                     auto picks = std::make_shared<std::vector<RandomSetPlacement>> (master::drawRandomSetForGrid (file, targets, fillEmpty));
                     // The vector is moved out, so this callback is good for one run; a second
                     // would pass on an emptied list. The answer is copied into it, since the
                     // enclosing lambda is not mutable and its captures cannot be moved from.
                     WindowWorkers::postIfAlive (flags, [answer, picks] { answer (std::move (*picks)); });
                 });
}

// Passes on picks such as those buildRandomSetForGrid answers with. The grid may have been edited
// between the draw and this call, and no comparison with the earlier targets is made here.
int ProcessorGridPort::applyRandomSetToGrid (const std::vector<RandomSetPlacement>& picks)
{
    messageThread.assertCurrentThread();
    return processor.applyRandomSetToGrid (picks);
}

void ProcessorGridPort::pushUndoSnapshot()
{
    messageThread.assertCurrentThread();
    processor.pushStackUndoSnapshot();
}

bool ProcessorGridPort::hasUndoSnapshot() const
{
    messageThread.assertCurrentThread();
    return processor.hasStackUndoSnapshot();
}

// An empty optional has to be handled by the caller before the snapshot is read. The result is
// returned by value, so holding it does not tie the caller to the processor's storage.
std::optional<MidiStackModel::Snapshot> ProcessorGridPort::getStackUndoSnapshot() const
{
    messageThread.assertCurrentThread();
    return processor.stackUndoSnapshot();
}

bool ProcessorGridPort::applyUndoSnapshot()
{
    messageThread.assertCurrentThread();
    return processor.applyStackUndoSnapshot();
}

// Stops the stack and then publishes the active scene again, built from what the processor holds
// now. The order matters throughout: stop, read, publish, then refresh the start arm.
void ProcessorGridPort::republishActiveScene()
{
    messageThread.assertCurrentThread();
    processor.stopStack();
    // Read after the stop, so the scene reflects any change that stopping made. It is a local
    // copy, and both the tick computation and the publish below use it, which keeps the length and
    // the cells in agreement.
    const auto scene = processor.getActiveStackScene();
    processor.publishStackScene (scene, processor.computeSceneTicks (scene.cells, scene.participating), 0.0, false, -1);
    // Comes last so that the arm is worked out with the new scene already published; run earlier,
    // it would be based on the state before the publish.
    processor.refreshTransportStartArm();
}

bool ProcessorGridPort::isStackChordFitEnabled() const
{
    messageThread.assertCurrentThread();
    return processor.isStackChordFitEnabled();
}

void ProcessorGridPort::setStackChordFitEnabled (bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setStackChordFitEnabled (enabled);
}

int ProcessorGridPort::getStackChordFitAnchorRow() const
{
    messageThread.assertCurrentThread();
    return processor.getStackChordFitAnchorRow();
}

void ProcessorGridPort::setStackChordFitAnchorRow (int anchorRow)
{
    messageThread.assertCurrentThread();
    processor.setStackChordFitAnchorRow (anchorRow);
}

quillo::master::AnchorResolution ProcessorGridPort::resolveStackChordFitAnchor (bool columnScope, int column) const
{
    messageThread.assertCurrentThread();
    return processor.resolveStackChordFitAnchor (columnScope, column);
}

// There is one callback slot, so setting it replaces the previous callback instead of adding to
// it. An owner whose captured objects are about to go should first set an empty function here.
void ProcessorGridPort::setOnStackChordFitChanged (std::function<void()> callback)
{
    messageThread.assertCurrentThread();
    processor.onStackChordFitChanged = std::move (callback);
}

void ProcessorGridPort::setStackFollowEnabled (bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setStackFollowEnabled (enabled);
}

bool ProcessorGridPort::setStackFollowMode (StackFollow::Mode mode)
{
    messageThread.assertCurrentThread();
    return processor.setStackFollowMode (mode);
}

bool ProcessorGridPort::setStackFollowPeriodBars (int periodBars)
{
    messageThread.assertCurrentThread();
    return processor.setStackFollowPeriodBars (periodBars);
}

juce::Array<GridPort::ReceiverChoice> ProcessorGridPort::getLiveReceiverChoices() const
{
    messageThread.assertCurrentThread();
    return processor.getLiveReceiverChoices();
}

std::map<juce::String, int> ProcessorGridPort::getRoutingSnapshot() const
{
    messageThread.assertCurrentThread();
    return processor.getRoutingSnapshot();
}

// The identifier is taken by value so that it can be moved on without another copy.
void ProcessorGridPort::setRowTarget (int row, juce::String uuid)
{
    messageThread.assertCurrentThread();
    processor.setRowTarget (row, std::move (uuid));
}

void ProcessorGridPort::setRowGmTarget (int row)
{
    messageThread.assertCurrentThread();
    processor.setRowGmTarget (row);
}

juce::String ProcessorGridPort::resolveRememberedRowTarget (int row) const
{
    messageThread.assertCurrentThread();
    return processor.resolveRememberedRowTarget (row);
}

// The row must be a valid index, since it is used as a subscript with no range test here. The cast
// to size_t would turn a negative row such as -1 into a huge index, so a "no row" value has to be
// filtered out by the caller.
bool ProcessorGridPort::getRowGmMirror (int row) const
{
    messageThread.assertCurrentThread();
    return processor.getGridRowsOnSynth()[(size_t) row];
}

// Changes the channel in two places through republishRowChange: the first callback edits the
// model, the second adjusts a snapshot copy. Both are needed, as the model alone would leave the
// snapshot's notes on the old channel. The channel is passed on without a range check.
void ProcessorGridPort::setRowChannel (int row, int channel)
{
    messageThread.assertCurrentThread();
    processor.republishRowChange (
        row, [row, channel] (MidiStackModel& model) { model.setChannelForRow (row, channel); },
        [channel] (CellSnapshot& copy, const MidiStackModel&)
        {
            copy.channel = channel;
            // The channel is stored on the snapshot and again on each note, so both must be set.
            // The bound is the smaller of the stored count and the array capacity, which keeps
            // writes inside the array even if the count is larger. For a count of 12 within
            // capacity and channel 5, notes 0 to 11 get 5; a count of zero changes only the
            // snapshot's own channel.
            for (int n = 0; n < std::min (copy.noteCount, CellSnapshot::maxNotes); ++n)
                copy.notes[n].channel = channel;
        });
}

// Follows the same two-step pattern as setRowChannel, but no note needs touching because the
// program is stored once per snapshot.
void ProcessorGridPort::setRowSystemSynthInstrument (int row, int program)
{
    messageThread.assertCurrentThread();
    // The snapshot's program is read back from the model instead of being copied from the
    // argument, so it carries what the model actually holds for the row, even if that differs from
    // the number asked for.
    processor.republishRowChange (
        row, [row, program] (MidiStackModel& model) { model.chooseSystemSynthInstrumentForRow (row, program); },
        [row] (CellSnapshot& copy, const MidiStackModel& model) { copy.program = model.getSystemSynthInstrumentForRow (row); });
}

// The results come back through the reference parameters, and the bool reports the outcome.
// Nothing is reset here beforehand, so look at the return value before relying on the outputs.
bool ProcessorGridPort::loadChannelParts (const FileRecord& record, juce::MidiFile& fileOut,
                                 juce::MidiMessageSequence& mergedOut, int& ticksPerQuarterOut,
                                 std::vector<ChannelInfo>& channelsOut)
{
    messageThread.assertCurrentThread();
    return processor.loadChannelParts (record, fileOut, mergedOut, ticksPerQuarterOut, channelsOut);
}

// Both pointers are passed on untouched and without being read here. They add to the returned
// parts: an empty vector alone does not tell the caller whether writing failed.
std::vector<GridPort::SplitPartDto> ProcessorGridPort::extractSplitPartsFromRecord (const FileRecord& record,
                                                                           const SplitPartOptions& options,
                                                                           bool* writeFailed,
                                                                           NotePattern* patternOut)
{
    messageThread.assertCurrentThread();
    return processor.extractSplitPartsFromRecord (record, options, writeFailed, patternOut);
}

double ProcessorGridPort::computeSplitCommonLengthBeats (const juce::File& file) const
{
    messageThread.assertCurrentThread();
    return processor.computeSplitCommonLengthBeats (file);
}

quillo::master::AutoSplitProposal ProcessorGridPort::prepareAutoSplitFromRecord (const FileRecord& record)
{
    messageThread.assertCurrentThread();
    return processor.prepareAutoSplitFromRecord (record);
}

quillo::master::SplitColumnSendResult ProcessorGridPort::sendSplitPartsToStackColumn (const std::vector<std::pair<juce::File, int>>& parts, int tempo,
                                                                             const juce::String& key, double lengthBeats, bool partsRendered)
{
    messageThread.assertCurrentThread();
    return processor.sendSplitPartsToStackColumn (parts, tempo, key, lengthBeats, partsRendered);
}

// The double cast goes through int because the two enums are unrelated types. It keeps the number
// and not the name, so it is right only while the assertions at the top of the namespace hold: bar
// here has the same number as bar in the processor.
void ProcessorGridPort::setLaunchQuantization (LaunchQuantization quantization)
{
    messageThread.assertCurrentThread();
    processor.setLaunchQuantization ((QuilloMasterProcessor::LaunchQuantization) (int) quantization);
}

void ProcessorGridPort::setDawSyncEnabled (bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setDawSyncEnabled (enabled);
}

void ProcessorGridPort::setAutoFollowDAWTransport (bool follow)
{
    messageThread.assertCurrentThread();
    processor.setAutoFollowDAWTransport (follow);
}

void ProcessorGridPort::syncLaunchQuantizationFromSettings()
{
    messageThread.assertCurrentThread();
    processor.syncLaunchQuantizationFromSettings();
}

void ProcessorGridPort::refreshDawSyncMirrorsFromSettings()
{
    messageThread.assertCurrentThread();
    processor.refreshDawSyncMirrorsFromSettings();
}
} // namespace quillo::ui
