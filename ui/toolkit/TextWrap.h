#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quillo::ui
{
// A short text shown whole on a few lines where one line is too narrow: broken at
// blanks and after a "/", every line at most the width in the font. Empty when the
// text needs more lines than allowed or one word alone is wider. Pure; message thread
// in practice.
juce::StringArray wrapWhole (const juce::String& text, const juce::Font& font, int width, int maxLines);

// The text with a line break wherever a line of the font at the width must end inside
// a run without blanks (Japanese), for a layout that breaks lines only at blanks; a
// text without ideographic letters comes back as it is.
juce::String breakIdeographicLines (const juce::String& text, const juce::Font& font, int width);

// The lines stacked at the font's height, the block placed in the area by the
// justification's vertical flags and every line by its horizontal ones.
void drawLines (juce::Graphics&, const juce::StringArray& lines, juce::Rectangle<int> area, juce::Justification);
} // namespace quillo::ui
