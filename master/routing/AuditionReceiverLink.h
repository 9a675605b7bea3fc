#pragma once

#include "core/audition/AuditionClip.h"
#include "registry/ReceiverAuditionCommand.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class SessionRegistry;

namespace quillo::master
{
// "audition-follow-" + the generation in lower-case hex + ".qlac" in the folder.
juce::File localAuditionFileFor (const juce::File& runtimeFolder, uint64_t generation);

// A receiver slot as the Doruvu aims at it: valid while the slot's stream generation
// is still this one.
struct SlotTarget
{
    int slot = -1;
    uint32_t streamGeneration = 0;

    bool operator== (const SlotTarget& other) const noexcept
    {
        return slot == other.slot && streamGeneration == other.streamGeneration;
    }
};

// The link between the browser audition and the Receiver chosen for it: which
// slot that Receiver holds (the stream target the audio thread streams to) and
// the Receiver-local audition, a clip the Receiver plays by itself through its
// slot's command block.
//
// Message thread only. The audition Receiver fields are guarded by the processor
// lock (resolveAuditionReceiverLocked is called with it held; the registry lock is
// taken inside, the allowed order). The audio thread reads the stream target word
// and localAuditionActive without locks.
class AuditionReceiverLink
{
public:
    struct Owner
    {
        juce::CriticalSection& lock;
        std::unique_ptr<SessionRegistry>& registry;
        std::function<juce::String()> sessionId;
        std::atomic<uint64_t>& auditionStreamTarget; // the audio thread's word, all bits set = none
        std::function<bool()> hostPlaying;           // the newest transport the audio thread reported
        std::function<int64_t()> highResolutionTicks = {}; // the monotonic tick counter; JUCE's when unset
    };

    explicit AuditionReceiverLink (Owner owner);

    // Binds the chosen Receiver's uuid to its live slot in this session; an empty
    // uuid forgets the name and target. Processor lock held by the caller.
    void resolveAuditionReceiverLocked (const juce::String& uuid);
    // Binds the uuid only when it names a live Receiver of this session; false
    // changes nothing. Processor lock held by the caller.
    bool bindLiveAuditionReceiverLocked (const juce::String& uuid);
    // Whether the uuid names a live Receiver of this session. Processor lock held.
    bool isLiveReceiverLocked (const juce::String& uuid) const;
    // Tells the Receiver to stop its local audition and forgets the staged command.
    void stopReceiverLocalAudition();

    // A generation above every one this Doruvu issued before, for plays and stops
    // alike: the larger of the last + 1 and the high-resolution tick counter. Never
    // reset, so a stop can never repeat the play it cancels.
    uint64_t nextCommandGeneration();

    // How the staged clip plays in the Receiver.
    struct StagingSettings
    {
        double speed = 1.0;
        bool loop = true;
        bool region = false;
        double regionStart = 0.0;
        double regionEnd = 1.0;
    };
    // Writes the clip's command file into `runtimeFolder` and publishes a play
    // command to the audition Receiver's slot; true when published. A failed write
    // or publish leaves no file behind. The registry handle must exist.
    bool stageReceiverLocalAudition (const AuditionClip& clip, bool keepEngaged, const StagingSettings& settings,
                                     const juce::File& runtimeFolder);

    // What staging a local audition leaves here once its command was published.
    void recordStagedAudition (uint64_t commandGeneration, SlotTarget target, const juce::String& receiverUuid,
                               const juce::String& sessionId, const juce::File& commandFile, int launchMode);

    // The transport-follow step, only with a registry handle: closes a pending stop
    // once the Receiver acknowledged it or the audition stream target moved away
    // from it (the engaged flag clears); without a pending stop, activates a staged
    // command once the Receiver has loaded it (when `activationAllowed`).
    void followTick (bool activationAllowed);

    //==== Audition Receiver (processor lock) ===================================
    juce::String auditionReceiverUuid;
    juce::String auditionReceiverName;
    bool auditionReceiverMissing = false;
    void setAuditionStreamTarget (const SlotTarget& target) noexcept;
    void clearAuditionStreamTarget() noexcept;
    SlotTarget auditionStreamTargetNow() const noexcept;

    //==== The local audition (message thread) ==================================
    uint64_t localAuditionCommandGen = 0;
    SlotTarget localAuditionTarget;
    juce::String localAuditionReceiverUuid;
    juce::String localAuditionSessionId;
    juce::File localAuditionCommandFile;
    int localAuditionLaunchMode = 3;
    bool localAuditionActivated = false;
    std::atomic<bool> localAuditionActive { false }; // read by the audio thread
    uint64_t pendingStopCommandGen = 0;
    SlotTarget pendingStopTarget;

private:
    void clearPendingStop();

    Owner owner;
    uint64_t lastIssuedGeneration = 0;
};
} // namespace quillo::master
