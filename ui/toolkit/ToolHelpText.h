#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// The help page of each tool panel, looked up by dotted keys ("help.<tool>.<item>")
// in the active translation table with the English text as the fallback.
// Nothing is cached. Message thread in practice; any thread may call it.
class ToolHelpText
{
public:
    enum class Tool
    {
        MidiStack = 0,
        Variations = 1,
        Split = 2,
        KeyShift = 3,
        ChordFit = 4,
        DrumMap = 5,
        Groove = 6,
        Analysis = 7,
        Hooks = 8,
        RhythmTransform = 9
    };

    struct Content
    {
        juce::String title;
        juce::String intro;
        juce::StringArray items;
    };

    struct Entry
    {
        juce::String key;
        juce::String english;
    };

    static Content forTool (Tool tool);

    // Every key and English text of a tool's page: title, intro, then the items.
    static std::vector<Entry> entriesFor (Tool tool);
};
} // namespace quillo::ui
