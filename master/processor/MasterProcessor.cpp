/*
 * Builds the plug-in's engines, wires them together through references and small callbacks, runs
 * the audio block, and forwards many other calls to the part that does the work. The order of
 * construction and teardown matters, because parts are handed references to one another. Outside
 * the audio block the grid model is worked on under processorLock and reaches the rows as
 * published snapshots. processBlock does not take that lock itself; it meets the other threads
 * through atomics and those snapshots. Timers drive transport follow, stack follow and the
 * registry poll, the last of which starts with prepareToPlay.
 */
#include "master/processor/MasterProcessor.h"

#include "master/controller/MidiInputAdapter.h"
#include "master/processor/EditorFactory.h"

#include "app/activity/QuilloActivity.h"
#include "app/json/FiniteNumber.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/ProcessInfo.h"
#include "app/platform/SystemInfo.h"
#include "app/settings/QuilloSettings.h"
#include "app/update/UpdateChecker.h"
#include "app/version/BuildInfo.h"
#include "app/usage/UsageMetrics.h"
#include "core/audition/AuditionEngine.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "core/genres/GenreManager.h"
#include "core/stack/MidiStackModel.h"
#include "master/loopback/LoopbackCommandServer.h"
#include "master/loopback/RemoteVariationGeneration.h"
#include "master/audition/SynthTest.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/midiout/MidiOutputSink.h"
#include "master/midiout/MidiServiceBootstrap.h"
#include "master/output/OutputRouting.h"
#include "master/libraryops/StartupUpdateCheck.h"
#include "master/playback/AuditionStream.h"
#include "master/playback/BlockClock.h"
#include "master/playback/BlockStatus.h"
#include "master/playback/GridContext.h"
#include "master/playback/GridCellMove.h"
#include "master/playback/GridEdits.h"
#include "master/playback/RandomSetApply.h"
#include "master/playback/GridPlayback.h"
#include "master/playback/PendingLaunches.h"
#include "master/playback/GridRows.h"
#include "master/playback/PreviewAlignment.h"
#include "master/playback/PreviewPath.h"
#include "master/playback/RowSnapshots.h"
#include "master/processor/PluginStateStore.h"
#include "master/processor/RemoteAuditionCommands.h"
#include "master/processor/RemoteDefinitionCommands.h"
#include "master/processor/RemoteGridCommands.h"
#include "master/processor/RemoteRenameCommands.h"
#include "master/processor/RemoteStateDocument.h"
#include "master/processor/RemoteToolSettings.h"
#include "master/synth/SystemSynthEngine.h"
#include "master/libraryops/SavedVariations.h"
#include "master/playback/GridContent.h"
#include "master/processor/HostKey.h"
#include "master/processor/ProcessorIdentity.h"
#include "master/processor/ProcessorTimers.h"
#include "master/rename/McpRenameJobs.h"
#include "master/routing/AuditionReceiverLink.h"
#include "master/routing/MasterConflictWarning.h"
#include "master/routing/ReceiverAdoptionPoll.h"
#include "master/transforms/GenerationsManager.h"
#include "registry/MasterRegistration.h"
#include "registry/SessionRegistry.h"

#include <algorithm>
#include <map>

namespace
{
// Serves the constructor's test, its first write and its read, so the three cannot drift apart in
// spelling.
const juce::Identifier kGhostMopEnabledKey ("ghostMopEnabled");


// Folds whatever whole number was stored into the three modes before it is cast to the enum: 2 and
// above give 2, exactly 1 gives 1, and the rest, negatives included, give 0. So 7 becomes 2 and -3
// becomes 0.
int normalisedUnifiedOutputMode (int stored)
{
    return stored >= 2 ? 2 : (stored == 1 ? 1 : 0);
}
} // namespace

namespace
{
// Grid cells whose library id a batch renamed follow the file to its new path. Lock held.
void pointCellsAtRenamedFiles (MidiStackModel& stack, const BatchRenameRunner::Result& result,
                               const BatchRenameService::Items& items)
{
    // The batch result knows old and new paths, while a cell is matched by its library id, so two
    // maps join them. With an item {a.mid, 12} and a rename from a.mid to b.mid, newPathOfId[12]
    // becomes b.mid. If a path is listed twice, emplace keeps its first id.
    std::map<juce::String, std::int64_t> idOfOldPath;
    for (const auto& item : items)
        idOfOldPath.emplace (item.path, item.id);
    // Renamed files without a positive id are left out, so a cell whose dbId is zero or negative
    // cannot match an entry by accident and take over a foreign path.
    std::map<std::int64_t, juce::String> newPathOfId;
    for (const auto& [oldPath, newPath] : result.renamed)
        if (const auto found = idOfOldPath.find (oldPath); found != idOfOldPath.end() && found->second > 0)
            newPathOfId[found->second] = newPath;
    for (int row = 0; row < MidiStackModel::numRows; ++row)
        for (int column = 0; column < MidiStackModel::numColumns; ++column)
        {
            // getCell's result is changed as a local copy and written back with setCell. A cell
            // that already has the new path is not written again.
            auto cell = stack.getCell (row, column);
            if (const auto found = newPathOfId.find (cell.dbId); found != newPathOfId.end() && cell.filePath != found->second)
            {
                cell.filePath = found->second;
                stack.setCell (row, column, cell);
            }
        }
}
} // namespace

