/*
 * Decides whether a stored key text passes the key column filter by reducing root spellings to
 * pitch classes 0 to 11. The main key is tried first, together with its mode, and the alternative
 * only when that fails. Both use the same table lookup, with enharmonic equivalents as a second
 * route.
 */
#include "library/records/ColumnFilterKeyMatcher.h"

#include "library/records/KeyRootMatch.h"

namespace
{
int tableRoot (const juce::String& name)
{
    static const char* const names[12][2] = {
        { "C", "C" },   { "C#", "Db" }, { "D", "D" },   { "D#", "Eb" }, { "E", "E" },   { "F", "F" },
        { "F#", "Gb" }, { "G", "G" },   { "G#", "Ab" }, { "A", "A" },   { "A#", "Bb" }, { "B", "B" },
    };
    for (int root = 0; root < 12; ++root)
        if (name.equalsIgnoreCase (names[root][0]) || name.equalsIgnoreCase (names[root][1]))
            return root;
    return -1;
}

bool anyEquivalentSelected (const juce::String& rootName, const KeyFilterState& filter)
{
    for (const auto& other : KeyRootMatch::getEnharmonicEquivalents (rootName))
        if (filter.roots.count (ColumnFilterKeyMatcher::keyNameToRoot (other)) > 0)
            return true;
    return false;
}
} // namespace

int ColumnFilterKeyMatcher::keyNameToRoot (const juce::String& rootName)
{
    const int direct = tableRoot (rootName);
    if (direct >= 0)
        return direct;
    // A name such as E# is in neither column of the table, so the first equivalent found there
    // decides.
    for (const auto& other : KeyRootMatch::getEnharmonicEquivalents (rootName))
    {
        const int root = tableRoot (other);
        if (root >= 0)
            return root;
    }
    return -1;
}

bool ColumnFilterKeyMatcher::matchesKeyString (const juce::String& keyText, const KeyFilterState& filter)
{
    if (filter.roots.empty())
        return true;
    if (keyText.isEmpty())
        return false;

    const auto split = KeyRootMatch::splitAlternative (keyText);

    const auto primary = KeyRootMatch::normalizeKeySignature (split.main);
    const auto primaryRoot = KeyRootMatch::rootNameOf (primary);
    // A lower-case m left after normalizing marks a minor key: mode 1 rejects it, mode 2 rejects
    // keys without it.
    const bool minor = primary.containsChar ('m');
    const bool modeMismatch = (filter.mode == 1 && minor) || (filter.mode == 2 && ! minor);
    const int root = keyNameToRoot (primaryRoot);

    if (! modeMismatch && root >= 0)
    {
        if (filter.roots.count (root) > 0 || anyEquivalentSelected (primaryRoot, filter))
            return true;
    }

    // Also reached when the main key's root is selected but its mode is wrong, so a major-only
    // filter can still accept a minor key through its alternative.
    if (split.alternative.isEmpty())
        return false;

    const auto alternativeRoot = KeyRootMatch::rootNameOf (KeyRootMatch::normalizeKeySignature (split.alternative));
    return filter.roots.count (keyNameToRoot (alternativeRoot)) > 0 || anyEquivalentSelected (alternativeRoot, filter);
}
