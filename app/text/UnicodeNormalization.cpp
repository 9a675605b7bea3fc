/*
 * Composes text through ICU, and hands back the caller's own string when it is already composed or
 * ICU fails.
 */
#include "app/text/UnicodeNormalization.h"

#include "app/text/IcuConversion.h"

#include <unicode/normalizer2.h>

namespace quillo::text
{
juce::String toPrecomposed (const juce::String& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfc = icu::Normalizer2::getNFCInstance (status);
    if (U_FAILURE (status) || nfc == nullptr)
        return text;
    const auto source = toIcu (text);
    if (nfc->isNormalized (source, status) && U_SUCCESS (status))
        return text;
    // A failed check alone does not end the attempt: normalize does nothing when handed a failed
    // status, so it starts with a clean one.
    status = U_ZERO_ERROR;
    const auto composed = nfc->normalize (source, status);
    return U_FAILURE (status) ? text : fromIcu (composed);
}
} // namespace quillo::text