// The body makes parts in the order they need one another. A part that is handed a dereferenced
// pointer, such as *routes, *auditionLink or *auditionControl, must come after the line that fills
// that pointer. Callbacks are looser: they capture this and look the member up when called, so
// they may name parts made further down, as long as they do not run before those exist.
QuilloMasterProcessor::QuilloMasterProcessor (Build b)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      build (b),
      sessionId (quillo::master::makePlainUuid()),
      ownerToken (quillo::master::makePlainUuid()),
      loopbackAuthToken (quillo::master::makeAccessToken()),
      headroomCells (std::make_unique<std::array<MidiStack::Cell, 16>>()),
      stackModel (std::make_unique<MidiStackModel>()),
      rowSnapshots (std::make_unique<quillo::master::RowSnapshots>()),
      gridRows (std::make_unique<quillo::master::GridRows>()),
      audition (std::make_unique<AuditionEngine>()),
      blockClock (std::make_unique<quillo::master::BlockClock>()),
      auditionStream (std::make_unique<quillo::master::AuditionStream>()),
      systemSynth (std::make_unique<quillo::master::SystemSynthEngine>()),
      previewPath (std::make_unique<quillo::master::PreviewPath>()),
      blockStatus (std::make_unique<quillo::master::BlockStatus>()),
      flexibleCollections (std::make_unique<FlexibleCollectionManager>()),
      genres (std::make_unique<GenreManager>()),
      updateChecker (std::make_unique<UpdateChecker>()),
      registration (std::make_unique<MasterRegistration> (ownerToken)),
      generations (std::make_unique<GenerationsManager> (PathProvider::getMusicFolder().getChildFile ("Quillo-Generations")))
{
    // Paired with unregisterInstance at the very end of the destructor, so this registration spans
    // the whole life of midiOutputSink, which is made right after it and reset just before the
    // counterpart runs.
    quillo::master::MidiServiceBootstrap::registerInstance();
    midiOutputSink = std::make_unique<quillo::master::MidiOutputSink>();

    // pendingLaunches is made later, by createGridEngine, so the scope callback treats a null
    // pointer as no launch pending. The other callbacks have no such test: the key-shift and
    // chord-fit ones go through gridContext and must not run before it exists.
    rowPublisher = std::make_unique<quillo::master::RowPublisher> (quillo::master::RowPublisher::Owner {
        processorLock, *stackModel, *headroomCells, *rowSnapshots, sessionRegistry, audioRegistryLayout,
        [this] { return getSessionId(); },
        [this] { return pendingLaunches != nullptr && ! pendingLaunches->scope.empty(); },
        [this] { return gridRows->internalClockActive(); },
        [this] (int row, const MidiStack::Cell& cell) { return computeStackKeyShiftParamsForRow (row, cell); },
        [this] (int row) { return computeStackChordFitParamsForRow (row); },
        [this] {
            // Resolves the chord-fit anchor once and works out the parameters of every row from
            // it, so the rows of one set cannot end up fitted to different anchors, which
            // resolving row by row would allow.
            const auto anchor = resolveStackChordFitData (false, -1);
            std::array<MidiStackBuilder::ChordFitParams, quillo::master::RowSnapshots::numGridRows> params;
            for (int row = 0; row < quillo::master::RowSnapshots::numGridRows; ++row)
                params[(size_t) row] = quillo::master::GridContext::chordFitParamsFor (row, anchor);
            return params;
        } });
    routes = std::make_unique<quillo::master::ReceiverRoutes> (quillo::master::ReceiverRoutes::Owner {
        processorLock, sessionRegistry, [this] { return getSessionId(); }, [this] (int row) { return publishForRow (row); },
        *gridRows });
    auditionLink = std::make_unique<quillo::master::AuditionReceiverLink> (quillo::master::AuditionReceiverLink::Owner {
        processorLock, sessionRegistry, [this] { return getSessionId(); }, auditionStream->auditionStreamTarget,
        [this] { return blockClock->newestHostTransport().isPlaying; } });
    conflictWarning = std::make_unique<quillo::master::MasterConflictWarning> (
        quillo::master::MasterConflictWarning::Dialog {
            [this] {
                // The dialog is allowed while an editor is on screen and no modal component is
                // open. The modal manager is asked for without creating it; a null result means
                // that there is none yet, which counts as no open modal.
                auto* editor = getActiveEditor();
                auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();
                return editor != nullptr && editor->isShowing() && (modal == nullptr || modal->getNumModalComponents() == 0);
            },
            {} },
        shutdownFlag);
    // The exchange reads and clears transportRestarted in one step, so a restart noted by
    // releaseResources is handed to the poll once, and one noted at the same moment is not lost.
    // Routes, link, publisher and warning must exist by now, as they are handed over directly.
    adoptionPoll = std::make_unique<quillo::master::ReceiverAdoptionPoll> (quillo::master::ReceiverAdoptionPoll::Owner {
        processorLock, sessionRegistry, [this] { ensureRegistered(); }, [this] { return getSessionId(); }, ownerToken,
        [this] { return blockClock->transportRestarted.exchange (false); },
        [this] { cancelAllPendingAndRepublishBaselines(); }, [this] { return getUnifiedOutputMode() == UnifiedOutputMode::receiver; }, [this] { stopAudition(); }, *routes,
        *auditionLink, *rowPublisher, *conflictWarning });
    library = std::make_unique<quillo::master::LibraryOperations> (quillo::master::LibraryOperations::Owner {
        sessionRegistry,
        [this] {
            // The library sees the playing id, or -1 when the engine is idle, so an id left over
            // from an earlier clip is not mistaken for one in use.
            const auto state = audition->getState();
            return state.playing ? (std::int64_t) state.dbId : (std::int64_t) -1;
        },
        [this] { stopAudition(); } });
    mcpRenameJobs = std::make_unique<McpRenameJobs> (McpRenameJobs::Hooks {
        [this] { return library->libraryOpen().getRenameService(); },
        [this] { return library->libraryOpen().isLibraryScanning(); },
        [this] {
            // Goes through getAuditionState and so through auditionReport, which is made further
            // down; this hook must not run while the constructor is still at work. An inactive
            // audition gives an empty path.
            const auto state = getAuditionState();
            return state.active ? state.filePath : juce::String();
        },
        [this] { stopAudition(); }, shutdownFlag, PathProvider::defaultDataFolder().getChildFile ("mcp_rename_last.json") });
    routing = std::make_unique<quillo::master::OutputRouting> (quillo::master::OutputRouting::Owner {
        processorLock, unifiedOutputMode, *midiOutputSink, *systemSynth, *routes, *auditionLink,
        [this] { ensureRegistryHandle(); } });
    // Apart from the callbacks this hands over the processor's own members, plus hostPlaying from
    // blockStatus and localAuditionActive from auditionLink, so both of those objects must already
    // exist. The last two callbacks lead back to the Receiver link, to withdraw or to stage its
    // local audition.
    auditionControl = std::make_unique<quillo::master::AuditionController> (quillo::master::AuditionController::Owner {
        *audition, *systemSynth, *blockClock, *auditionStream, unifiedOutputMode, launchQuantization, dawSyncEnabled,
        auditionDrumsOnChannel10, auditionSpeed, customInternalGmBpm, warmupHeldBlocks, auditionStreamFlushRequested,
        blockStatus->hostPlaying, auditionLink->localAuditionActive,
        [this] { return library->getConnection(); },
        [this] (int64_t fileId) { library->trackPlayback (fileId); },
        [this] { return (int) getLiveReceiverChoices().size(); },
        [this] { return activeSmartCollectionId; },
        [this] {
            juce::StringArray paths;
            for (const auto& path : library->libraryOpen().getDrumFolderPaths())
                paths.add (path);
            return paths;
        },
        [this] { stopReceiverLocalAudition(); },
        [this] (const AuditionClip& clip, bool keepEngaged) { return stageReceiverLocalAudition (clip, keepEngaged); } });
    auditionReport = std::make_unique<quillo::master::AuditionStateReport> (quillo::master::AuditionStateReport::Owner {
        *audition, *systemSynth, *midiOutputSink, *gridRows, *blockStatus, *previewPath, *auditionStream, warmupHeldBlocks,
        *auditionControl, [this] {
            // The link's receiver fields are read under processorLock, as in
            // getAuditionReceiverUuid, because resolveAuditionReceiverLocked works on the link
            // under the same lock.
            const juce::ScopedLock held (processorLock);
            return auditionLink->auditionReceiverMissing;
        } });
    // A change of tool settings comes back through refreshStackForKeyShiftChange, which uses
    // gridEdits. createGridEngine makes that on the next line, and in turn needs toolConfigs, so
    // these two lines cannot change places.
    toolConfigs = std::make_unique<quillo::master::ToolConfigurations> (processorLock, [this] { refreshStackForKeyShiftChange(); });
    createGridEngine();
    pluginState = std::make_unique<quillo::master::PluginStateStore> (*this);
    // The mode switch passes store as false, as the constructor does for the mode it reads from
    // the settings, so switching for a test does not ask for the mode to be stored as the user's
    // choice.
    synthTest = std::make_unique<quillo::master::SynthTest> (quillo::master::SynthTest::Owner {
        *auditionControl, *audition, unifiedOutputMode, synthTestActive,
        [this] (int mode) { applyUnifiedOutputMode ((UnifiedOutputMode) mode, false); } });
    startupUpdateCheck = std::make_unique<quillo::master::StartupUpdateCheck> (*updateChecker, shutdownFlag, onUpdateAvailable);
    // Made before the library's owner is filled in, because a callback in that owner starts this
    // timer, at an interval of 1000 ms.
    backgroundScanTimer = std::make_unique<quillo::master::ForwardingTimer> ([this] { backgroundScanTick(); });
    // The braces fill the owner's members by position, so their order must match its declaration,
    // the empty entries included. Two further callbacks are assigned by name below, after this
    // assignment, which would otherwise overwrite them.
    library->libraryOpen().owner = { ownerToken,
                                     [this] { return genres->getMatchSnapshot(); },
                                     [this] (const std::vector<juce::String>& paths) { flexibleCollections->setDrumFolderPaths (paths); },
                                     [this] { backgroundScanTimer->startTimer (1000); },
                                     quillo::build::versionText() + " (" + quillo::build::sourceDescription() + ")",
                                     juce::PluginHostType().getHostDescription(),
                                     juce::AudioProcessor::getWrapperTypeDescription (wrapperType),
                                     {},
                                     {},
                                     {} };
    library->libraryOpen().owner.followRenamedFiles = [this] (const BatchRenameRunner::Result& result,
                                                             const BatchRenameService::Items& items) {
        // pointCellsAtRenamedFiles changes the grid model and expects its caller to hold
        // processorLock.
        const juce::ScopedLock held (processorLock);
        pointCellsAtRenamedFiles (*stackModel, result, items);
    };
    library->libraryOpen().owner.renamedPathsMoved = [this] (const std::vector<std::pair<juce::String, juce::String>>& moved) {
        // With no handler set, the moved paths are dropped here. The handler is looked up at the
        // time of the call, so it may be set or cleared after construction.
        if (! onLoopRegionKeysMoved)
            return;
        juce::Array<std::pair<juce::String, juce::String>> pairs;
        for (const auto& pair : moved)
            pairs.add (pair);
        onLoopRegionKeysMoved (pairs);
    };
    library->genreChanges().owner = { genres.get(), [this] { saveGenresToConfig(); } };
    // Playback is user activity: the audition, a playing grid row (also on the internal
    // clock) or the host's transport.
    library->backgroundMaintenance().owner = { [this] {
        if (audition->getState().playing || blockStatus->hostPlaying.load() != 0)
            return true;
        // Comes last because getGridPlaybackInfo takes processorLock; while the audition or the
        // host plays, the question is answered above without it.
        const auto grid = getGridPlaybackInfo();
        return std::any_of (grid.begin(), grid.end(), [] (const auto& row) { return row.playing; });
    } };
    adoptTimer = std::make_unique<quillo::master::ForwardingTimer> ([this] { registryPollTick(); });
    transportFollowTimer = std::make_unique<quillo::master::TransportFollowTimer> (
        [this] (uint32_t& count, double& changedMs) { transportFollowTick (count, changedMs); });
    stackFollowTimer = std::make_unique<quillo::master::ForwardingTimer> ([this] { stackFollowTick(); });

    const juce::PluginHostType host;
    isBitwig = host.isBitwigStudio();

    QuilloSettings settings;
    auto stored = settings.loadObject();
    // When the settings have no such key, true is written for any host, although ghostMop itself
    // also needs Bitwig. A stored value that is not an object skips the write, and the read below
    // then falls back to its default of true.
    if (auto* object = stored.getDynamicObject(); object != nullptr && ! object->hasProperty (kGhostMopEnabledKey))
    {
        object->setProperty (kGhostMopEnabledKey, true);
        settings.writeObject (stored);
    }
    ghostMop = isBitwig && (bool) stored.getProperty (kGhostMopEnabledKey, true);
    gridRows->isBitwig = isBitwig;
    gridRows->ghostMop = ghostMop;
    // A borrowed pointer: systemSynth stays the owner, so the rows must not be rendered once the
    // destructor has reset the engine.
    gridRows->synth = systemSynth.get();
    QuilloLog::write (juce::String ("[GhostMop] enabled=") + (ghostMop ? "1" : "0"));

    syncLaunchQuantizationFromSettings();

    QuilloLog::write ("QuilloMasterProcessor ctor: session=" + sessionId);
    const juce::String wrapper = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
    QuilloActivity::setSourceTag (wrapper + "/" + sessionId.substring (0, 8));
    UsageMetrics::initOnce (quillo::build::versionText(), quillo::platform::operatingSystemText(), wrapper, quillo::master::hostKeyOf (host));

    createMidiInputAdapter();

    // Reads the mirrors alone. The follow-up in refreshDawSyncMirrorsFromSettings could stop an
    // armed audition, and nothing can be armed this early.
    readDawSyncMirrors();
    auditionDrumsOnChannel10 = (bool) settings.getValue ("auditionDrumsOnChannel10", false);
    remoteControlEnabled = settings.getRemoteControlEnabled();
    synthMasterVolume = juce::jlimit (0.0f, 1.0f, settings.getSynthMasterVolume());
    systemSynth->masterVolume = synthMasterVolume;
    midiOutputSink->restoreRememberedDevice();

    // The stored number passes through the normaliser before the cast, so an out-of-range value
    // cannot become an enum value without a name. With store false, starting up does not ask for
    // the value just read to be written back.
    applyUnifiedOutputMode ((UnifiedOutputMode) normalisedUnifiedOutputMode (settings.getWholeValue ("unifiedOutputMode", 2)),
                            false);

    loadFlexibleCollectionsFromConfig();
    loadGenresFromConfig();

    // Built on the message thread, the database opens at once; built on another thread, the open
    // is queued for the message thread. In both cases it is skipped if shutdownFlag is already
    // set.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (! shutdownFlag->load())
            openDatabaseOnMessageThread();
    }
    else
    {
        postWithShutdownFlag ([this] { openDatabaseOnMessageThread(); }, "DB async init scheduling failed");
    }
    // Posted even from the message thread, and after an open posted above, so the open comes first
    // in the queue. By the time this runs the host may have restored a state, and
    // scheduleAutoLoadLastSet then does nothing. The null text means that a failed post leaves no
    // log line.
    postWithShutdownFlag ([this] { scheduleAutoLoadLastSet(); }, nullptr);

    // Started near the end, since the ticks use transportFollow and stackFollow, which
    // createGridEngine made. One runs every 100 ms, the other about 30 times a second.
    transportFollowTimer->startTimer (100);
    stackFollowTimer->startTimer (33);

    maybeStartLoopbackServer();
}

// Stops the sources of new work first (remote commands, timers, controller input), then sets
// shutdownFlag so that calls still in the queue do nothing, then closes the library and leaves the
// registry. The resets at the end are by hand because users must go before what they use:
// auditionReport was handed *auditionControl, and routing was handed *systemSynth and
// *midiOutputSink.
QuilloMasterProcessor::~QuilloMasterProcessor()
{
    // Raised before the first part is stopped, while shutdownFlag follows once the server, the
    // timers and the controller input are gone. Code that watches this flag hears of the end
    // sooner.
    earlyShutdownFlag->store (true);
    // Done while auditionLink and the registry handle still exist and before this instance gives
    // up its registration below.
    stopReceiverLocalAudition();
    // Removes the discovery file before anything its handlers reach goes away.
    loopbackServer.reset();
    updateChecker->cancelPendingCheck();
    UsageMetrics::flush();
    backgroundScanTimer->stopTimer();
    transportFollowTimer->stopTimer();
    stackFollowTimer->stopTimer();
    // The adapter's hooks test these handlers before calling them, so emptying them keeps a late
    // controller message from reaching the window while the adapter is taken down.
    onControllerAction = nullptr;
    onStackColumnFill = nullptr;
    onStackCellFlash = nullptr;
    midiInputAdapter.reset();
    shutdownFlag->store (true);
    // A cell launch's read that comes back while the rest goes launches nothing.
    gridPlayback->forgetReadingLaunches();
    library->shutdown();
    library->libraryOpen().closeForShutdown();

    if (sessionRegistry != nullptr)
        sessionRegistry->releaseMaintenance (ownerToken);
    // The poll was given ensureRegistered as a callback, so its timer has to stop before the slot
    // is given up; a later tick could register this instance again. The heartbeat stops before
    // unregister for the same reason: nothing should go on refreshing a slot that is being
    // released.
    registration->signalStop();
    adoptTimer->stopTimer();
    registration->stopHeartbeat();
    // A negative slot index means that no slot is held, so there is nothing to unregister. The
    // registry may also be null if it was not opened.
    if (sessionRegistry != nullptr && registration->getSlotIndex() >= 0)
        registration->unregister (sessionRegistry.get());

    auditionReport.reset();
    auditionControl.reset();
    routing.reset();
    systemSynth.reset();
    midiOutputSink.reset();
    quillo::master::MidiServiceBootstrap::unregisterInstance();
}

