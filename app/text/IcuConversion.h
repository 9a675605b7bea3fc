#pragma once

#include <juce_core/juce_core.h>

#include <unicode/unistr.h>

// The one conversion between JUCE's and ICU's strings (UTF-8 both ways). Any thread.
namespace quillo::text
{
icu::UnicodeString toIcu (const juce::String& text);
juce::String fromIcu (const icu::UnicodeString& text);
} // namespace quillo::text
