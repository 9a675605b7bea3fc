// Every rework and a style transform over drum loops of growing length: the
// panel runs them all on one worker for every source file it shows.
#include "core/drums/DrumTrackClassifier.h"
#include "core/rhythm/ReworkTransforms.h"
#include "core/rhythm/RhythmStyleLibrary.h"

#include <benchmark/benchmark.h>

namespace
{
// Kick, snare and sixteenth hats, bar after bar, at 480 ticks per quarter note.
juce::MidiMessageSequence drumLoop (int bars)
{
    juce::MidiMessageSequence loop;
    for (int bar = 0; bar < bars; ++bar)
        for (int step = 0; step < 16; ++step)
        {
            const double tick = bar * 1920.0 + step * 120.0;
            const int note = step % 8 == 0 ? 36 : step % 8 == 4 ? 38 : 42;
            loop.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) (step % 4 == 0 ? 100 : 70)), tick);
            loop.addEvent (juce::MidiMessage::noteOff (10, note), tick + 60.0);
        }
    loop.updateMatchedPairs();
    return loop;
}

void BM_Rework (benchmark::State& state)
{
    const auto& spec = ReworkTransforms::allReworks()[(size_t) state.range (0)];
    const auto loop = drumLoop ((int) state.range (1));
    const auto lanes = DrumTrackClassifier::detectLanes (loop, 480);
    const ReworkTransforms::ReworkInput input { loop, 480, 0, lanes };
    for (auto _ : state)
        benchmark::DoNotOptimize (spec.apply (input, spec.parameter ? spec.parameter->defaultValue : 0).events.getNumEvents());
    state.SetLabel (spec.id.toStdString());
}
BENCHMARK (BM_Rework)->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 16, 256 } })->Unit (benchmark::kMillisecond);

void BM_StyleTransform (benchmark::State& state)
{
    const auto& family = RhythmStyleLibrary::allFamilies()[0];
    const auto loop = drumLoop ((int) state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (
            SkeletonTransform::apply (loop, 480, family, family.patterns[0], { true, false, true, true }).events.getNumEvents());
}
BENCHMARK (BM_StyleTransform)->Arg (16)->Arg (256)->Unit (benchmark::kMillisecond);
} // namespace