// Fills a set of hooks so that the controller adapter can act on the grid without knowing the
// processor, then loads the adapter's file and selects a device unless input is disabled. The
// hooks capture this, which is why the destructor resets the adapter before the parts that they
// reach.
void QuilloMasterProcessor::createMidiInputAdapter()
{
    quillo::master::MidiInputAdapter::Owner hooks;
    hooks.ownerToken = ownerToken;
    // Opens the registry if needed before handing it out. The pointer is borrowed: sessionRegistry
    // keeps the ownership, so the adapter should ask again rather than hold on to it.
    hooks.registry = [this] {
        ensureRegistryHandle();
        return sessionRegistry.get();
    };
    hooks.ownsMidiInput = [this] { return ownsMidiInput(); };
    hooks.releaseMidiInput = [this] { releaseMidiInput(); };
    hooks.playStackCell = [this] (int row, int column) { playStackCell (row, column); };
    hooks.playStackColumn = [this] (int column) { playStackColumn (column); };
    hooks.stopStack = [this] { stopStack(); };
    hooks.rowMuteSolo = [this] (int row) {
        // Reads a whole grid snapshot for two flags, and that read may itself promote or withdraw
        // launches (see getMidiStackGridSnapshot). The row is clamped before it indexes the array,
        // so 9 reads row 3 and -1 reads row 0.
        const auto grid = getMidiStackGridSnapshot();
        const auto& state = grid.rows[(size_t) juce::jlimit (0, 3, row)];
        return std::make_pair (state.muted, state.soloed);
    };
    hooks.setStackRowMuted = [this] (int row, bool muted) { setStackRowMuted (row, muted); };
    hooks.setStackRowSoloed = [this] (int row, bool soloed) { setStackRowSoloed (row, soloed); };
    // The handler is looked up at each call and not captured here, so the window can set it later
    // or clear it. The same goes for the two hooks below.
    hooks.controllerAction = [this] (int action) {
        if (onControllerAction)
            onControllerAction (action);
    };
    hooks.stackCellFlash = [this] (int row, int column) {
        if (onStackCellFlash)
            onStackCellFlash (row, column);
    };
    hooks.stackColumnFill = [this] (int column) {
        if (onStackColumnFill)
            onStackColumnFill (column);
    };
    midiInputAdapter = std::make_unique<quillo::master::MidiInputAdapter> (std::move (hooks));
    // The file is loaded before inputDisabled and deviceIdentifier are looked at below; the other
    // way round, the choice would rest on their state before the load.
    midiInputAdapter->loadFromFile();
    if (! midiInputAdapter->inputDisabled)
        midiInputAdapter->selectDevice (midiInputAdapter->deviceIdentifier);
}

// Queues the call for the message thread and returns at once; the call runs later, if shutdownFlag
// is still clear by then. Without a message manager, or once its stop message was sent, nothing is
// queued and the text is logged, unless it is null. The caller gets no result, so later code must
// not count on the call having run.
void QuilloMasterProcessor::postWithShutdownFlag (std::function<void()> call, const char* failureLogLine)
{
    // The flag outlives the processor, so a call that runs after it finds the flag set.
    auto flag = shutdownFlag;
    // Asks for the manager without creating it, so a call made late in the host's shutdown does
    // not bring one back to life.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    const bool posted = mm != nullptr && ! mm->hasStopMessageBeenSent()
                        && juce::MessageManager::callAsync ([flag, call = std::move (call)] {
                               if (! flag->load())
                                   call();
                           });
    if (! posted && failureLogLine != nullptr)
        QuilloLog::write (failureLogLine);
}

void QuilloMasterProcessor::openDatabaseOnMessageThread()
{
    // Set before the open itself, so code that asks while the open is under way already sees that
    // it was requested.
    databaseOpenRequested = true;
    library->openDatabaseOnMessageThread();
}

// The callback given to the library reloads what this class keeps beside the database:
// collections, genres and controller mappings. The result says whether the reopen worked, and
// finishDatabaseSwap relies on it to decide what becomes of the maintenance claim.
bool QuilloMasterProcessor::reopenDatabaseAfterSwap (bool announceChange)
{
    return library->libraryOpen().reopenDatabaseAfterSwap (announceChange, [this] {
        loadFlexibleCollectionsFromConfig();
        loadGenresFromConfig();
        // The imported generation may have brought its controller mappings.
        if (midiInputAdapter != nullptr)
            midiInputAdapter->loadFromFile();
    });
}

bool QuilloMasterProcessor::tryClaimMaintenance()
{
    return library->libraryOpen().claimMaintenance();
}

// The scan timer stops first, so no tick asks for background work while the database is being let
// go. Nothing here starts it again; that is left to the callback the library's owner was given.
void QuilloMasterProcessor::releaseDatabaseForSwap()
{
    backgroundScanTimer->stopTimer();
    library->libraryOpen().releaseDatabaseForSwap();
}

std::function<bool()> QuilloMasterProcessor::makeBackfillQuiesce() const
{
    return library->libraryOpen().makeBackfillQuiesce();
}

std::function<bool()> QuilloMasterProcessor::makeGenreRedetectQuiesce() const
{
    return library->libraryOpen().makeGenreRedetectQuiesce();
}

// A failed reopen gives the maintenance claim back at once, as otherwise this instance would keep
// it with no database open. After a successful one the claim is not released here. Whether
// something was imported is passed on as the wish to announce the change.
void QuilloMasterProcessor::finishDatabaseSwap (bool imported)
{
    if (! reopenDatabaseAfterSwap (imported))
        library->libraryOpen().releaseMaintenance();
}

// Without a registry handle the answer is false. Asking does not open the registry, unlike the
// registry hook in createMidiInputAdapter.
bool QuilloMasterProcessor::ownsMidiInput() const
{
    return sessionRegistry != nullptr && sessionRegistry->ownsMidiInput (ownerToken);
}

void QuilloMasterProcessor::releaseMidiInput()
{
    if (sessionRegistry != nullptr)
        sessionRegistry->releaseMidiInput (ownerToken);
}

void QuilloMasterProcessor::startStartupUpdateCheckOnce()
{
    startupUpdateCheck->startStartupUpdateCheckOnce();
}

juce::String QuilloMasterProcessor::getAvailableUpdateVersion() const
{
    return startupUpdateCheck->getAvailableUpdateVersion();
}

void QuilloMasterProcessor::clearAvailableUpdateVersion()
{
    startupUpdateCheck->clearAvailableUpdateVersion();
}


void QuilloMasterProcessor::scheduleAutoLoadLastSet()
{
    // Tested when the posted call runs, not when it was queued: a state the host restored in
    // between wins over the last set. The shutdown test also covers a call that does not come
    // through postWithShutdownFlag.
    if (shutdownFlag->load() || isStateRestored())
        return;
    gridContent->sets().autoLoadLastSet();
}

// Both references belong to the caller and carry what the previous tick saw, the block count and
// the time it last changed, so the caller must pass the same two variables from tick to tick.
void QuilloMasterProcessor::transportFollowTick (uint32_t& lastBlockCount, double& lastChangeSeconds)
{
    transportFollow->transportFollowTick (lastBlockCount, lastChangeSeconds);
}

void QuilloMasterProcessor::stackFollowTick() { stackFollow->stackFollowTick(); }
void QuilloMasterProcessor::registryPollTick()
{
    pollOnce();
}

void QuilloMasterProcessor::pollOnce()
{
    adoptionPoll->pollOnce();
}

// Hands out a reference and not a copy, so what a caller changes is the publisher's own cursor,
// and the reference is good for as long as rowPublisher exists.
quillo::registry::SnapshotProducerCursor& QuilloMasterProcessor::cursorFor (int slot)
{
    return rowPublisher->cursorFor (slot);
}

void QuilloMasterProcessor::setRowTarget (int row, juce::String uuid)
{
    routes->setRowTarget (row, std::move (uuid));
}

bool QuilloMasterProcessor::setRowForReceiver (const juce::String& uuid, int row)
{
    return routes->setRowForReceiver (uuid, row);
}

std::map<juce::String, int> QuilloMasterProcessor::getRoutingSnapshot() const
{
    return routes->getRoutingSnapshot();
}

juce::Array<QuilloMasterProcessor::ReceiverChoice> QuilloMasterProcessor::getLiveReceiverChoices() const
{
    return routes->getLiveReceiverChoices();
}

void QuilloMasterProcessor::refreshGridRowReceiverRoutes()
{
    routes->refreshGridRowReceiverRoutes();
}

// Takes the lock itself, although the name reads as if the caller held it; the link's method of
// the same name is the one that expects it. juce::CriticalSection can be entered again by the
// thread that owns it, so a caller that already holds the lock is fine too.
void QuilloMasterProcessor::resolveAuditionReceiverLocked (const juce::String& uuid)
{
    const juce::ScopedLock held (processorLock);
    auditionLink->resolveAuditionReceiverLocked (uuid);
}

juce::String QuilloMasterProcessor::getAuditionReceiverUuid() const
{
    const juce::ScopedLock held (processorLock);
    return auditionLink->auditionReceiverUuid;
}

// auditionControl reaches this through its last callback. The registry handle is opened first,
// because the link works through it. Speed, loop and loop region are copied as they stand at this
// moment, so the link gets one settled set of values and does not read the controller's members
// itself.
bool QuilloMasterProcessor::stageReceiverLocalAudition (const AuditionClip& clip, bool keepEngaged)
{
    ensureRegistryHandle();
    quillo::master::AuditionReceiverLink::StagingSettings settings;
    settings.speed = auditionSpeed.load();
    settings.loop = auditionControl->auditionLoop;
    settings.region = auditionControl->browserLoopRegion.enabled;
    settings.regionStart = auditionControl->browserLoopRegion.start;
    settings.regionEnd = auditionControl->browserLoopRegion.end;
    return auditionLink->stageReceiverLocalAudition (clip, keepEngaged, settings,
                                                     PathProvider::forUser().getLoopbackRuntimeFolder());
}

void QuilloMasterProcessor::stopReceiverLocalAudition()
{
    auditionLink->stopReceiverLocalAudition();
}
void QuilloMasterProcessor::backgroundScanTick()
{
    library->backgroundMaintenance().timerCallback();
}

void QuilloMasterProcessor::pinFolderToGenre (const juce::File& folder, const juce::String& genreName, bool applyNow)
{
    library->genreChanges().pinFolderToGenre (folder, genreName, applyNow);
}

bool QuilloMasterProcessor::saveGenresFromEditor (const std::vector<GenreDefinition>& newGenres,
                                                  const std::vector<GenreDefinition>& previousGenres,
                                                  const juce::StringArray& removedNames, std::function<void()> completion)
{
    return library->genreChanges().saveGenresFromEditor (newGenres, previousGenres, removedNames, std::move (completion));
}

