#pragma once

#include "library/db/LibraryStatement.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// "column NOT IN (...)" over a list of file ids with every id bound: one parameter per id
// up to 900 ids, beyond that one JSON array read through json_each, so a list of any
// length binds. Pure; the statement's thread.
struct ExcludedIdsSql
{
    static juce::String notIn (const juce::String& column, const std::vector<std::int64_t>& ids);

    // Binds the ids of notIn from the parameter index first; returns the next free index.
    static int bind (LibraryStatement& statement, int first, const std::vector<std::int64_t>& ids);
};
