/*
 * Turns free text into parts of file names. A source's stem keeps its length, with unsuitable
 * characters replaced, while a label loses them; both are cut at 80 characters. Only the stem has
 * a fallback word, so callers must expect an empty label.
 */
#include "master/transforms/TransformNames.h"

#include "app/text/CaseMapping.h"
#include "app/text/UnicodeNormalization.h"

namespace quillo::master
{
juce::String sanitizedTransformStem (const juce::String& fileName)
{
    // Only the last dot counts: "a.b.mid" gives "a.b", while ".mid" gives an empty stem and so
    // "source".
    const int dot = fileName.lastIndexOfChar ('.');
    const auto trimmed = (dot >= 0 ? fileName.substring (0, dot) : fileName).trim();
    auto name = trimmed.isEmpty() ? juce::String ("source") : quillo::text::toPrecomposed (trimmed);
    juce::String stem;
    for (auto p = name.getCharPointer(); ! p.isEmpty() && stem.length() < 80; ++p)
    {
        const auto c = *p;
        stem += (c < 32 || c == '/' || c == ':' || c == '\\') ? juce::juce_wchar ('_') : c;
    }
    return stem.isEmpty() ? juce::String ("source") : stem;
}

juce::String cleanedVariantLabel (const juce::String& label)
{
    juce::String cleaned;
    for (auto p = label.getCharPointer(); ! p.isEmpty() && cleaned.length() < 80; ++p)
    {
        const auto c = *p;
        if (c == ' ')
            cleaned += '_';
        else if (quillo::text::isLetterOrDigit (c) || c == '-' || c == '_')
            cleaned += c;
    }
    return cleaned;
}
} // namespace quillo::master