// Anything but an object or an array is ignored, and the manager keeps what it already has. The
// save afterwards runs in both cases, so the settings end up with the manager's own form, also on
// a first start with nothing stored.
void QuilloMasterProcessor::loadFlexibleCollectionsFromConfig()
{
    const auto stored = QuilloSettings().getFlexibleCollections();
    if (stored.isObject() || stored.isArray())
        flexibleCollections->loadFromConfiguration (stored);
    saveFlexibleCollectionsToConfig();
}

// Follows the same pattern as the collections but accepts an array alone. A missing or odd value
// leaves the manager's genres as they are, and those are then stored.
void QuilloMasterProcessor::loadGenresFromConfig()
{
    const auto stored = QuilloSettings().getGenres();
    if (stored.isArray())
        genres->loadFromConfiguration (stored);
    saveGenresToConfig();
    QuilloLog::write ("GenreManager loaded " + juce::String ((int) genres->getAllGenres().size()) + " genres");
}

void QuilloMasterProcessor::saveGenresToConfig() const
{
    QuilloSettings().setGenres (genres->saveToConfiguration());
}

void QuilloMasterProcessor::saveFlexibleCollectionsToConfig() const
{
    QuilloSettings().setFlexibleCollections (flexibleCollections->saveToConfiguration());
}

// Off the message thread nothing is saved, and a log line is the one sign of it. Otherwise the
// drum folder paths are refreshed before the write, a step that loadFlexibleCollectionsFromConfig
// leaves out by calling the plain save directly.
void QuilloMasterProcessor::saveFlexibleCollections()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        QuilloLog::write ("saveFlexibleCollections skipped: not on message thread");
        return;
    }
    library->libraryOpen().refreshFlexibleCollectionDrumFolderPaths();
    saveFlexibleCollectionsToConfig();
}

juce::File QuilloMasterProcessor::getDatabaseFile() const
{
    return quillo::master::LibraryJob::databaseFile();
}

// Copies three settings into members so that users need not read the settings at the time of use.
// This matters for the audio thread, which looks at dawSyncEnabled and autoFollowDAWTransport in
// processBlock.
void QuilloMasterProcessor::readDawSyncMirrors()
{
    QuilloSettings settings;
    dawSyncEnabled = settings.getDawSyncEnabled();
    autoFollowDAWTransport = settings.getAutoFollowDAWTransport();
    auditionUsesFileTempo = settings.getAuditionUsesFileTempo();
}

// Picks up settings changed elsewhere; createEditor calls it before a window opens. The follow-up
// counts as switched off when either setting is off, because a transport start is followed with
// both on: sync on with auto-follow off still passes true.
void QuilloMasterProcessor::refreshDawSyncMirrorsFromSettings()
{
    readDawSyncMirrors();
    dawSyncFollowUp (! dawSyncEnabled.load() || ! autoFollowDAWTransport.load());
}

// A positive armedAuditionDbId marks a clip still waiting for its launch. Once following is off,
// it could wait for a host start that no longer counts, so it is stopped. The grid's own arm is
// refreshed in either case, since switching on may call for one and switching off for its
// withdrawal.
void QuilloMasterProcessor::dawSyncFollowUp (bool switchedOff)
{
    if (switchedOff && auditionControl->armedAuditionDbId > 0)
        stopAudition();
    refreshTransportStartArm();
}

// The mirror is written before the follow-up, because the grid context was handed dawSyncEnabled
// and the refreshed arm depends on it. With the order reversed the arm would be worked out from
// the old value.
void QuilloMasterProcessor::setDawSyncEnabled (bool enabled)
{
    QuilloSettings().setDawSyncEnabled (enabled);
    dawSyncEnabled = enabled;
    dawSyncFollowUp (! enabled);
}

void QuilloMasterProcessor::setAutoFollowDAWTransport (bool follow)
{
    QuilloSettings().setAutoFollowDAWTransport (follow);
    autoFollowDAWTransport = follow;
    dawSyncFollowUp (! follow);
}

void QuilloMasterProcessor::setAuditionUsesFileTempo (bool enabled)
{
    QuilloSettings().setValue ("auditionUsesFileTempo", enabled);
    auditionUsesFileTempo = enabled;
}

void QuilloMasterProcessor::setAuditionDrumsOnChannel10 (bool enabled)
{
    QuilloSettings().setValue ("auditionDrumsOnChannel10", enabled);
    auditionDrumsOnChannel10 = enabled;
}

// The limited value is the one stored, mirrored, given to the synthesiser and returned, so the
// caller can show what really took effect: 1.5 comes back as 1.0 and -0.2 as 0.0.
float QuilloMasterProcessor::setSynthMasterVolume (float volume)
{
    const auto clamped = juce::jlimit (0.0f, 1.0f, volume);
    QuilloSettings().setValue ("synthMasterVolume", (double) clamped);
    synthMasterVolume = clamped;
    systemSynth->masterVolume = clamped;
    return clamped;
}

// Asks the settings and not the synthMasterVolume member, so a value saved by something other than
// setSynthMasterVolume is seen too.
float QuilloMasterProcessor::getSynthMasterVolume() const { return QuilloSettings().getSynthMasterVolume(); }
void QuilloMasterProcessor::playSynthTest() { synthTest->playSynthTest(); }
void QuilloMasterProcessor::stopSynthTest() { synthTest->stopSynthTest(); }

// Any word other than "bar" and "song", an empty one included, falls back to beat.
// setLaunchQuantization writes the same words, so a change to the spelling has to be made in both
// places.
void QuilloMasterProcessor::syncLaunchQuantizationFromSettings()
{
    const auto word = QuilloSettings().getPlaybackQuantization();
    launchQuantization = (int) (word == "bar" ? LaunchQuantization::bar
                                              : word == "song" ? LaunchQuantization::song : LaunchQuantization::beat);
}

// The two enums are matched by number in this cast, so their values must stay in step.
void QuilloMasterProcessor::applyUnifiedOutputMode (UnifiedOutputMode mode, bool store)
{
    routing->applyUnifiedOutputMode ((quillo::master::OutputRouting::Mode) mode, store);
}

void QuilloMasterProcessor::setAuditionReceiver (const juce::String& uuid) { routing->setAuditionReceiver (uuid); }
bool QuilloMasterProcessor::selectLiveAuditionReceiver (const juce::String& uuid)
{
    return routing->selectLiveAuditionReceiver (uuid);
}
void QuilloMasterProcessor::setRowGmTarget (int row) { routing->setRowGmTarget (row); }
juce::String QuilloMasterProcessor::resolveRememberedRowTarget (int row) const
{
    return routing->resolveRememberedRowTarget (row);
}
void QuilloMasterProcessor::clearMidiOutputDevice() { routing->clearMidiOutputDevice(); }

// The lock is held over the whole loop, so the four labels belong to one state of the model.
juce::StringArray QuilloMasterProcessor::getMidiStackRowLabels() const
{
    const juce::ScopedLock held (processorLock);
    juce::StringArray labels;
    for (int row = 0; row < 4; ++row)
        labels.add (stackModel->getRowLabel (row));
    return labels;
}

std::array<bool, 4> QuilloMasterProcessor::getGridRowsOnSynth() const
{
    std::array<bool, 4> onSynth {};
    const juce::ScopedLock held (processorLock);
    for (size_t i = 0; i < onSynth.size(); ++i)
        onSynth[i] = gridRows->rowGmMirror[i].load();
    return onSynth;
}

void QuilloMasterProcessor::publishLibraryAudition (int64_t dbId, const TransformChain& chain, double startNorm,
                                                    bool matchDisplayAxis, AuditionLaunchMode launchMode, bool countAsPlay,
                                                    bool recordPlayback, bool resumeInPlace)
{
    auditionControl->publishLibraryAudition (dbId, chain, startNorm, matchDisplayAxis, launchMode, countAsPlay,
                                             recordPlayback, resumeInPlace);
}

void QuilloMasterProcessor::auditionFile (const juce::File& file, const TransformChain& chain, double startNorm,
                                          const std::array<int, 16>* channelPrograms, const AuditionLoopRegion* loopRegion,
                                          bool matchDisplayAxis, AuditionLaunchMode launchMode, double fileBpm,
                                          bool resumeInPlace, int forceChannel, const juce::String* autoInstrumentType)
{
    auditionControl->auditionFile (file, chain, startNorm, channelPrograms, loopRegion, matchDisplayAxis, launchMode,
                                   fileBpm, resumeInPlace, forceChannel, autoInstrumentType);
}

// The speed is limited to 0.25 to 4. Clearing the custom tempo is needed for the new speed to be
// heard: processBlock lets a custom tempo replace speed times clock tempo, so with one left in
// place a preview would keep its old tempo.
void QuilloMasterProcessor::setAuditionSpeed (double speed)
{
    auditionSpeed = juce::jlimit (0.25, 4.0, speed);
    customInternalGmBpm = 0.0;
}
// Zero or a negative value switches the custom tempo off; other values are limited to 20 to 1000,
// so 5 becomes 20. auditionSpeed is left alone and takes effect again once this is off.
// processBlock uses the value for the preview target alone.
void QuilloMasterProcessor::setCustomAuditionBpm (double bpm)
{
    customInternalGmBpm = bpm > 0.0 ? juce::jlimit (20.0, 1000.0, bpm) : 0.0;
}
double QuilloMasterProcessor::getEffectiveAuditionBpm() const { return auditionControl->getEffectiveAuditionBpm(); }
QuilloMasterProcessor::AuditionState QuilloMasterProcessor::getAuditionState() const
{
    return auditionReport->getAuditionState();
}
bool QuilloMasterProcessor::playPreviewNote (int note) { return previewPath->queuePreviewNote (note); }

bool QuilloMasterProcessor::queuePreviewMessage (uint8_t status, uint8_t data1, uint8_t data2)
{
    return previewPath->queuePreviewMessage (status, data1, data2);
}

int QuilloMasterProcessor::previewOverflowCount() const { return previewPath->previewOverflows(); }

// An epoch other than zero stands for an open device; processBlock makes the same test, so both
// threads judge by the same value.
bool QuilloMasterProcessor::isMidiOutputDeviceOpen() const
{
    return midiOutputSink->getEngine().activeEpoch.load (std::memory_order_acquire) != 0;
}

// With a device open the synthesiser is left as it is. Otherwise it is asked to get ready before
// the two flags are raised; the reset and the programs are requests left for later, not carried
// out by this call.
void QuilloMasterProcessor::prepareSynthForPreviewNotes()
{
    if (isMidiOutputDeviceOpen())
        return;
    systemSynth->ensureReadyForAudition();
    systemSynth->synthResetPending.store (true);
    systemSynth->synthProgramsDirty.store (true);
}

AutoInstrument::Choice QuilloMasterProcessor::resolveAutoInstrumentForClip (const AuditionClip& clip,
                                                                            const juce::String& classification,
                                                                            const juce::String& path,
                                                                            const juce::String& collection) const
{
    return auditionControl->resolveAutoInstrumentForClip (clip, classification, path, collection);
}

void QuilloMasterProcessor::applyAutoInstrumentToClip (AuditionClip& clip, const AutoInstrument::Choice& choice) const
{
    AutoInstrument::applyToClip (clip, choice);
}

bool QuilloMasterProcessor::isInDrumFolder (const juce::String& path) const
{
    return auditionControl->isInDrumFolder (path);
}

