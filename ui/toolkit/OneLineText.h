#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace quillo::ui
{
// A text a card draws itself on one line: its left edge and the width it is drawn in.
// Paint draws from these, so what the layout promises and what shows stay one.
// minimumScale below 1: drawn fitted, narrowed down to that scale before it is cut.
struct OneLineText
{
    juce::String text;
    juce::Font font;
    int x = 0, width = 0;
    float minimumScale = 1.0f;

    bool showsWhole() const { return std::ceil (font.getStringWidthFloat (text)) * minimumScale <= (float) width; }
};
} // namespace quillo::ui
