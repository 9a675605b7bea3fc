#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A walk from one galaxy file through its nearest neighbours on the map: entry 0
// is the start, the others follow by distance. A value; message thread.
struct GalaxyNeighborWalk
{
    struct Candidate
    {
        juce::int64 fileId = 0;
        float x = 0.0f, y = 0.0f; // position in the view shown
        bool visible = true;
        bool nonDrum = true;
    };

    struct Entry
    {
        juce::int64 fileId = 0;
        int offset = 0; // relative to current
    };

    std::vector<juce::int64> entries;
    int current = 0;

    bool isOpen() const { return ! entries.empty(); }

    // The current entry's file, -1 when the walk is closed or current is out of range.
    juce::int64 currentFile() const { return current >= 0 && current < (int) entries.size() ? entries[(size_t) current] : -1; }

    // Replaces the walk: the start and up to maxNeighbours visible files on the
    // start's drum side, nearest first, equal distances by id, one per position.
    // A start that is missing or dimmed leaves the walk closed.
    void build (const std::vector<Candidate>& candidates, juce::int64 startId, int maxNeighbours);

    // The entries at offsets -radius..radius around current that exist, ascending.
    std::vector<Entry> window (int radius) const;

    void close();
};
