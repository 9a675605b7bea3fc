#pragma once

#include "app/threads/ThreadRole.h"
#include "core/audition/AuditionClip.h"
#include "library/records/FileRecord.h"
#include "library/records/SuggestionRecord.h"
#include "master/audition/AuditionController.h"
#include "master/audition/AuditionStateReport.h"
#include "master/libraryops/GenreDefinitionChanges.h"
#include "master/loopback/RemoteAuditionResult.h"
#include "master/playback/GridCellLoads.h"
#include "master/playback/SplitColumnSend.h"
#include "master/playback/GridContext.h"
#include "master/playback/GridPlayback.h"
#include "master/playback/RandomSets.h"
#include "master/transforms/SplitParts.h"
#include "master/transforms/ToolConfigurations.h"
#include "master/transforms/VariationGeneration.h"
#include "master/playback/GridLaunchTypes.h"
#include "master/playback/MidiStackGridSnapshot.h"
#include "master/playback/StackFollowEngine.h"
#include "master/playback/TransportFollow.h"
#include "master/playback/RowPublisher.h"
#include "master/routing/ReceiverRoutes.h"
#include "registry/CellSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AuditionEngine;
class FlexibleCollectionManager;
class GenerationsManager;
class GenreManager;
struct GenreDefinition;
class LoopbackCommandServer;
class QuilloDatabase;
struct TransformChain;
class MasterRegistration;
class MidiStackModel;
class SessionRegistry;
class UpdateChecker;
namespace MidiStack { struct Cell; }
class McpRenameJobs;

namespace quillo::master
{
class AuditionReceiverLink;
class AuditionStream;
class BlockClock;
class MasterConflictWarning;
class ReceiverAdoptionPoll;
class ForwardingTimer;
class GridRows;
struct GridContext;
class GridEdits;
class GridContent;
class GridPlayback;
class PendingLaunches;
class PluginStateStore;
class SynthTest;
class LibraryOperations;
class MidiInputAdapter;
class MidiOutputSink;
class OutputRouting;
class PreviewPath;
class SystemSynthEngine;
class StartupUpdateCheck;
class TransportFollowTimer;
struct BlockStatus;
struct RowSnapshots;
} // namespace quillo::master

// The Doruvu's audio processor: one object per plug-in instance the host creates;
// the same class backs the music-device and the MIDI-effect builds. A facade over
// collaborators that each hold their own state.
//
// Threads:
// - the constructor on whatever thread the wrapper uses; prepareToPlay and
//   releaseResources on the host's calling thread; the timers, posted calls, row
//   publishing and the getters on the message thread;
// - processBlock on the audio thread: it takes no lock and allocates nothing past
//   the buffers' reserve. The message thread reaches it through the row inboxes
//   (triple buffers), the stream target lists (acquire/release atomics), one-shot
//   request flags and plain configuration words; it answers through the
//   transport and row-start triple buffers and counters.
// - The processor lock (recursive) guards the stack model, the sixteen row cells
//   and the routes on message and host threads; the audio thread never takes it.
class QuilloMasterProcessor : public juce::AudioProcessor
{
public:
    enum class Build
    {
        musicDevice,
        midiEffect
    };
    enum class UnifiedOutputMode
    {
        systemSynth = 0,
        receiver = 1,
        direct = 2
    };
    enum class AuditionOutputTarget
    {
        host = 0,
        receiver = 1,
        preview = 2
    };
    enum class LaunchQuantization
    {
        bar = 0,
        beat = 1,
        song = 2
    };
    using PlayheadPublish = quillo::master::PlayheadPublish;
    using Route = quillo::master::Route;
    using ReceiverChoice = quillo::master::ReceiverChoice;
    using AuditionState = quillo::master::AuditionStateReport::AuditionState;
    using AuditionLoopRegion = quillo::master::AuditionController::LoopRegion;
    using PendingLaunchKind = quillo::master::PendingLaunchKind;
    using PendingLaunch = quillo::master::PendingLaunch;
    using GridLaunchScope = quillo::master::GridLaunchScope;
    using AutoFollowTarget = quillo::master::AutoFollowTarget;
    using StackFollowView = quillo::master::StackFollowView;
    using GridPlaybackInfo = std::array<quillo::master::RowPlayhead, 4>;
    using MidiStackGridSnapshot = quillo::master::MidiStackGridSnapshot;
    using KeyShiftConfig = quillo::master::KeyShiftConfig;
    using GrooveConfig = quillo::master::GrooveConfig;
    using ChordFitConfig = quillo::master::ChordFitConfig;
    using DrumMapConfig = quillo::master::DrumMapConfig;
    using DrumMapParams = quillo::master::DrumMapParams;
    using AnchorResolution = quillo::master::AnchorResolution;
    using StackChordFitAnchorData = quillo::master::StackChordFitAnchorData;
    using StackKeyShiftCellDisplay = quillo::master::StackKeyShiftCellDisplay;
    using CellLoadResult = quillo::master::CellLoadResult;
    using StackCellPlacement = quillo::master::StackCellPlacement;
    using RandomSetPlacement = quillo::master::RandomSetPlacement;
    using ScoredId = quillo::master::ScoredId;
    using SplitPartDto = quillo::master::SplitPartDto;
    using AutoSplitProposal = quillo::master::AutoSplitProposal;
    using GeneratedVariation = quillo::master::GeneratedVariation;

