#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The plain records of the galaxy view: one file as a point, the points sharing
// one position, the facts of the hover card and of a neighbour row, a pick's
// answer and a placed category label. Values; the renderer keeps them on the
// message thread.

// One parsed key text: root pitch class (0 = C .. 11 = B, -1 = none) and mode
// (0 = none given, 1 = minor, 2 = major).
struct ParsedKey
{
    int root = -1;
    int mode = 0;

    bool operator== (const ParsedKey& other) const { return root == other.root && mode == other.mode; }
};

struct GalaxyPointData
{
    juce::int64 fileId = 0;
    float x = 0.0f, y = 0.0f;         // layout position; a fresh layout spans the unit square
    float gridX = 0.0f, gridY = 0.0f; // grid position; both 0 = none yet
    juce::uint32 colour = 0xffffffff; // the drawn colour
    juce::uint32 drumColour = 0;      // drum-kind colour of a drum file
    int category = -1;                // index into the legend's categories
    int drumKind = -1;                // -1 not a drum file
    juce::String key;
    int tempo = 0;
    int rating = 0;
    juce::String genre;
    std::vector<ParsedKey> keys;      // parsed from key on first use of the key filter
    bool dimmed = false;
};

struct GalaxyStack
{
    float x = 0.0f, y = 0.0f;
    std::vector<int> members; // point indices, ascending fileId
    int visibleCount = 0;
    int topMember = -1;
    int firstVisibleMember = -1;
};

struct GalaxyTooltipData
{
    juce::String fileName;
    juce::String key;
    int tempo = 0;
    double bars = 0.0;
    int noteCount = 0;
    int rating = 0; // 0 and below: unknown
    juce::String filePath;
    juce::int64 lastModifiedMs = 0;
};

struct GalaxyNeighborRowInfo
{
    juce::String title;
    juce::String subtitle;
};

struct GalaxyFilesAtPointResult
{
    int stackIndex = -1;
    std::vector<juce::int64> fileIds;
    juce::Point<int> anchor;
};

struct GalaxyCategoryLabel
{
    juce::String name;
    juce::Point<float> position; // world units of the view it was made for
    int count = 0;
    juce::uint32 colour = 0;
};

// Whether an index taken from a stack, a grid cell or an id map is usable for a
// vector of this size.
inline bool isValidIndex (int index, size_t size)
{
    return index >= 0 && (size_t) index < size;
}
