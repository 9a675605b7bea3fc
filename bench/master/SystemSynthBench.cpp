// The built-in General MIDI synthesiser: the SoundFont load at the first readying in a
// process against a later re-prepare, and the FluidSynth render of one 512-sample
// block at 48 kHz with about 64 voices sounding, against the block's duration.
#include "bench/BenchRuns.h"
#include "master/synth/SynthBackend.h"
#include "master/synth/SystemSynthEngine.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>

namespace
{
constexpr int synthBlock = 512;
// At this rate a block of 512 samples lasts about 10.67 ms, the time that the render is measured
// against.
constexpr double synthRate = 48000.0;

using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

bool waitForGate (const quillo::master::SystemSynthEngine& engine)
{
    // The wait is at most 100 steps of 20 ms, about two seconds. It pumps the message loop instead
    // of sleeping, so that work posted to this thread can still run.
    for (int i = 0; i < 100 && ! engine.isReady(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return engine.isReady();
}

// Registered first: the process has loaded no SoundFont yet.
void SynthFirstReadyLoadsTheSoundFont (benchmark::State& state)
{
    for (auto _ : state)
    {
        quillo::master::SystemSynthEngine engine;
        engine.prepare (synthRate, synthBlock);
        const auto start = Clock::now();
        // Construction and prepare come before the clock starts, so only this call is timed.
        engine.ensureReadyForAudition();
        state.SetIterationTime (secondsSince (start));
        state.counters["ready"] = engine.backend() != nullptr ? 1.0 : 0.0;
    }
    state.SetLabel (quillo::master::SharedSoundFont::locate().getFileName().toStdString());
}

void SynthRePrepare (benchmark::State& state)
{
    // One engine serves all passes, so from the second pass on prepare meets an engine that was
    // already prepared. Here prepare is inside the timed part.
    quillo::master::SystemSynthEngine engine;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        engine.prepare (synthRate, synthBlock);
        engine.ensureReadyForAudition();
        state.SetIterationTime (secondsSince (start));
    }
    state.SetLabel (quillo::master::SharedSoundFont::locate().getFileName().toStdString());
}

void SynthRenderSixtyFourVoices (benchmark::State& state)
{
    quillo::master::SystemSynthEngine engine;
    engine.prepare (synthRate, synthBlock);
    engine.ensureReadyForAudition();
    if (! waitForGate (engine))
    {
        state.SkipWithError ("synthesiser not ready (no SoundFont?)");
        return;
    }

    juce::AudioBuffer<float> audio (2, synthBlock);
    juce::MidiBuffer midi;
    // Room for 64 KB of events is reserved up front, so adding them below does not have to grow
    // the buffer.
    midi.ensureSize (1 << 16);
    // Sustained strings, pads and organs on eight channels, four notes each (about 64 voices).
    const int programs[] = { 48, 49, 89, 90, 16, 19, 52, 91 };
    for (int c = 0; c < 8; ++c)
        midi.addEvent (juce::MidiMessage::programChange (c + 1, programs[c]), 0);
    // The program changes get a block of their own, before any note is sent.
    engine.renderBlock (midi, synthBlock, audio);
    midi.clear();
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < 4; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (c + 1, 40 + c * 5 + i * 4, (juce::uint8) 90), i * 16);
    engine.renderBlock (midi, synthBlock, audio); // deferred by the program push
    midi.clear();
    // Eight blocks without new events, about 85 ms of sound, let the notes start before the timing
    // does.
    for (int i = 0; i < 8; ++i)
        engine.renderBlock (midi, synthBlock, audio);

    double voices = 0.0;
    int64_t blocks = 0;
    const auto started = Clock::now();
    for (auto _ : state)
    {
        audio.clear();
        engine.renderBlock (midi, synthBlock, audio);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        // The voices are summed per block and averaged below, because their number may change
        // while the loop runs.
        voices += engine.backend()->activeVoices();
        ++blocks;
    }
    const double perBlock = secondsSince (started) / (double) blocks;
    state.counters["voices"] = voices / (double) blocks;
    // A block that took 1 ms would give about 0.094; a value of 1 would leave no time for anything
    // else.
    state.counters["share_of_block_duration"] = perBlock / (synthBlock / synthRate);
    state.SetLabel (quillo::master::SharedSoundFont::locate().getFileName().toStdString());
}
} // namespace

// One iteration only, because a second one would find the SoundFont already loaded and lower the
// mean.
BENCHMARK (SynthFirstReadyLoadsTheSoundFont)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (SynthRePrepare)->Iterations (quillo::bench::smokeRuns (20))->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (SynthRenderSixtyFourVoices)->Iterations (quillo::bench::smokeRuns (4000));
