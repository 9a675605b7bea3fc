#pragma once

#include <juce_core/juce_core.h>

// Unicode normalisation through ICU. Any thread.
namespace quillo::text
{
// The text in normalisation form C; ok (when given) is false and the text comes
// back unchanged when ICU cannot convert it.
juce::String toNfc (const juce::String& text, bool* ok = nullptr);
} // namespace quillo::text
