#pragma once

#include "core/audition/AuditionClip.h"
#include "core/audition/AuditionEngine.h"
#include "master/audition/AuditionController.h"
#include "master/audition/AuditionStateReport.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>

class QuilloMasterProcessor;
struct TransformChain;

namespace quillo
{
class ThreadRole;
}

namespace quillo::master
{
struct TransportSnapshot;
}

namespace quillo::ui
{
// The browser audition as the window's panels use it: play, stop, seek, the loop
// region and the state snapshot. Message thread.
class AuditionPort
{
public:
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

    AuditionPort (QuilloMasterProcessor&, const quillo::ThreadRole& messageThread);

    State getAuditionState() const;
    LaunchTiming getLaunchTiming() const;
    // When a tool panel's own audition (a hook card, a rhythm row) starts.
    AuditionLaunchMode toolPanelLaunchMode() const;

    void auditionFile (const juce::File& file, const TransformChain& chain, double startNorm,
                       const std::array<int, 16>* channelPrograms, const LoopRegion* loopRegion, bool matchDisplayAxis,
                       AuditionLaunchMode launchMode, double fileBpm, bool resumeInPlace, int forceChannel,
                       const juce::String* autoInstrumentType);
    void publishLibraryAudition (int64_t dbId, const TransformChain& chain, double startNorm, bool matchDisplayAxis,
                                 AuditionLaunchMode launchMode, bool countAsPlay, bool recordPlayback, bool resumeInPlace);
    void stopAudition();
    void seekToNorm (double position);

    void setBrowserLoopRegion (bool active, double start, double end);
    // The stored looping choice and the running audition's flag, so a playing file follows at once.
    void setAuditionLooping (bool on);
    // The running audition's flag alone (the window's start takes the stored choice).
    void setEngineLooping (bool on);
    void setAuditionUsesFileTempo (bool enabled);
    // The selected file's tempo for the file-tempo audition, 0 for none.
    void setSelectedFileTempo (double bpm);
    // Whether the path lies in a folder marked as drums, and the smart collection the
    // window browses: what a file's automatic instrument reads besides the file.
    bool isInDrumFolder (const juce::String& path) const;
    juce::String getBrowsedCollectionId() const;
    void setBrowsedCollectionId (const juce::String& collectionId);
    // The Play cell's drums preview on the built-in synthesiser: held notes end and every
    // channel's program override goes; off forces the program given again (-1 for none).
    void setDrumsPreview (bool on, int programAfter);

    //==== The transport-start arm ==============================================
    // Whether the host reports a timeline (without one the internal clock runs) and plays.
    bool hasHostTimeline() const;
    bool isHostPlaying() const;
    // Whether the audition engine's clip sounds now.
    bool isClipSounding() const;
    // How many blocks the audio callback has rendered: it stands still while no audio device runs.
    std::uint32_t audioBlocksRendered() const;
    double getAuditionSpeed() const;
    // The inspector's speed (which clears the typed tempo) and typed tempo (0 for none),
    // and the tempo the audition plays at by the processor's rule.
    void setAuditionSpeed (double factor);
    void setCustomAuditionBpm (double bpm);
    double getCustomAuditionBpm() const;
    double getEffectiveAuditionBpm() const;
    bool isAuditionLooping() const;
    // The library file staged to start with the host transport; -1 for none.
    int64_t getArmedAuditionId() const;
    // Starts the staged clip; returns its library id.
    int64_t commitTransportStartArm();
    // Drops the clip staged for the host transport.
    void clearTransportStartArm();
    //==== What the window's start line and tempo show ========================
    // The engine's count of song realigns and the last one's positions.
    AuditionEngine::SongRealign getSongRealign() const;
    quillo::master::TransportSnapshot getHostTransport() const;
    // The tempo the host reported last; 0 before any.
    double getHostBpm() const;
    bool isAuditionUsingFileTempo() const;
    // The file-tempo audition's tempos of the selected and the playing file; 0 for none.
    double getSelectedFileTempo() const;
    double getPlayingFileTempo() const;
    // The processor's prefix of its auto-follow log lines.
    juce::String autoFollowLogPrefix() const;
    // The processor is being torn down.
    bool isShuttingDown() const;
    // What the window does when the host transport starts, and its commit of the staged clip.
    void setTransportStartHandlers (std::function<bool()> hostStart, std::function<bool()> commitArmed);
    // Told the loop regions whose keys moved (old key, new key) when a file was renamed or moved.
    void setLoopRegionKeysMovedHandler (std::function<void (const juce::Array<std::pair<juce::String, juce::String>>&)> moved);

private:
    QuilloMasterProcessor& processor;
    const quillo::ThreadRole& messageThread;
};
} // namespace quillo::ui