    using RemoteDefinitionChange = quillo::master::RemoteDefinitionChange;

    explicit QuilloMasterProcessor (Build build = Build::musicDevice);
    ~QuilloMasterProcessor() override;

    //==== Editor callbacks (message thread) ====================================
    std::function<bool()> onHostTransportStart;
    std::function<bool()> onCommitArmedAudition;
    std::function<void (const juce::Array<std::pair<juce::String, juce::String>>&)> onLoopRegionKeysMoved;
    std::function<void (int)> onControllerAction;
    std::function<void (const RemoteDefinitionChange&)> onRemoteDefinitionChange;
    std::function<bool (bool, const juce::String&)> onRemoteShowBrowse;
    std::function<void (int)> onStackColumnFill;
    std::function<void (int, int)> onStackCellFlash;
    std::function<void()> onStackChordFitChanged;
    std::function<void()> onUpdateAvailable;
    // The genre editor panel and the smart-collection editor each count themselves in
    // while open; remote definition saves and show_browse wait until none is.
    int openDefinitionEditorCount = 0;
    // The smart collection the window's list browses, empty for none: the audition's
    // instrument choice and the drag render read it. Message thread.
    juce::String activeSmartCollectionId;

    //==== juce::AudioProcessor ================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return build == Build::midiEffect; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return getName(); }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    // The tree of the last restore, carried into every later save (invalid before one).
    juce::ValueTree getRestoredStateTree() const;
    bool isStateRestored() const;
    bool isRestorePublishPending() const;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==== Row publishing (message thread) =====================================
    bool publishForRow (int row);
    bool publishLocallyAndBroadcast (int row, const CellSnapshot& snapshot, const PlayheadPublish* playhead);

