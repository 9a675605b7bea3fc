/*
 * Folds both texts whole before searching, because folding can change lengths: "ß" becomes "ss",
 * so "STRASSE" is found in "Straße".
 */
#include "app/text/TextContains.h"

#include "app/text/IcuConversion.h"

#include <unicode/uchar.h>

namespace quillo::text
{
bool containsIgnoringCase (const juce::String& text, const juce::String& part)
{
    if (part.isEmpty())
        return true;
    auto folded = toIcu (text);
    auto foldedPart = toIcu (part);
    folded.foldCase (U_FOLD_CASE_DEFAULT);
    foldedPart.foldCase (U_FOLD_CASE_DEFAULT);
    return folded.indexOf (foldedPart) >= 0;
}
} // namespace quillo::text
