/*
 * Holds the table that ties each rework's id, texts and optional parameter to the function that
 * carries it out, so a caller can list and run reworks without naming them in code.
 */
#include "core/rhythm/ReworkTransforms.h"

namespace ReworkTransforms
{
// The first call builds the static table, and C++ makes other threads wait until it is complete.
// Half-time and double-time have no parameter, and their functions ignore the amount.
const std::vector<ReworkSpec>& allReworks()
{
    // Names and labels are shown translated; files and tracks keep the English name.
    static const std::vector<ReworkSpec> table {
        { "half_time", NEEDS_TRANS ("Half-Time"), "Backbeat at half speed, hats stay", std::nullopt, halfTime },
        { "double_time", NEEDS_TRANS ("Double-Time"), "Snare on every off-beat, hats in 16ths", std::nullopt, doubleTime },
        { "simplify", NEEDS_TRANS ("Simplify"), "Drops ghost notes and extra hits", ParameterSpec { "density", NEEDS_TRANS ("Density"), 0, 100, 50 }, simplify },
        { "more_hits", NEEDS_TRANS ("More Hits"), "Adds answering hits between the main beats", ParameterSpec { "density", NEEDS_TRANS ("Density"), 0, 100, 50 },
          moreHits },
        { "syncopate", NEEDS_TRANS ("Syncopate"), "Pushes kicks and snares onto the off-beats", ParameterSpec { "amount", NEEDS_TRANS ("Offbeat"), 0, 100, 50 },
          syncopate },
        { "polymeter", NEEDS_TRANS ("Polymeter"), "One drum walks against the beat, loop comes back later",
          ParameterSpec { "cycle", NEEDS_TRANS ("Cycle"), 0, 3, 1 }, polymeter },
    };
    return table;
}
} // namespace ReworkTransforms
