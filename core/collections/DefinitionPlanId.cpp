/*
 * Derives a short fingerprint from a set of definitions and a change list. The collection and
 * genre functions each flatten their definitions into one array, which is serialised together with
 * the changes and hashed. The order of the definitions counts, so both sides must list them alike.
 */
#include "core/collections/DefinitionPlanId.h"

#include "core/collections/SingleLineJson.h"

#include <cinttypes>
#include <cstdio>

juce::String planIdOfBytes (const juce::String& text)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    for (size_t i = 0, n = text.getNumBytesAsUTF8(); i < n; ++i)
    {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }

    // Sixteen digits and the terminating null.
    char digits[17];
    std::snprintf (digits, sizeof (digits), "%016" PRIx64, hash);
    return digits;
}

juce::String computeDefinitionPlanId (const juce::var& currentDefinitions, const juce::var& changes)
{
    // The separator marks where the first text ends; without it "ab" + "c" and "a" + "bc" would
    // hash alike.
    return planIdOfBytes (SingleLineJson::toText (currentDefinitions) + juce::String::charToString (0x1e)
                          + SingleLineJson::toText (changes));
}

juce::String computeCollectionPlanId (const std::vector<FlexibleCollection>& collections, const juce::var& changes)
{
    juce::Array<juce::var> current;
    for (const auto& collection : collections)
    {
        // toVar leaves the id out, so it is added separately.
        current.add (collection.id);
        current.add (collection.toVar());
    }
    return computeDefinitionPlanId (current, changes);
}

juce::String computeGenrePlanId (const std::vector<GenreDefinition>& genres, const juce::var& changes)
{
    juce::Array<juce::var> current;
    for (const auto& genre : genres)
        current.add (genre.toVar());
    return computeDefinitionPlanId (current, changes);
}
