#pragma once

#include "library/records/KeyFilterState.h"

#include <juce_core/juce_core.h>

// Tests stored key texts against the key column filter. Pure functions: any thread.
struct ColumnFilterKeyMatcher
{
    // True when the filter selects no root, or when the key's root (enharmonic spellings
    // included) is selected and its mode passes; a key in parentheses is tried as an
    // alternative without a mode test.
    static bool matchesKeyString (const juce::String& keyText, const KeyFilterState& filter);

    // The pitch class of a root name ("Db" -> 1, "E#" -> 5), or -1.
    static int keyNameToRoot (const juce::String& rootName);
};
