#include "core/rhythm/ReworkTransforms.h"

namespace ReworkTransforms
{
const std::vector<ReworkSpec>& allReworks()
{
    static const std::vector<ReworkSpec> table {
        { "half_time", "Half-Time", "Backbeat at half speed, hats stay", std::nullopt, halfTime },
        { "double_time", "Double-Time", "Snare on every off-beat, hats in 16ths", std::nullopt, doubleTime },
        { "simplify", "Simplify", "Drops ghost notes and extra hits", ParameterSpec { "density", "Density", 0, 100, 50 }, simplify },
        { "more_hits", "More Hits", "Adds answering hits between the main beats", ParameterSpec { "density", "Density", 0, 100, 50 },
          moreHits },
        { "syncopate", "Syncopate", "Pushes kicks and snares onto the off-beats", ParameterSpec { "amount", "Offbeat", 0, 100, 50 },
          syncopate },
        { "polymeter", "Polymeter", "One drum walks against the beat, loop comes back later",
          ParameterSpec { "cycle", "Cycle", 0, 3, 1 }, polymeter },
    };
    return table;
}
} // namespace ReworkTransforms
