/*
 * Forwards the window panels' audition calls to the processor and to what is reached through it:
 * the audition controller, the engine, the block clock and the synthesiser. Each method asserts
 * the message thread before it touches any of them, and nothing is cached here, so a getter reads
 * the current value on each call. Stored choices such as looping and the selected file's tempo sit
 * in the controller, while the engine runs the clip, so some setters must reach both. The handler
 * setters work the other way round and give the processor functions to call back.
 */
#include "ui/session/AuditionPort.h"

#include "core/audition/AuditionEngine.h"
#include "master/playback/BlockClock.h"
#include "master/playback/BlockStatus.h"
#include "master/processor/MasterProcessor.h"
#include "master/processor/ToolPanelLaunch.h"
#include "master/synth/SystemSynthEngine.h"

namespace quillo::ui
{
// The role is what the methods below assert against, so it must describe the thread the panels
// call from.
AuditionPort::AuditionPort (QuilloMasterProcessor& p, const quillo::ThreadRole& role) : processor (p), messageThread (role) {}

AuditionPort::State AuditionPort::getAuditionState() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionState();
}

// Gathers the inputs by separate reads, so a value can change between two of them. Treat the
// result as the situation about now, not as one atomic snapshot.
AuditionPort::LaunchTiming AuditionPort::getLaunchTiming() const
{
    messageThread.assertCurrentThread();
    LaunchTiming timing;
    timing.receiverOutput = processor.getUnifiedOutputMode() == QuilloMasterProcessor::UnifiedOutputMode::receiver;
    // Taken from the block status, while isHostPlaying reads the clock's newest host transport, so
    // the two need not agree at the same instant.
    timing.hostPlaying = processor.getBlockStatus().hostPlaying.load() != 0;
    timing.launchGridValid = processor.getBlockClock().launchGridValid.load() != 0;
    timing.dawSyncEnabled = processor.isDawSyncEnabled();
    timing.quantizesToBeat = processor.getLaunchQuantization() == QuilloMasterProcessor::LaunchQuantization::beat;
    return timing;
}

AuditionLaunchMode AuditionPort::toolPanelLaunchMode() const
{
    messageThread.assertCurrentThread();
    // The namespace is needed: unqualified, the name would find this member, which takes no
    // argument, and the call would not compile.
    return quillo::master::toolPanelLaunchMode (processor);
}

// The three pointer arguments are passed on as they come, null included; nothing here replaces a
// missing one with a default.
void AuditionPort::auditionFile (const juce::File& file, const TransformChain& chain, double startNorm,
                                 const std::array<int, 16>* channelPrograms, const LoopRegion* loopRegion,
                                 bool matchDisplayAxis, AuditionLaunchMode launchMode, double fileBpm, bool resumeInPlace,
                                 int forceChannel, const juce::String* autoInstrumentType)
{
    messageThread.assertCurrentThread();
    processor.auditionFile (file, chain, startNorm, channelPrograms, loopRegion, matchDisplayAxis, launchMode, fileBpm,
                            resumeInPlace, forceChannel, autoInstrumentType);
}

// Names the clip by library id where auditionFile takes a file. countAsPlay and recordPlayback are
// separate switches, so a caller can set one without the other.
void AuditionPort::publishLibraryAudition (int64_t dbId, const TransformChain& chain, double startNorm,
                                           bool matchDisplayAxis, AuditionLaunchMode launchMode, bool countAsPlay,
                                           bool recordPlayback, bool resumeInPlace)
{
    messageThread.assertCurrentThread();
    processor.publishLibraryAudition (dbId, chain, startNorm, matchDisplayAxis, launchMode, countAsPlay, recordPlayback,
                                      resumeInPlace);
}

void AuditionPort::stopAudition()
{
    messageThread.assertCurrentThread();
    processor.stopAudition();
}

// Goes straight to the engine and leaves the controller alone; the position is handed on as given,
// without clamping.
void AuditionPort::seekToNorm (double position)
{
    messageThread.assertCurrentThread();
    processor.getAuditionEngine().seekToNorm (position);
}

void AuditionPort::setBrowserLoopRegion (bool active, double start, double end)
{
    messageThread.assertCurrentThread();
    processor.getAuditionController().setBrowserLoopRegion (active, start, end);
}

void AuditionPort::setAuditionLooping (bool on)
{
    messageThread.assertCurrentThread();
    // The stored choice is what isAuditionLooping reads back; the engine call after it makes a
    // running clip follow too. Setting only one would let them drift apart.
    processor.getAuditionController().auditionLoop = on;
    setEngineLooping (on);
}

// Leaves auditionLoop as it is, so after a call with false, isAuditionLooping can still return
// true.
void AuditionPort::setEngineLooping (bool on)
{
    messageThread.assertCurrentThread();
    processor.getAuditionEngine().setLooping (on);
}

void AuditionPort::setAuditionUsesFileTempo (bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setAuditionUsesFileTempo (enabled);
}

void AuditionPort::setSelectedFileTempo (double bpm)
{
    messageThread.assertCurrentThread();
    processor.getAuditionController().selectedFileTempo = bpm;
}

bool AuditionPort::isInDrumFolder (const juce::String& path) const
{
    messageThread.assertCurrentThread();
    return processor.isInDrumFolder (path);
}

juce::String AuditionPort::getBrowsedCollectionId() const
{
    messageThread.assertCurrentThread();
    return processor.activeSmartCollectionId;
}