    //==== Grid launches, playback, edits and follow (message thread) ==========
    double computeLaunchPpq();
    void armPendingLaunch (PendingLaunchKind kind, int row, int column, double launchPpq, const std::array<bool, 4>& rows);
    // The two ...Locked members take the processor lock themselves; it is recursive, so
    // they also run inside a section that holds it.
    void promoteDuePendingScopeLocked (double nowPpq);
    bool cancelPendingLaunchIfSame (PendingLaunchKind kind, int row, int column, double nowPpq);
    void cancelAllPendingAndRepublishBaselines();
    void refreshPendingBaselineForRowsLocked (const std::array<bool, 4>& rows);
    void discardStackTakeover (const char* reason);
    static const PendingLaunch& emptyPendingLaunch() noexcept { return quillo::master::emptyPendingLaunch(); }
    void playStackCell (int row, int column);
    void playStackColumn (int column);
    void playStackAll();
    void stopStack();
    void stopRow (int row);
    void stopStackColumn (int column);
    bool restartStackCellAt (int row, int column, double fraction);
    void commitStackAllPlaybackStateNoPublish();
    // When the grid follows the DAW's transport and a row waits for its start: the
    // grid's playback state is committed, nothing published; true then.
    bool commitTransportArmedRows();
    void clearStackCell (int row, int column);
    void clearStackRow (int row);
    void clearStackColumn (int column);
    void clearStackAll();
    void setStackRowMuted (int row, bool muted);
    void setStackRowSoloed (int row, bool soloed);
    void setStackCellOctave (int row, int column, int delta);
    // A cell dropped on another: swapped, or copied over it; sounding rows follow at once.
    void moveStackCell (int sourceRow, int sourceColumn, int targetRow, int targetColumn, bool copy);
    void setStackCellLoopRegion (int row, int column);
    void setStackCellKeyShiftEnabled (int row, int column, bool enabled);
    void selectStackRowActiveVariation (int row, int column);
    // A copy of the cell as the model holds it.
    MidiStack::Cell getStackCell (int row, int column) const;
    void setStackRowLabel (int row, const juce::String& label);
    // A change of one row's model and of its last published snapshot, published at once.
    void republishRowChange (int row, const std::function<void (MidiStackModel&)>& modelChange,
                             const std::function<void (CellSnapshot&, const MidiStackModel&)>& change);
    void setStackChordFitAnchorRow (int anchorRow);
    void setStackChordFitEnabled (bool enabled);
    void refreshStackForKeyShiftChange();
    KeyShiftProcessor::KeyShiftParams computeStackKeyShiftParamsForRow (int row, const MidiStack::Cell& cell) const;
    MidiStackBuilder::ChordFitParams computeStackChordFitParamsForRow (int row) const;
    // columnScope: a whole column was launched, and column names it.
    StackChordFitAnchorData resolveStackChordFitData (bool columnScope, int column) const;
    AnchorResolution resolveStackChordFitAnchor (bool columnScope, int column) const;
    int getStackChordFitAnchorRow() const;
    bool isStackChordFitEnabled() const;
    StackKeyShiftCellDisplay getStackKeyShiftCellDisplay (int row, int column) const;
    void setStackFollowEnabled (bool enabled);
    // False when nothing changed (or the period is not one of the choices).
    bool setStackFollowMode (StackFollow::Mode mode);
    bool setStackFollowPeriodBars (int periodBars);
    StackFollowView getStackFollowView() const;
    // Publishes the scene's four rows locally and to their Receivers (sceneTicks 0: each cell's own length).
    void publishStackScene (const quillo::master::GridScene& scene, double sceneTicks, double launchPpq, bool publishPlayhead,
                            int sceneColumn);
    double computeSceneTicks (const std::array<MidiStack::Cell, 4>& cells, const std::array<bool, 4>& filled) const;
    // Every row's active variation as a scene.
    quillo::master::GridScene getActiveStackScene() const;
    void noteStackFollowUserLaunch (double launchPpq, bool restartRequested, int column, int row);
    void dropStackFollowArmsExcept (int keepRow);
    void restoreStackFollowSilence (int skipRow);
    MidiStackGridSnapshot getMidiStackGridSnapshot() const;
    void setAutoFollowTarget (AutoFollowTarget target);
    void setLaunchQuantization (LaunchQuantization quantization);
    GridPlaybackInfo getGridPlaybackInfo() const;
    bool hasLoadedStackCells() const;
    void refreshTransportStartArm();
    juce::String autoFollowLogPrefix() const;
    const GridLaunchScope& getGridLaunchScope() const noexcept;
    const PendingLaunch& getPendingLaunch (int row) const;
    quillo::master::TransportFollow& getTransportFollow() noexcept { return *transportFollow; }
    quillo::master::StackFollowEngine& getStackFollow() noexcept { return *stackFollow; }

