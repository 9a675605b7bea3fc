#pragma once

#include <juce_core/juce_core.h>

#include <set>

// The type column filter: classification type ids; "song" also admits files the song
// rule judges to be songs, and the empty id selects files without a type. Empty:
// inactive. A plain value.
struct TypeFilterState
{
    std::set<juce::String> types;
};