// Leaves a running server alone, so it can be called again without harm. Each failure path ends
// with loopbackServer still null, so switching remote control on later makes a fresh attempt.
void QuilloMasterProcessor::maybeStartLoopbackServer()
{
    if (loopbackServer != nullptr)
        return;
    if (! remoteControlEnabled)
    {
        QuilloLog::write ("LoopbackCommandServer: disabled (remoteControlEnabled=false)");
        return;
    }
    // Without a full 64-character token no server is started, so commands are not taken under a
    // shorter or empty one.
    if (loopbackAuthToken.length() != 64)
    {
        QuilloLog::write ("LoopbackCommandServer: OS CSPRNG unavailable");
        return;
    }

    const auto pid = (juce::int64) quillo::platform::currentProcessId();
    const juce::String wrapper = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
    // A command whose handler is not installed answers with its empty-dispatcher text.
    LoopbackCommandServer::Dispatches dispatches;
    // The installers add their handlers to one shared table, and most of them are given this
    // processor. The table has to be complete before it is moved into the server below, because
    // startListening may let commands in at once.
    quillo::loopback::installRemoteGridCommands (dispatches, *this);
    quillo::loopback::installRemoteAuditionCommands (dispatches, *this);
    quillo::loopback::installRemoteToolSettings (dispatches, *this);
    quillo::loopback::installRemoteVariationGeneration (dispatches);
    quillo::loopback::installRemoteRenameCommands (dispatches, *this);
    quillo::loopback::installRemoteDefinitionCommands (dispatches, *this);
    dispatches.getState = [this] { return getRemoteState(); };
    loopbackServer = std::make_unique<LoopbackCommandServer> (pid, ownerToken, loopbackAuthToken, wrapper,
                                                              PathProvider::forUser().getLoopbackRuntimeFolder(),
                                                              std::move (dispatches));
    // A server that could not start is thrown away, so a non-null loopbackServer means one that is
    // listening. The test at the top of this method relies on that.
    if (! loopbackServer->startListening())
    {
        QuilloLog::write ("LoopbackCommandServer: bind/start/publish failed");
        loopbackServer.reset();
    }
}

RemoteAuditionResult QuilloMasterProcessor::getRemoteState()
{
    return quillo::loopback::buildRemoteStateDocument (*this);
}

// The flag is set before maybeStartLoopbackServer, which gives up when it finds it off. Switching
// off destroys the server object instead of pausing it, so switching on again builds a new one.
void QuilloMasterProcessor::setRemoteControlEnabledFromUi (bool enabled)
{
    remoteControlEnabled = enabled;
    QuilloSettings().setRemoteControlEnabled (enabled);
    if (enabled)
        maybeStartLoopbackServer();
    else
        loopbackServer.reset();
}

// Returns a copy made under the lock, since ensureRegistered may replace sessionId with the id
// that the registration kept.
juce::String QuilloMasterProcessor::getSessionId() const
{
    const juce::ScopedLock held (processorLock);
    return sessionId;
}

int QuilloMasterProcessor::getMasterSlotIndex() const noexcept
{
    return registration->getSlotIndex();
}

bool QuilloMasterProcessor::isAdoptTimerRunning() const
{
    return adoptTimer->isTimerRunning();
}

// There are sixteen cells, and the row is clamped to 0 to 15: 20 gives the last cell and -1 the
// first. No lock is taken here although a reference goes out, so guarding the cell against other
// threads is up to the caller.
MidiStack::Cell& QuilloMasterProcessor::headroomCell (int row)
{
    return (*headroomCells)[(size_t) juce::jlimit (0, 15, row)];
}

const juce::String QuilloMasterProcessor::getName() const
{
    // Both builds present themselves under one name.
    return "Quillo Doruvu";
}

// The DAW sync mirrors are refreshed first, so the window opens on the current settings. The
// factory is looked up anew at each call. Whichever editor is returned, the framework takes over
// its ownership.
juce::AudioProcessorEditor* QuilloMasterProcessor::createEditor()
{
    refreshDawSyncMirrorsFromSettings();
    if (auto* factory = quillo::master::editorFactory())
        return factory (*this);
    // A build without the window (processor tests): the host's generic view.
    return new juce::GenericAudioProcessorEditor (*this);
}

void QuilloMasterProcessor::stopAudition()
{
    // The controller's stop withdraws the Receiver's local audition first.
    auditionControl->stopAudition();
}

void QuilloMasterProcessor::ensureRegistryHandle() { rowPublisher->ensureRegistry(); }

void QuilloMasterProcessor::ensureRegistered()
{
    ensureRegistryHandle();
    // getSessionId takes and releases processorLock before the registration starts, and the lock
    // is taken again just to store the result, so the registry work does not run under a lock
    // acquired here. A non-empty result is the id to go by from now on; an empty one leaves
    // sessionId as it is.
    const auto kept = registration->ensureRegistered (sessionRegistry, getSessionId());
    const juce::ScopedLock held (processorLock);
    if (kept.isNotEmpty())
        sessionId = kept;
}

// Hosts may call this many times, for instance after a change of sample rate or block size, so it
// starts the clock, the preview path and the grid rows from a clean state each time. Work meant
// for the message thread is posted, because the host chooses the calling thread.
void QuilloMasterProcessor::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    // processBlock asserts that it stays on one thread. Releasing that here lets the next run come
    // in on a different audio thread, as hosts may do between runs.
    audioThread.release();
    stopAudition();
    sampleRate = newSampleRate;
    blockClock->reset();

    const auto blockSize = (size_t) std::max (maximumBlockSize, 0);
    // Reserves room now so that the audio thread is less likely to allocate: 64 bytes per sample,
    // but at least 65536. A block of 512 would ask for 32768 and gets 65536; a block of 2048 gets
    // 131072. A negative block size counts as zero.
    auditionBuffer.ensureSize (std::max (64 * blockSize, (size_t) 65536));
    previewPath->prepare (maximumBlockSize);
    previewPath->reset();
    gridRows->prepare (maximumBlockSize);
    gridRows->reset();
    // Until a Receiver is resolved again the audition stream has no target, so blocks that come
    // before that stream to nobody.
    auditionStream->auditionStreamTarget = quillo::master::AuditionStream::noTarget;

    systemSynth->prepare (newSampleRate, maximumBlockSize);
    // The synthesiser is made ready on the message thread, and only if it is needed: either it is
    // the chosen output or at least one row plays on it. Both are looked up when the posted call
    // runs. If the post fails, nothing is logged and the step is left out.
    postWithShutdownFlag (
        [this] {
            bool rowOnSynth = false;
            for (const auto& mirror : gridRows->rowGmMirror)
                rowOnSynth = rowOnSynth || mirror.load();
            if (getUnifiedOutputMode() == UnifiedOutputMode::systemSynth || rowOnSynth)
                systemSynth->ensureReadyForAudition();
        },
        nullptr);

    ensureRegistered();
    // prepareToPlay may come again while the poll is running, and restarting the timer would push
    // its next tick back. releaseResources leaves it running; the destructor stops it.
    if (! adoptTimer->isTimerRunning())
        adoptTimer->startTimer (500);

    // A host may prepare on its own thread while a restore runs on another.
    if (! isRestorePublishPending())
        rowPublisher->publishBaselines();
}

// Two of the resets are left as flags and not done here, because the host may call from a thread
// of its own: the adoption poll takes transportRestarted, and the transport follow tick takes its
// reset request.
void QuilloMasterProcessor::releaseResources()
{
    audioThread.release();
    blockClock->transportRestarted = true;
    transportFollow->transportFollowResetRequested = true;
    stopAudition();
    const QuilloLog::ScopedTiming timing ("MasterProcessor releaseResources internalGm");
    systemSynth->releaseResources();
}

// systemSynth leaves the switch and shares the last return with any number that is not a named
// mode, so the function has an answer for every input and the compiler can still warn when a new
// mode has no case.
QuilloMasterProcessor::AuditionOutputTarget QuilloMasterProcessor::auditionTargetFor (UnifiedOutputMode mode) const noexcept
{
    switch (mode)
    {
        case UnifiedOutputMode::receiver: return AuditionOutputTarget::receiver;
        case UnifiedOutputMode::direct: return AuditionOutputTarget::host;
        case UnifiedOutputMode::systemSynth: break;
    }
    return AuditionOutputTarget::preview;
}

