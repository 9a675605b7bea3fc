#pragma once

#include "core/collections/FlexibleCollection.h"

#include <vector>

namespace quillo::test
{
// The ids of the collections, in order, for comparing lists in one line.
inline juce::StringArray idsOf (const std::vector<FlexibleCollection>& collections)
{
    juce::StringArray ids;
    for (const auto& c : collections)
        ids.add (c.id);
    return ids;
}
} // namespace quillo::test
