#pragma once

#include "ui/galaxy/GalaxyTypes.h"

#include <unordered_map>
#include <vector>

// Points with what the view derives from them alone: the stacks of points that share a
// position, each point's stack, the point of each file id and the genres they name. For
// 100,000 points that takes tens of milliseconds, so the layout load derives it on its
// worker and the message thread installs it by moves. A value; any thread.
struct GalaxyPointSet
{
    std::vector<GalaxyPointData> points;
    std::vector<GalaxyStack> stacks;
    std::vector<int> pointStack;                    // per point: its stack, -1 = none
    std::unordered_map<juce::int64, int> fileIndex; // a repeated id: its last point
    std::vector<juce::String> genres;               // each genre named, split, sorted
    int undimmedCount = 0;

    static GalaxyPointSet of (std::vector<GalaxyPointData> points);
};
