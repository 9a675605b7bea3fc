// Audio-thread cost of the audition engine: one 512-sample block at 48 kHz of
// a dense, looping clip, against the block's real-time duration.
#include "core/audition/AuditionEngine.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int auditionBlock = 512;
constexpr double auditionRate = 48000.0;
constexpr double tempo = 120.0;

// Four bars of thirty-second notes: a four-note chord on each of 16 channels
// every step, a controller per step and a program change per bar on every
// channel (about 1150 messages a beat, some 25 in each block).
std::unique_ptr<AuditionClip> denseClip()
{
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = 16.0;
    for (int step = 0; step < 128; ++step)
    {
        const double beats = step * 0.125;
        for (int channel = 1; channel <= 16; ++channel)
        {
            if (step % 32 == 0)
                clip->events.push_back ({ beats, juce::MidiMessage::programChange (channel, step / 32) });
            clip->events.push_back ({ beats, juce::MidiMessage::controllerEvent (channel, 1, step % 128) });
            for (int voice = 0; voice < 4; ++voice)
            {
                const int pitch = 36 + voice * 12 + (channel + step) % 12;
                clip->events.push_back ({ beats, juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) 100) });
                clip->events.push_back ({ beats + 0.1, juce::MidiMessage::noteOff (channel, pitch) });
            }
        }
    }
    std::stable_sort (clip->events.begin(), clip->events.end(), [] (const AuditionEvent& a, const AuditionEvent& b) { return a.beats < b.beats; });
    return clip;
}

void AuditionRenderDenseBlock (benchmark::State& state)
{
    AuditionEngine engine;
    engine.playClip (denseClip());
    juce::MidiBuffer buffer;
    buffer.ensureSize (1 << 16);

    const double blockBeats = auditionBlock * tempo / (60.0 * auditionRate);
    double ppq = 0.0;
    AuditionHostSync sync;
    sync.hostPlaying = sync.hostRunning = sync.hostHasPpq = true;

    int64_t messages = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        buffer.clear();
        sync.hostPpq = ppq;
        sync.hostPpqEnd = ppq + blockBeats;
        engine.fillNextBlock (buffer, auditionBlock, tempo, auditionRate, sync, true);
        messages += buffer.getNumEvents();
        benchmark::DoNotOptimize (buffer.data.getRawDataPointer());
        ppq += blockBeats;
    }
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    const double perBlock = seconds / (double) state.iterations();
    state.counters["messages_per_block"] = (double) messages / (double) state.iterations();
    state.counters["share_of_block_duration"] = perBlock / (auditionBlock / auditionRate);
}
} // namespace

BENCHMARK (AuditionRenderDenseBlock);
