#pragma once

#include "core/audition/AuditionClip.h"
#include "master/audition/AutoInstrument.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class AuditionEngine;
class QuilloDatabase;
struct TransformChain;

namespace quillo::master
{
class AuditionStream;
class BlockClock;
class SystemSynthEngine;

// The Doruvu's side of auditioning: checks a request, builds the clip through the
// transform chain, chooses its instrument, readies the output it goes to and hands
// it to the audio thread; stops auditions; gives the tempo auditions play at.
//
// Threads: message thread only. The audio thread sees the clip through the engine's
// triple buffer and the words below marked "audio" through atomics; the program
// table reaches the synthesiser before its dirty flag is raised.
class AuditionController
{
public:
    struct LoopRegion
    {
        double start = 0.0;
        double end = 1.0;
        bool enabled = false;
    };

    struct Owner
    {
        AuditionEngine& engine;
        SystemSynthEngine& synth;
        BlockClock& clock;
        AuditionStream& auditionStream;
        std::atomic<int>& unifiedOutputMode;
        std::atomic<int>& launchQuantization; // 0 bar, 1 beat, 2 song
        std::atomic<bool>& dawSyncEnabled;
        std::atomic<bool>& auditionDrumsOnChannel10;
        std::atomic<double>& auditionSpeed;          // audio
        std::atomic<double>& customInternalGmBpm;    // audio
        std::atomic<int32_t>& warmupHeldBlocks;      // audio
        std::atomic<bool>& auditionStreamFlushRequested; // audio
        std::atomic<int32_t>& hostPlayingWord;       // audio: the block's host-playing status word
        const std::atomic<bool>& receiverLocalAudition; // audio: the Receiver plays the audition itself
        std::function<QuilloDatabase*()> database;   // the message thread's connection; null when closed
        std::function<void (int64_t)> trackPlayback;
        std::function<int()> connectedReceivers;
        std::function<juce::String()> browsedCollection;
        std::function<juce::StringArray()> drumFolderPaths;
        std::function<void()> stopReceiverLocalAudition;
        std::function<bool (const AuditionClip&, bool keepEngaged)> stageReceiverLocalAudition;
    };

    explicit AuditionController (Owner owner);

    void auditionFile (const juce::File& file, const TransformChain& chain, double startNorm,
                       const std::array<int, 16>* channelPrograms, const LoopRegion* loopRegion, bool matchDisplayAxis,
                       AuditionLaunchMode launchMode, double fileBpm, bool resumeInPlace, int forceChannel,
                       const juce::String* autoInstrumentType);
    void publishLibraryAudition (int64_t dbId, const TransformChain& chain, double startNorm, bool matchDisplayAxis,
                                 AuditionLaunchMode launchMode, bool countAsPlay, bool recordPlayback, bool resumeInPlace);
    void stopAudition();
    // The built-in synthesiser's warm-up reset, readying and channel reset before a clip plays on it.
    void readyInternalSynth();
    // No browser file waits for the host transport any more.
    void clearTransportStartArm();
    // The host transport started the staged clip: it counts as a play the user asked
    // for (Recent, the accounted play) and is staged no more. Gives its id; -1 when none was staged.
    int64_t commitTransportStartArm();
    // The loop region of the browser's audition, kept here and handed to the engine; the
    // region loops when its end lies after its start. Inactive: the whole file plays.
    void setBrowserLoopRegion (bool active, double start, double end);
    double getEffectiveAuditionBpm() const;
    // Where getEffectiveAuditionBpm's value comes from: "custom", "host" or "default".
    const char* getAuditionTempoSource() const;

    AutoInstrument::Choice resolveAutoInstrumentForClip (const AuditionClip& clip, const juce::String& classification,
                                                         const juce::String& path, const juce::String& collection) const;
    bool isInDrumFolder (const juce::String& path) const;

    // Settings of the audition (message thread unless marked).
    std::atomic<bool> auditionGmDrums { false }; // audio
    int32_t auditionGmInstrument = -1;
    bool auditionLoop = true;
    double auditionFileTempo = 0.0;
    double selectedFileTempo = 0.0;
    juce::String fileAuditionPath;
    int64_t fileAuditionDbId = -1;
    int64_t armedAuditionDbId = -1;
    juce::String armedAuditionName;
    bool armedAuditionSilent = false;
    LoopRegion browserLoopRegion;

private:
    // "gm", "direct", "receiver" or "receiver_none" for the accounted play.
    juce::String accountedOutputName() const;
    bool outputIsInternalSynth() const noexcept;
    bool outputIsReceiver() const noexcept;
    void snapToLaunchGrid (AuditionClip& clip);
    bool songAligned (bool resumeInPlace, AuditionLaunchMode mode, double startNorm) const noexcept;

    Owner owner;
};

// Records one play the user asked for: the activity event and the first-play snapshot.
void dispatchAccountedPlay (const juce::String& outputName, const juce::String& fileName, int64_t dbId, int receiverCount);
} // namespace quillo::master
