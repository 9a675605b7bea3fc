/*
 * Builds the badge from a clamped root name and, where the policy calls for it, a suffix found by
 * scanning the scale table.
 */
#include "ui/keyshift/KeyShiftBadge.h"

#include "master/transforms/ToolConfigurations.h"
#include "ui/keyshift/KeyShiftTables.h"

namespace quillo::ui
{
juce::String keyShiftBadgeText (const quillo::master::KeyShiftConfig& config, bool compact)
{
    static constexpr const char* roots[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    if (! config.enabled)
        return {};
    // An out-of-range root is clamped: 14 shows B, -1 shows C.
    const juce::String root (roots[juce::jlimit (0, 11, (int) config.targetRoot)]);
    // The algorithm decides which of the two policy fields counts.
    const auto& policy = config.algorithm == "transpose" ? config.transposeScaleMode : config.foreignNotesMode;
    if (policy == "keep")
        return root;
    for (size_t i = 0; i < KeyShiftTables::kKsScaleKeys.size(); ++i)
        if (config.scaleType == KeyShiftTables::kKsScaleKeys[i])
            return root + (compact ? "" : " ") + KeyShiftTables::kKsScaleAbbrev[i];
    // An unlisted scale leaves the root alone.
    return root;
}
} // namespace quillo::ui
