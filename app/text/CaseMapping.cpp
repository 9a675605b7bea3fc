#include "app/text/CaseMapping.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>

namespace quillo::text
{
namespace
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
} // namespace

juce::String toLowerCase (const juce::String& text)
{
    auto icuText = toIcu (text);
    return fromIcu (icuText.toLower (icu::Locale::getRoot()));
}

bool equalsIgnoringCase (const juce::String& a, const juce::String& b)
{
    return toIcu (a).caseCompare (toIcu (b), U_FOLD_CASE_DEFAULT) == 0;
}
} // namespace quillo::text