    //==== Grid content: cells, sets, random sets, splits, variations ==========
    // Message thread, except generateVariationsToTransforms (any thread).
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
    // The file's chords; none when it holds none. Any thread: it reads only the file.
    static std::shared_ptr<const MidiAlgorithms::ChordFitData> buildChordDataForFile (const juce::File& file);
    void saveSet();
    void saveSetAs (const juce::String& newName);
    void newSet();
    void loadSet (const juce::File& setFile);
    juce::String getMidiStackSetName() const;
    bool isMidiStackSetModified() const;
    void exportAsMidiFile();
    std::vector<RandomSetPlacement> buildRandomSetForGrid (bool fillEmpty);
    // The picks as one undo step; returns how many became cells.
    int applyRandomSetToGrid (const std::vector<RandomSetPlacement>& picks);
    // The grid's single undo step, to read on the message thread; the members below
    // change it under the processor lock.
    std::optional<MidiStackModel::Snapshot>& stackUndoSnapshot() noexcept;
    // Takes the undo step from the grid now, tells whether one is held, or puts it back
    // (emptying the slot; false when there is none).
    void pushStackUndoSnapshot();
    bool hasStackUndoSnapshot() const;
    bool applyStackUndoSnapshot();
    std::vector<ScoredId> findSimilarByKeyAndClassification (int64_t seedId, const juce::String& key,
                                                             const juce::String& classification, int limit,
                                                             const std::vector<int64_t>& excludeIds) const;
    bool loadChannelParts (const LibraryBrowse::FileRecord& record, juce::MidiFile& fileOut,
                           juce::MidiMessageSequence& mergedOut, int& ticksPerQuarterOut,
                           std::vector<ChannelInfo>& channelsOut);
    std::vector<SplitPartDto> extractSplitPartsFromRecord (const LibraryBrowse::FileRecord& record,
                                                           const SplitPartOptions& options, bool* writeFailed,
                                                           NotePattern* patternOut);
    AutoSplitProposal prepareAutoSplitFromRecord (const LibraryBrowse::FileRecord& record);
    using SplitColumnSendResult = quillo::master::SplitColumnSendResult;
    // The parts into the first column free in all their rows, as one undo step.
    SplitColumnSendResult sendSplitPartsToStackColumn (const std::vector<std::pair<juce::File, int>>& parts, int tempo,
                                                       const juce::String& key, double lengthBeats, bool partsRendered);
    double computeSplitCommonLengthBeats (const juce::File& file) const;
    std::vector<GeneratedVariation> generateVariationsToTransforms (const juce::String& sourcePath,
                                                                    const juce::StringArray& algorithmIds, int count,
                                                                    const juce::String& expansionFactor,
                                                                    const juce::String& arrangement, double temperature,
                                                                    const juce::var& mirrorParameters,
                                                                    const juce::var& chordgenParameters,
                                                                    const std::function<bool()>& aborted = {});
    bool saveVariationToLibrary (const juce::File& source, const juce::String& suggestedName);
    GenerationsManager& getGenerationsManager() noexcept { return *generations; }
    quillo::master::GridContent& getGridContent() noexcept { return *gridContent; }

    KeyShiftConfig getKeyShiftConfig() const;
    // Refreshes the playing grid rows when a setting that shapes the sound changed.
    void setKeyShiftConfig (const KeyShiftConfig& config);
    void setKeyShiftTargetRootInPlace (int32_t root);
    KeyShiftProcessor::KeyShiftParams makeKeyShiftParams() const;
    GrooveConfig getGrooveConfig() const;
    // Marks the groove preset changed, also when nothing changed.
    void setGrooveConfig (const GrooveConfig& config);
    void setGroovePresetIdentity (const juce::String& name, const juce::String& path);
    GrooveProcessor::GrooveParams makeGrooveParams() const;
    ChordFitConfig getChordFitConfig() const;
    void setChordFitConfig (const ChordFitConfig& config);
    MidiAlgorithms::ChordFitSettings makeChordFitSettings() const;
    DrumMapConfig getDrumMapConfig() const;
    void setDrumMapConfig (const DrumMapConfig& config);
    DrumMapParams makeDrumMapParams() const;
    quillo::master::ToolConfigurations& getToolConfigurations() noexcept { return *toolConfigs; }

    //==== Registry (message thread) ===========================================
    void ensureRegistered();
    // The adopt timer's step (every 500 ms).
    void pollOnce();
    quillo::registry::SnapshotProducerCursor& cursorFor (int slot);

    //==== Row routing and the audition Receiver (message thread) ==============
    void setRowTarget (int row, juce::String uuid);
    bool setRowForReceiver (const juce::String& uuid, int row);
    std::map<juce::String, int> getRoutingSnapshot() const;
    juce::Array<ReceiverChoice> getLiveReceiverChoices() const;
    void refreshGridRowReceiverRoutes();
    // Takes the processor lock (recursive) around the link's resolve.
    void resolveAuditionReceiverLocked (const juce::String& uuid);
    void stopReceiverLocalAudition();
    // Stages the clip inside the audition Receiver (command file and slot command); true when published.
    bool stageReceiverLocalAudition (const AuditionClip& clip, bool keepEngaged);
    quillo::master::ReceiverRoutes& getReceiverRoutes() noexcept { return *routes; }
    quillo::master::AuditionReceiverLink& getAuditionReceiverLink() noexcept { return *auditionLink; }
    quillo::master::ReceiverAdoptionPoll& getAdoptionPoll() noexcept { return *adoptionPoll; }
    quillo::master::MasterConflictWarning& getMasterConflictWarning() noexcept { return *conflictWarning; }

