/*
 * Turns a filter on keys, genres or types into the list of stored column strings that pass it.
 * Each method reads the distinct values of one column and tests them in C++, so the matching rules
 * need not be written in SQL and a value shared by many files is tested once. Three of them tell a
 * statement that did not prepare, with no value, from a filter that matches nothing, with an empty
 * list; the root lookup gives an empty list for both.
 */
#include "library/db/QuilloDatabase.h"

#include "library/browse/ColumnFilterEngine.h"
#include "library/records/ColumnFilterKeyMatcher.h"
#include "library/records/TypeFilterState.h"
#include "library/records/KeyRootMatch.h"

#include <sqlite3.h>

#include <algorithm>

namespace
{
// Steps until the first result that is not a row (a step error keeps what was read) and
// keeps each value that passes; no list when the statement does not prepare.
template <typename Keep>
std::optional<juce::StringArray> distinctValues (sqlite3* db, const char* sql, Keep&& keep)
{
    QuilloDatabase::Statement query (db, sql);
    if (! query)
        return std::nullopt;
    juce::StringArray values;
    while (query.stepRow())
        if (const auto value = query.columnText (0); keep (value))
            values.add (value);
    return values;
}
} // namespace

juce::StringArray QuilloDatabase::keyStringsMatchingRoot (const juce::String& root, int keyRootMode) const
{
    const auto trimmedRoot = root.trim();
    if (db == nullptr || trimmedRoot.isEmpty())
        return {};
    // 1 asks for major keys, 2 for minor keys, and any other number sets no limit on the mode.
    const auto mode = keyRootMode == 1 ? KeyRootMatch::Mode::Major : keyRootMode == 2 ? KeyRootMatch::Mode::Minor : KeyRootMatch::Mode::Any;
    // The key is trimmed for the test alone; the list keeps the stored spelling, so it can be
    // compared with the column as it is.
    return distinctValues (db, "SELECT DISTINCT key FROM midi_files WHERE key <> ''",
                           [&] (const juce::String& key) { return KeyRootMatch::matchesKeyRoot (key.trim(), trimmedRoot, mode); })
        .value_or (juce::StringArray());
}

std::optional<juce::StringArray> QuilloDatabase::columnGenreStringsMatching (const std::set<juce::String>& genres) const
{
    if (db == nullptr || genres.empty())
        return juce::StringArray();
    // Each stored list is tested as the in-memory filter tests a row, so both agree.
    return distinctValues (db, "SELECT DISTINCT genre FROM midi_files WHERE genre IS NOT NULL AND genre <> ''",
                           [&] (const juce::String& list) { return ColumnFilterEngine::genreListHasAny (list, genres); });
}

std::optional<juce::StringArray> QuilloDatabase::columnKeyStringsMatching (const KeyFilterState& filter) const
{
    if (db == nullptr || filter.roots.empty())
        return juce::StringArray();
    return distinctValues (db, "SELECT DISTINCT key FROM midi_files WHERE key IS NOT NULL AND key <> ''",
                           [&] (const juce::String& key) { return ColumnFilterKeyMatcher::matchesKeyString (key, filter); });
}

std::optional<juce::StringArray> QuilloDatabase::columnTypeStringsMatching (const TypeFilterState& filter) const
{
    if (db == nullptr || filter.types.empty())
        return juce::StringArray();
    juce::StringArray patterns;
    // "song" and empty types make no pattern; a filter of nothing else ends below with an empty
    // list and no read.
    for (const auto& type : filter.types)
        if (type.isNotEmpty() && type != "song")
            patterns.add (";" + type.removeCharacters (" ") + ";");
    if (patterns.isEmpty())
        return juce::StringArray();

    return distinctValues (db,
                           "SELECT DISTINCT midi_classification FROM midi_files"
                           " WHERE midi_classification IS NOT NULL AND midi_classification <> ''",
                           [&] (const juce::String& classification) {
                               // Separators around both sides make whole entries match: "melody;
                               // chords" becomes ";melody;chords;", which holds ";chords;" but not
                               // ";chord;".
                               const auto wrapped = ";" + classification.removeCharacters (" ") + ";";
                               return std::any_of (patterns.begin(), patterns.end(),
                                                   [&] (const juce::String& pattern) { return wrapped.contains (pattern); });
                           });
}
