#include "app/text/UnicodeNormalisation.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <string>

namespace quillo::text
{
juce::String toPrecomposed (const juce::String& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfc = icu::Normalizer2::getNFCInstance (status);
    if (U_FAILURE (status) || nfc == nullptr)
        return text;

    const auto source = icu::UnicodeString::fromUTF8 (icu::StringPiece (text.toRawUTF8(), (int32_t) text.getNumBytesAsUTF8()));
    const auto composed = nfc->normalize (source, status);
    if (U_FAILURE (status))
        return text;
    std::string utf8;
    composed.toUTF8String (utf8);
    return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
}
} // namespace quillo::text
