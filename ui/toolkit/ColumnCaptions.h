#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quillo::ui
{
struct ColumnCaption
{
    juce::String text;
    juce::Rectangle<int> area;
    juce::Justification justification = juce::Justification::centredLeft;
};

// The captions over a list's columns, given left to right, each in its column. A caption
// wider than its column (an icon's, say, in a longer language) grows to the left into the
// room the caption before it leaves free (moving a centred one to its column's left edge),
// and then ends at its column's right edge.
std::vector<ColumnCaption> layOutColumnCaptions (std::vector<ColumnCaption> captions, const juce::Font& font, float squeeze);

// Draws them in one line each, narrower down to the squeeze before a text is cut.
void drawColumnCaptions (juce::Graphics& g, const std::vector<ColumnCaption>& captions, float squeeze);

// Whether a shown caption's whole text fits its area, drawn narrower where it needs to be.
bool captionShowsWhole (const ColumnCaption& caption, const juce::Font& font, float squeeze);
} // namespace quillo::ui
