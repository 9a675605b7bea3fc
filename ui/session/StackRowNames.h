#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// A MidiStack row's default name in the shown language.
juce::String translatedStackRowName (int row);

// A row's stored label as the window shows it: a row still under its default name shows
// that name in the shown language; a name the user gave stays as it is. The stored label
// (what routing matches and the set files keep) is never changed by showing it.
juce::String shownStackRowLabel (int row, const juce::String& storedLabel);
} // namespace quillo::ui
