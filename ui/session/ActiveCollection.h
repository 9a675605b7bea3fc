#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// One active collection of a browse source: 0 all, 1 favourites, 2 recent, 3 unrated,
// 4 key (param = key text), 5 tempo bucket (tempoIdx 0 .. 2), 6 genre (param = name),
// 7 smart collection (param = its id).
struct ActiveCollection
{
    int kind = 0;
    juce::String param;
    int tempoIdx = 0;

    bool operator== (const ActiveCollection&) const = default;
};
} // namespace quillo::ui
