#include "ui/session/ProcessorAuditionPort.h"

#include "core/audition/AuditionEngine.h"
#include "master/playback/BlockClock.h"
#include "master/playback/BlockStatus.h"
#include "master/processor/MasterProcessor.h"
#include "master/processor/ToolPanelLaunch.h"
#include "master/synth/SystemSynthEngine.h"

namespace quillo::ui
{
ProcessorAuditionPort::ProcessorAuditionPort (QuilloMasterProcessor& p, const quillo::ThreadRole& role) : processor (p), messageThread (role) {}

ProcessorAuditionPort::State ProcessorAuditionPort::getAuditionState() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionState();
}

ProcessorAuditionPort::LaunchTiming ProcessorAuditionPort::getLaunchTiming() const
{
    messageThread.assertCurrentThread();
    LaunchTiming timing;
    timing.receiverOutput = processor.getUnifiedOutputMode() == QuilloMasterProcessor::UnifiedOutputMode::receiver;
    timing.hostPlaying = processor.getBlockStatus().hostPlaying.load() != 0;
    timing.launchGridValid = processor.getBlockClock().launchGridValid.load() != 0;
    timing.dawSyncEnabled = processor.isDawSyncEnabled();
    timing.quantizesToBeat = processor.getLaunchQuantization() == QuilloMasterProcessor::LaunchQuantization::beat;
    return timing;
}

AuditionLaunchMode ProcessorAuditionPort::toolPanelLaunchMode() const
{
    messageThread.assertCurrentThread();
    return quillo::master::toolPanelLaunchMode (processor);
}

void ProcessorAuditionPort::auditionFile (const juce::File& file, const TransformChain& chain, double startNorm,
                                 const std::array<int, 16>* channelPrograms, const LoopRegion* loopRegion,
                                 bool matchDisplayAxis, AuditionLaunchMode launchMode, double fileBpm, bool resumeInPlace,
                                 int forceChannel, const juce::String* autoInstrumentType)
{
    messageThread.assertCurrentThread();
    processor.auditionFile (file, chain, startNorm, channelPrograms, loopRegion, matchDisplayAxis, launchMode, fileBpm,
                            resumeInPlace, forceChannel, autoInstrumentType);
}

void ProcessorAuditionPort::publishLibraryAudition (int64_t dbId, const TransformChain& chain, double startNorm,
                                           bool matchDisplayAxis, AuditionLaunchMode launchMode, bool countAsPlay,
                                           bool recordPlayback, bool resumeInPlace)
{
    messageThread.assertCurrentThread();
    processor.publishLibraryAudition (dbId, chain, startNorm, matchDisplayAxis, launchMode, countAsPlay, recordPlayback,
                                      resumeInPlace);
}

void ProcessorAuditionPort::stopAudition()
{
    messageThread.assertCurrentThread();
    processor.stopAudition();
}

void ProcessorAuditionPort::seekToNorm (double position)
{
    messageThread.assertCurrentThread();
    processor.getAuditionEngine().seekToNorm (position);
}

void ProcessorAuditionPort::setBrowserLoopRegion (bool active, double start, double end)
{
    messageThread.assertCurrentThread();
    processor.getAuditionController().setBrowserLoopRegion (active, start, end);
}

void ProcessorAuditionPort::setAuditionLooping (bool on)
{
    messageThread.assertCurrentThread();
    processor.getAuditionController().auditionLoop = on;
    setEngineLooping (on);
}

void ProcessorAuditionPort::setEngineLooping (bool on)
{
    messageThread.assertCurrentThread();
    processor.getAuditionEngine().setLooping (on);
}

void ProcessorAuditionPort::setAuditionUsesFileTempo (bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setAuditionUsesFileTempo (enabled);
}

void ProcessorAuditionPort::setSelectedFileTempo (double bpm)
{
    messageThread.assertCurrentThread();
    processor.getAuditionController().selectedFileTempo = bpm;
}

bool ProcessorAuditionPort::isInDrumFolder (const juce::String& path) const
{
    messageThread.assertCurrentThread();
    return processor.isInDrumFolder (path);
}

juce::String ProcessorAuditionPort::getBrowsedCollectionId() const
{
    messageThread.assertCurrentThread();
    return processor.activeSmartCollectionId;
}

void ProcessorAuditionPort::setBrowsedCollectionId (const juce::String& collectionId)
{
    messageThread.assertCurrentThread();
    processor.activeSmartCollectionId = collectionId;
}

