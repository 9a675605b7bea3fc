/*
 * Declares an audition port whose whole condition is public data, together with the record types
 * that hold its requests. A test sets the answer fields, lets the code under test talk to the port
 * through its interface, then reads the lists and counters. Nothing advances by itself, so changes
 * over time, such as rendered blocks or a host starting, have to be written by the test.
 */
#pragma once

#include "master/playback/BlockClock.h"
#include "ui/session/AuditionPort.h"

#include <optional>
#include <vector>

namespace quillo::test
{
// The audition port with no processor: each answer is a field the test sets, each
// request is counted or recorded for the test to read. No clamping, no threads.
class FakeAuditionPort final : public ui::AuditionPort
{
public:
    // What the window asked to play, without the transform chain.
    struct PlayedFile
    {
        juce::File file;
        double startNorm = 0.0;
        // Empty when the caller passed a null pointer, otherwise a copy of its 16 entries.
        std::optional<std::array<int, 16>> channelPrograms;
        std::optional<LoopRegion> loopRegion;
        bool matchDisplayAxis = false;
        AuditionLaunchMode launchMode = AuditionLaunchMode::Immediate;
        double fileBpm = 0.0;
        bool resumeInPlace = false;
        // The defaults here only describe a record built by hand; auditionFile overwrites each
        // plain field with what it was given.
        int forceChannel = -1;
        std::optional<juce::String> autoInstrumentType;
    };
    struct PublishedAudition
    {
        // The fields stand in the order of publishLibraryAudition's parameters without the chain,
        // and the record is filled by position. Reordering the neighbouring bools would still
        // compile but would swap their meaning.
        int64_t dbId = -1;
        double startNorm = 0.0;
        bool matchDisplayAxis = false;
        AuditionLaunchMode launchMode = AuditionLaunchMode::Immediate;
        bool countAsPlay = false;
        bool recordPlayback = false;
        bool resumeInPlace = false;
    };
    struct BrowserLoopRegion
    {
        // Before the first setBrowserLoopRegion call the region reads as inactive, from 0 to 1.
        bool active = false;
        double start = 0.0;
        double end = 1.0;
    };
    struct DrumsPreview
    {
        // Holds one setDrumsPreview call; the calls are kept as a list, so a test can check an on
        // followed by an off.
        bool on = false;
        int programAfter = -1;
    };

    // Returned as it stands by getAuditionState. Unless stateFollowsRequests is set, only the test
    // changes it.
    State state;
    LaunchTiming launchTiming;
    AuditionLaunchMode toolPanelMode = AuditionLaunchMode::Immediate;
    // In call order, so back() is the latest request and the size is the number of auditionFile
    // calls.
    std::vector<PlayedFile> playedFiles;
    std::vector<PublishedAudition> publishedAuditions;
    int stops = 0;
    // Positions exactly as requested, including ones outside 0 to 1; a seek does not move anything
    // in the state.
    std::vector<double> seeks;
    BrowserLoopRegion browserLoopRegion;
    int browserLoopRegionChanges = 0;
    bool auditionLooping = false;
    // No getter of this class returns it, so a test reads the field directly to see what
    // setEngineLooping asked for.
    bool engineLooping = false;
    bool usesFileTempo = false;
    double selectedFileTempo = 0.0;
    // Separate from selectedFileTempo: selecting a tempo of 96 leaves this at 0 until the test
    // sets it.
    double playingFileTempo = 0.0;
    // The paths isInDrumFolder answers true for.
    juce::StringArray drumFolderPaths;
    juce::String browsedCollectionId;
    std::vector<DrumsPreview> drumsPreviews;

    bool hostTimeline = false;
    bool hostPlaying = false;
    bool clipSounding = false;
    // Stays put until the test raises it, so code that waits for a new block sees one only then.
    std::uint32_t blocksRendered = 0;
    double auditionSpeed = 1.0;
    double customAuditionBpm = 0.0;
    // Not derived from the speed, custom tempo or file tempo; a test that changes those and
    // expects another effective tempo sets this too.
    double effectiveAuditionBpm = 120.0;
    // The staged clip: a commit returns it (-1 for none) and clears it, as a clear does.
    int64_t armedAuditionId = -1;
    // Includes commits that found nothing staged, so compare the returned id as well when checking
    // that a clip was launched.
    int commits = 0;
    int armClears = 0;
    AuditionEngine::SongRealign songRealign;
    quillo::master::HostTimeline hostTransport;
    double hostBpm = 0.0;
    juce::String followLogPrefix;
    bool shuttingDown = false;

    // When set, the state follows what is asked, as an engine that plays at once: a file
    // asked is active with its path, a stop ends it.
    bool stateFollowsRequests = false;

    // The window's handlers, for a test to fire.
    std::function<bool()> hostTransportStartHandler;
    // Empty until setTransportStartHandlers is called, and calling an empty std::function throws
    // std::bad_function_call. A test should therefore let the window register first.
    std::function<bool()> commitArmedHandler;
    std::function<void (const juce::Array<std::pair<juce::String, juce::String>>&)> loopRegionKeysMovedHandler;

    // The getters return copies, so a caller holding an earlier answer does not see later changes
    // to the field.
    State getAuditionState() const override;
    LaunchTiming getLaunchTiming() const override;
    AuditionLaunchMode toolPanelLaunchMode() const override;
    void auditionFile (const juce::File& file, const TransformChain& chain, double startNorm,
                       const std::array<int, 16>* channelPrograms, const LoopRegion* loopRegion, bool matchDisplayAxis,
                       AuditionLaunchMode launchMode, double fileBpm, bool resumeInPlace, int forceChannel,
                       const juce::String* autoInstrumentType) override;
    void publishLibraryAudition (int64_t dbId, const TransformChain& chain, double startNorm, bool matchDisplayAxis,
                                 AuditionLaunchMode launchMode, bool countAsPlay, bool recordPlayback,
                                 bool resumeInPlace) override;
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
    void setLoopRegionKeysMovedHandler (
        std::function<void (const juce::Array<std::pair<juce::String, juce::String>>&)> moved) override;
};
} // namespace quillo::test
