/*
 * Turns a filter choice into the stored column texts that pass it, by listing a column's distinct
 * values and testing each one in C++. The genre, key, root and type reads share one path:
 * distinctStoredValues lists through the connection's cache, then keptValues drops what a matcher
 * rejects. The work thus grows with the number of different texts, not of files. The
 * time-signature read stands apart, querying directly on each call and leaving the ordering to
 * SQL.
 */
#include "library/browse/BrowseReads.h"
#include "library/db/LibraryConnection.h"

#include "app/log/QuilloLog.h"

#include "library/browse/ColumnFilterEngine.h"
#include "library/db/DistinctValueCache.h"
#include "library/records/ColumnFilterKeyMatcher.h"
#include "library/records/KeyRootMatch.h"
#include "library/records/TypeFilterState.h"

#include <sqlite3.h>

#include <algorithm>

#include <juce_events/juce_events.h>

// Used by this file only.
namespace BrowseReads
{
// The distinct values the statement lists, from this connection's cache while the
// library is unchanged.
std::optional<juce::StringArray> distinctStoredValues (const LibraryConnection& database, const char* sql);
} // namespace BrowseReads

namespace
{
// Keeps each listed value that passes; no list when the statement does not prepare.
template <typename Keep>
std::optional<juce::StringArray> keptValues (std::optional<juce::StringArray> listed, Keep&& keep)
{
    // The list came in by value, so removing entries here leaves the cached one whole for the next
    // filter.
    if (listed)
        listed->strings.removeIf ([&keep] (const juce::String& value) { return ! keep (value); });
    return listed;
}
} // namespace

std::optional<juce::StringArray> BrowseReads::distinctStoredValues (const LibraryConnection& database, const char* sql)
{
    // The cache is created on first use and then belongs to the connection, which hands out its
    // slot even when const.
    if (database.keptDistinctValues() == nullptr)
        database.keptDistinctValues() = std::make_unique<DistinctValueCache>();
    return database.keptDistinctValues()->values (database.connection(), sql);
}

// Unlike the column filters below, this folds a failed listing into an empty list, so a caller
// can't tell it from a root that matches nothing.
juce::StringArray BrowseReads::keyStringsMatchingRoot (const LibraryConnection& database, const juce::String& root, int keyRootMode)
{
    const auto trimmedRoot = root.trim();
    if (database.connection() == nullptr || trimmedRoot.isEmpty())
        return {};
    // 1 asks for major and 2 for minor; any other number, 0 or negative included, accepts both.
    const auto mode = keyRootMode == 1 ? KeyRootMatch::Mode::Major : keyRootMode == 2 ? KeyRootMatch::Mode::Minor : KeyRootMatch::Mode::Any;
    return keptValues (distinctStoredValues (database, "SELECT DISTINCT key FROM midi_files WHERE key <> ''"),
                           [&] (const juce::String& key) { return KeyRootMatch::matchesKeyRoot (key.trim(), trimmedRoot, mode); })
        .value_or (juce::StringArray());
}

std::optional<juce::StringArray> BrowseReads::columnGenreStringsMatching (const LibraryConnection& database, const std::set<juce::String>& genres)
{
    // This empty list is a real answer, no text passes; nullopt is left to a listing that failed.
    if (database.connection() == nullptr || genres.empty())
        return juce::StringArray();
    // Each stored list is tested as the in-memory filter tests a row, so both agree.
    return keptValues (distinctStoredValues (database, "SELECT DISTINCT genre FROM midi_files WHERE genre IS NOT NULL AND genre <> ''"),
                           [&] (const juce::String& list) { return ColumnFilterEngine::genreListHasAny (list, genres); });
}

std::optional<juce::StringArray> BrowseReads::columnKeyStringsMatching (const LibraryConnection& database, const KeyFilterState& filter)
{
    if (database.connection() == nullptr || filter.roots.empty())
        return juce::StringArray();
    return keptValues (distinctStoredValues (database, "SELECT DISTINCT key FROM midi_files WHERE key IS NOT NULL AND key <> ''"),
                           [&] (const juce::String& key) { return ColumnFilterKeyMatcher::matchesKeyString (key, filter); });
}

std::optional<juce::StringArray> BrowseReads::columnTypeStringsMatching (const LibraryConnection& database, const TypeFilterState& filter)
{
    if (database.connection() == nullptr || filter.types.empty())
        return juce::StringArray();
    // Semicolons on both sides make the substring test match whole entries only: "bass" becomes
    // ";bass;", which is found in ";drums;bass;" but not in ";bassline;".
    juce::StringArray patterns;
    for (const auto& type : filter.types)
        if (type.isNotEmpty() && type != "song")
            patterns.add (";" + type.removeCharacters (" ") + ";");
    // Reached when "song" is the only type chosen, since it gives no pattern; the column is then
    // not listed at all.
    if (patterns.isEmpty())
        return juce::StringArray();

    return keptValues (distinctStoredValues (database, "SELECT DISTINCT midi_classification FROM midi_files"
                           " WHERE midi_classification IS NOT NULL AND midi_classification <> ''"),
                           [&] (const juce::String& classification) {
                               // Spaces go from both sides of the comparison, so a stored "drums;
                               // bass line" becomes ";drums;bassline;" and meets a chosen "bass
                               // line". Case still counts.
                               const auto wrapped = ";" + classification.removeCharacters (" ") + ";";
                               return std::any_of (patterns.begin(), patterns.end(),
                                                   [&] (const juce::String& pattern) { return wrapped.contains (pattern); });
                           });
}

std::vector<juce::String> BrowseReads::getDistinctTimeSignatures (const LibraryConnection* database)
{
    // Asks for the message manager without bringing one into being; null means there is no message
    // thread to be on.
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || ! messages->isThisTheMessageThread())
    {
        QuilloLog::write ("getDistinctTimeSignatures skipped: not on message thread");
        return {};
    }
    // Tested after the thread, so a call from elsewhere returns before it touches the connection.
    if (database == nullptr || database->connection() == nullptr)
    {
        QuilloLog::write ("getDistinctTimeSignatures skipped: database not ready");
        return {};
    }
    // The casts sort by number where text order would put "12/8" before "4/4": for "12/8" the
    // slash is at 3, giving 12 and 8.
    LibraryStatement statement (database->connection(),
                         "    SELECT DISTINCT time_signature\n"
                         "    FROM midi_files\n"
                         "    WHERE time_signature IS NOT NULL AND time_signature != ''\n"
                         "    ORDER BY CAST(substr(time_signature, 1, instr(time_signature, '/') - 1) AS INTEGER),\n"
                         "    CAST(substr(time_signature, instr(time_signature, '/') + 1) AS INTEGER)\n");
    std::vector<juce::String> signatures;
    if (! statement)
        return signatures;
    while (statement.stepRow())
        signatures.push_back (statement.columnText (0));
    return signatures;
}