void ProcessorAuditionPort::setDrumsPreview (bool on, int programAfter)
{
    messageThread.assertCurrentThread();
    auto& controller = processor.getAuditionController();
    auto& synth = processor.getSystemSynth();
    std::array<int, 16> none;
    none.fill (-1);
    controller.auditionGmDrums = on;
    processor.synthPanicRequested = true;
    synth.setChannelProgramOverrides (none);
    if (! on)
    {
        controller.auditionGmInstrument = juce::jlimit (-1, 127, programAfter);
        synth.setForcedProgram (controller.auditionGmInstrument);
    }
}
bool ProcessorAuditionPort::hasHostTimeline() const
{
    messageThread.assertCurrentThread();
    return processor.getBlockClock().hostPositionSeen.load();
}

std::uint32_t ProcessorAuditionPort::audioBlocksRendered() const
{
    messageThread.assertCurrentThread();
    return (std::uint32_t) processor.getBlockClock().processBlockCount.load (std::memory_order_relaxed);
}

bool ProcessorAuditionPort::isHostPlaying() const
{
    messageThread.assertCurrentThread();
    return processor.getBlockClock().newestHostTransport().isPlaying;
}

AuditionEngine::SongRealign ProcessorAuditionPort::getSongRealign() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionEngine().getSongRealign();
}

quillo::master::HostTimeline ProcessorAuditionPort::getHostTransport() const
{
    messageThread.assertCurrentThread();
    return processor.getBlockClock().newestHostTransport();
}

double ProcessorAuditionPort::getHostBpm() const
{
    messageThread.assertCurrentThread();
    return processor.getBlockClock().lastHostBpm.load();
}

bool ProcessorAuditionPort::isAuditionUsingFileTempo() const
{
    messageThread.assertCurrentThread();
    return processor.isAuditionUsingFileTempo();
}

double ProcessorAuditionPort::getSelectedFileTempo() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionController().selectedFileTempo;
}

double ProcessorAuditionPort::getPlayingFileTempo() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionController().auditionFileTempo;
}

bool ProcessorAuditionPort::isClipSounding() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionEngine().getState().sounding;
}

double ProcessorAuditionPort::getAuditionSpeed() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionSpeed();
}

void ProcessorAuditionPort::setAuditionSpeed (double factor)
{
    messageThread.assertCurrentThread();
    processor.setAuditionSpeed (factor);
}

void ProcessorAuditionPort::setCustomAuditionBpm (double bpm)
{
    messageThread.assertCurrentThread();
    processor.setCustomAuditionBpm (bpm);
}

double ProcessorAuditionPort::getCustomAuditionBpm() const
{
    messageThread.assertCurrentThread();
    return processor.getCustomAuditionBpm();
}

double ProcessorAuditionPort::getEffectiveAuditionBpm() const
{
    messageThread.assertCurrentThread();
    return processor.getEffectiveAuditionBpm();
}

bool ProcessorAuditionPort::isAuditionLooping() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionController().auditionLoop;
}

int64_t ProcessorAuditionPort::getArmedAuditionId() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionController().armedAuditionDbId;
}

int64_t ProcessorAuditionPort::commitTransportStartArm()
{
    messageThread.assertCurrentThread();
    return processor.getAuditionController().commitTransportStartArm();
}

void ProcessorAuditionPort::clearTransportStartArm()
{
    messageThread.assertCurrentThread();
    processor.getAuditionController().clearTransportStartArm();
}

juce::String ProcessorAuditionPort::autoFollowLogPrefix() const
{
    messageThread.assertCurrentThread();
    return processor.autoFollowLogPrefix();
}

bool ProcessorAuditionPort::isShuttingDown() const
{
    messageThread.assertCurrentThread();
    return processor.shutdownFlagShare()->load();
}

void ProcessorAuditionPort::setTransportStartHandlers (std::function<bool()> hostStart, std::function<bool()> commitArmed)
{
    messageThread.assertCurrentThread();
    processor.onHostTransportStart = std::move (hostStart);
    processor.onCommitArmedAudition = std::move (commitArmed);
}

void ProcessorAuditionPort::setLoopRegionKeysMovedHandler (std::function<void (const juce::Array<std::pair<juce::String, juce::String>>&)> moved)
{
    messageThread.assertCurrentThread();
    processor.onLoopRegionKeysMoved = std::move (moved);
}
} // namespace quillo::ui
