#pragma once

#include "core/audition/AuditionClip.h"
#include "core/audition/AuditionEngine.h"
#include "master/audition/AuditionController.h"
#include "master/audition/AuditionStateReport.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>

struct TransformChain;

namespace quillo::master
{
struct HostTimeline;
}

namespace quillo::ui
{
// The browser audition as the window's panels use it: play, stop, seek, the loop
// region and the state snapshot. Message thread. The session implements it over the
// processor (ProcessorAuditionPort); a test builds a panel on FakeAuditionPort.
class AuditionPort
{
public:
    virtual ~AuditionPort() = default;

    using State = quillo::master::AuditionStateReport::AuditionState;
    using LoopRegion = quillo::master::AuditionController::LoopRegion;

    // What decides whether a browser audition starts at once or on the host's grid.
    struct LaunchTiming
    {
        bool receiverOutput = false;
        bool hostPlaying = false;
        bool launchGridValid = false;
        bool dawSyncEnabled = false;
        bool quantizesToBeat = false;
    };

    virtual State getAuditionState() const = 0;
    virtual LaunchTiming getLaunchTiming() const = 0;
    // When a tool panel's own audition (a hook card, a rhythm row) starts.
    virtual AuditionLaunchMode toolPanelLaunchMode() const = 0;

    virtual void auditionFile (const juce::File& file, const TransformChain& chain, double startNorm,
                               const std::array<int, 16>* channelPrograms, const LoopRegion* loopRegion, bool matchDisplayAxis,
                               AuditionLaunchMode launchMode, double fileBpm, bool resumeInPlace, int forceChannel,
                               const juce::String* autoInstrumentType) = 0;
    virtual void publishLibraryAudition (int64_t dbId, const TransformChain& chain, double startNorm, bool matchDisplayAxis,
                                         AuditionLaunchMode launchMode, bool countAsPlay, bool recordPlayback, bool resumeInPlace) = 0;
    virtual void stopAudition() = 0;
    virtual void seekToNorm (double position) = 0;

    virtual void setBrowserLoopRegion (bool active, double start, double end) = 0;
    // The stored looping choice and the running audition's flag, so a playing file follows at once.
    virtual void setAuditionLooping (bool on) = 0;
    // The running audition's flag alone (the window's start takes the stored choice).
    virtual void setEngineLooping (bool on) = 0;
    virtual void setAuditionUsesFileTempo (bool enabled) = 0;
    // The selected file's tempo for the file-tempo audition, 0 for none.
    virtual void setSelectedFileTempo (double bpm) = 0;
    // Whether the path lies in a folder marked as drums, and the smart collection the
    // window browses: what a file's automatic instrument reads besides the file.
    virtual bool isInDrumFolder (const juce::String& path) const = 0;
    virtual juce::String getBrowsedCollectionId() const = 0;
    virtual void setBrowsedCollectionId (const juce::String& collectionId) = 0;
    // The Play cell's drums preview on the built-in synthesiser: held notes end and every
    // channel's program override goes; off forces the program given again (-1 for none).
    virtual void setDrumsPreview (bool on, int programAfter) = 0;

    //==== The transport-start arm ==============================================
    // Whether the host reports a timeline (without one the internal clock runs) and plays.
    virtual bool hasHostTimeline() const = 0;
    virtual bool isHostPlaying() const = 0;
    // Whether the audition engine's clip sounds now.
    virtual bool isClipSounding() const = 0;
    // How many blocks the audio callback has rendered: it stands still while no audio device runs.
    virtual std::uint32_t audioBlocksRendered() const = 0;
    virtual double getAuditionSpeed() const = 0;
    // The inspector's speed (which clears the typed tempo) and typed tempo (0 for none),
    // and the tempo the audition plays at by the processor's rule.
    virtual void setAuditionSpeed (double factor) = 0;
    virtual void setCustomAuditionBpm (double bpm) = 0;
    virtual double getCustomAuditionBpm() const = 0;
    virtual double getEffectiveAuditionBpm() const = 0;
    virtual bool isAuditionLooping() const = 0;
    // The library file staged to start with the host transport; -1 for none.
    virtual int64_t getArmedAuditionId() const = 0;
    // Starts the staged clip; returns its library id.
    virtual int64_t commitTransportStartArm() = 0;
    // Drops the clip staged for the host transport.
    virtual void clearTransportStartArm() = 0;
    //==== What the window's start line and tempo show ========================
    // The engine's count of song realigns and the last one's positions.
    virtual AuditionEngine::SongRealign getSongRealign() const = 0;
    virtual quillo::master::HostTimeline getHostTransport() const = 0;
    // The tempo the host reported last; 0 before any.
    virtual double getHostBpm() const = 0;
    virtual bool isAuditionUsingFileTempo() const = 0;
    // The file-tempo audition's tempos of the selected and the playing file; 0 for none.
    virtual double getSelectedFileTempo() const = 0;
    virtual double getPlayingFileTempo() const = 0;
    // The processor's prefix of its auto-follow log lines.
    virtual juce::String autoFollowLogPrefix() const = 0;
    // The processor is being torn down.
    virtual bool isShuttingDown() const = 0;
    // What the window does when the host transport starts, and its commit of the staged clip.
    virtual void setTransportStartHandlers (std::function<bool()> hostStart, std::function<bool()> commitArmed) = 0;
    // Told the loop regions whose keys moved (old key, new key) when a file was renamed or moved.
    virtual void setLoopRegionKeysMovedHandler (std::function<void (const juce::Array<std::pair<juce::String, juce::String>>&)> moved) = 0;
};
} // namespace quillo::ui
