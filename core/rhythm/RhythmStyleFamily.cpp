/*
 * Checks a style family from the outside in: its id, then roles, then companions, then patterns.
 * Roles come first because companions and pattern hits name a role by id, and those lookups need
 * role ids that are unique and not empty. The first failure returns at once, so a family with
 * several inconsistencies reports one, and the order of the checks decides which.
 */
#include "core/rhythm/RhythmStyleFamily.h"

#include <algorithm>

namespace
{
// Whether one of the first `end` items has this key.
template <typename Item, typename Key, typename Value>
bool anyBefore (const std::vector<Item>& items, size_t end, Key key, const Value& value)
{
    // Searching just the items ahead of index i keeps an item from matching itself: with ids a, b,
    // a the third fails at i = 2. Passing the full size makes it a plain membership test, as
    // isRole does.
    return std::any_of (items.begin(), items.begin() + (std::ptrdiff_t) end,
                        [&] (const Item& item) { return key (item) == value; });
}

bool inRange (int value, int low, int high)
{
    return value >= low && value <= high;
}
} // namespace

juce::Result validate (const RhythmStyleFamily& family)
{
    const auto fail = [] (const char* message) { return juce::Result::fail (message); };
    if (family.id.isEmpty())
        return fail ("Family id is empty");

    const auto& roles = family.roles;
    const auto roleId = [] (const RhythmRoleDefinition& r) { return r.id; };
    const auto isRole = [&] (const juce::String& id) { return anyBefore (roles, roles.size(), roleId, id); };
    for (size_t i = 0; i < roles.size(); ++i)
    {
        if (roles[i].id.isEmpty() || anyBefore (roles, i, roleId, roles[i].id))
            return fail ("Duplicate or empty role id");
        if (! inRange (roles[i].note, 0, 127))
            return fail ("Role note is out of range");
    }

    const auto& companions = family.companions;
    for (size_t i = 0; i < companions.size(); ++i)
    {
        const auto& c = companions[i];
        if (c.id.isEmpty() || anyBefore (companions, i, [] (const RhythmCompanion& o) { return o.id; }, c.id))
            return fail ("Duplicate or empty companion id");
        // Both kinds of id end up as the label of a written note in SkeletonTransform, so they
        // must not overlap.
        if (isRole (c.id))
            return fail ("Companion id collides with a role id");
        if (! isRole (c.role))
            return fail ("Companion refers to an undefined role");
        if (! inRange (c.note, 0, 127))
            return fail ("Companion note is out of range");
        if (! inRange (c.channel, 1, 16))
            return fail ("Companion channel is out of range");
        if (c.channel == 10)
            return fail ("Companion channel must not be the drum channel");
        if (anyBefore (companions, i, [] (const RhythmCompanion& o) { return o.channel; }, c.channel))
            return fail ("Duplicate companion channel");
        // Row 0 passes here so that the drum row check below can give its own message. With rows
        // 1-3 used once each, a family holds at most three companions.
        if (! inRange (c.stackRow, 0, 3))
            return fail ("Companion stack row is out of range");
        if (! inRange (c.auditionProgram, -1, 127))
            return fail ("Companion audition GM program is out of range");
        if (c.stackRow == 0)
            return fail ("Companion must not sit in the drum stack row");
        if (anyBefore (companions, i, [] (const RhythmCompanion& o) { return o.stackRow; }, c.stackRow))
            return fail ("Duplicate companion stack row");
    }

    const auto& patterns = family.patterns;
    for (size_t i = 0; i < patterns.size(); ++i)
    {
        const auto& p = patterns[i];
        // The duplicate check comes first, so a second empty id reports a duplicate.
        if (anyBefore (patterns, i, [] (const RhythmPattern& o) { return o.id; }, p.id))
            return fail ("Duplicate pattern id");
        if (p.id.isEmpty())
            return fail ("Pattern id is empty");
        if (p.meterNumerator < 1 || (p.meterDenominator != 4 && p.meterDenominator != 8))
            return fail ("Invalid pattern meter");
        // Widening bars to 64 bits before multiplying keeps a huge product from overflowing. Two
        // bars of 16 need exactly 32 steps, which lets callers index steps by bar and step.
        if (p.bars < 1 || p.stepsPerBar < 1 || (int64_t) p.steps.size() != (int64_t) p.bars * p.stepsPerBar)
            return fail ("Invalid pattern step count");
        for (const auto& step : p.steps)
            for (const auto& hit : step.hits)
            {
                if (! isRole (hit.role))
                    return fail ("Pattern uses an undefined role");
                // Velocity 0 is refused because MIDI reads such a note-on as a note-off.
                if (! inRange (hit.velocity, 1, 127))
                    return fail ("Pattern velocity is out of range");
            }
    }
    return juce::Result::ok();
}