void AuditionPort::setBrowsedCollectionId (const juce::String& collectionId)
{
    messageThread.assertCurrentThread();
    processor.activeSmartCollectionId = collectionId;
}

// Both directions request a panic and clear the channel overrides; only switching off also sets a
// program. While drums are on, auditionGmInstrument keeps its earlier value and programAfter is
// ignored.
void AuditionPort::setDrumsPreview (bool on, int programAfter)
{
    messageThread.assertCurrentThread();
    auto& controller = processor.getAuditionController();
    auto& synth = processor.getSystemSynth();
    std::array<int, 16> none;
    // A local std::array of int starts with indeterminate values, so all 16 slots are filled; -1
    // stands for no override.
    none.fill (-1);
    controller.auditionGmDrums = on;
    processor.synthPanicRequested = true;
    synth.setChannelProgramOverrides (none);
    if (! on)
    {
        // Clamped to -1 .. 127 before it is stored, and the synth gets the stored value, so both
        // agree: 200 becomes 127 and -5 becomes -1.
        controller.auditionGmInstrument = juce::jlimit (-1, 127, programAfter);
        synth.setForcedProgram (controller.auditionGmInstrument);
    }
}
bool AuditionPort::hasHostTimeline() const
{
    messageThread.assertCurrentThread();
    return processor.getBlockClock().hostPositionSeen.load();
}

std::uint32_t AuditionPort::audioBlocksRendered() const
{
    messageThread.assertCurrentThread();
    // Relaxed is enough because only the number itself is used, not data written alongside it. The
    // result is 32 bits and wraps to 0 after 4294967295, so compare two readings for a change, not
    // for which is larger.
    return (std::uint32_t) processor.getBlockClock().processBlockCount.load (std::memory_order_relaxed);
}

bool AuditionPort::isHostPlaying() const
{
    messageThread.assertCurrentThread();
    return processor.getBlockClock().newestHostTransport().playing;
}

AuditionEngine::SongRealign AuditionPort::getSongRealign() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionEngine().getSongRealign();
}

quillo::master::TransportSnapshot AuditionPort::getHostTransport() const
{
    messageThread.assertCurrentThread();
    // Returned by value, so the caller's copy stays as it was when the clock moves on; call again
    // for a newer position.
    return processor.getBlockClock().newestHostTransport();
}

double AuditionPort::getHostBpm() const
{
    messageThread.assertCurrentThread();
    return processor.getBlockClock().lastHostBpm.load();
}

bool AuditionPort::isAuditionUsingFileTempo() const
{
    messageThread.assertCurrentThread();
    return processor.isAuditionUsingFileTempo();
}

double AuditionPort::getSelectedFileTempo() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionController().selectedFileTempo;
}

// Reads auditionFileTempo, a different field from the selectedFileTempo that setSelectedFileTempo
// writes, so selecting another file through that setter does not change this result.
double AuditionPort::getPlayingFileTempo() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionController().auditionFileTempo;
}

bool AuditionPort::isClipSounding() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionEngine().getState().sounding;
}

double AuditionPort::getAuditionSpeed() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionSpeed();
}

void AuditionPort::setAuditionSpeed (double factor)
{
    messageThread.assertCurrentThread();
    processor.setAuditionSpeed (factor);
}

void AuditionPort::setCustomAuditionBpm (double bpm)
{
    messageThread.assertCurrentThread();
    processor.setCustomAuditionBpm (bpm);
}

double AuditionPort::getCustomAuditionBpm() const
{
    messageThread.assertCurrentThread();
    return processor.getCustomAuditionBpm();
}

double AuditionPort::getEffectiveAuditionBpm() const
{
    messageThread.assertCurrentThread();
    return processor.getEffectiveAuditionBpm();
}

bool AuditionPort::isAuditionLooping() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionController().auditionLoop;
}

int64_t AuditionPort::getArmedAuditionId() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionController().armedAuditionDbId;
}

// This acts on the staged clip; to look at its id without starting it, use getArmedAuditionId.
int64_t AuditionPort::commitTransportStartArm()
{
    messageThread.assertCurrentThread();
    return processor.getAuditionController().commitTransportStartArm();
}

void AuditionPort::clearTransportStartArm()
{
    messageThread.assertCurrentThread();
    processor.getAuditionController().clearTransportStartArm();
}

juce::String AuditionPort::autoFollowLogPrefix() const
{
    messageThread.assertCurrentThread();
    return processor.autoFollowLogPrefix();
}

bool AuditionPort::isShuttingDown() const
{
    messageThread.assertCurrentThread();
    return processor.shutdownFlagShare()->load();
}

// Replaces both handlers together. The processor keeps them after this call returns, so whatever
// they capture must stay valid until other handlers take their place.
void AuditionPort::setTransportStartHandlers (std::function<bool()> hostStart, std::function<bool()> commitArmed)
{
    messageThread.assertCurrentThread();
    processor.onHostTransportStart = std::move (hostStart);
    processor.onCommitArmedAudition = std::move (commitArmed);
}

void AuditionPort::setLoopRegionKeysMovedHandler (std::function<void (const juce::Array<std::pair<juce::String, juce::String>>&)> moved)
{
    messageThread.assertCurrentThread();
    processor.onLoopRegionKeysMoved = std::move (moved);
}
} // namespace quillo::ui
