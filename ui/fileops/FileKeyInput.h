#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// Empty text (back to the detected key) or a readable key is accepted; else the refusal.
juce::String keyInputError (const juce::String& text);
// The field's start for a stored key: the part before a "(", trimmed; "-" gives nothing.
juce::String keyInputInitialText (const juce::String& storedKey);
} // namespace quillo::ui
