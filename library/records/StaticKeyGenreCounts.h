#pragma once

#include "library/records/CollectionCounts.h"

#include <juce_core/juce_core.h>

#include <map>
#include <utility>
#include <vector>

namespace LibraryBrowse
{
// One count pass over the library, handed from the count worker to the message thread.
// keyRootCounts holds one entry per sharp root name ("C" ... "B").
struct StaticKeyGenreCounts
{
    CollectionCounts collectionCounts;
    std::map<juce::String, int> keyRootCounts;
    std::vector<std::pair<juce::String, int>> genreCounts;
};
} // namespace LibraryBrowse
