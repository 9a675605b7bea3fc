// The Variations panel taking a full result list on the message thread: setCards
// with 82 results (13 methods at the largest amount) and the layout that places
// them, in both views. It should stay under 20 ms.
#include "bench/master/BenchDoruvuFiles.h"
#include "ui/session/WindowSession.h"
#include "master/processor/MasterProcessor.h"
#include "ui/variations/VariationsPanel.h"

#include <benchmark/benchmark.h>

namespace
{
// Builds 82 card records that share one note pattern, each pointing at its own small file in the
// given folder.
std::vector<VariationsPanel::GeneratedCardData> results (const juce::File& folder)
{
    // 82 records over 13 ids is six full rounds and four more, so the first four ids get seven
    // cards and the other nine get six.
    static const char* const ids[] = { "melodyvariationy", "melodyvariationmarkov", "bassfromchord", "drum_mutation",
                                       "chordmelodyshuffle", "shrinkexpand", "motifextractor", "mirror", "chordgen",
                                       "melody_ai_attention", "melody_ai_chords", "drums_ai", "trio_ai" };
    NotePattern pattern;
    // 7 and 48 share no factor, so the pitches run through every value from 40 to 87, which are
    // the bounds set below. 256 notes a quarter beat apart end at beat 64.
    for (int i = 0; i < 256; ++i)
        pattern.notes.push_back ({ i * 0.25, 0.25, 40 + (i * 7) % 48, 90, 0 });
    pattern.lowestPitch = 40;
    pattern.highestPitch = 87;
    pattern.lastNoteEndBeats = pattern.lastEventBeats = 64.0;
    folder.createDirectory();
    std::vector<VariationsPanel::GeneratedCardData> records;
    for (int i = 0; i < 82; ++i)
    {
        const auto file = folder.getChildFile ("take_" + juce::String (i) + ".mid");
        // The file holds only the four header letters; the notes of a card come from the pattern
        // in its record.
        file.replaceWithText ("MThd");
        records.push_back ({ file, ids[i % 13], "v" + juce::String (i), pattern });
    }
    return records;
}

void VariationsSetCards82 (benchmark::State& state)
{
    const auto home = quillo::bench::makeBenchDataHome();
    QuilloMasterProcessor processor;
    QuilloSettings settings (home.getChildFile ("settings"));
    quillo::ui::WindowSession session { processor };
    VariationsPanel panel (session.audition(), session.grid(), session.library(), settings, session.workers(), std::make_shared<std::atomic<bool>> (false));
    panel.setSize (640, 900);
    // For argument 1 the panel keeps the view mode it was constructed with.
    if (state.range (0) == 0)
        panel.setViewMode (VariationsPanel::ViewMode::Cards);
    const auto records = results (home.getChildFile ("results"));
    for (auto _ : state)
    {
        panel.setCards (records);
        // The height flips between 900 and 901 because JUCE skips the resize callback when the
        // size is unchanged, and the layout would then drop out of the measurement.
        panel.setSize (640, panel.getHeight() == 900 ? 901 : 900);
        benchmark::DoNotOptimize (panel.getCards().back()->getBounds());
    }
    panel.clearCards();
    home.deleteRecursively();
}
} // namespace

// 0: Cards view; 1: List view.
BENCHMARK (VariationsSetCards82)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
