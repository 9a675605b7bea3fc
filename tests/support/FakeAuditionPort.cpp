/*
 * Keeps audition requests in memory and answers queries from plain fields. Requests go into lists,
 * counters or latest-value fields, and some also change what a later query answers: looping,
 * speed, file tempo, browsed collection and the armed clip. Playing and stopping change the
 * reported state only while stateFollowsRequests is set.
 */
#include "tests/support/FakeAuditionPort.h"

namespace quillo::test
{
FakeAuditionPort::State FakeAuditionPort::getAuditionState() const { return state; }
FakeAuditionPort::LaunchTiming FakeAuditionPort::getLaunchTiming() const { return launchTiming; }
AuditionLaunchMode FakeAuditionPort::toolPanelLaunchMode() const { return toolPanelMode; }

void FakeAuditionPort::auditionFile (const juce::File& file, const TransformChain&, double startNorm,
                                     const std::array<int, 16>* channelPrograms, const LoopRegion* loopRegion,
                                     bool matchDisplayAxis, AuditionLaunchMode launchMode, double fileBpm,
                                     bool resumeInPlace, int forceChannel, const juce::String* autoInstrumentType)
{
    // The pointer arguments are copied by value, so the record outlives the caller's data. A null
    // pointer leaves its optional empty, which a test can tell apart from a value that was passed.
    PlayedFile played;
    played.file = file;
    played.startNorm = startNorm;
    if (channelPrograms != nullptr)
        played.channelPrograms = *channelPrograms;
    if (loopRegion != nullptr)
        played.loopRegion = *loopRegion;
    played.matchDisplayAxis = matchDisplayAxis;
    played.launchMode = launchMode;
    played.fileBpm = fileBpm;
    played.resumeInPlace = resumeInPlace;
    played.forceChannel = forceChannel;
    if (autoInstrumentType != nullptr)
        played.autoInstrumentType = *autoInstrumentType;
    playedFiles.push_back (std::move (played));
    if (stateFollowsRequests)
    {
        // Resetting the whole state first keeps fields of an earlier audition from surviving into
        // the new one.
        state = {};
        state.active = true;
        state.filePath = file.getFullPathName();
    }
}

void FakeAuditionPort::publishLibraryAudition (int64_t dbId, const TransformChain&, double startNorm, bool matchDisplayAxis,
                                               AuditionLaunchMode launchMode, bool countAsPlay, bool recordPlayback,
                                               bool resumeInPlace)
{
    // The state stays as it was even with stateFollowsRequests set, because a database id gives no
    // file path to report.
    publishedAuditions.push_back ({ dbId, startNorm, matchDisplayAxis, launchMode, countAsPlay, recordPlayback, resumeInPlace });
}

void FakeAuditionPort::stopAudition()
{
    // Counts every request, also one made while nothing is active.
    ++stops;
    if (stateFollowsRequests)
        state = {};
}
void FakeAuditionPort::seekToNorm (double position) { seeks.push_back (position); }

void FakeAuditionPort::setBrowserLoopRegion (bool active, double start, double end)
{
    // Keeps the latest region only; the counter is what shows that the same region was set twice.
    browserLoopRegion = { active, start, end };
    ++browserLoopRegionChanges;
}

void FakeAuditionPort::setAuditionLooping (bool on)
{
    // This switch drives both flags, while setEngineLooping moves the engine flag alone. After
    // setAuditionLooping (true) and setEngineLooping (false), isAuditionLooping still answers
    // true.
    auditionLooping = on;
    engineLooping = on;
}

void FakeAuditionPort::setEngineLooping (bool on) { engineLooping = on; }
void FakeAuditionPort::setAuditionUsesFileTempo (bool enabled) { usesFileTempo = enabled; }
void FakeAuditionPort::setSelectedFileTempo (double bpm) { selectedFileTempo = bpm; }
bool FakeAuditionPort::isInDrumFolder (const juce::String& path) const { return drumFolderPaths.contains (path); }
juce::String FakeAuditionPort::getBrowsedCollectionId() const { return browsedCollectionId; }
void FakeAuditionPort::setBrowsedCollectionId (const juce::String& collectionId) { browsedCollectionId = collectionId; }
void FakeAuditionPort::setDrumsPreview (bool on, int programAfter) { drumsPreviews.push_back ({ on, programAfter }); }

bool FakeAuditionPort::hasHostTimeline() const { return hostTimeline; }
bool FakeAuditionPort::isHostPlaying() const { return hostPlaying; }
bool FakeAuditionPort::isClipSounding() const { return clipSounding; }
std::uint32_t FakeAuditionPort::audioBlocksRendered() const { return blocksRendered; }
double FakeAuditionPort::getAuditionSpeed() const { return auditionSpeed; }

void FakeAuditionPort::setAuditionSpeed (double factor)
{
    // The speed clears the typed tempo, as the port promises.
    auditionSpeed = factor;
    customAuditionBpm = 0.0;
}

// Does not feed the effective tempo: after a call with 90, getEffectiveAuditionBpm still answers
// its own field, 120 by default.
void FakeAuditionPort::setCustomAuditionBpm (double bpm) { customAuditionBpm = bpm; }
double FakeAuditionPort::getCustomAuditionBpm() const { return customAuditionBpm; }
double FakeAuditionPort::getEffectiveAuditionBpm() const { return effectiveAuditionBpm; }
bool FakeAuditionPort::isAuditionLooping() const { return auditionLooping; }
int64_t FakeAuditionPort::getArmedAuditionId() const { return armedAuditionId; }

int64_t FakeAuditionPort::commitTransportStartArm()
{
    ++commits;
    // A staged clip is handed out once: with 42 armed, the first commit returns 42 and the second
    // returns -1. An id of 0 or less counts as nothing staged, and such a commit is still counted.
    const auto staged = armedAuditionId;
    if (staged <= 0)
        return -1;
    armedAuditionId = -1;
    return staged;
}

void FakeAuditionPort::clearTransportStartArm()
{
    // Counted apart from commits, so a test can tell an arm that was dropped from one that was
    // taken.
    ++armClears;
    armedAuditionId = -1;
}

AuditionEngine::SongRealign FakeAuditionPort::getSongRealign() const { return songRealign; }
quillo::master::HostTimeline FakeAuditionPort::getHostTransport() const { return hostTransport; }
double FakeAuditionPort::getHostBpm() const { return hostBpm; }
bool FakeAuditionPort::isAuditionUsingFileTempo() const { return usesFileTempo; }
double FakeAuditionPort::getSelectedFileTempo() const { return selectedFileTempo; }
double FakeAuditionPort::getPlayingFileTempo() const { return playingFileTempo; }
juce::String FakeAuditionPort::autoFollowLogPrefix() const { return followLogPrefix; }
bool FakeAuditionPort::isShuttingDown() const { return shuttingDown; }

void FakeAuditionPort::setTransportStartHandlers (std::function<bool()> hostStart, std::function<bool()> commitArmed)
{
    // Both handlers are replaced together and only stored; they run when a test calls the fields.
    hostTransportStartHandler = std::move (hostStart);
    commitArmedHandler = std::move (commitArmed);
}

void FakeAuditionPort::setLoopRegionKeysMovedHandler (
    std::function<void (const juce::Array<std::pair<juce::String, juce::String>>&)> moved)
{
    loopRegionKeysMovedHandler = std::move (moved);
}
} // namespace quillo::test
