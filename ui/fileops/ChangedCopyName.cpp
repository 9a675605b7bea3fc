/*
 * Builds the name of a changed copy by appending suffixes to the base name: octaves, then leftover
 * semitones, then the key shift. A part of the chain that changes nothing adds no suffix, so an
 * idle chain returns the base name as it was.
 */
#include "ui/fileops/ChangedCopyName.h"

namespace quillo::ui
{
namespace
{
juce::String withCapital (const juce::String& text)
{
    if (text.isEmpty())
        return text;
    return juce::String::charToString (juce::CharacterFunctions::toUpperCase (text[0])) + text.substring (1);
}

bool policyActs (const juce::String& policy)
{
    return policy == "filter" || policy == "constrain";
}
} // namespace

juce::String dragNoteName (int pitchClass)
{
    static const char* const names[] = { "C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B" };
    return names[juce::jlimit (0, 11, pitchClass)];
}

juce::String buildDragDisplayName (const juce::String& baseName, const TransformChain& chain, const juce::String& scaleId)
{
    auto name = baseName;
    const int t = chain.semitones;
    // Division truncates towards zero, so the remainder keeps the sign of t: -14 gives o = -1 and
    // r = -2, hence " -1 octave -2 st".
    const int o = t / 12;
    const int r = t - 12 * o;
    if (t >= 12)
        name << " +" << o << " octave" << (t >= 24 ? "s" : "");
    else if (t <= -12)
        name << " -" << -o << " octave" << (t <= -24 ? "s" : "");
    if (r > 0)
        name << " +" << r << " st";
    else if (r < 0)
        name << " -" << -r << " st";

    const auto& ks = chain.keyShift;
    if (! ks.enabled)
        return name;
    if (ks.algorithm == 1)
    {
        if (ks.scaleMode != "keep")
            name << "_" << dragNoteName (ks.targetRoot) << "_" << withCapital (scaleId) << "__" << withCapital (ks.scaleMode);
    }
    else if (ks.algorithm == 0)
    {
        // An unknown source root doesn't count as a move, but an acting policy writes both roots
        // anyway. Roots 0 and 0 with "filter" and scale "dorian" append
        // "_C_to_C_C_dorian__filter".
        const bool moves = ks.sourceRootKnown && ks.sourceRoot != ks.targetRoot;
        if (moves || policyActs (ks.transposeScaleMode))
            name << "_" << dragNoteName (ks.sourceRoot) << "_to_" << dragNoteName (ks.targetRoot);
        if (policyActs (ks.transposeScaleMode))
            name << "_" << dragNoteName (ks.targetRoot) << "_" << scaleId << "__" << ks.transposeScaleMode;
    }
    return name;
}
} // namespace quillo::ui
