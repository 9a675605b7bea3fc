// The drum map panel's preview refresh on the message thread, on a 20,000-note drum
// file: read, mapped, drawn into two patterns and analysed into the table's steps.
// Goal: under 50 ms for a newly inspected file. The panel refreshes only while it
// shows, so it sits in a window of its own: needs a display (xvfb-run).
#include "bench/BenchRuns.h"
#include "ui/session/WindowSession.h"
#include "bench/master/BenchDoruvuFiles.h"

#include "app/settings/QuilloSettings.h"
#include "master/processor/MasterProcessor.h"
#include "ui/drummap/DrumMapPanel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
using quillo::ui::DrumMapPanel;

// 20,000 sixteenths of a rock pattern on channel 10 with hats, ghost notes and
// crashes, at 480 ticks per quarter (1,250 bars).
juce::File writeDrumFile (const juce::File& target)
{
    juce::MidiMessageSequence track;
    const int pattern[] = { 36, 42, 38, 42, 36, 46, 38, 42, 36, 42, 38, 51, 36, 44, 38, 49 };
    for (int i = 0; i < 20000; ++i)
    {
        const double tick = i * 120.0;
        const int note = pattern[i % 16];
        const auto velocity = (juce::uint8) (60 + (i * 37) % 67);
        track.addEvent (juce::MidiMessage::noteOn (10, note, velocity), tick);
        track.addEvent (juce::MidiMessage::noteOff (10, note), tick + 60.0);
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    target.deleteFile();
    juce::FileOutputStream out (target);
    midi.writeTo (out, 1);
    return target;
}

struct PanelOnScreen
{
    PanelOnScreen()
    {
        // A General MIDI kit moved one note up, as a mapping between two kits does.
        for (int note = 35; note <= 81; ++note)
            panel.model().addRow ({ note, DrumMapProcessor::getGMInstrumentName (note), note + 1,
                                    DrumMapProcessor::getGMInstrumentName (note + 1), {} });
        panel.setBounds (0, 0, 1000, 600);
        panel.addToDesktop (0);
        panel.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    ~PanelOnScreen() { panel.removeFromDesktop(); }

    QuilloSettings settings;
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    DrumMapPanel panel { session.toolSettings(), session.output(), session.audition(), settings, std::make_shared<std::atomic<bool>> (false) };
};

void inspect (DrumMapPanel& panel, const juce::File& file)
{
    {
        auto inspected = panel.model().getInspectedFile();
        inspected.found = true;
        inspected.id = 7;
        inspected.filePath = file.getFullPathName();
        panel.model().setInspectedFile (inspected);
    }
}

// A newly inspected file: the read, the mapping, both patterns, the steps and the table.
void drumMapRefreshPreviewNewFile (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("needs a display: run under xvfb-run -a");
        return;
    }
    const auto home = quillo::bench::makeBenchDataHome();
    const auto source = writeDrumFile (home.getChildFile ("big_drums.mid"));
    {
        PanelOnScreen screen;
        auto& panel = screen.panel;
        inspect (panel, source);
        for (auto _ : state)
        {
            panel.model().forgetLoadedSource(); // read the file again, as for another selection
            panel.refreshPreview();
            benchmark::DoNotOptimize (panel.model().getSequencerSteps().size());
        }
        state.counters["notes"] = panel.model().getSourcePattern().has_value() ? (double) panel.model().getSourcePattern()->notes.size() : 0.0;
        state.counters["keys"] = (double) panel.model().getUsedSourceKeys().size();
    }
    home.deleteRecursively();
}
BENCHMARK (drumMapRefreshPreviewNewFile)->Unit (benchmark::kMillisecond)->Iterations (quillo::bench::smokeRuns (20));

// The same file again after a mapping change: no read, the rest as above.
void drumMapRefreshPreviewSameFile (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("needs a display: run under xvfb-run -a");
        return;
    }
    const auto home = quillo::bench::makeBenchDataHome();
    const auto source = writeDrumFile (home.getChildFile ("big_drums.mid"));
    {
        PanelOnScreen screen;
        auto& panel = screen.panel;
        inspect (panel, source);
        panel.refreshPreview();
        for (auto _ : state)
        {
            panel.refreshPreview();
            benchmark::DoNotOptimize (panel.model().getSequencerSteps().size());
        }
    }
    home.deleteRecursively();
}
BENCHMARK (drumMapRefreshPreviewSameFile)->Unit (benchmark::kMillisecond)->Iterations (quillo::bench::smokeRuns (20));
} // namespace
