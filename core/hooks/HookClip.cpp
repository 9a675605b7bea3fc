/*
 * Chooses the bar window of a motif, cuts notes to it and compares two windows by ear-level
 * content. make sets the window and stores earlyTicks in it, so that slice can assign early notes
 * to bars by the same rule without knowing the resolution. soundsSame reduces both slices to their
 * highest pitch per onset and tries the rotations that could line them up. A default Clip has
 * channel -1, fails isValid and therefore yields no notes and no match.
 */
#include "core/hooks/HookClip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <utility>

namespace HookClip
{
namespace
{
    using MidiAlgorithms::NoteEvent;
    using TopLine = std::vector<std::pair<int, int>>; // (offset from the window start, pitch)

    bool isValidIndex (const std::vector<NoteEvent>& notes, int index)
    {
        return index >= 0 && (size_t) index < notes.size();
    }

    // The smallest start tick among the valid indices, -1 when there is none.
    int earliestStart (const std::vector<NoteEvent>& notes, const std::vector<int>& indices)
    {
        int earliest = -1;
        bool found = false;
        for (const auto index : indices)
            if (isValidIndex (notes, index) && (! found || notes[(size_t) index].startTick < earliest))
            {
                earliest = notes[(size_t) index].startTick;
                found = true;
            }
        return earliest;
    }

    // Keeps the highest pitch per onset; the map also leaves the line sorted by offset. Early
    // notes already sit at offset 0, since slice pulls them to the window start.
    TopLine topLine (const std::vector<NoteEvent>& notes, const Clip& clip)
    {
        if (! isValid (clip) || notes.empty())
            return {};
        std::map<int, int> highest;
        for (const auto& note : slice (notes, clip))
        {
            const auto offset = note.startTick - clip.startTick;
            auto [entry, added] = highest.emplace (offset, note.pitch);
            if (! added)
                entry->second = std::max (entry->second, note.pitch);
        }
        return { highest.begin(), highest.end() };
    }

    // The % operator keeps the sign of the dividend, so the modulus is added once more: -100 in
    // 1920 gives 1820.
    int positiveModulo (long long value, long long modulus)
    {
        return (int) (((value % modulus) + modulus) % modulus);
    }
} // namespace

bool isValid (const Clip& clip)
{
    return clip.channel >= 0 && clip.startTick < clip.endTick;
}

Clip make (const std::vector<NoteEvent>& notes, int ppq, const std::vector<BarGrid::Meter>& meters, const std::vector<int>& occurrence,
           const std::vector<int>& following)
{
    const auto first = std::find_if (occurrence.begin(), occurrence.end(), [&] (int index) { return isValidIndex (notes, index); });
    if (ppq <= 0 || meters.empty() || first == occurrence.end())
        return {};

    const auto e = earliestStart (notes, occurrence);
    const auto hasFollowing = std::any_of (following.begin(), following.end(), [&] (int index) { return isValidIndex (notes, index); });
    // This is -1 when nothing follows, so hasFollowing has to be tested before l is used.
    const auto l = earliestStart (notes, following);

    Clip clip;
    clip.channel = notes[(size_t) *first].channel;

    const auto gap = (long long) l - e;
    const auto followingBar = hasFollowing ? BarGrid::barTicks (BarGrid::meterAt (meters, l), ppq) : 1;
    if (hasFollowing && gap > 0 && gap <= 4LL * followingBar)
    {
        // A motif that repeats within four bars: its period in whole bars, over the repeat.
        const auto bars = (long long) std::ceil ((double) gap / (double) followingBar);
        // The window opens at the repeat, not at the first occurrence. With 4/4 at 480, starts at
        // 0 and 3840 give a gap of two bars and the window 3840 to 7680; a gap of 2000 is also
        // rounded up to two bars.
        clip.startTick = BarGrid::ownerBarStart (meters, ppq, l);
        clip.endTick = (int) std::min<long long> (INT_MAX, clip.startTick + bars * followingBar);
    }
    else
    {
        // With no close repeat, the window runs from the bar of the first note to the end of the
        // bar in which the last one starts.
        int latest = e;
        for (const auto index : occurrence)
            if (isValidIndex (notes, index))
                latest = std::max (latest, notes[(size_t) index].startTick);
        clip.startTick = BarGrid::ownerBarStart (meters, ppq, e);
        const auto lastBar = (long long) BarGrid::ownerBarStart (meters, ppq, latest);
        clip.endTick = (int) std::min<long long> (INT_MAX, lastBar + BarGrid::barTicks (BarGrid::meterAt (meters, latest), ppq));
    }

    const auto& meter = BarGrid::meterAt (meters, clip.startTick);
    clip.numerator = meter.numerator;
    clip.denominator = meter.denominator;
    clip.earlyTicks = BarGrid::earlyTicks (ppq);
    return clip;
}

std::vector<NoteEvent> slice (const std::vector<NoteEvent>& notes, const Clip& clip)
{
    std::vector<NoteEvent> result;
    if (! isValid (clip))
        return result;
    for (const auto& note : notes)
    {
        // Early notes at the front are taken in and those just before the end are left to the next
        // window. For 1920 to 3840 with earlyTicks 59, a start at 1861 is in and one at 3781 is
        // out.
        const auto ownerTick = (long long) note.startTick + clip.earlyTicks;
        if (note.channel != clip.channel || ownerTick < clip.startTick || ownerTick >= clip.endTick)
            continue;
        auto copy = note;
        copy.startTick = std::max (note.startTick, clip.startTick);
        // Cut at the window's end, but never below one tick.
        copy.durationTicks = std::max (1, std::min (note.durationTicks, clip.endTick - copy.startTick));
        result.push_back (copy);
    }
    return result;
}

bool soundsSame (const std::vector<NoteEvent>& notes, int ppq, const Clip& a, const Clip& b)
{
    if (! isValid (a) || ! isValid (b) || ppq <= 0)
        return false;
    const auto length = (long long) a.endTick - a.startTick;
    if (length != (long long) b.endTick - b.startTick)
        return false;

    const auto lineA = topLine (notes, a);
    const auto lineB = topLine (notes, b);
    if (lineA.empty() || lineA.size() != lineB.size())
        return false;

    const auto tolerance = std::max (1, ppq / 8);
    TopLine shifted (lineB.size());
    // A matching rotation is sought by putting each onset of b in turn on the first onset of a;
    // the tolerance then applies to the remaining onsets.
    for (const auto& anchor : lineB)
    {
        const auto shift = positiveModulo ((long long) lineA.front().first - anchor.first, length);
        for (size_t i = 0; i < lineB.size(); ++i)
            shifted[i] = { positiveModulo ((long long) lineB[i].first + shift, length), lineB[i].second };
        // Rotation wraps some notes round the end, so the order must be restored before comparing
        // index by index. In a window of 1920, a shift of 1440 sends onsets 0 and 480 to 1440 and
        // 0.
        std::sort (shifted.begin(), shifted.end());

        const auto d = lineA.front().second - shifted.front().second;
        // Whole octaves in either direction pass, as -12 % 12 is 0 too; every later pair must then
        // differ by this same d.
        if (d % 12 != 0)
            continue;
        bool same = true;
        for (size_t i = 0; i < lineA.size() && same; ++i)
            same = std::abs ((long long) lineA[i].first - shifted[i].first) <= tolerance && lineA[i].second - shifted[i].second == d;
        if (same)
            return true;
    }
    return false;
}
} // namespace HookClip
