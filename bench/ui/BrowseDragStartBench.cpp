// The message-thread work of starting a drag of 20 browse rows that all carry an
// offset: each source read, transposed and written to the drag cache (purged before
// every copy), then the description and the image; it should stay under 200 ms.
#include "bench/BenchRuns.h"
#include "ui/browse/FileDragOut.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

namespace
{
// Each source has four tracks of 400 notes, so 3,200 note events to read, transpose and write back
// per row.
juce::File writeSource (const juce::File& folder, int index)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    for (int t = 0; t < 4; ++t)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::textMetaEvent (3, "Track " + juce::String (t)));
        for (int n = 0; n < 400; ++n)
        {
            // The fourth track takes channel 10, the General MIDI drum channel; the others take 1
            // to 3.
            const int channel = t == 3 ? 10 : t + 1;
            // Pitches stay within 40 to 99: n = 10 on track 3 gives 40 + 73 % 60 = 53. A note ends
            // 100 ticks into its 120-tick step, so notes on one track never overlap.
            track.addEvent (juce::MidiMessage::noteOn (channel, 40 + (n * 7 + t) % 60, (juce::uint8) 100).withTimeStamp (n * 120.0));
            track.addEvent (juce::MidiMessage::noteOff (channel, 40 + (n * 7 + t) % 60).withTimeStamp (n * 120.0 + 100.0));
        }
        midi.addTrack (track);
    }
    const auto file = folder.getChildFile ("loop " + juce::String (index) + ".mid");
    juce::FileOutputStream out (file);
    // The stream opens an existing file at its end, so it is rewound and cut before writing.
    out.setPosition (0);
    out.truncate();
    midi.writeTo (out, 1);
    return file;
}

void BrowseDragStartTwentyOffsetRows (benchmark::State& state)
{
    const auto root = quillo::bench::scratchFolder ("quillo-drag-bench");
    root.getChildFile ("src").createDirectory();
    std::vector<juce::File> sources;
    for (int i = 0; i < 20; ++i)
        sources.push_back (writeSource (root.getChildFile ("src"), i));
    const auto cache = root.getChildFile ("DragCache");

    for (auto _ : state)
    {
        juce::StringArray paths;
        juce::Array<juce::int64> ids;
        const auto now = juce::Time::currentTimeMillis();
        for (int i = 0; i < 20; ++i)
        {
            // The first offset runs 1, 0, -1 and the second 1 to 5. The second is never zero, so
            // no row goes without an offset: i = 1 gives 0 and 2.
            paths.add (quillo::ui::FileDragOut::fileToDrag (sources[(size_t) i], 1 - i % 3, i % 5 + 1, cache, now).getFullPathName());
            ids.add (i + 1);
        }
        benchmark::DoNotOptimize (quillo::ui::makeStackDragDescription (paths, ids));
        benchmark::DoNotOptimize (quillo::ui::makeBrowseDragImage (paths, nullptr, 0.0));
    }
    root.deleteRecursively();
}
} // namespace

BENCHMARK (BrowseDragStartTwentyOffsetRows)->Unit (benchmark::kMillisecond);
