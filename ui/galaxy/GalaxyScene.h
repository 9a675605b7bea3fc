#pragma once

#include "ui/galaxy/GalaxyNeighborStackView.h"
#include "ui/galaxy/GalaxyTypes.h"
#include "ui/galaxy/GalaxyViewTransform.h"

#include <juce_graphics/juce_graphics.h>

#include <unordered_map>

class GalaxyModel;
class NotePatternCache;

// The renderer's layers drawn over and beside the point layer: the empty-state
// message, the pulse ring of the playing file, the stack count badge, the hover
// ring, the neighbour walk with its panel, the computing bar and the hover card.
// Each reads the model at the view's mapping; only the neighbour panel's layout is
// written. Message thread, inside paint.
namespace GalaxyScene
{
// The model as drawn: at this mapping, in these bounds.
struct Frame
{
    const GalaxyModel& model;
    GalaxyViewTransform view;
    juce::Rectangle<int> bounds;
};

// The neighbour panel's rows as fetched, the item under the pointer and the patterns.
struct NeighborPanel
{
    const std::unordered_map<juce::int64, GalaxyNeighborRowInfo>& rows;
    GalaxyNeighborStackView::Hit hover;
    NotePatternCache* patternCache = nullptr;
};

// The open hover card.
struct HoverCard
{
    const GalaxyTooltipData& tooltip;
    bool deepZoomNote = false;
    juce::int64 fileId = -1;
    NotePatternCache* patternCache = nullptr;
};

void paintEmptyState (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text);
void paintPulseRing (const Frame& f, juce::Graphics& g, float pulsePhase);
void paintStackBadge (const Frame& f, juce::Graphics& g);
void paintHoverRing (const Frame& f, juce::Graphics& g);
void paintNeighborStack (const Frame& f, juce::Graphics& g, GalaxyNeighborStackView& panelView, juce::Rectangle<int> panelArea,
                         const NeighborPanel& panel);
void paintComputingBar (const Frame& f, juce::Graphics& g);
void paintHoverCard (const Frame& f, juce::Graphics& g, const HoverCard& card);
} // namespace GalaxyScene
