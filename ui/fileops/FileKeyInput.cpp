/*
 * Checks a typed key and prepares a stored one for editing; an empty error string means the text
 * is accepted.
 */
#include "ui/fileops/FileKeyInput.h"

#include "ui/fileops/KeyInput.h"

namespace quillo::ui
{
juce::String keyInputError (const juce::String& text)
{
    if (text.trim().isEmpty() || normalizeManualKeyInput (text).isNotEmpty())
        return {};
    return TRANS ("Please enter a key like C, F# min or Bb maj, or leave the field empty.");
}

juce::String keyInputInitialText (const juce::String& storedKey)
{
    // Without a "(" the whole text is kept; "Am (x)" becomes "Am".
    const auto k = storedKey.upToFirstOccurrenceOf ("(", false, false).trim();
    return k == "-" ? juce::String() : k;
}
} // namespace quillo::ui
