/*
 * Gives rows 0 to 3 their translated names, and an empty string for other rows.
 */
#include "ui/session/StackRowNames.h"

#include "core/stack/MidiStackModel.h"

namespace quillo::ui
{
juce::String translatedStackRowName (int row)
{
    switch (row)
    {
        case 0: return TRANS ("Drums");
        case 1: return TRANS ("Bass");
        case 2: return TRANS ("Harmony");
        case 3: return TRANS ("Melody");
        default: return {};
    }
}

juce::String shownStackRowLabel (int row, const juce::String& storedLabel)
{
    // The range test comes first, so rowName is asked only for 0 to 3; row 4 returns its stored
    // label.
    if (row >= 0 && row < 4 && storedLabel == MidiStackModel::rowName (row))
        return translatedStackRowName (row);
    return storedLabel;
}
} // namespace quillo::ui