    //==== Controller ownership and the update check ============================
    // Any thread: the registry's controller token against this Doruvu's owner token.
    bool ownsMidiInput() const;
    void releaseMidiInput();
    // Message thread: the window asks once it installed onUpdateAvailable.
    void startStartupUpdateCheckOnce();
    juce::String getAvailableUpdateVersion() const;
    void clearAvailableUpdateVersion();

    //==== Timer ticks (message thread) ========================================
    void transportFollowTick (uint32_t& lastBlockCount, double& lastChangeSeconds);
    void stackFollowTick();
    void registryPollTick();
    void backgroundScanTick();

    // After the window swapped the library file: re-opens it with fresh settings.
    bool reopenDatabaseAfterSwap (bool announceChange);

    //==== Library file swap (the earlier generation's import) =================
    // The cross-process maintenance token for this Doruvu; false while another holds it.
    bool tryClaimMaintenance();
    // Message thread: stops the background scan timer, the scanner and the workers and
    // closes the processor's connection.
    void releaseDatabaseForSwap();
    std::function<bool()> makeBackfillQuiesce() const;
    std::function<bool()> makeGenreRedetectQuiesce() const;
    // Message thread, after the swap: reopens the library and gives the token back
    // unless the reopen queued a galaxy recompute (which releases it when done).
    void finishDatabaseSwap (bool imported);
    void loadFlexibleCollectionsFromConfig();
    void loadGenresFromConfig();
    // Each rewrites the whole settings file.
    void saveGenresToConfig() const;
    void saveFlexibleCollectionsToConfig() const;
    // Message thread: the drum-folder list goes to every collection, then to the settings.
    void saveFlexibleCollections();
    // Any thread; resolved anew on every call.
    juce::File getDatabaseFile() const;

    //==== Genre definitions (message thread) ==================================
    void pinFolderToGenre (const juce::File& folder, const juce::String& genreName, bool applyNow);
    // The completion runs once the re-detection this save started has finished anywhere.
    bool saveGenresFromEditor (const std::vector<GenreDefinition>& newGenres, const std::vector<GenreDefinition>& previousGenres,
                               const juce::StringArray& removedNames, std::function<void()> completion);
    void syncLaunchQuantizationFromSettings();

    //==== Settings switches and the synthesiser test (message thread) ==========
    // Each writes its key to the settings file, then sets the mirror.
    void setDawSyncEnabled (bool enabled);
    void setAutoFollowDAWTransport (bool follow);
    // Reads both DAW-sync switches again (the window opened, a settings page changed them).
    void refreshDawSyncMirrorsFromSettings();
    void setAuditionUsesFileTempo (bool enabled);
    bool isAuditionUsingFileTempo() const noexcept { return auditionUsesFileTempo.load(); }
    void setAuditionDrumsOnChannel10 (bool enabled);
    bool getAuditionDrumsOnChannel10() const noexcept { return auditionDrumsOnChannel10.load(); }
    // Clamped to 0-1; returns the value stored.
    float setSynthMasterVolume (float volume);
    float getSynthMasterVolume() const;
    void playSynthTest();
    void stopSynthTest();