// Works through one block in a fixed order: clock, audition, grid rows, then the synthesiser.
// Later steps use what earlier ones left behind (tempo, host sync, filled buffers), so moving one
// changes what it sees. This is the real-time thread: settings and requests arrive as atomics, and
// new steps must not wait for a lock.
void QuilloMasterProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    audioThread.assertCurrentThread();
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    auto& sink = midiOutputSink->getEngine();
    // Told again with each block, because a host can switch between real-time playing and offline
    // rendering.
    sink.setOffline (isNonRealtime());

    // Held in a local for the whole block, because host points into it and is passed on to the
    // clock and the grid rows. host is null without a play head or when the play head reports no
    // position.
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (auto* head = getPlayHead())
        position = head->getPosition();
    const auto* host = position.hasValue() ? &*position : nullptr;

    // Nothing is read from the incoming audio, and the host may pass a buffer with old content, so
    // it is emptied before the synthesiser's output goes in at the end.
    buffer.clear();
    // Host MIDI is not an input of the Doruvu; controllers arrive through their own devices.
    midi.clear();

    // The mode is read once, so every decision in this block agrees even if the message thread
    // changes it meanwhile.
    const auto mode = getUnifiedOutputMode();
    const auto target = auditionTargetFor (mode);
    quillo::master::BlockClock::Settings clockSettings;
    clockSettings.dawSyncEnabled = dawSyncEnabled.load (std::memory_order_relaxed);
    clockSettings.unifiedModeIsReceiver = mode == UnifiedOutputMode::receiver;
    clockSettings.customInternalBpm = target == AuditionOutputTarget::preview ? customInternalGmBpm.load() : 0.0;
    auto& clock = *blockClock;
    clock.begin (host, n, sampleRate, clockSettings);

    // A custom tempo replaces speed times clock tempo. Speed 0.5 on a clock at 120 gives 60; with
    // a custom tempo of 90 the result is 90, whatever the speed.
    const double auditionTempo = clockSettings.customInternalBpm > 0.0 ? clockSettings.customInternalBpm
                                                                       : auditionSpeed.load() * clock.tempo();
    // A launch waiting for a beat was worked out on one clock's timeline and means nothing on the
    // other. It is dropped when the source changes or the internal clock starts over, before
    // fillNextBlock could fire it at a wrong place.
    audition->discardQuantizedLaunchesOnClockSourceChange (clock.hostSync().clockInternal, clock.internalClockWasReset());
    // Runs just in the block in which the host starts, with DAW sync and auto-follow both on. It
    // also needs a beat position from the host, as there is nothing to align to without one.
    if (clock.hostStartedThisBlock() && clockSettings.dawSyncEnabled && autoFollowDAWTransport.load (std::memory_order_relaxed)
        && clock.hostSync().hostHasPpq)
        quillo::master::alignPreviewAtTransportStart (*audition, *blockStatus, clock.hostSync().hostPpq, auditionTempo,
                                                      clock.tempo());

    // Loaded once, so everything in this block works on the same mapping. The acquire makes what
    // was written before the pointer was stored visible here.
    auto* registryLayout = static_cast<quillo::registry::RegistryFileLayout*> (audioRegistryLayout.load (std::memory_order_acquire));
    const auto streamTarget = target == AuditionOutputTarget::receiver ? auditionStream->auditionStreamTarget.load()
                                                                       : quillo::master::AuditionStream::noTarget;
    const bool deviceOpen = sink.activeEpoch.load (std::memory_order_acquire) != 0;
    // The Receiver plays the clip itself: its stream carries nothing of the preview.
    const bool receiverPlaysItself = auditionLink->localAuditionActive.load (std::memory_order_relaxed);
    quillo::master::PreviewPath::Block preview;
    preview.numSamples = n;
    preview.sampleRate = sampleRate;
    // Cast by number, so the two target enums have to keep the same values.
    preview.target = (quillo::master::PreviewPath::Target) target;
    preview.receiverStreaming = streamTarget != quillo::master::AuditionStream::noTarget
                                && ! receiverPlaysItself;
    preview.synthReady = systemSynth->isReady();
    preview.deviceOpen = deviceOpen;
    previewPath->takePreviewNotes (preview);

    const auto& sync = clock.hostSync();
    auditionStream->describeBlock ({ clock.processBlockCount.load (std::memory_order_relaxed), sampleRate, sync.hostPlaying,
                                     sync.clockPlaying, sync.hostPpq, sync.hostPpqEnd, receiverPlaysItself });
    // The exchange takes a flush request once, whether or not there is a stream target; one raised
    // during this block waits for the next.
    auditionStream->beginBlock (streamTarget, auditionStreamFlushRequested.exchange (false), registryLayout);

    // When the output changes, notes begun on the old one would hang, since their endings would go
    // to the new one. So the engine's flush is sent to the host or the synthesiser first. A former
    // receiver target needs no branch: streamTarget is then noTarget, and beginBlock has already
    // been told.
    if (target != lastAuditionTarget)
    {
        auditionBuffer.clear();
        audition->emitFlush (auditionBuffer, 0);
        // A block may have zero samples, and copying a range of zero would leave the flush out
        // although it sits at sample 0. With at least 1 as the length, the endings get through.
        if (lastAuditionTarget == AuditionOutputTarget::host)
            midi.addEvents (auditionBuffer, 0, std::max (n, 1), 0);
        else if (lastAuditionTarget == AuditionOutputTarget::preview)
            previewPath->queueSynthFlush (auditionBuffer, n);
        lastAuditionTarget = target;
    }

    // Emptied again because a change of target has just used the buffer for the flush; those
    // events must not reach the new output.
    auditionBuffer.clear();
    // A preview clip waits at its start while neither a device nor a ready synthesiser can play it.
    const bool launchAllowed = ! (target == AuditionOutputTarget::preview && ! deviceOpen && ! preview.synthReady);
    // Counts the blocks held back. auditionReport and auditionControl were both handed this
    // counter, so the wait can be noticed outside the audio thread.
    if (! launchAllowed)
        warmupHeldBlocks.fetch_add (1, std::memory_order_relaxed);
    audition->fillNextBlock (auditionBuffer, n, auditionTempo, sampleRate, clock.hostSync(), launchAllowed);
    // Single preview notes join the clip's events in one buffer before it is routed, so both take
    // the same way to the host, the Receiver or the synthesiser.
    previewPath->appendPreviewToAudition (auditionBuffer, n);
    routeAuditionBlock (midi, n, target, registryLayout);
    clock.publishTimeline();

    // The rows get the host's position along with the internal clock's, and internalClock says
    // which of the two the grid runs on. hostPosition may be null.
    quillo::master::GridRows::Block block;
    block.numSamples = n;
    block.sampleRate = sampleRate;
    block.hostPosition = host;
    block.internalClock = clock.gridOnInternalClock();
    block.internalClockPpq = clock.internalClockPpq();
    block.internalTempo = clock.internalTempo();
    block.numerator = clock.numerator();
    block.denominator = clock.denominator();
    block.registry = registryLayout;
    gridRows->render (block, *rowSnapshots, midi);
    // Moved on only after the audition and the grid have used this block's position. Earlier, the
    // grid would play one block ahead of the audition: 512 samples at 48000 Hz and 120 bpm are
    // about 0.021 beats.
    clock.advanceInternal (n, sampleRate);

    // These values are for other threads to look at. They are stored one by one with relaxed
    // order, so a reader may catch some from this block and some from the one before; none may be
    // used to guard other data.
    auto& status = *blockStatus;
    status.target.store ((int32_t) target, std::memory_order_relaxed);
    status.rowsOnSynth.store (gridRows->rowsOnSynth() ? 1 : 0, std::memory_order_relaxed);
    status.hasHostPosition.store (clock.hasHostPosition() ? 1 : 0, std::memory_order_relaxed);
    // Without a host position this is 0, whatever the clock may say about playing.
    status.hostPlaying.store (clock.hasHostPosition() && clock.hostPlaying() ? 1 : 0, std::memory_order_relaxed);
    status.internalClock.store (clock.gridOnInternalClock() ? 1 : 0, std::memory_order_relaxed);
    status.gridBlockPpq.store (gridRows->blockPpq(), std::memory_order_relaxed);

    // Comes last because it needs both finished MIDI buffers, the audition's and the rows', and
    // writes into the audio buffer emptied at the top. The exchange makes a panic request work for
    // one block.
    previewPath->feedSynth (preview, synthPanicRequested.exchange (false), synthTestActive.load (std::memory_order_relaxed),
                            auditionControl->auditionGmDrums.load (std::memory_order_relaxed), auditionBuffer,
                            gridRows->synthBuffer(), gridRows->rowsOnSynth(), sink, *systemSynth, buffer);
}

// For the preview target neither branch applies and the events stay in auditionBuffer, where
// feedSynth picks them up at the end of the same block. That is why the buffer must not be cleared
// after this call.
void QuilloMasterProcessor::routeAuditionBlock (juce::MidiBuffer& midi, int numSamples, AuditionOutputTarget target,
                                                void* registryLayout)
{
    if (target == AuditionOutputTarget::host)
        midi.addEvents (auditionBuffer, 0, numSamples, 0);
    // While the Receiver plays the audition by itself its stream is only silenced, once.
    else if (target == AuditionOutputTarget::receiver)
        auditionStream->stream (auditionBuffer, numSamples, static_cast<quillo::registry::RegistryFileLayout*> (registryLayout));
}

bool QuilloMasterProcessor::publishForRow (int row) { return rowPublisher->publishForRow (row); }

bool QuilloMasterProcessor::publishLocallyAndBroadcast (int row, const CellSnapshot& snapshot, const PlayheadPublish* playhead)
{
    return rowPublisher->publishLocallyAndBroadcast (row, snapshot, playhead);
}

void QuilloMasterProcessor::getStateInformation (juce::MemoryBlock& destData) { pluginState->getStateInformation (destData); }
void QuilloMasterProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    pluginState->setStateInformation (data, sizeInBytes);
}
juce::ValueTree QuilloMasterProcessor::getRestoredStateTree() const { return pluginState->restoredTree(); }
bool QuilloMasterProcessor::isStateRestored() const
{
    const juce::ScopedLock held (processorLock);
    return stateRestored;
}
bool QuilloMasterProcessor::isRestorePublishPending() const
{
    const juce::ScopedLock held (processorLock);
    return restorePublishPending;
}

// A layout with a main input is refused, since processBlock uses no incoming audio. Stereo output
// is accepted in any wrapper, mono in AAX alone.
bool QuilloMasterProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainInput = layouts.getMainInputChannelSet();
    const auto mainOutput = layouts.getMainOutputChannelSet();

    if (mainInput.size() > 0)
        return false;
    if (mainOutput == juce::AudioChannelSet::stereo())
        return true;
    return mainOutput == juce::AudioChannelSet::mono() && wrapperType == wrapperType_AAX;
}

//==== Tool configurations ===================================================

QuilloMasterProcessor::KeyShiftConfig QuilloMasterProcessor::getKeyShiftConfig() const { return toolConfigs->getKeyShiftConfig(); }
void QuilloMasterProcessor::setKeyShiftConfig (const KeyShiftConfig& config) { toolConfigs->setKeyShiftConfig (config); }
void QuilloMasterProcessor::setKeyShiftTargetRootInPlace (int32_t root) { toolConfigs->setKeyShiftTargetRootInPlace (root); }
KeyShiftProcessor::KeyShiftParams QuilloMasterProcessor::makeKeyShiftParams() const { return toolConfigs->makeKeyShiftParams(); }
QuilloMasterProcessor::GrooveConfig QuilloMasterProcessor::getGrooveConfig() const { return toolConfigs->getGrooveConfig(); }
void QuilloMasterProcessor::setGrooveConfig (const GrooveConfig& config) { toolConfigs->setGrooveConfig (config); }
void QuilloMasterProcessor::setGroovePresetIdentity (const juce::String& name, const juce::String& path)
{
    toolConfigs->setGroovePresetIdentity (name, path);
}
GrooveProcessor::GrooveParams QuilloMasterProcessor::makeGrooveParams() const { return toolConfigs->makeGrooveParams(); }
QuilloMasterProcessor::ChordFitConfig QuilloMasterProcessor::getChordFitConfig() const { return toolConfigs->getChordFitConfig(); }
void QuilloMasterProcessor::setChordFitConfig (const ChordFitConfig& config) { toolConfigs->setChordFitConfig (config); }
MidiAlgorithms::ChordFitSettings QuilloMasterProcessor::makeChordFitSettings() const
{
    return toolConfigs->makeChordFitSettings();
}
QuilloMasterProcessor::DrumMapConfig QuilloMasterProcessor::getDrumMapConfig() const { return toolConfigs->getDrumMapConfig(); }
void QuilloMasterProcessor::setDrumMapConfig (const DrumMapConfig& config) { toolConfigs->setDrumMapConfig (config); }
QuilloMasterProcessor::DrumMapParams QuilloMasterProcessor::makeDrumMapParams() const { return toolConfigs->makeDrumMapParams(); }

//==== Grid launch engine =====================================================

