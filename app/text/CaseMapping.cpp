#include "app/text/CaseMapping.h"

#include "app/text/IcuConversion.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <string>

namespace quillo::text
{
juce::String toLowerCase (const juce::String& text)
{
    // ASCII text lower-cases as A-Z to a-z under the root rules; most file names and
    // tags are ASCII, and ICU's round trip costs far more than the loop.
    const auto* bytes = text.toRawUTF8();
    bool upper = false;
    for (auto* p = bytes; *p != 0; ++p)
    {
        if ((unsigned char) *p >= 0x80)
            return fromIcu (toIcu (text).toLower (icu::Locale::getRoot()));
        upper = upper || (*p >= 'A' && *p <= 'Z');
    }
    if (! upper)
        return text;
    std::string lower (bytes);
    for (auto& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = (char) (c - 'A' + 'a');
    return juce::String::fromUTF8 (lower.data(), (int) lower.size());
}

juce::String toUpperCase (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    bool lower = false;
    for (auto* p = bytes; *p != 0; ++p)
    {
        if ((unsigned char) *p >= 0x80)
            return fromIcu (toIcu (text).toUpper (icu::Locale::getRoot()));
        lower = lower || (*p >= 'a' && *p <= 'z');
    }
    if (! lower)
        return text;
    std::string upper (bytes);
    for (auto& c : upper)
        if (c >= 'a' && c <= 'z')
            c = (char) (c - 'a' + 'A');
    return juce::String::fromUTF8 (upper.data(), (int) upper.size());
}

bool isLetterOrDigit (juce::juce_wchar character)
{
    return u_isalnum ((UChar32) character) != 0;
}

bool equalsIgnoringCase (const juce::String& a, const juce::String& b)
{
    // Default case folding maps ASCII as A-Z to a-z alone, so two ASCII texts compare
    // without ICU.
    const auto* p = a.toRawUTF8();
    const auto* q = b.toRawUTF8();
    const auto folded = [] (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; };
    for (;; ++p, ++q)
    {
        if ((unsigned char) *p >= 0x80 || (unsigned char) *q >= 0x80)
            break;
        if (folded (*p) != folded (*q))
            return false;
        if (*p == 0)
            return true;
    }
    return toIcu (a).caseCompare (toIcu (b), U_FOLD_CASE_DEFAULT) == 0;
}
} // namespace quillo::text
