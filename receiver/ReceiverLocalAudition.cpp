#include "receiver/ReceiverLocalAudition.h"

#include "receiver/ReceiverStatus.h"

#include <cmath>

void ReceiverLocalAudition::load (std::unique_ptr<AuditionEngine::AuditionClip> clip, uint64_t commandGeneration,
                                  double speed, bool loop, bool region, double regionStart, double regionEnd)
{
    auditionEngine.setLooping (loop);
    if (region)
        auditionEngine.setLoopRegion (regionStart, regionEnd);
    else
        auditionEngine.clearLoopRegion();
    localSpeed = speed;
    localLaunchMode = (int32_t) clip->launchMode;
    auditionEngine.playClip (std::move (clip));
    // Last: the audio thread takes the generation as the sign that the clip is there.
    localCommandGen = commandGeneration;
}

void ReceiverLocalAudition::stop (uint64_t commandGeneration)
{
    auditionEngine.stop();
    localCommandGen = commandGeneration;
}

void ReceiverLocalAudition::prepare (int maximumBlockSize)
{
    localCommandGen = 0;
    lastLocalCommandGen = 0;
    localRanWithTransport = false;
    localLastPpq = 0.0;
    auditionScratch.ensureSize ((size_t) juce::jmax (4096, maximumBlockSize * 16));
}

void ReceiverLocalAudition::render (juce::MidiBuffer& out, int numSamples, double sampleRate,
                                    const juce::AudioPlayHead::PositionInfo& position, uint64_t activatedGeneration,
                                    ReceiverStatus& status) noexcept
{
    const auto generation = localCommandGen.load();
    if (generation != lastLocalCommandGen)
    {
        lastLocalCommandGen = generation;
        localRanWithTransport = false;
    }

    const bool playing = position.getIsPlaying();
    const auto hostTempo = position.getBpm();
    const double tempo = hostTempo.hasValue() && *hostTempo > 0.0 ? *hostTempo : 120.0;
    const bool activated = generation != 0 && activatedGeneration == generation;

    auto sync = AuditionHostSync::fromHostPosition (position, numSamples, tempo, sampleRate);
    sync.hostPlaying = playing && activated; // the launch gate
    sync.hostRunning = playing;
    sync.clockPlaying = sync.hostPlaying;
    sync.clockHasPpq = sync.hostHasPpq;
    sync.clockInternal = false;
    sync.clockPpq = sync.hostPpq;
    sync.clockPpqEnd = sync.hostPpqEnd;
    sync.clockNextBar = sync.hostNextBar;
    sync.clockNextBeat = sync.hostNextBeat;

    auditionScratch.clear();
    // A jump back into a pre-roll after the clip ran waits for the transport start again.
    if (activated && playing && sync.hostHasPpq && localRanWithTransport && localLastPpq >= 0.0 && sync.hostPpq < 0.0)
        auditionEngine.rearmActiveTransportStart (auditionScratch);

    // Held back until activated: the engine's launch gate stops quantised launches
    // only, and an immediate clip must not start before the Doruvu lets it.
    auditionEngine.fillNextBlock (auditionScratch, numSamples, localSpeed.load() * tempo, sampleRate, sync, activated);

    for (const auto metadata : auditionScratch)
    {
        if (metadata.samplePosition < 0 || metadata.samplePosition >= numSamples)
            continue;
        out.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
        if (metadata.numBytes == 3 && (metadata.data[0] & 0xf0) == 0x90 && metadata.data[2] > 0)
            status.noteSent (metadata.data[2]);
    }

    if (activated && playing && sync.hostHasPpq)
    {
        localLastPpq = sync.hostPpq;
        localRanWithTransport = true;
    }
}
