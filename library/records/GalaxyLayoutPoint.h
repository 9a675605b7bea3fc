#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace LibraryBrowse
{
// The stored galaxy layout: its points with their files' library facts, its meta row,
// the anchors a new layout starts from and the grid-view positions. Plain values for
// any thread.
struct GalaxyLayoutPoint
{
    std::int64_t fileId = 0;
    float x = 0.0f;
    float y = 0.0f;
    float earthX = 0.0f;
    float earthY = 0.0f;
    std::int64_t layoutVersion = 1;
    juce::String classification;
    int trackCount = 0;
    juce::String filePath;
    juce::String key;
    int tempo = 0;
    int rating = 0;
    juce::String genre;
    double duration = 0.0;
};

struct GalaxyLayoutMeta
{
    std::int64_t layoutVersion = 0;
    juce::String createdAt;
    juce::String updatedAt;
    int vectorCount = 0;
    juce::String method;
    int interpolatedCount = 0;
    int durationMs = 0;
    juce::String triggerReason;
};

struct GalaxyAnchor
{
    std::int64_t fileId = 0;
    std::vector<float> vector;
    float x = 0.0f;
    float y = 0.0f;
};

struct EarthCoord
{
    std::int64_t fileId = 0;
    float x = 0.0f;
    float y = 0.0f;
};
} // namespace LibraryBrowse