    //==== Browser audition (message thread) ===================================
    void publishLibraryAudition (int64_t dbId, const TransformChain& chain, double startNorm, bool matchDisplayAxis,
                                 AuditionLaunchMode launchMode, bool countAsPlay, bool recordPlayback, bool resumeInPlace);
    void auditionFile (const juce::File& file, const TransformChain& chain, double startNorm,
                       const std::array<int, 16>* channelPrograms, const AuditionLoopRegion* loopRegion,
                       bool matchDisplayAxis, AuditionLaunchMode launchMode, double fileBpm, bool resumeInPlace,
                       int forceChannel, const juce::String* autoInstrumentType);
    void stopAudition();
    // The inspector's speed chips: clamped to 0.25-4; a speed replaces the custom tempo.
    void setAuditionSpeed (double speed);
    double getAuditionSpeed() const noexcept { return auditionSpeed.load(); }
    // The inspector's typed tempo: above 0 it is kept to 20-1000 BPM, 0 or less clears it.
    void setCustomAuditionBpm (double bpm);
    double getCustomAuditionBpm() const noexcept { return customInternalGmBpm.load(); }
    double getEffectiveAuditionBpm() const;
    AuditionState getAuditionState() const;
    AutoInstrument::Choice resolveAutoInstrumentForClip (const AuditionClip& clip, const juce::String& classification,
                                                         const juce::String& path, const juce::String& collection) const;
    void applyAutoInstrumentToClip (AuditionClip& clip, const AutoInstrument::Choice& choice) const;
    bool isInDrumFolder (const juce::String& path) const;
    // The drum-map panel's one-shot note; false when the preview-note ring is full.
    bool playPreviewNote (int note);
    // Any three-byte preview message (the one-shots' note-offs too); false when the ring is full.
    bool queuePreviewMessage (uint8_t status, uint8_t data1, uint8_t data2);
    int previewOverflowCount() const;
    bool isMidiOutputDeviceOpen() const;
    // Without an open MIDI output device, readies the built-in synthesiser and asks
    // it to reset its controllers and take the programs again before further notes.
    void prepareSynthForPreviewNotes();

    //==== Output routing (message thread) =====================================
    // The Receiver side (row targets, the audition Receiver) is in the section above.
    void applyUnifiedOutputMode (UnifiedOutputMode mode, bool store);
    void setAuditionReceiver (const juce::String& uuid);
    juce::String getAuditionReceiverUuid() const;
    bool selectLiveAuditionReceiver (const juce::String& uuid);
    void setRowGmTarget (int row);
    juce::String resolveRememberedRowTarget (int row) const;
    juce::StringArray getMidiStackRowLabels() const;
    // Which grid rows the built-in synthesiser plays, read together.
    std::array<bool, 4> getGridRowsOnSynth() const;
    void clearMidiOutputDevice();

    //==== Remote control (message thread) =====================================
    // Starts the loopback command server when remote control is on and none is held.
    void maybeStartLoopbackServer();
    void setRemoteControlEnabledFromUi (bool enabled);
    bool isRemoteControlEnabled() const noexcept { return remoteControlEnabled; }
    // The server, or null; its running flag and port may be read on any thread.
    const LoopbackCommandServer* getLoopbackServer() const noexcept { return loopbackServer.get(); }
    // The get_state document; always ok.
    RemoteAuditionResult getRemoteState();

    //==== Views ===============================================================
    MidiStackModel& getStackModel() noexcept { return *stackModel; }
    MidiStack::Cell& headroomCell (int row);
    quillo::master::GridRows& getGridRows() noexcept { return *gridRows; }
    quillo::master::GridPlayback& getGridPlayback() noexcept { return *gridPlayback; }
    quillo::master::BlockClock& getBlockClock() noexcept { return *blockClock; }
    // The preview Receiver's stream; output routing sets its target.
    quillo::master::AuditionStream& getAuditionStream() noexcept { return *auditionStream; }
    quillo::master::RowPublisher& getRowPublisher() noexcept { return *rowPublisher; }
    AuditionEngine& getAuditionEngine() noexcept { return *audition; }
    quillo::master::SystemSynthEngine& getSystemSynth() noexcept { return *systemSynth; }
    quillo::master::MidiOutputSink& getMidiOutputSink() noexcept { return *midiOutputSink; }
    // The controller input; null only while the processor is being destroyed.
    quillo::master::MidiInputAdapter* getMidiInputAdapter() noexcept { return midiInputAdapter.get(); }
    quillo::master::PreviewPath& getPreviewPath() noexcept { return *previewPath; }
    quillo::master::OutputRouting& getOutputRouting() noexcept { return *routing; }
    quillo::master::AuditionController& getAuditionController() noexcept { return *auditionControl; }
    const quillo::master::BlockStatus& getBlockStatus() const noexcept { return *blockStatus; }
    SessionRegistry* getSessionRegistry() const noexcept { return sessionRegistry.get(); }
    // The library write jobs, reads and rename-input loads (message thread).
    quillo::master::LibraryOperations& getLibraryOperations() noexcept { return *library; }
    // The tool program's rename jobs and their undo (starts on the message thread; the
    // status from any thread).
    McpRenameJobs& getMcpRenameJobs() noexcept { return *mcpRenameJobs; }
    // The definitions in memory (message thread).
    GenreManager& getGenreManager() noexcept { return *genres; }
    FlexibleCollectionManager& getFlexibleCollectionManager() noexcept { return *flexibleCollections; }

