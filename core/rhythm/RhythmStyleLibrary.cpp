/*
 * Holds the families in one function-local static, which C++ initialises once even when threads
 * race for it, and searches it by id; pointers from find stay valid because the list is never
 * changed afterwards.
 */
#include "core/rhythm/RhythmStyleLibrary.h"

namespace RhythmStyleLibrary
{
const std::vector<RhythmStyleFamily>& allFamilies()
{
    static const std::vector<RhythmStyleFamily> families { makeArabicPopFamily(), makeCubanPopFamily(),
                                                           makeBrazilianPopFamily() };
    return families;
}

const RhythmPattern* find (const juce::String& familyId, const juce::String& patternId)
{
    for (const auto& family : allFamilies())
    {
        if (family.id != familyId)
            continue;
        for (const auto& pattern : family.patterns)
            if (pattern.id == patternId)
                return &pattern;
    }
    return nullptr;
}
} // namespace RhythmStyleLibrary
