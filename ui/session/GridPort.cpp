#include "ui/session/GridPort.h"

#include "master/playback/BlockClock.h"
#include "master/playback/GridPlayback.h"
#include "master/playback/GridRows.h"
#include "master/processor/MasterProcessor.h"

namespace quillo::ui
{
static_assert ((int) GridPort::LaunchQuantization::bar == (int) QuilloMasterProcessor::LaunchQuantization::bar);
static_assert ((int) GridPort::LaunchQuantization::beat == (int) QuilloMasterProcessor::LaunchQuantization::beat);
static_assert ((int) GridPort::LaunchQuantization::song == (int) QuilloMasterProcessor::LaunchQuantization::song);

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

MidiStack::Cell GridPort::getStackCell (int row, int column) const
{
    messageThread.assertCurrentThread();
    const juce::ScopedLock hold (processor.getProcessorLock());
    return processor.getStackModel().getCell (row, column);
}

KeyShiftProcessor::KeyShiftParams GridPort::computeStackKeyShiftParamsForRow (int row, const MidiStack::Cell& cell) const
{
    messageThread.assertCurrentThread();
    return processor.computeStackKeyShiftParamsForRow (row, cell);
}

double GridPort::getClockPpq() const
{
    messageThread.assertCurrentThread();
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
    bool committed = false;
    const juce::ScopedLock hold (processor.getProcessorLock());
    if (processor.getAutoFollowTarget() == QuilloMasterProcessor::AutoFollowTarget::MidiStack)
        for (int r = 0; r < 4 && ! committed; ++r)
            committed = processor.getRowPublisher().rowTransportArmed (r);
    if (committed)
        processor.commitStackAllPlaybackStateNoPublish();
    return committed;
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

void GridPort::setStackCellOctave (int row, int column, int delta)
{
    messageThread.assertCurrentThread();
    processor.setStackCellOctave (row, column, delta);
}

void GridPort::moveStackCell (int sourceRow, int sourceColumn, int targetRow, int targetColumn, bool copy)
{
    messageThread.assertCurrentThread();
    processor.moveStackCell (sourceRow, sourceColumn, targetRow, targetColumn, copy);
}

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
    return processor.loadGeneratedVariationIntoCell (row, column, file, tempo, key, loopStartBeats, loopLenBeats,
                                                     std::move (targetFolder));
}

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

GridPort::StackCellPlacement GridPort::sendVariationToStack (const juce::File& file, int preferredRow, int tempo,
                                                             const juce::String& key, juce::File targetFolder,
                                                             bool keepToRow)
{
    messageThread.assertCurrentThread();
    return processor.sendVariationToStack (file, preferredRow, tempo, key, std::move (targetFolder), keepToRow);
}

GridPort::StackCellPlacement GridPort::loadMidiFileToFirstAvailableCell (int preferredRow, const juce::File& file,
                                                                         int64_t dbId, int tempo, const juce::String& key)
{
    messageThread.assertCurrentThread();
    return processor.loadMidiFileToFirstAvailableCell (preferredRow, file, dbId, tempo, key);
}

void GridPort::setRowLabel (int row, const juce::String& label)
{
    messageThread.assertCurrentThread();
    const juce::ScopedLock hold (processor.getProcessorLock());
    processor.getStackModel().setRowLabel (row, label);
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
    const juce::ScopedLock hold (processor.getProcessorLock());
    processor.stackUndoSnapshot() = processor.getStackModel().makeSnapshot();
}

bool GridPort::hasUndoSnapshot() const
{
    messageThread.assertCurrentThread();
    const juce::ScopedLock hold (processor.getProcessorLock());
    return processor.stackUndoSnapshot().has_value();
}

const std::optional<MidiStackModel::Snapshot>& GridPort::getStackUndoSnapshot() const
{
    messageThread.assertCurrentThread();
    return processor.stackUndoSnapshot();
}

bool GridPort::applyUndoSnapshot()
{
    messageThread.assertCurrentThread();
    const juce::ScopedLock hold (processor.getProcessorLock());
    auto& slot = processor.stackUndoSnapshot();
    if (! slot.has_value())
        return false;
    const auto step = std::move (*slot);
    slot.reset();
    processor.getStackModel().applySnapshot (step);
    return true;
}

void GridPort::republishActiveScene()
{
    messageThread.assertCurrentThread();
    processor.stopStack();
    quillo::master::GridScene scene;
    {
        const juce::ScopedLock hold (processor.getProcessorLock());
        auto& model = processor.getStackModel();
        for (int r = 0; r < 4; ++r)
        {
            const int a = model.getActiveVariation (r);
            const auto cell = model.getCell (r, a);
            const bool filled = cell.state != MidiStack::Cell::Empty;
            scene.cells[(size_t) r] = cell;
            scene.participating[(size_t) r] = filled;
            scene.muted[(size_t) r] = model.isRowEffectivelyMuted (r);
            scene.cellIds[(size_t) r] = filled && a >= 0 && a < 4 ? (uint64_t) (r * 4 + a + 1) : 0;
        }
    }
    processor.publishStackScene (scene, processor.computeSceneTicks (scene.cells, scene.participating), 0.0, false, -1);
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
    const juce::ScopedLock hold (processor.getProcessorLock());
    auto& model = processor.getStackModel();
    if (model.followMode == mode)
        return false;
    model.setFollowMode (mode);
    processor.getStackFollow().invalidatePlanLocked();
    return true;
}

bool GridPort::setStackFollowPeriodBars (int periodBars)
{
    messageThread.assertCurrentThread();
    const juce::ScopedLock hold (processor.getProcessorLock());
    auto& model = processor.getStackModel();
    if (! StackFollow::isValidPeriod (periodBars) || model.followPeriodBars == periodBars)
        return false;
    model.setFollowPeriodBars (periodBars);
    processor.getStackFollow().invalidatePlanLocked();
    return true;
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
    const juce::ScopedLock hold (processor.getProcessorLock());
    return processor.getGridRows().rowGmMirror[(size_t) row].load();
}

void GridPort::republishRowChange (int row, const std::function<void (MidiStackModel&)>& modelChange,
                                  const std::function<void (CellSnapshot&, const MidiStackModel&)>& change)
{
    messageThread.assertCurrentThread();
    if (row < 0 || row >= 4)
        return;
    auto copy = std::make_unique<CellSnapshot>();
    {
        const juce::ScopedLock hold (processor.getProcessorLock());
        modelChange (processor.getStackModel());
        processor.promoteDuePendingScopeLocked (processor.getBlockClock().clockPpq.load());
        *copy = processor.getRowPublisher().lastPublished (row);
        change (*copy, processor.getStackModel());
        const auto& launch = processor.getPendingLaunch (row);
        if (launch.armed && copy->playable != 0)
        {
            copy->launchPosition = launch.launchPpq;
            copy->launchOnHost = launch.internalClock ? 0 : 1;
            std::array<bool, 4> only {};
            only[(size_t) row] = true;
            processor.refreshPendingBaselineForRowsLocked (only);
        }
        else
        {
            copy->launchPosition = 0.0;
        }
    }
    copy->snapshotId = processor.getRowPublisher().nextSnapshotId();
    copy->transportStart = 0;
    processor.publishLocallyAndBroadcast (row, *copy, nullptr);
    processor.refreshTransportStartArm();
}

bool GridPort::loadChannelParts (const QuilloDatabase::FileRecord& record, juce::MidiFile& fileOut,
                                 juce::MidiMessageSequence& mergedOut, int& ticksPerQuarterOut,
                                 std::vector<ChannelInfo>& channelsOut)
{
    messageThread.assertCurrentThread();
    return processor.loadChannelParts (record, fileOut, mergedOut, ticksPerQuarterOut, channelsOut);
}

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

quillo::master::SplitColumnSendResult GridPort::sendSplitPartsToStackColumn (const std::vector<std::pair<juce::File, int>>& parts, int tempo,
                                                                             const juce::String& key, double lengthBeats, bool partsRendered)
{
    messageThread.assertCurrentThread();
    return processor.sendSplitPartsToStackColumn (parts, tempo, key, lengthBeats, partsRendered);
}

void GridPort::setLaunchQuantization (LaunchQuantization quantization)
{
    messageThread.assertCurrentThread();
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
