// The controller input under a flood: 10,000 messages (pads of the largest
// built-in preset, knob turns, note-offs) through the input callback with its
// trigger look-up. Goal: under 2 µs per message.
#include "bench/BenchRuns.h"
#include "master/controller/MidiInputAdapter.h"

#include <benchmark/benchmark.h>

namespace
{
using quillo::master::MidiInputAdapter;

std::vector<juce::MidiMessage> flood()
{
    std::vector<juce::MidiMessage> messages;
    messages.reserve (10000);
    for (int i = 0; messages.size() < 10000; ++i)
    {
        const int channel = 1 + i % 16;
        messages.push_back (juce::MidiMessage::noteOn (channel, 56 + (i % 24) - 24 * ((i / 24) % 2), (juce::uint8) 100));
        messages.push_back (juce::MidiMessage::controllerEvent (channel, 20 + i % 8, (i * 7) % 128));
        messages.push_back (juce::MidiMessage::noteOff (channel, 60));
    }
    messages.resize (10000);
    return messages;
}

void BM_ControllerInput_Flood (benchmark::State& state)
{
    MidiInputAdapter::Owner owner;
    owner.dataFolder = quillo::bench::scratchFolder ("quillo-bench-ctrl");
    // A clock that moves 1 ms a message: most pads pass the debounce, so most messages post an action.
    int64_t now = 0;
    owner.clock = [&now] { return now += 1; };
    {
        MidiInputAdapter adapter (owner);
        adapter.resetToPreset ("apc_mini_mk2");
        const auto messages = flood();
        for (auto _ : state)
        {
            for (const auto& m : messages)
                adapter.handleIncomingMidiMessage (nullptr, m);
            state.PauseTiming();
            // The posted actions run (and are dropped) outside the measured part.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            state.ResumeTiming();
        }
        state.SetItemsProcessed (state.iterations() * (int64_t) messages.size());
        // Seconds per message (printed with its SI prefix, e.g. "350n").
        state.counters["per_message"] = benchmark::Counter ((double) state.iterations() * (double) messages.size(),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    owner.dataFolder.deleteRecursively();
}
BENCHMARK (BM_ControllerInput_Flood)->Unit (benchmark::kMillisecond)->Iterations (quillo::bench::smokeRuns (50));
} // namespace
