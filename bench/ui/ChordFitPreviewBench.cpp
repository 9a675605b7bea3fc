// The Chord Fit panel's preview refresh on the message thread: a 20,000-note
// source read, repeated to and fitted on a four-bar reference and drawn into a
// note pattern should stay under 50 ms. Needs a display (xvfb-run): the panel
// only refreshes while it shows.
#include "app/settings/QuilloSettings.h"
#include "master/processor/MasterProcessor.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/notes/NotePatternCache.h"

#include <benchmark/benchmark.h>

namespace
{
juce::File writeMidi (const juce::File& file, const std::vector<std::array<int, 3>>& notes)
{
    juce::MidiMessageSequence track;
    for (const auto& [pitch, start, length] : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 100), start);
        track.addEvent (juce::MidiMessage::noteOff (1, pitch), start + length);
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out, 1);
    return file;
}

void refreshPreviewOfALargeSource (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("chordfit-bench");
    folder.createDirectory();
    std::vector<std::array<int, 3>> chords;
    const int roots[] = { 60, 65, 67, 60 };
    for (int bar = 0; bar < 4; ++bar)
        for (const int step : { 0, 4, 7 })
            chords.push_back ({ roots[bar] + step, bar * 1920, 1920 });
    const auto reference = writeMidi (folder.getChildFile ("ref.mid"), chords);
    std::vector<std::array<int, 3>> notes;
    for (int i = 0; i < 20000; ++i)
        notes.push_back ({ 48 + (i * 7) % 36, i * 120, 110 });
    const auto source = writeMidi (folder.getChildFile ("big.mid"), notes);

    QuilloMasterProcessor processor;
    QuilloSettings settings (folder.getChildFile ("data"));
    NotePatternCache cache;
    ChordFitPanel panel (processor, settings, cache);
    panel.setSize (420, 620);
    panel.addToDesktop (0);
    panel.setVisible (true);
    panel.loadReference (reference.getFullPathName(), false);
    panel.enabled = true;
    QuilloDatabase::FileRecord record;
    record.found = true;
    record.id = 1;
    record.filePath = source.getFullPathName();
    panel.setFile (record);

    for (auto _ : state)
        panel.refreshPreview();
    state.counters["notes"] = (double) (panel.previewPattern ? panel.previewPattern->notes.size() : 0);
    panel.removeFromDesktop();
    folder.deleteRecursively();
}
BENCHMARK (refreshPreviewOfALargeSource)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace
