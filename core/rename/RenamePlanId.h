#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace QuilloRename
{
// One row of a rename plan as it is fingerprinted. Both the side that shows a plan and
// the side that applies it build the rows from the same sources: the library id, the
// full path, the new file name, and the size and modification time read from the file
// system at that moment.
struct PlanIdRow
{
    std::int64_t fileId = 0;
    juce::String path;
    juce::String newName;
    std::int64_t size = 0;       // bytes; 0 when the file cannot be read
    std::int64_t modifiedMs = 0; // ms since 1970 UTC; 0 when unavailable
};

// 16 lower-case hex digits of the FNV-1a hash of the rows (the definition plan ids'
// hash over other bytes); any change of a row, its size, its time or the order gives
// another id. Pure; any thread.
juce::String computePlanId (const std::vector<PlanIdRow>& rows);
} // namespace QuilloRename
