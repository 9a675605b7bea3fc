#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

namespace quillo::text
{
// The part occurs in the text after Unicode default case folding of both (an empty part
// always does). Any thread.
bool containsIgnoringCase (const juce::String& text, const juce::String& part);
// The text's UTF-8 bytes, valid while the text lives and is not changed.
inline std::string_view utf8View (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}
// The part occurs in the text exactly (an empty part always does), as juce::String::contains
// finds it: over UTF-8 bytes, which for valid text is the same as over characters, only
// faster. Any thread.
inline bool containsExactly (std::string_view text, std::string_view part)
{
    return text.find (part) != std::string_view::npos;
}
} // namespace quillo::text
