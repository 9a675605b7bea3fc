#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

struct NotePattern;

// The small panel beside a galaxy file that shows its neighbour walk: the current
// file as a card with arrows, a play button and a preview, up to two walk rows
// above and two below. Geometry, hit testing and painting only; the renderer owns
// the walk. Message thread.
struct GalaxyNeighborStackView
{
    static constexpr int panelWidth = 290;
    static constexpr int panelHeight = 166;

    struct Row
    {
        juce::int64 fileId = 0;
        int offset = 0; // -2..2
        juce::String title;
        juce::String subtitle;
        juce::uint32 colour = 0;
        const NotePattern* pattern = nullptr; // borrowed from the pattern cache
    };

    enum Kind { None = 0, Panel = 1, Current = 2, Neighbour = 3, StepUp = 4, StepDown = 5, Play = 6 };

    struct Hit
    {
        int kind = None;
        int index = 0;

        bool operator== (const Hit& other) const { return kind == other.kind && index == other.index; }
    };

    juce::Rectangle<int> bounds; // empty = hidden

    // Beside the anchor (left of it when the right side has no room), centred on it
    // vertically and kept inside the area; hidden when the area is too small.
    void layout (juce::Point<float> anchor, juce::Rectangle<int> area);
    Hit hitTest (juce::Point<int> p) const;
    void paint (juce::Graphics& g, const std::vector<Row>& rows, Hit hover, bool canStepUp, bool canStepDown, bool currentIsPlaying) const;
    static void paintArrow (juce::Graphics& g, juce::Rectangle<int> at, bool up, bool enabled, bool hovered);
};