void QuilloMasterProcessor::createGridEngine()
{
    using namespace quillo::master;
    // The shared record behind the grid parts. It comes first because the parts made below are
    // handed *gridContext. Its braces are filled by position, so the order must follow the
    // declaration.
    gridContext = std::make_unique<GridContext> (GridContext {
        processorLock, *stackModel, *rowPublisher, *blockClock, *gridRows, *systemSynth, *toolConfigs, launchQuantization,
        dawSyncEnabled, autoFollowDAWTransport, unifiedOutputMode, warmupHeldBlocks,
        [this] {
            // Tells whether the audition already runs on the internal clock, or is about to. A
            // playing clip counts; an armed one counts if it waits for the next beat or bar. A
            // clip armed in any other launch mode gives false.
            if (blockClock->auditionOnInternalClock.load() == 0)
                return false;
            const auto state = audition->getState();
            const auto mode = (AuditionLaunchMode) state.armedLaunchMode;
            return state.playing
                   || (state.launchArmed && (mode == AuditionLaunchMode::NextBeat || mode == AuditionLaunchMode::NextBar));
        },
        [this] (std::vector<int64_t> ids) { library->trackPlayback (std::move (ids)); },
        [this] { refreshTransportStartArm(); } });
    pendingLaunches = std::make_unique<PendingLaunches> (*gridContext);
    // transportFollow is made after stackFollow, because it needs gridPlayback, which in turn
    // needs stackFollow. The callback therefore takes a null pointer to mean that no takeover is
    // pending.
    stackFollow = std::make_unique<StackFollowEngine> (*gridContext, *pendingLaunches, [this] {
        return transportFollow != nullptr && transportFollow->takeoverPending();
    });
    gridPlayback = std::make_unique<GridPlayback> (*gridContext, *pendingLaunches, *stackFollow);
    gridEdits = std::make_unique<GridEdits> (*gridContext, *pendingLaunches, onStackChordFitChanged);
    // The last two members are held as references to the processor's own handlers, so a handler
    // that is set or replaced after construction is still the one that gets called.
    transportFollow = std::make_unique<TransportFollow> (TransportFollow::Owner {
        *gridContext, *pendingLaunches, *gridPlayback,
        [this] (bool hostPlaying) {
            // A transport-start command waits for the host while it plays.
            auditionLink->followTick (! (auditionLink->localAuditionLaunchMode == 3 && hostPlaying));
        },
        [this] {
            // The engine's own state: the window's report would drain the diagnostics it logs.
            const auto state = audition->getState();
            return AuditionView { state.sounding, state.launchArmed, state.dbId };
        },
        [this] { return audition->getState().sounding; },
        [this] { stopAudition(); },
        [this] { return hasLoadedStackCells(); },
        [this] { return autoFollowLogPrefix(); },
        onCommitArmedAudition, onHostTransportStart });
    // The library connection is fetched through a callback at the time of use and not stored,
    // because a database swap can close the old one and open another.
    gridContent = std::make_unique<GridContent> (
        GridCellLoads::Owner { *gridContext, *pendingLaunches, *headroomCells, [this] { return library->getConnection(); },
                               [] { return PathProvider::forUser().dataFolder.getChildFile ("stack"); } },
        StackSets::Owner { *gridContext, *pendingLaunches, *gridPlayback, *stackFollow,
                           [this] { return library->getConnection(); }, shutdownFlag, [this] { return stateRestored; } });
}

//==== Grid content ============================================================

QuilloMasterProcessor::CellLoadResult QuilloMasterProcessor::loadFileIntoGridCell (int row, int column, const juce::File& file,
                                                                                 int64_t dbId, int tempo, const juce::String& key,
                                                                                 double loopStartBeats, double loopLenBeats)
{
    return gridContent->cells().loadFileIntoGridCell (row, column, file, dbId, tempo, key, loopStartBeats, loopLenBeats);
}
QuilloMasterProcessor::CellLoadResult QuilloMasterProcessor::loadGeneratedVariationIntoCell (
    int row, int column, const juce::File& file, int tempo, const juce::String& key, double loopStartBeats, double loopLenBeats,
    juce::File targetFolder)
{
    return gridContent->cells().loadGeneratedVariationIntoCell (row, column, file, tempo, key, loopStartBeats, loopLenBeats,
                                                                std::move (targetFolder));
}
QuilloMasterProcessor::StackCellPlacement QuilloMasterProcessor::sendVariationToStack (const juce::File& file, int preferredRow,
                                                                                     int tempo, const juce::String& key,
                                                                                     juce::File targetFolder, bool keepToRow)
{
    return gridContent->cells().sendVariationToStack (file, preferredRow, tempo, key, std::move (targetFolder), keepToRow);
}
std::optional<juce::File> QuilloMasterProcessor::persistToStackDir (const juce::File& source, const juce::File& targetFolder) const
{
    return gridContent->cells().persistToStackDir (source, targetFolder);
}
void QuilloMasterProcessor::loadMidiFileForRow (int row, const juce::File& file, int64_t dbId, int tempo, const juce::String& key)
{
    gridContent->cells().loadMidiFileForRow (row, file, dbId, tempo, key);
}
QuilloMasterProcessor::StackCellPlacement QuilloMasterProcessor::loadMidiFileToFirstAvailableCell (
    int preferredRow, const juce::File& file, int64_t dbId, int tempo, const juce::String& key)
{
    return gridContent->cells().loadMidiFileToFirstAvailableCell (preferredRow, file, dbId, tempo, key);
}
// Takes no column: the cell is chosen by the part that loads it.
void QuilloMasterProcessor::loadCellFromLibrary (int row, int64_t dbId) { gridContent->cells().loadCellFromLibrary (row, dbId); }
void QuilloMasterProcessor::loadDroppedFileIntoCell (int row, int column, const juce::File& file, int64_t dbId,
                                                     double loopStartBeats, double loopLenBeats)
{
    gridContent->cells().loadDroppedFileIntoCell (row, column, file, dbId, loopStartBeats, loopLenBeats);
}
void QuilloMasterProcessor::setStackSuggestionCell (int row, int column, const LibraryBrowse::SuggestionRecord& record)
{
    gridContent->cells().setStackSuggestionCell (row, column, record);
}
std::shared_ptr<const MidiAlgorithms::ChordFitData> QuilloMasterProcessor::buildChordDataForFile (const juce::File& file)
{
    return quillo::master::GridCellLoads::buildChordDataForFile (file);
}
void QuilloMasterProcessor::saveSet() { gridContent->sets().saveSet(); }
void QuilloMasterProcessor::saveSetAs (const juce::String& newName) { gridContent->sets().saveSetAs (newName); }
void QuilloMasterProcessor::newSet() { gridContent->sets().newSet(); }
void QuilloMasterProcessor::loadSet (const juce::File& setFile) { gridContent->sets().loadSet (setFile); }
juce::String QuilloMasterProcessor::getMidiStackSetName() const { return gridContent->sets().getMidiStackSetName(); }
bool QuilloMasterProcessor::isMidiStackSetModified() const { return gridContent->sets().isMidiStackSetModified(); }
void QuilloMasterProcessor::exportAsMidiFile() { gridContent->sets().exportAsMidiFile(); }
int QuilloMasterProcessor::applyRandomSetToGrid (const std::vector<RandomSetPlacement>& picks)
{
    return quillo::master::applyRandomSetToGrid (*gridContext, *pendingLaunches, library->getConnection(), picks);
}

// Gives direct access to the snapshot kept in the grid context, so assigning or emptying it
// through this reference changes the stored undo state itself. gridEdits, which the three methods
// below call, was handed the same context.
std::optional<MidiStackModel::Snapshot>& QuilloMasterProcessor::stackUndoSnapshot() noexcept
{
    return gridContext->stackUndoSnapshot;
}
void QuilloMasterProcessor::pushStackUndoSnapshot() { gridEdits->pushStackUndoSnapshot(); }
bool QuilloMasterProcessor::hasStackUndoSnapshot() const { return gridEdits->hasStackUndoSnapshot(); }
bool QuilloMasterProcessor::applyStackUndoSnapshot() { return gridEdits->applyStackUndoSnapshot(); }

std::vector<QuilloMasterProcessor::RandomSetPlacement> QuilloMasterProcessor::buildRandomSetForGrid (bool fillEmpty)
{
    return gridContent->random().buildRandomSetForGrid (fillEmpty);
}
std::vector<QuilloMasterProcessor::ScoredId> QuilloMasterProcessor::findSimilarByKeyAndClassification (
    int64_t seedId, const juce::String& key, const juce::String& classification, int limit,
    const std::vector<int64_t>& excludeIds) const
{
    return gridContent->random().findSimilarByKeyAndClassification (seedId, key, classification, limit, excludeIds);
}
bool QuilloMasterProcessor::loadChannelParts (const LibraryBrowse::FileRecord& record, juce::MidiFile& fileOut,
                                              juce::MidiMessageSequence& mergedOut, int& ticksPerQuarterOut,
                                              std::vector<ChannelInfo>& channelsOut)
{
    return quillo::master::SplitParts::loadChannelParts (record, fileOut, mergedOut, ticksPerQuarterOut, channelsOut);
}
std::vector<QuilloMasterProcessor::SplitPartDto> QuilloMasterProcessor::extractSplitPartsFromRecord (
    const LibraryBrowse::FileRecord& record, const SplitPartOptions& options, bool* writeFailed,
    NotePattern* patternOut)
{
    return quillo::master::SplitParts::extractSplitPartsFromRecord (record, options, writeFailed, patternOut);
}
QuilloMasterProcessor::AutoSplitProposal QuilloMasterProcessor::prepareAutoSplitFromRecord (const LibraryBrowse::FileRecord& record)
{
    return quillo::master::SplitParts::prepareAutoSplitFromRecord (record);
}
QuilloMasterProcessor::SplitColumnSendResult QuilloMasterProcessor::sendSplitPartsToStackColumn (
    const std::vector<std::pair<juce::File, int>>& parts, int tempo, const juce::String& key, double lengthBeats,
    bool partsRendered)
{
    return quillo::master::sendSplitPartsToStackColumn (*gridContext, *pendingLaunches, parts, tempo, key, lengthBeats,
                                                        partsRendered);
}
double QuilloMasterProcessor::computeSplitCommonLengthBeats (const juce::File& file) const
{
    return quillo::master::SplitParts::computeSplitCommonLengthBeats (file);
}
std::vector<QuilloMasterProcessor::GeneratedVariation> QuilloMasterProcessor::generateVariationsToTransforms (
    const juce::String& sourcePath, const juce::StringArray& algorithmIds, int count, const juce::String& expansionFactor,
    const juce::String& arrangement, double temperature, const juce::var& mirrorParameters, const juce::var& chordgenParameters,
    const std::function<bool()>& aborted)
{
    return quillo::master::VariationGeneration::generateVariationsToTransforms (sourcePath, algorithmIds, count, expansionFactor,
                                                                               arrangement, temperature, mirrorParameters,
                                                                               chordgenParameters, aborted);
}
bool QuilloMasterProcessor::saveVariationToLibrary (const juce::File& source, const juce::String& suggestedName)
{
    return quillo::master::saveVariationToLibrary (*generations, library->watchedFolders(), source, suggestedName);
}

