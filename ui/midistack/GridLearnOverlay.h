#pragma once

#include "ui/midistack/GridGeometry.h"
#include "ui/midistack/GridPadLights.h"

#include <juce_graphics/juce_graphics.h>

// The grid's MIDI-learn marks: one look per target (waiting for a mapping,
// mapped with its badge, armed and listening) and the "Exit Learn" pill.
// Stateless; the pulse comes from the clock passed in. Message thread.
namespace GridLearnOverlay
{
enum class LearnVisualState
{
    Unmapped = 0,
    Mapped = 1,
    Listening = 2
};

// The look of a target from the learn state and its badge.
LearnVisualState stateFor (const GridControllerLink::LearnState& learn, const GridGeometry::LearnTarget& target,
                           const juce::String& badge);

void paintLearnOverlay (juce::Graphics& g, juce::Rectangle<float> area, LearnVisualState state, const juce::String& badge,
                        float cornerRadius, double nowMs);

void paintExitLearnPill (juce::Graphics& g, juce::Rectangle<int> pill, bool hovered);

// Every target in paint order with its area, corner radius and whether its badge shows.
struct TargetArea
{
    GridGeometry::LearnTarget target;
    juce::Rectangle<int> area;
    float corner = 3.0f;
    bool showBadge = true;
};
std::vector<TargetArea> targetAreas (const GridGeometry& geometry);
} // namespace GridLearnOverlay
