/*
 * Judges a pattern in stages, cheapest first, and leaves at the first one that fails. Notes are
 * sorted into three families, then gathered per grid step by stepOf; the same rounding is used
 * again to look the steps up. The ratios are compared as integer products, which avoids division.
 */
#include "core/grooves/TextbookBeat.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace
{
enum Family { none = -1, kick = 0, snare = 1, hat = 2 };

Family familyOf (int note)
{
    if (note == 35 || note == 36)
        return kick;
    if (note >= 37 && note <= 40)
        return snare;
    if (note == 42 || note == 44 || note == 46)
        return hat;
    return none;
}

// The grid step of a time, kept in range so damaged times cannot overflow the cast.
long long stepOf (double time, double stepLength)
{
    // Adding half a step makes floor round to the nearest step: with a length of 120, time 59 is
    // step 0 and 60 is step 1.
    const auto step = std::floor ((time + stepLength / 2.0) / stepLength);
    // Written as a negation so that NaN ends up here too.
    if (! (step > -9.0e18))
        return std::numeric_limits<long long>::min();
    return step < 9.0e18 ? (long long) step : std::numeric_limits<long long>::max();
}
} // namespace

bool TextbookBeat::isTextbookBeat (const std::vector<std::pair<double, int>>& hits, double stepLength)
{
    if (! (stepLength > 0.0) || hits.size() < 2)
        return false;

    // Asked of every track a scan reads, and most are no kit at all: the families first,
    // before any grid is built.
    bool familySeen[3] = {};
    size_t familyEvents = 0;
    for (const auto& hit : hits)
        if (const auto family = familyOf (hit.second); family != none)
        {
            familySeen[family] = true;
            ++familyEvents;
        }
    const auto all = hits.size();
    // At least four fifths must belong to a family: 8 of 10 hits pass, 7 do not.
    if (! (familySeen[kick] && familySeen[snare] && familySeen[hat]) || 5 * familyEvents < 4 * all)
        return false;

    struct StepContent
    {
        std::set<int> notes;
        std::set<int> families;
    };
    std::map<long long, StepContent> steps;
    for (const auto& [time, note] : hits)
    {
        auto& content = steps[stepOf (time, stepLength)];
        content.notes.insert (note);
        if (const auto family = familyOf (note); family != none)
            content.families.insert (family);
    }

    size_t layered = 0;
    for (const auto& [time, note] : hits)
        if (steps[stepOf (time, stepLength)].notes.size() >= 2)
            ++layered;
    if (5 * layered < all)
        return false;

    size_t withFamily = 0, full = 0;
    for (const auto& [step, content] : steps)
    {
        if (content.families.empty())
            continue;
        ++withFamily;
        if (content.families.size() == 3)
            ++full;
    }
    // Strictly under half: 3 full steps of 8 pass, 4 do not.
    return 2 * full < withFamily;
}