double QuilloMasterProcessor::computeLaunchPpq() { return pendingLaunches->computeLaunchPpq(); }
void QuilloMasterProcessor::armPendingLaunch (PendingLaunchKind kind, int row, int column, double launchPpq,
                                              const std::array<bool, 4>& rows)
{
    pendingLaunches->armPendingLaunch (kind, row, column, launchPpq, rows);
}
// Takes processorLock on behalf of the method it calls, whose name says that it expects the lock.
// A thread that already holds it may call this as well.
void QuilloMasterProcessor::promoteDuePendingScopeLocked (double nowPpq)
{
    const juce::ScopedLock held (processorLock);
    pendingLaunches->promoteDuePendingScopeLocked (nowPpq);
}
bool QuilloMasterProcessor::cancelPendingLaunchIfSame (PendingLaunchKind kind, int row, int column, double nowPpq)
{
    return pendingLaunches->cancelPendingLaunchIfSame (kind, row, column, nowPpq);
}
// The adoption poll was given this as a callback too, so pending launches can be withdrawn from a
// timer tick and not just by a user's action.
void QuilloMasterProcessor::cancelAllPendingAndRepublishBaselines() { pendingLaunches->cancelAllPendingAndRepublishBaselines(); }
void QuilloMasterProcessor::refreshPendingBaselineForRowsLocked (const std::array<bool, 4>& rows)
{
    const juce::ScopedLock held (processorLock);
    pendingLaunches->refreshPendingBaselineForRowsLocked (rows);
}
void QuilloMasterProcessor::discardStackTakeover (const char* reason) { transportFollow->discardStackTakeover (reason); }
void QuilloMasterProcessor::playStackCell (int row, int column) { gridPlayback->playStackCell (row, column); }
void QuilloMasterProcessor::playStackColumn (int column) { gridPlayback->playStackColumn (column); }
void QuilloMasterProcessor::playStackAll() { gridPlayback->playStackAll(); }
void QuilloMasterProcessor::stopStack() { gridPlayback->stopStack(); }
void QuilloMasterProcessor::stopRow (int row) { gridPlayback->stopRow (row); }
void QuilloMasterProcessor::stopStackColumn (int column) { gridPlayback->stopStackColumn (column); }
bool QuilloMasterProcessor::restartStackCellAt (int row, int column, double fraction)
{
    // Checked here because the row indexes the playback array below; the column is left to
    // restartCellAt. The row's playback entry is read before the call, so the restart starts from
    // the state the row had until then.
    if (row < 0 || row >= 4)
        return false;
    return gridPlayback->restartCellAt (row, column, fraction, getGridPlaybackInfo()[(size_t) row]);
}
void QuilloMasterProcessor::commitStackAllPlaybackStateNoPublish() { gridPlayback->commitStackAllPlaybackStateNoPublish(); }
void QuilloMasterProcessor::clearStackCell (int row, int column) { gridEdits->clearStackCell (row, column); }
void QuilloMasterProcessor::clearStackRow (int row) { gridEdits->clearStackRow (row); }
void QuilloMasterProcessor::clearStackColumn (int column) { gridEdits->clearStackColumn (column); }
void QuilloMasterProcessor::clearStackAll() { gridEdits->clearStackAll(); }
void QuilloMasterProcessor::setStackRowMuted (int row, bool muted) { gridEdits->setStackRowMuted (row, muted); }
void QuilloMasterProcessor::setStackRowSoloed (int row, bool soloed) { gridEdits->setStackRowSoloed (row, soloed); }
void QuilloMasterProcessor::setStackCellOctave (int row, int column, int delta) { gridEdits->setStackCellOctave (row, column, delta); }
void QuilloMasterProcessor::moveStackCell (int sourceRow, int sourceColumn, int targetRow, int targetColumn, bool copy)
{
    quillo::master::moveStackCell (*gridContext, *pendingLaunches, *gridPlayback, sourceRow, sourceColumn, targetRow,
                                   targetColumn, copy);
}
void QuilloMasterProcessor::setStackCellLoopRegion (int row, int column) { gridEdits->setStackCellLoopRegion (row, column); }
void QuilloMasterProcessor::setStackCellKeyShiftEnabled (int row, int column, bool enabled)
{
    gridEdits->setStackCellKeyShiftEnabled (row, column, enabled);
}
void QuilloMasterProcessor::selectStackRowActiveVariation (int row, int column)
{
    gridEdits->selectStackRowActiveVariation (row, column);
}
void QuilloMasterProcessor::setStackChordFitAnchorRow (int anchorRow) { gridEdits->setStackChordFitAnchorRow (anchorRow); }
void QuilloMasterProcessor::setStackChordFitEnabled (bool enabled) { gridEdits->setStackChordFitEnabled (enabled); }
void QuilloMasterProcessor::refreshStackForKeyShiftChange() { gridEdits->refreshStackForKeyShiftChange(); }
KeyShiftProcessor::KeyShiftParams QuilloMasterProcessor::computeStackKeyShiftParamsForRow (int row,
                                                                                           const MidiStack::Cell& cell) const
{
    return gridContext->computeStackKeyShiftParamsForRow (row, cell);
}
MidiStackBuilder::ChordFitParams QuilloMasterProcessor::computeStackChordFitParamsForRow (int row) const
{
    return gridContext->computeStackChordFitParamsForRow (row);
}
QuilloMasterProcessor::StackChordFitAnchorData QuilloMasterProcessor::resolveStackChordFitData (bool columnScope,
                                                                                                int column) const
{
    return gridContext->resolveStackChordFitData (columnScope, column);
}
// The context's method expects the lock, so it is taken here, whereas resolveStackChordFitData
// above is called without it.
QuilloMasterProcessor::AnchorResolution QuilloMasterProcessor::resolveStackChordFitAnchor (bool columnScope, int column) const
{
    const juce::ScopedLock held (processorLock);
    return gridContext->chordFitAnchorLocked (columnScope, column);
}
int QuilloMasterProcessor::getStackChordFitAnchorRow() const
{
    const juce::ScopedLock held (processorLock);
    return stackModel->getKeyFitAnchorRow();
}
bool QuilloMasterProcessor::isStackChordFitEnabled() const
{
    const juce::ScopedLock held (processorLock);
    return gridContext->stackChordFitEnabled;
}
QuilloMasterProcessor::StackKeyShiftCellDisplay QuilloMasterProcessor::getStackKeyShiftCellDisplay (int row,
                                                                                                  int column) const
{
    return gridContext->stackKeyShiftCellDisplay (row, column);
}
void QuilloMasterProcessor::setStackFollowEnabled (bool enabled) { stackFollow->setStackFollowEnabled (enabled); }
bool QuilloMasterProcessor::setStackFollowMode (StackFollow::Mode mode) { return stackFollow->setStackFollowMode (mode); }
bool QuilloMasterProcessor::setStackFollowPeriodBars (int periodBars) { return stackFollow->setStackFollowPeriodBars (periodBars); }
QuilloMasterProcessor::StackFollowView QuilloMasterProcessor::getStackFollowView() const { return stackFollow->getStackFollowView(); }
void QuilloMasterProcessor::publishStackScene (const quillo::master::GridScene& scene, double sceneTicks, double launchPpq,
                                               bool publishPlayhead, int sceneColumn)
{
    gridPlayback->publishStackScene (scene, sceneTicks, launchPpq, publishPlayhead, sceneColumn);
}
double QuilloMasterProcessor::computeSceneTicks (const std::array<MidiStack::Cell, 4>& cells, const std::array<bool, 4>& filled) const
{
    return gridContext->computeSceneTicks (cells, filled);
}
quillo::master::GridScene QuilloMasterProcessor::getActiveStackScene() const { return gridPlayback->activeStackScene(); }
void QuilloMasterProcessor::noteStackFollowUserLaunch (double launchPpq, bool restartRequested, int column, int row)
{
    stackFollow->noteStackFollowUserLaunch (launchPpq, restartRequested, column, row);
}
void QuilloMasterProcessor::dropStackFollowArmsExcept (int keepRow) { stackFollow->dropStackFollowArmsExcept (keepRow); }
void QuilloMasterProcessor::restoreStackFollowSilence (int skipRow) { stackFollow->restoreStackFollowSilence (skipRow); }

QuilloMasterProcessor::MidiStackGridSnapshot QuilloMasterProcessor::getMidiStackGridSnapshot() const
{
    // Reading may promote or withdraw launches (and publish), although the call is const.
    return quillo::master::readMidiStackGridSnapshot (*gridContext, *pendingLaunches);
}

void QuilloMasterProcessor::setAutoFollowTarget (AutoFollowTarget target) { transportFollow->setAutoFollowTarget (target); }

// The value is used from now on and the matching word is stored, which
// syncLaunchQuantizationFromSettings turns back on the next start. A mode without a word of its
// own is stored as "beat".
void QuilloMasterProcessor::setLaunchQuantization (LaunchQuantization quantization)
{
    launchQuantization = (int) quantization;
    QuilloSettings().setPlaybackQuantization (quantization == LaunchQuantization::bar    ? "bar"
                                              : quantization == LaunchQuantization::song ? "song"
                                                                                         : "beat");
}

// Joins three views of a row: the playhead from the publisher, whether it plays according to the
// pending launches, and the start reported by the audio side. The lock covers the whole loop, so
// the rows fit together, and it keeps two callers from taking a start report at the same time.
QuilloMasterProcessor::GridPlaybackInfo QuilloMasterProcessor::getGridPlaybackInfo() const
{
    const juce::ScopedLock held (processorLock);
    GridPlaybackInfo info;
    for (int row = 0; row < 4; ++row)
    {
        auto& entry = info[(size_t) row];
        entry = rowPublisher->rowPlayhead (row);
        // Overrides what the publisher's record says about playing, because pendingLaunches
        // decides that.
        entry.playing = pendingLaunches->rowPlaysLocked (row);
        // A transport start fired this snapshot on the host timeline: its loop began there.
        const auto& started = gridRows->rowStartReports[(size_t) row].takeNewest();
        // Id 0 counts as no report, and a report for another snapshot is ignored. If the row holds
        // snapshot 8 and the report says 8 started at beat 16, the playhead starts at 16 on the
        // host timeline; once the row holds snapshot 9, the publisher's own start stands.
        if (started.snapshotId != 0 && started.snapshotId == entry.snapshotId)
        {
            entry.playheadStartPpq = started.startPpq;
            entry.playheadInternalClock = false;
        }
    }
    return info;
}

MidiStack::Cell QuilloMasterProcessor::getStackCell (int row, int column) const
{
    const juce::ScopedLock held (processorLock);
    return stackModel->getCell (row, column);
}

void QuilloMasterProcessor::setStackRowLabel (int row, const juce::String& label) { gridEdits->setStackRowLabel (row, label); }

void QuilloMasterProcessor::republishRowChange (int row, const std::function<void (MidiStackModel&)>& modelChange,
                                                const std::function<void (CellSnapshot&, const MidiStackModel&)>& change)
{
    gridEdits->republishRowChange (row, modelChange, change);
}

// Returns true if at least one row was armed and the commit was made. The loop stops at the first
// armed row, as one is enough: the commit is for the whole stack. The lock is held from the test
// to the commit, so another thread that uses it cannot withdraw the arm in between. With another
// auto-follow target no row is looked at.
bool QuilloMasterProcessor::commitTransportArmedRows()
{
    bool committed = false;
    const juce::ScopedLock held (processorLock);
    if (getAutoFollowTarget() == AutoFollowTarget::MidiStack)
        for (int r = 0; r < 4 && ! committed; ++r)
            committed = rowPublisher->rowTransportArmed (r);
    if (committed)
        commitStackAllPlaybackStateNoPublish();
    return committed;
}

// Stops at the first filled cell; an empty grid costs the full walk over sixteen cells under the
// lock.
bool QuilloMasterProcessor::hasLoadedStackCells() const
{
    const juce::ScopedLock held (processorLock);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (stackModel->getCell (row, column).isFilled())
                return true;
    return false;
}

void QuilloMasterProcessor::refreshTransportStartArm()
{
    // gridContext hands this method out as a callback before transportFollow is made, so a call
    // that comes too early has to do nothing.
    if (transportFollow != nullptr)
        transportFollow->refreshTransportStartArm();
}

juce::String QuilloMasterProcessor::autoFollowLogPrefix() const
{
    return "Auto-follow[" + getSessionId().substring (0, 8) + "]: ";
}

// Returned by reference and without a lock, so later launches change what the caller sees. Code
// that needs a steady view should copy it.
const QuilloMasterProcessor::GridLaunchScope& QuilloMasterProcessor::getGridLaunchScope() const noexcept
{
    return pendingLaunches->scope;
}

// The row is clamped, so the reference is valid for any input: 7 gives the record of row 3 and -1
// that of row 0. An out-of-range row therefore looks like a real one to the caller.
const QuilloMasterProcessor::PendingLaunch& QuilloMasterProcessor::getPendingLaunch (int row) const
{
    return pendingLaunches->record (juce::jlimit (0, 3, row));
}
