/*
 * Builds the path of a generated file from the source name, a tag and up to two labels, then tries
 * numbered names while the path is taken. For example "My Song (1).mid" with tag "T" and part
 * "var1" becomes "MySong1_T_var1.mid".
 */
#include "core/algorithms/BaseAlgorithm.h"

#include "app/platform/FileSystem.h"

namespace
{
bool isStemCharacter (juce::juce_wchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
}
} // namespace

juce::File BaseAlgorithm::createOutputFile (const juce::File& outputFolder, const juce::String& sourceFileName, const juce::String& tag,
                                            const juce::String& part, const juce::String& secondPart) const
{
    const auto lastDot = sourceFileName.lastIndexOfChar ('.');
    // Cut before cleaning, so a cleaned stem can come out shorter than 20.
    const auto rawStem = (lastDot >= 0 ? sourceFileName.substring (0, lastDot) : sourceFileName).substring (0, 20);

    juce::String stem;
    for (auto p = rawStem.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isStemCharacter (c))
            stem += juce::String::charToString (c);
    }
    if (stem.isEmpty())
        stem = "output";

    // The extension keeps its dot and its case; a name without a dot gets ".mid".
    const auto extension = lastDot >= 0 ? sourceFileName.substring (lastDot) : juce::String (".mid");

    auto base = stem + "_" + tag;
    if (part.isNotEmpty())
        base << "_" << part;
    if (secondPart.isNotEmpty())
        base << "_" << secondPart;

    auto candidate = quillo::platform::fileBelow (outputFolder, base + extension);
    // The search stops at "_99" without testing that name, so the returned path may exist and a
    // caller must check before writing.
    for (int counter = 2; candidate.exists() && counter <= 99; ++counter)
        candidate = quillo::platform::fileBelow (outputFolder, base + "_" + juce::String (counter) + extension);
    return candidate;
}
