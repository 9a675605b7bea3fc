// One groove knob commit with the preview re-render it causes, for a 2,000-note
// file, on the message thread: should stay under 16 ms. Without a window (the
// panel's lanes refresh only while it shows), so the preview refresh is the
// ordinary one the window's audition update makes.
#include "bench/BenchRuns.h"
#include "library/records/FileRecord.h"
#include "master/processor/MasterProcessor.h"
#include "ui/session/WindowSession.h"
#include "ui/groove/GroovePanel.h"

#include <benchmark/benchmark.h>

namespace
{
void grooveKnobCommitWithPreview (benchmark::State& state)
{
    const auto folder = quillo::bench::scratchFolder ("quillo-groove-bench");
    juce::MidiMessageSequence track;
    for (int i = 0; i < 2000; ++i)
    {
        const int pitch = 36 + (i * 5) % 12;
        track.addEvent (juce::MidiMessage::noteOn (10, pitch, (juce::uint8) (60 + i % 60)), i * 120);
        track.addEvent (juce::MidiMessage::noteOff (10, pitch), i * 120 + 60);
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    const auto file = folder.getChildFile ("grooved.mid");
    {
        juce::FileOutputStream out (file);
        midi.writeTo (out, 1);
    }

    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    QuilloGroovePanel panel (session.toolSettings(), session.audition(), session.library());
    panel.setSize (420, 900);
    int revision = 0;
    panel.onChanged = [&revision] { ++revision; };
    panel.getTransformRevision = [&revision] { return revision; };
    panel.getTransformChain = [&processor]
    {
        TransformChain chain;
        chain.groove = processor.makeGrooveParams();
        return chain;
    };
    panel.getModel().setEnabled (true);
    LibraryBrowse::FileRecord record;
    record.found = true;
    record.filePath = file.getFullPathName();
    panel.setFile (record);

    int value = 0;
    for (auto _ : state)
    {
        value = (value + 7) % 100;
        panel.getModel().setAmount (GroovePanelModel::Amount::swing, value);
        panel.commit();
        panel.maybeRefreshPreview (false);
        benchmark::DoNotOptimize (panel.getModel().previewRenders());
    }
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (grooveKnobCommitWithPreview)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
