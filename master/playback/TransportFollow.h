#pragma once

#include "core/audition/TransportFollowState.h"
#include "master/playback/GridLaunchTypes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace quillo::master
{
struct GridContext;
class GridPlayback;
class PendingLaunches;

// Which side follows the DAW's play and stop.
enum class AutoFollowTarget : int32_t
{
    None = 0,
    MidiStack = 1,
    Browser = 2
};

// What transport follow reads of the browser audition.
struct AuditionView
{
    bool active = false;
    bool launchArmed = false;
    int64_t dbId = -1;
};

// A grid that plays on the internal clock when the DAW starts, waiting to be
// re-launched on the host's timeline.
struct StackTakeover
{
    std::array<CellSnapshot, 4> snapshots;
    RowFlags rowTaken {};
    std::array<double, 4> rowCycleBeats {};
    GridLaunchScope scope;
    double deadlineMs = 0.0;
    bool confirmed = false;
};

// Transport follow: every 100 ms works out whether the host really plays (its flag
// and audio blocks within the last 0.25 s), debounces it, and with "Sync to DAW"
// and auto-follow on starts or stops the chosen side; keeps the Receiver-local
// audition commands moving; and takes a grid playing on the internal clock over
// onto the host clock when the DAW starts.
// Message thread only (the timer and setAutoFollowTarget). The audio thread is met
// through the clock's counters and buffers and the reset request below.
class TransportFollow
{
public:
    struct Owner
    {
        GridContext& context;
        PendingLaunches& pending;
        GridPlayback& playback;
        std::function<void (bool hostPlaying)> auditionCommandStep; // the Receiver-local audition bookkeeping
        std::function<AuditionView()> audition;                    // read afresh at each use
        std::function<bool()> auditionClipSounding;
        std::function<void()> stopAudition;
        std::function<bool()> hasLoadedStackCells;
        std::function<juce::String()> logPrefix;
        std::function<bool()>& onCommitArmedAudition;
        std::function<bool()>& onHostTransportStart;
    };

    explicit TransportFollow (Owner owner);
    ~TransportFollow();

    void transportFollowTick (uint32_t& lastAudioBlockCount, double& lastAudioBlockChangeSeconds);
    void setAutoFollowTarget (AutoFollowTarget target);
    AutoFollowTarget getAutoFollowTarget() const noexcept { return target; }
    void discardStackTakeover (const char* reason);
    // With DAW sync, follow onto the grid and a host play head: while the host is
    // stopped and nothing plays, the grid's scene waits for the transport start;
    // otherwise any such arm is withdrawn.
    void refreshTransportStartArm();
    bool takeoverPending() const noexcept { return takeover != nullptr; }

    // Set by releaseResources, cleared by the tick (any thread may set it).
    std::atomic<bool> transportFollowResetRequested { false };
    // The high-resolution millisecond counter; replaceable for tests.
    std::function<double()> millisecondCounter;
    // The Browser transport-start clip state and the pre-armed MidiStack scene
    // (kept by the transport-start arm; none until it is built).
    bool browserTransportStartArmed = false;
    int64_t stagedBrowserDbId = -1;
    RowFlags preArmedScene {};
    juce::String lastPreArmBlockedReason;

private:
    void captureTakeover();
    void runTakeover (const TransportFollowState::Decision& decision, bool hostPlaying);
    void log (const juce::String& text) const;

    Owner owner;
    TransportFollowState follow;
    bool lastRawHostPlaying = false;
    AutoFollowTarget target = AutoFollowTarget::None;
    std::unique_ptr<StackTakeover> takeover;
};
} // namespace quillo::master
