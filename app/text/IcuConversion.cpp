/*
 * Copies strings between JUCE and ICU through UTF-8, passing byte counts rather than character
 * counts: "é" counts as 2.
 */
#include "app/text/IcuConversion.h"

#include <string>

namespace quillo::text
{
icu::UnicodeString toIcu (const juce::String& text)
{
    return icu::UnicodeString::fromUTF8 (icu::StringPiece (text.toRawUTF8(), (int32_t) text.getNumBytesAsUTF8()));
}

juce::String fromIcu (const icu::UnicodeString& text)
{
    std::string utf8;
    text.toUTF8String (utf8);
    return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
}
} // namespace quillo::text