    juce::String getSessionId() const;
    const juce::String& getOwnerToken() const noexcept { return ownerToken; }
    const juce::String& getAccessToken() const noexcept { return loopbackAuthToken; }
    int getMasterSlotIndex() const noexcept;
    bool isBitwigHost() const noexcept { return isBitwig; }
    bool isGhostMopEnabled() const noexcept { return ghostMop; }
    UnifiedOutputMode getUnifiedOutputMode() const noexcept { return (UnifiedOutputMode) unifiedOutputMode.load(); }
    LaunchQuantization getLaunchQuantization() const noexcept { return (LaunchQuantization) launchQuantization.load(); }
    bool isDawSyncEnabled() const noexcept { return dawSyncEnabled.load(); }
    bool isAutoFollowDAWTransport() const noexcept { return autoFollowDAWTransport.load(); }
    AutoFollowTarget getAutoFollowTarget() const noexcept { return transportFollow->getAutoFollowTarget(); }
    bool isAdoptTimerRunning() const;
    bool isDatabaseOpenRequested() const noexcept { return databaseOpenRequested; }
    double getPreparedSampleRate() const noexcept { return sampleRate; }
    // The shutdown flag that posted calls hold a share of.
    std::shared_ptr<std::atomic<bool>> shutdownFlagShare() const { return shutdownFlag; }

    //==== Remote setting changes ==============================================
    // Raised after a remote command changed the record; the window's timer reloads
    // the matching panel when one moved.
    std::atomic<uint32_t> grooveChangeCounter { 0 };
    std::atomic<uint32_t> keyShiftChangeCounter { 0 };
    std::atomic<uint32_t> drumMapChangeCounter { 0 };

    //==== One-shot requests to the audio thread ===============================
    std::atomic<bool> synthPanicRequested { false };
    std::atomic<bool> auditionStreamFlushRequested { false };
    std::atomic<int32_t> warmupHeldBlocks { 0 };
    // The synthesiser test sounds (set by the settings page).
    std::atomic<bool> synthTestActive { false };

private:
    // The plug-in state gathers and applies values held all over the processor.
    friend class quillo::master::PluginStateStore;

    void createGridEngine();
    void readDawSyncMirrors();
    // After a DAW-sync switch changed: a browser file waiting for the DAW's start goes
    // when a switch went off, and the grid's transport-start arm is decided again.
    void dawSyncFollowUp (bool switchedOff);
    void openDatabaseOnMessageThread();
    void scheduleAutoLoadLastSet();
    void ensureRegistryHandle();
    void createMidiInputAdapter();
    void postWithShutdownFlag (std::function<void()> call, const char* failureLogLine);
    void routeAuditionBlock (juce::MidiBuffer& midi, int numSamples, AuditionOutputTarget target, void* registryLayout);
    AuditionOutputTarget auditionTargetFor (UnifiedOutputMode mode) const noexcept;

    const Build build;
    // processBlock's thread; a host may move it between prepares.
    quillo::ThreadRole audioThread { "Doruvu audio thread" };

    juce::CriticalSection processorLock;

    // Identity
    juce::String sessionId;
    const juce::String ownerToken;
    const juce::String loopbackAuthToken;

    std::unique_ptr<std::array<MidiStack::Cell, 16>> headroomCells;
    std::unique_ptr<MidiStackModel> stackModel;
    std::unique_ptr<quillo::master::RowSnapshots> rowSnapshots;
    std::unique_ptr<quillo::master::GridRows> gridRows;
    std::unique_ptr<AuditionEngine> audition;
    std::unique_ptr<quillo::master::BlockClock> blockClock;
    std::unique_ptr<quillo::master::AuditionStream> auditionStream;

    std::unique_ptr<quillo::master::SystemSynthEngine> systemSynth;
    std::unique_ptr<quillo::master::MidiOutputSink> midiOutputSink;
    std::unique_ptr<quillo::master::MidiInputAdapter> midiInputAdapter;
    std::unique_ptr<quillo::master::PreviewPath> previewPath;
    std::unique_ptr<quillo::master::BlockStatus> blockStatus;

