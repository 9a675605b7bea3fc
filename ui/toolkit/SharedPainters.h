#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Painting functions that give the panels one look for tabs, pills and the "AI"
// badge, and one way to grey out a tool panel that is off. Stateless; message thread.
namespace quillo::ui
{
void paintQuilloTab (juce::Graphics&, juce::Rectangle<int> area, const juce::String& label, bool selected, bool hovered);

void paintQuilloPill (juce::Graphics&, juce::Rectangle<int> area, const juce::String& label, bool active,
                      bool hovered, bool disabled, bool strongHover);

int aiBadgeWidth();
void drawAiBadge (juce::Graphics&, juce::Rectangle<int> area, juce::Colour colour);

// Each channel c becomes 255 - (255 - c) / (1 + amount), truncated; alpha stays.
juce::Colour brightened (juce::Colour colour, float amount);

// 0 at or below 0, 255 at or above 1, else the fraction times 255 rounded.
juce::uint8 alphaFromFraction (float fraction);

namespace ToolEnableToggle
{
    int widthIn (const juce::Component& panel);
    // From the panel's paintOverChildren: dims all but the toggle and the help button.
    void paintDisabledVeil (juce::Graphics&, const juce::Component& panel, bool toolEnabled);
} // namespace ToolEnableToggle

namespace QuilloScreenInfo
{
    juce::String formatDisplayLine (const juce::Displays::Display& display);
} // namespace QuilloScreenInfo

// The rounded-up width of a text on one line.
int textWidth (const juce::Font& font, const juce::String& text);
} // namespace quillo::ui
