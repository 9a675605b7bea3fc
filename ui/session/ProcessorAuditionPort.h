#pragma once

#include "ui/session/AuditionPort.h"

class QuilloMasterProcessor;

namespace quillo
{
class ThreadRole;
}

namespace quillo::ui
{
// The window's audition over the Doruvu's processor.
class ProcessorAuditionPort final : public AuditionPort
{
public:
    ProcessorAuditionPort (QuilloMasterProcessor&, const quillo::ThreadRole& messageThread);

    State getAuditionState() const override;
    LaunchTiming getLaunchTiming() const override;
    AuditionLaunchMode toolPanelLaunchMode() const override;

    void auditionFile (const juce::File& file, const TransformChain& chain, double startNorm,
                       const std::array<int, 16>* channelPrograms, const LoopRegion* loopRegion, bool matchDisplayAxis,
                       AuditionLaunchMode launchMode, double fileBpm, bool resumeInPlace, int forceChannel,
                       const juce::String* autoInstrumentType) override;
    void publishLibraryAudition (int64_t dbId, const TransformChain& chain, double startNorm, bool matchDisplayAxis,
                                 AuditionLaunchMode launchMode, bool countAsPlay, bool recordPlayback, bool resumeInPlace) override;
    void stopAudition() override;
    void seekToNorm (double position) override;

    void setBrowserLoopRegion (bool active, double start, double end) override;
    void setAuditionLooping (bool on) override;
    void setEngineLooping (bool on) override;
    void setAuditionUsesFileTempo (bool enabled) override;
    void setSelectedFileTempo (double bpm) override;
    bool isInDrumFolder (const juce::String& path) const override;
    juce::String getBrowsedCollectionId() const override;
    void setBrowsedCollectionId (const juce::String& collectionId) override;
    void setDrumsPreview (bool on, int programAfter) override;

    bool hasHostTimeline() const override;
    bool isHostPlaying() const override;
    bool isClipSounding() const override;
    std::uint32_t audioBlocksRendered() const override;
    double getAuditionSpeed() const override;
    void setAuditionSpeed (double factor) override;
    void setCustomAuditionBpm (double bpm) override;
    double getCustomAuditionBpm() const override;
    double getEffectiveAuditionBpm() const override;
    bool isAuditionLooping() const override;
    int64_t getArmedAuditionId() const override;
    int64_t commitTransportStartArm() override;
    void clearTransportStartArm() override;
    AuditionEngine::SongRealign getSongRealign() const override;
    quillo::master::HostTimeline getHostTransport() const override;
    double getHostBpm() const override;
    bool isAuditionUsingFileTempo() const override;
    double getSelectedFileTempo() const override;
    double getPlayingFileTempo() const override;
    juce::String autoFollowLogPrefix() const override;
    bool isShuttingDown() const override;
    void setTransportStartHandlers (std::function<bool()> hostStart, std::function<bool()> commitArmed) override;
    void setLoopRegionKeysMovedHandler (std::function<void (const juce::Array<std::pair<juce::String, juce::String>>&)> moved) override;

private:
    QuilloMasterProcessor& processor;
    const quillo::ThreadRole& messageThread;
};
} // namespace quillo::ui