    // Audio-thread working storage
    juce::MidiBuffer auditionBuffer;
    AuditionOutputTarget lastAuditionTarget = AuditionOutputTarget::host;
    bool isBitwig = false;
    bool ghostMop = false;
    double sampleRate = 44100.0;

    std::unique_ptr<FlexibleCollectionManager> flexibleCollections;
    std::unique_ptr<GenreManager> genres;

    // Audition and output settings
    std::atomic<int> unifiedOutputMode { 0 };
    std::atomic<int> launchQuantization { (int) LaunchQuantization::beat };
    std::atomic<bool> dawSyncEnabled { false };
    std::atomic<bool> autoFollowDAWTransport { false };
    std::atomic<bool> auditionUsesFileTempo { true };
    std::atomic<bool> auditionDrumsOnChannel10 { false };
    std::atomic<double> auditionSpeed { 1.0 };
    std::atomic<double> customInternalGmBpm { 0.0 };
    bool remoteControlEnabled = false;

    std::unique_ptr<UpdateChecker> updateChecker;
    std::unique_ptr<quillo::master::StartupUpdateCheck> startupUpdateCheck;
    std::shared_ptr<std::atomic<bool>> earlyShutdownFlag = std::make_shared<std::atomic<bool>> (false);

    // The registry handle and the audio thread's view of its mapping (set once).
    std::unique_ptr<SessionRegistry> sessionRegistry;
    std::atomic<void*> audioRegistryLayout { nullptr };
    std::unique_ptr<MasterRegistration> registration;
    bool stateRestored = false;
    bool restorePublishPending = false;

    std::shared_ptr<std::atomic<bool>> shutdownFlag = std::make_shared<std::atomic<bool>> (false);
    float synthMasterVolume = 1.0f;
    bool databaseOpenRequested = false;

    std::unique_ptr<GenerationsManager> generations;
    std::unique_ptr<quillo::master::LibraryOperations> library;
    std::unique_ptr<McpRenameJobs> mcpRenameJobs;
    std::unique_ptr<quillo::master::RowPublisher> rowPublisher;
    std::unique_ptr<quillo::master::ReceiverRoutes> routes;
    std::unique_ptr<quillo::master::AuditionReceiverLink> auditionLink;
    std::unique_ptr<quillo::master::MasterConflictWarning> conflictWarning;
    std::unique_ptr<quillo::master::ReceiverAdoptionPoll> adoptionPoll;
    // Output routing drives the routes and the audition Receiver link above.
    std::unique_ptr<quillo::master::OutputRouting> routing;
    std::unique_ptr<quillo::master::AuditionController> auditionControl;
    std::unique_ptr<quillo::master::AuditionStateReport> auditionReport;
    std::unique_ptr<quillo::master::ToolConfigurations> toolConfigs;
    // The grid's launch engine: one context, the parts built on it.
    std::unique_ptr<quillo::master::GridContext> gridContext;
    std::unique_ptr<quillo::master::PendingLaunches> pendingLaunches;
    std::unique_ptr<quillo::master::StackFollowEngine> stackFollow;
    std::unique_ptr<quillo::master::GridPlayback> gridPlayback;
    std::unique_ptr<quillo::master::GridEdits> gridEdits;
    std::unique_ptr<quillo::master::TransportFollow> transportFollow;
    std::unique_ptr<quillo::master::PluginStateStore> pluginState;
    std::unique_ptr<quillo::master::SynthTest> synthTest;
    // Cell loads, sets, random sets, split parts and variations, on the grid engine.
    std::unique_ptr<quillo::master::GridContent> gridContent;

    // The four timers, last so that they go first.
    std::unique_ptr<quillo::master::ForwardingTimer> backgroundScanTimer;
    std::unique_ptr<quillo::master::ForwardingTimer> adoptTimer;
    std::unique_ptr<quillo::master::TransportFollowTimer> transportFollowTimer;
    std::unique_ptr<quillo::master::ForwardingTimer> stackFollowTimer;

    // After the timers, so it goes before them; the destructor empties it first.
    std::unique_ptr<LoopbackCommandServer> loopbackServer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilloMasterProcessor)
};
