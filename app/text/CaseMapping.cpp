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

bool equalsIgnoringCase (const juce::String& a, const juce::String& b)
{
    return toIcu (a).caseCompare (toIcu (b), U_FOLD_CASE_DEFAULT) == 0;
}
} // namespace quillo::text
