#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// The ten drawer tools' names, category lines, descriptions and colours, by tool id
// (0 MidiStack .. 9 Rhythm Transform). Texts are translated; any other id gives an
// empty text and grey colours. Pure; message thread in practice.
struct ToolText
{
    static constexpr int count = 10;
    // Shown on the drawer's tabs and wherever a tool is named.
    static juce::String name (int tool);
    // The English name, never translated: the name its panel carries, which lookups by
    // name match whatever language the window shows.
    static juce::String panelName (int tool);
    static juce::String category (int tool);
    static juce::String description (int tool);
    static juce::uint32 iconColour (int tool);
    static juce::uint32 tabTint (int tool);
};
} // namespace quillo::ui
