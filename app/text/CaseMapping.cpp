#include "app/text/CaseMapping.h"

#include "app/text/IcuConversion.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>

namespace quillo::text
{
juce::String toLowerCase (const juce::String& text)
{
    auto icuText = toIcu (text);
    return fromIcu (icuText.toLower (icu::Locale::getRoot()));
}

bool isLetterOrDigit (juce::juce_wchar character)
{
    return u_isalnum ((UChar32) character) != 0;
}

bool equalsIgnoringCase (const juce::String& a, const juce::String& b)
{
    return toIcu (a).caseCompare (toIcu (b), U_FOLD_CASE_DEFAULT) == 0;
}
} // namespace quillo::text
