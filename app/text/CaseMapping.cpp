#include "app/text/CaseMapping.h"

#include "app/text/IcuConversion.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <string>

namespace quillo::text
{
namespace
{
// ASCII text maps A-Z and a-z one to one under the root rules; most file names, tags and
// labels are ASCII, and ICU's round trip costs far more than the loop.
template <typename IcuMapping>
juce::String mapCase (const juce::String& text, char first, char target, IcuMapping&& icuMapping)
{
    const auto* bytes = text.toRawUTF8();
    const auto mapped = [first] (char c) { return c >= first && c < first + 26; };
    bool changes = false;
    for (auto* p = bytes; *p != 0; ++p)
    {
        if ((unsigned char) *p >= 0x80)
            return fromIcu (icuMapping (toIcu (text)));
        changes = changes || mapped (*p);
    }
    if (! changes)
        return text;
    std::string result (bytes);
    for (auto& c : result)
        if (mapped (c))
            c = (char) (c - first + target);
    return juce::String::fromUTF8 (result.data(), (int) result.size());
}
} // namespace

juce::String toLowerCase (const juce::String& text)
{
    return mapCase (text, 'A', 'a', [] (icu::UnicodeString s) -> icu::UnicodeString { return s.toLower (icu::Locale::getRoot()); });
}

juce::String toUpperCase (const juce::String& text)
{
    return mapCase (text, 'a', 'A', [] (icu::UnicodeString s) -> icu::UnicodeString { return s.toUpper (icu::Locale::getRoot()); });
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
