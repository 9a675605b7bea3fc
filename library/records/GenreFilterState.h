#pragma once

#include <juce_core/juce_core.h>

#include <set>

// The genre column filter: genre names as the genre definitions spell them; a file passes
// when one of its genres is selected. Empty: inactive. A plain value.
struct GenreFilterState
{
    std::set<juce::String> genres;
};
