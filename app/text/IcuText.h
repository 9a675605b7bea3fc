#pragma once

#include <juce_core/juce_core.h>

#include <unicode/unistr.h>

#include <string>

// Texts between the framework and ICU, as UTF-8. Any thread.
namespace quillo::text
{
inline icu::UnicodeString toIcu (const juce::String& text)
{
    return icu::UnicodeString::fromUTF8 (icu::StringPiece (text.toRawUTF8(), (int32_t) text.getNumBytesAsUTF8()));
}

inline juce::String fromIcu (const icu::UnicodeString& text)
{
    std::string utf8;
    text.toUTF8String (utf8);
    return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
}
} // namespace quillo::text
