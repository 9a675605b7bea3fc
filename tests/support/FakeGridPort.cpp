/*
 * Answers a window's grid requests without a real grid behind them. Requests are written as text
 * lines, the method name followed by its arguments, and passed to record, so a test can compare
 * the calls and their order. Results come from fields the test prepares. A few setters also store
 * their value, such as row targets, chord fit, follow and sync settings, so that later reads agree
 * with them; most playing, clearing and loading requests leave the cells alone.
 */
#include "tests/support/FakeGridPort.h"

namespace quillo::test
{
namespace
{
juce::String word (const juce::String& s) { return s.quoted(); }
juce::String word (const juce::File& f) { return f.getFullPathName().quoted(); }
// A plain overload wins over the template on an equal match, so bools read as words while ints
// still go to the template as numbers.
juce::String word (bool b) { return b ? "true" : "false"; }
template <typename Number>
juce::String word (Number n)
{
    return juce::String (n);
}

// "name arg arg ...": strings and files quoted, so an empty one still shows.
template <typename... Args>
juce::String callLine (const char* name, const Args&... args)
{
    // The fold appends the arguments from left to right, each after a space. playStackCell (1, 2)
    // becomes "playStackCell 1 2", and a call without arguments is just its name.
    juce::String line (name);
    ((line << " " << word (args)), ...);
    return line;
}

// The grid is 4 by 4, with rows and columns counted from 0 to 3; -1 and 4 are both outside.
bool inGrid (int row, int column) { return row >= 0 && row < 4 && column >= 0 && column < 4; }
bool isRow (int row) { return row >= 0 && row < 4; }
} // namespace

master::StackKeyShiftCellDisplay FakeGridPort::getStackKeyShiftCellDisplay (int row, int column) const
{
    // The check has to come before the casts: a negative index turned into size_t would be a huge
    // one. Outside the grid the answer is a default display.
    return inGrid (row, column) ? keyShiftDisplays[(size_t) row][(size_t) column] : master::StackKeyShiftCellDisplay {};
}

MidiStack::Cell FakeGridPort::getStackCell (int row, int column) const
{
    // Reads the cells the test filled in; the load, move and clear requests below do not change
    // them.
    return inGrid (row, column) ? modelCells[(size_t) row][(size_t) column] : MidiStack::Cell {};
}

// Indices are logged as given, even outside the grid, so a test can catch a wrong one.
void FakeGridPort::playStackCell (int row, int column) { record (callLine ("playStackCell", row, column)); }
void FakeGridPort::playStackColumn (int column) { record (callLine ("playStackColumn", column)); }

bool FakeGridPort::restartStackCellAt (int row, int column, double fraction)
{
    // The line is recorded whatever the answer, so a refused restart still shows up among the
    // calls.
    record (callLine ("restartStackCellAt", row, column, fraction));
    return restartPlays;
}

void FakeGridPort::stopRow (int row) { record (callLine ("stopRow", row)); }
void FakeGridPort::stopStackColumn (int column) { record (callLine ("stopStackColumn", column)); }
void FakeGridPort::stopStack() { record (callLine ("stopStack")); }
void FakeGridPort::playStackAll() { record (callLine ("playStackAll")); }

bool FakeGridPort::commitTransportArmedRows()
{
    record (callLine ("commitTransportArmedRows"));
    // The answer is not used up by the commit: a second call returns the same value until the test
    // changes it.
    return transportArmedRows;
}

void FakeGridPort::stopStackAndPanic() { record (callLine ("stopStackAndPanic")); }
void FakeGridPort::clearStackCell (int row, int column) { record (callLine ("clearStackCell", row, column)); }
void FakeGridPort::clearStackRow (int row) { record (callLine ("clearStackRow", row)); }
void FakeGridPort::clearStackColumn (int column) { record (callLine ("clearStackColumn", column)); }
void FakeGridPort::clearStackAll() { record (callLine ("clearStackAll")); }
// Logged only; a test that needs the row to read as muted sets that in the data itself.
void FakeGridPort::setStackRowMuted (int row, bool muted) { record (callLine ("setStackRowMuted", row, muted)); }
void FakeGridPort::setStackRowSoloed (int row, bool soloed) { record (callLine ("setStackRowSoloed", row, soloed)); }
void FakeGridPort::setStackCellOctave (int row, int column, int delta) { record (callLine ("setStackCellOctave", row, column, delta)); }

void FakeGridPort::moveStackCell (int sourceRow, int sourceColumn, int targetRow, int targetColumn, bool copy)
{
    record (callLine ("moveStackCell", sourceRow, sourceColumn, targetRow, targetColumn, copy));
}

void FakeGridPort::setStackCellLoopRegion (int row, int column) { record (callLine ("setStackCellLoopRegion", row, column)); }

void FakeGridPort::setStackCellKeyShiftEnabled (int row, int column, bool enabled)
{
    record (callLine ("setStackCellKeyShiftEnabled", row, column, enabled));
}

void FakeGridPort::selectStackRowActiveVariation (int row, int column)
{
    record (callLine ("selectStackRowActiveVariation", row, column));
}

void FakeGridPort::setStackSuggestionCell (int row, int column, const SuggestionRecord& suggestion)
{
    // Only the suggestion's id goes into the line, so two suggestions that differ elsewhere look
    // alike in the log.
    record (callLine ("setStackSuggestionCell", row, column, suggestion.id));
}

FakeGridPort::CellLoadResult FakeGridPort::loadFileIntoGridCell (int row, int column, const juce::File& file, int64_t dbId, int tempo,
                                                            const juce::String& key, double loopStartBeats, double loopLenBeats)
{
    // Reports the prepared result without filling the cell. A test whose next step reads the cell
    // has to put it into modelCells.
    record (callLine ("loadFileIntoGridCell", row, column, file, dbId, tempo, key, loopStartBeats, loopLenBeats));
    return loadResult;
}

FakeGridPort::CellLoadResult FakeGridPort::loadGeneratedVariationIntoCell (int row, int column, const juce::File& file, int tempo,
                                                                      const juce::String& key, double loopStartBeats,
                                                                      double loopLenBeats, juce::File targetFolder)
{
    record (callLine ("loadGeneratedVariationIntoCell", row, column, file, tempo, key, loopStartBeats, loopLenBeats, targetFolder));
    // The same request is also kept as typed values, so a test can compare files and beats without
    // parsing text. The target folder is found only in the line.
    generatedLoads.push_back ({ row, column, file, tempo, key, loopStartBeats, loopLenBeats });
    return loadResult;
}

void FakeGridPort::loadDroppedFileIntoCell (int row, int column, const juce::File& file, int64_t dbId, double loopStartBeats,
                                            double loopLenBeats)
{
    record (callLine ("loadDroppedFileIntoCell", row, column, file, dbId, loopStartBeats, loopLenBeats));
}

void FakeGridPort::loadCellFromLibrary (int row, int64_t dbId) { record (callLine ("loadCellFromLibrary", row, dbId)); }

FakeGridPort::StackCellPlacement FakeGridPort::sendVariationToStack (const juce::File& file, int preferredRow, int tempo,
                                                                 const juce::String& key, juce::File targetFolder, bool keepToRow)
{
    // Takes its answer from the same queue as loadMidiFileToFirstAvailableCell, so mixed calls use
    // up the placements in call order.
    record (callLine ("sendVariationToStack", file, preferredRow, tempo, key, targetFolder, keepToRow));
    return nextPlacement();
}

FakeGridPort::StackCellPlacement FakeGridPort::loadMidiFileToFirstAvailableCell (int preferredRow, const juce::File& file, int64_t dbId,
                                                                             int tempo, const juce::String& key)
{
    record (callLine ("loadMidiFileToFirstAvailableCell", preferredRow, file, dbId, tempo, key));
    return nextPlacement();
}

FakeGridPort::StackCellPlacement FakeGridPort::nextPlacement()
{
    // Queued placements go first, then the fixed one repeats: with two queued, the third and later
    // calls all get placement.
    if (placements.empty())
        return placement;
    // Copied rather than referenced, because the erase below destroys the front element.
    const auto next = placements.front();
    placements.erase (placements.begin());
    return next;
}

void FakeGridPort::setRowLabel (int row, const juce::String& label)
{
    // Recorded before the range check, so a call with a bad row is visible although no label
    // changes.
    record (callLine ("setRowLabel", row, label));
    if (isRow (row))
        rowLabels.set (row, label);
}

void FakeGridPort::saveSet() { record (callLine ("saveSet")); }

void FakeGridPort::saveSetAs (const juce::String& newName)
{
    record (callLine ("saveSetAs", newName));
    // The new name is readable at once, while newSet and loadSet leave setName as it was.
    setName = newName;
}

void FakeGridPort::newSet() { record (callLine ("newSet")); }
void FakeGridPort::loadSet (const juce::File& setFile) { record (callLine ("loadSet", setFile)); }
void FakeGridPort::exportAsMidiFile() { record (callLine ("exportAsMidiFile")); }

void FakeGridPort::buildRandomSetForGrid (ui::WindowWorkers::Lane&, bool fillEmpty, std::vector<ui::WindowWorkers::Flag> flags,
                                          std::function<void (std::vector<RandomSetPlacement>)> answer)
{
    record (callLine ("buildRandomSetForGrid", fillEmpty));
    // The picks are copied when the request is made, so changing randomSet afterwards does not
    // alter an answer already handed over. The answer goes through postIfAlive with the caller's
    // flags, and the lane is not used.
    ui::WindowWorkers::postIfAlive (std::move (flags), [answer, picks = randomSet] { answer (picks); });
}

int FakeGridPort::applyRandomSetToGrid (const std::vector<RandomSetPlacement>& picks)
{
    record (callLine ("applyRandomSetToGrid", (int) picks.size()));
    // Claims that every pick was placed, though no cell is touched: three picks return 3.
    return (int) picks.size();
}

void FakeGridPort::pushUndoSnapshot()
{
    record (callLine ("pushUndoSnapshot"));
    // There is a single undo level: a second push replaces the first. The snapshot holds no grid
    // contents and only marks that an undo is available.
    undoSnapshot.emplace();
}

bool FakeGridPort::applyUndoSnapshot()
{
    record (callLine ("applyUndoSnapshot"));
    // Must be read before the reset, or the answer would be false each time. After one push, the
    // first apply returns true and the next returns false.
    const bool had = undoSnapshot.has_value();
    undoSnapshot.reset();
    return had;
}

void FakeGridPort::republishActiveScene() { record (callLine ("republishActiveScene")); }

void FakeGridPort::setStackChordFitEnabled (bool enabled)
{
    record (callLine ("setStackChordFitEnabled", enabled));
    // Stored as well as logged, so code that reads the setting back sees its own change.
    chordFitEnabled = enabled;
}

void FakeGridPort::setStackChordFitAnchorRow (int anchorRow)
{
    record (callLine ("setStackChordFitAnchorRow", anchorRow));
    chordFitAnchorRow = anchorRow;
}

void FakeGridPort::setStackFollowEnabled (bool enabled)
{
    record (callLine ("setStackFollowEnabled", enabled));
    follow.enabled = enabled;
}

bool FakeGridPort::setStackFollowMode (StackFollow::Mode mode)
{
    record (callLine ("setStackFollowMode", (int) mode));
    // The mode is stored even when followSettingChanges is false; that field decides only the
    // returned answer, not whether the value is kept.
    follow.mode = (int) mode;
    return followSettingChanges;
}

bool FakeGridPort::setStackFollowPeriodBars (int periodBars)
{
    record (callLine ("setStackFollowPeriodBars", periodBars));
    // The bar count is taken as given, without a range check, and the return value follows the
    // same rule as for the mode.
    follow.periodBars = periodBars;
    return followSettingChanges;
}

void FakeGridPort::setRowTarget (int row, juce::String uuid)
{
    record (callLine ("setRowTarget", row, uuid));
    if (isRow (row))
    {
        // A row has either an instrument uuid or the GM target. Each of the two setters clears the
        // other's mark, so they cannot both be set through these calls.
        rowTargets[(size_t) row] = uuid;
        rowGmTargets[(size_t) row] = false;
    }
}

void FakeGridPort::setRowGmTarget (int row)
{
    record (callLine ("setRowGmTarget", row));
    if (isRow (row))
    {
        // The uuid is emptied along with setting the flag; a leftover one would make the row look
        // aimed at two targets.
        rowTargets[(size_t) row] = {};
        rowGmTargets[(size_t) row] = true;
    }
}

juce::String FakeGridPort::resolveRememberedRowTarget (int row) const
{
    // Comes from its own list, which setRowTarget does not update, so a test can make the
    // remembered target differ from the current one.
    return isRow (row) ? rememberedRowTargets[(size_t) row] : juce::String();
}

// The range check comes first and short-circuits, so a row outside the grid answers false without
// touching the array.
bool FakeGridPort::getRowGmMirror (int row) const { return isRow (row) && rowGmTargets[(size_t) row]; }

void FakeGridPort::setRowChannel (int row, int channel)
{
    record (callLine ("setRowChannel", row, channel));
    // Written into the snapshot's row, so whoever reads the snapshot next sees the new channel.
    if (isRow (row))
        snapshot.rows[(size_t) row].channel = channel;
}

void FakeGridPort::setRowSystemSynthInstrument (int row, int program)
{
    record (callLine ("setRowSystemSynthInstrument", row, program));
    if (isRow (row))
        snapshot.rows[(size_t) row].systemSynthInstrument = program;
}

bool FakeGridPort::loadChannelParts (const FileRecord& fileRecord, juce::MidiFile&, juce::MidiMessageSequence&, int&,
                                     std::vector<ChannelInfo>& channelsOut)
{
    record (callLine ("loadChannelParts", fileRecord.id));
    // The channel list is overwritten only on success; on failure the caller keeps what it passed
    // in. The MIDI file, the sequence and the number are left untouched either way.
    if (channelPartsLoad)
        channelsOut = channelInfos;
    return channelPartsLoad;
}

std::vector<FakeGridPort::SplitPartDto> FakeGridPort::extractSplitPartsFromRecord (const FileRecord& fileRecord, const SplitPartOptions& options,
                                                                               bool* writeFailed, NotePattern*)
{
    record (callLine ("extractSplitPartsFromRecord", fileRecord.id));
    // The options are kept whole because the line shows only the record's id.
    splitOptionsAsked.push_back (options);
    // The pointer may be null. When it is given, the flag is cleared, so a stale true from the
    // caller cannot pass for a failed write.
    if (writeFailed != nullptr)
        *writeFailed = false;
    return splitParts;
}

master::AutoSplitProposal FakeGridPort::prepareAutoSplitFromRecord (const FileRecord& fileRecord)
{
    record (callLine ("prepareAutoSplitFromRecord", fileRecord.id));
    return autoSplit;
}

master::SplitColumnSendResult FakeGridPort::sendSplitPartsToStackColumn (const std::vector<std::pair<juce::File, int>>& parts,
                                                                         int tempo, const juce::String& key, double lengthBeats,
                                                                         bool partsRendered)
{
    // Only the number of parts is logged, not their files or the integers paired with them.
    record (callLine ("sendSplitPartsToStackColumn", (int) parts.size(), tempo, key, lengthBeats, partsRendered));
    return splitColumnSend;
}

void FakeGridPort::setLaunchQuantization (LaunchQuantization quantization)
{
    // The cast is needed because the line builder turns values into text through juce::String,
    // which does not take an enum class; the log therefore shows the enumerator's number.
    record (callLine ("setLaunchQuantization", (int) quantization));
    launchQuantization = quantization;
}

void FakeGridPort::setDawSyncEnabled (bool enabled)
{
    record (callLine ("setDawSyncEnabled", enabled));
    dawSyncEnabled = enabled;
}

void FakeGridPort::setAutoFollowDAWTransport (bool follow)
{
    record (callLine ("setAutoFollowDAWTransport", follow));
    autoFollowDawTransport = follow;
}

// This and the next call are only logged. The quantization and sync fields keep their values, so a
// test that expects a refresh to change them sets them itself.
void FakeGridPort::syncLaunchQuantizationFromSettings() { record (callLine ("syncLaunchQuantizationFromSettings")); }
void FakeGridPort::refreshDawSyncMirrorsFromSettings() { record (callLine ("refreshDawSyncMirrorsFromSettings")); }
} // namespace quillo::test
