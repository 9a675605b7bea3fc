/*
 * Finds a block of bars that a note list repeats from its start, and converts note events into a
 * pattern measured in beats. Detection reduces each bar to a set of pitch class and step pairs,
 * then scores the opening block against the later ones, trying quarters of the file before halves.
 * The functions keep no state between calls.
 */
#include "ui/hooks/HookLoopSuggestion.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace quillo::ui
{
namespace
{
using BarSet = std::set<std::pair<int, int>>;

// Pools shared entries and unions over all bar pairs before dividing, so busy bars weigh more than
// sparse ones. Two bars of 4 entries with 3 in common add 3 and 5, which alone would give 0.6. Two
// silent blocks give 0. The caller must keep length + distance within the bar count.
double blockSimilarity (const std::vector<BarSet>& bars, int distance, int length)
{
    double common = 0.0, together = 0.0;
    for (int k = 0; k < length; ++k)
    {
        const auto& a = bars[(size_t) k];
        const auto& b = bars[(size_t) (k + distance)];
        int shared = 0;
        for (const auto& e : a)
            shared += (int) b.count (e);
        common += shared;
        together += (double) a.size() + (double) b.size() - shared;
    }
    return together > 0.0 ? std::min (1.0, common / together) : 0.0;
}

bool anyNotes (const std::vector<BarSet>& bars, int length)
{
    for (int k = 0; k < length; ++k)
        if (! bars[(size_t) k].empty())
            return true;
    return false;
}
} // namespace

LoopSuggestion detectLoopSuggestion (const std::vector<MidiAlgorithms::NoteEvent>& notes, int ppq, double beatsPerBar)
{
    LoopSuggestion none;
    if (ppq <= 0 || notes.empty())
        return none;
    double end = 0.0;
    for (const auto& n : notes)
        end = std::max (end, (double) n.startTick + n.durationTicks);
    const double barLength = beatsPerBar * ppq;
    if (! (barLength > 0.0))
        return none;
    // The small subtraction keeps a note ending on a bar line from opening another bar: with 1920
    // ticks per bar, an end of 7680 gives 4 bars and 7681 gives 5.
    const int count = (int) std::ceil (end / barLength - 1e-9);
    if (count < 2)
        return none;
    const int step = std::max (1, ppq / 4);

    std::vector<BarSet> bars ((size_t) count);
    for (const auto& n : notes)
    {
        // A zero-length note that starts at the very end would fall one past the last bar, hence
        // the clamp.
        const int bar = juce::jlimit (0, count - 1, (int) (n.startTick / barLength));
        // Rounds to the nearest step counted from the bar's start. At 480 ppq in 4/4, tick 1900
        // becomes index 16 of bar 0, not index 0 of bar 1.
        const int index = (n.startTick + step / 2 - (int) (bar * barLength)) / step;
        bars[(size_t) bar].insert ({ MidiAlgorithms::pitchClassOf (n.pitch), index });
    }

    auto found = [&] (int length, int repeats, double r)
    {
        LoopSuggestion s;
        s.bars = length;
        s.repeats = repeats;
        s.ticks = (int) (barLength * length);
        s.scorePercent = (int) std::round (r * 100.0);
        s.valid = true;
        return s;
    };

    if (count % 4 == 0)
    {
        const int length = count / 4;
        if (anyNotes (bars, length))
        {
            // The opening block is compared with each later one, and the weakest match decides.
            const double r = std::min ({ blockSimilarity (bars, length, length), blockSimilarity (bars, 2 * length, length),
                                         blockSimilarity (bars, 3 * length, length) });
            if (r >= 0.8)
                return found (length, 4, r);
        }
    }
    // Eight bars that fail as four blocks of 2 can still pass as two blocks of 4.
    if (count % 2 == 0)
    {
        const int length = count / 2;
        if (anyNotes (bars, length))
        {
            const double r = blockSimilarity (bars, length, length);
            if (r >= 0.8)
                return found (length, 2, r);
        }
    }
    return none;
}

NotePattern patternFromEvents (const std::vector<MidiAlgorithms::NoteEvent>& events, int ppq, double beatsPerBar)
{
    NotePattern pattern;
    if (events.empty() || ppq <= 0)
        return pattern;
    pattern.beatsPerBar = beatsPerBar;
    const double q = (double) ppq;
    for (const auto& e : events)
    {
        NotePattern::Note note;
        note.startBeats = e.startTick / q;
        // A note lasts at least one tick, so zero-length events keep a positive length.
        note.lengthBeats = std::max (e.durationTicks / q, 1.0 / q);
        note.pitch = juce::jlimit (0, 127, e.pitch);
        note.velocity = juce::jlimit (0, 127, e.velocity);
        note.channel = juce::jlimit (0, 15, e.channel);
        pattern.lowestPitch = std::min (pattern.lowestPitch, note.pitch);
        pattern.highestPitch = std::max (pattern.highestPitch, note.pitch);
        pattern.lastNoteEndBeats = std::max (pattern.lastNoteEndBeats, note.startBeats + note.lengthBeats);
        pattern.notes.push_back (note);
    }
    pattern.lastEventBeats = pattern.lastNoteEndBeats;
    return pattern;
}

std::vector<MidiAlgorithms::NoteEvent> notesBefore (const std::vector<MidiAlgorithms::NoteEvent>& notes, int ticks)
{
    std::vector<MidiAlgorithms::NoteEvent> out;
    for (auto n : notes)
        if (n.startTick < ticks)
        {
            n.durationTicks = std::max (1, std::min (n.durationTicks, ticks - n.startTick));
            out.push_back (n);
        }
    return out;
}
} // namespace quillo::ui
