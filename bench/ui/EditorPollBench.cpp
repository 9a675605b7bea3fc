// The window's poll: one slow tick (three 20 ms ticks, the third running the slow
// half) of an idle window over an empty library should stay under 0.3 ms of CPU; and
// the footer's composition alone, for a scan with a playing grid row. Needs a display
// (xvfb-run) for the window.
#include "app/settings/QuilloSettings.h"
#include "core/audition/TransformChain.h"
#include "master/audition/AuditionController.h"
#include "master/processor/MasterProcessor.h"
#include "ui/editor/BrowseEditor.h"
#include "ui/session/SessionPoll.h"
#include "ui/shell/footer/StatusFooterText.h"
#include "ui/shell/audition/TransportStartArm.h"
#include "bench/BenchRuns.h"
#include "ui/shell/audition/LibraryAudition.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using quillo::bench::pump;

void BM_EditorPollSlowTick (benchmark::State& state)
{
    QuilloSettings settings;
    settings.writeObject (juce::var (new juce::DynamicObject()));
    settings.setValue ("updateCheckUrl", "http://127.0.0.1:9/none");
    auto processor = std::make_unique<QuilloMasterProcessor>();
    auto editor = std::make_unique<QuilloBrowseEditor> (*processor);
    pump (500);
    editor->getSessionPoll().stop(); // the benchmark drives the ticks
    for (auto _ : state)
        for (int i = 0; i < 3; ++i)
            editor->timerCallback();
    editor.reset();
    processor.reset();
    pump (50);
}
BENCHMARK (BM_EditorPollSlowTick)->Unit (benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// A four-bar clip written for the benchmark.
juce::File writeClip()
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < 16; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 60 + i % 5, (juce::uint8) 100), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60 + i % 5), i * 480.0 + 400.0);
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    const auto file = quillo::bench::scratchFolder ("quillo-bench-poll").getChildFile ("clip.mid");
    juce::FileOutputStream out (file);
    midi.writeTo (out);
    return file;
}

// One 20 ms tick's audition work while a clip plays: the audition state, the arm
// refresh and the playheads of every view (goal under 0.5 ms).
void BM_EditorPollAuditionTick (benchmark::State& state)
{
    QuilloSettings settings;
    settings.writeObject (juce::var (new juce::DynamicObject()));
    settings.setValue ("updateCheckUrl", "http://127.0.0.1:9/none");
    auto processor = std::make_unique<QuilloMasterProcessor>();
    processor->prepareToPlay (44100.0, 512);
    auto editor = std::make_unique<QuilloBrowseEditor> (*processor);
    pump (500);
    editor->getSessionPoll().stop();
    const auto clip = writeClip();
    processor->auditionFile (clip, TransformChain(), 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate, 0.0, false, 0, nullptr);
    // Attributed to a library id, as a remote play is: every view follows it.
    processor->getAuditionController().fileAuditionDbId = 1;
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 8; ++i)
    {
        midi.clear();
        processor->processBlock (audio, midi);
    }
    if (! processor->getAuditionState().active)
        state.SkipWithError ("the clip does not play");
    editor->getLibraryAudition().updateAuditionUi(); // the first call follows the remote audition once
    pump (50);
    for (auto _ : state)
    {
        editor->getLibraryAudition().updatePlayhead();
        editor->getLibraryAudition().getTransportStart().maintain();
        editor->getLibraryAudition().updateAuditionUi();
    }
    processor->stopAudition();
    editor.reset();
    processor.reset();
    clip.deleteFile();
    pump (50);
}
BENCHMARK (BM_EditorPollAuditionTick)->Unit (benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_StatusFooterCompose (benchmark::State& state)
{
    quillo::ui::StatusFooterInputs in;
    in.rows[2] = { "Bass", 3, true, 4 };
    in.audition.playing = true;
    in.audition.name = "Groove 01";
    in.scan = { true, 12345, 40000, 0 };
    in.inspectedBars = 16.0;
    quillo::ui::ScanPhaseTiming timing;
    std::uint32_t now = 1000;
    for (auto _ : state)
    {
        in.nowMs = now += 60;
        benchmark::DoNotOptimize (quillo::ui::StatusFooterText::compose (in, timing));
    }
}
BENCHMARK (BM_StatusFooterCompose)->Unit (benchmark::kMicrosecond);
} // namespace
