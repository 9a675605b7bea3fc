#pragma once

#include "ui/galaxy/GalaxyTypes.h"

struct NotePattern;

// The card beside a hovered galaxy file: name, stack line, key, tempo, length and
// note count, rating stars, a note preview and a footer. Layout is pure; painting
// reads only what the renderer fetched before. Message thread.
namespace GalaxyHoverCard
{
struct Content
{
    GalaxyTooltipData tooltip;
    const NotePattern* pattern = nullptr;
    bool deepZoomNote = false;
    int total = 0;   // files of the point's stack (galaxy view)
    int visible = 0; // of them live
    bool narrowed = false; // a filter or set narrows the view
};

constexpr int width = 220;

int height (bool hasPattern, bool deepZoomNote, int total);

// Right of the anchor (left near the right edge), centred on it vertically, kept
// 10 px inside the bottom and the top.
juce::Rectangle<int> bounds (juce::Point<int> anchor, int componentWidth, int componentHeight, int cardHeight);

// "key | tempo BPM | bars bars | count notes", leaving out what is unknown.
juce::String infoLine (const GalaxyTooltipData& tooltip);

// "7 files here", or "3/7 files here" while a filter or set narrows the view: the
// card's stack line and the stack chooser's header.
juce::String filesHere (int visible, int total, bool narrowed);

// Five stars, filled up to the rating.
juce::String stars (int rating);

void paint (juce::Graphics& g, juce::Point<int> anchor, int componentWidth, int componentHeight, const Content& content);
} // namespace GalaxyHoverCard
