/*
 * Composes text through ICU with one status carried from fetching the normaliser to running it, so
 * a failure at either step hands the input back.
 */
#include "app/text/UnicodeNormalisation.h"

#include "app/text/IcuText.h"

#include <unicode/normalizer2.h>

namespace quillo::text
{
juce::String toNfc (const juce::String& text, bool* ok)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfc = icu::Normalizer2::getNFCInstance (status);
    icu::UnicodeString normalised;
    // The instance may be used only after success.
    if (U_SUCCESS (status))
        normalised = nfc->normalize (toIcu (text), status);
    const bool converted = U_SUCCESS (status);
    if (ok != nullptr)
        *ok = converted;
    return converted ? fromIcu (normalised) : text;
}
} // namespace quillo::text
