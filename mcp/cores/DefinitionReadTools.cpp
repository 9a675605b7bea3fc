/*
 * Answers the listing and suggestion tools by joining definitions from the settings with counts
 * from a database opened read-only. Each tool opens its own connection, reads what it needs and
 * builds one result object, or returns an error if the open fails. The collection list opens the
 * database only when counts are wanted.
 */
#include "mcp/cores/DefinitionReadTools.h"

#include "app/paths/PathProvider.h"
#include "app/text/CaseMapping.h"
#include "core/genres/FolderClusterEngine.h"
#include "library/browse/CollectionMembershipTokens.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "mcp/cores/DefinitionJson.h"
#include "mcp/cores/DefinitionLoad.h"
#include "mcp/cores/GenreReassignStatus.h"
#include "mcp/cores/ToolResultObject.h"
#include "mcp/server/ToolArguments.h"

#include <cmath>
#include <map>
#include <vector>

namespace quillo::mcp
{
namespace
{
using result::error;
using result::object;
using result::put;

juce::var cannotOpen (const QuilloDatabase& db, const juce::File& databaseFile)
{
    return error (cannotOpenText (db, databaseFile));
}

// Integers and doubles (truncated) count; anything else gives the default.
int boundedInt (const juce::var& arguments, const juce::Identifier& key, int defaultValue, int largest)
{
    const auto& value = argValue (arguments, key.toString());
    juce::int64 number = 0;
    if (value.isInt() || value.isInt64())
        number = (juce::int64) value;
    else if (value.isDouble() && std::isfinite ((double) value))
        number = (juce::int64) std::trunc (juce::jlimit (-1.0e18, 1.0e18, (double) value));
    else
        return defaultValue;
    // Clamped while still 64 bits wide, so 5000000000 with a largest value of 200 gives 200 and
    // not a wrapped number. Zero and negative numbers become 1. The default is returned without
    // this clamp.
    return (int) juce::jlimit ((juce::int64) 1, (juce::int64) largest, number);
}
} // namespace

juce::String cannotOpenText (const QuilloDatabase& db, const juce::File& databaseFile)
{
    // The open's own text says why (the closed connection's error would only say so).
    return "cannot open library database (read-only): "
           + (db.getOpenError().isNotEmpty() ? db.getOpenError() : databaseFile.getFullPathName());
}

juce::var toolGenreList (const juce::File& databaseFile)
{
    QuilloDatabase db;
    if (! db.openReadOnly (databaseFile))
        return cannotOpen (db, databaseFile);

    // Keyed by lower-case name, so spellings that differ only in case add up: "Jazz" with 3 files
    // and "jazz" with 4 count as 7 for either spelling in the settings.
    std::map<juce::String, int> countByLowerName;
    for (const auto& [name, count] : LibraryCounts::getGenreCounts (db))
        countByLowerName[text::toLowerCase (name)] += count;
    db.close();

    juce::Array<juce::var> genres;
    // The configured genres decide what is listed. One without files shows 0, and a genre found
    // only in the database does not appear.
    for (const auto& genre : loadConfiguredGenres())
    {
        auto entry = genreToMcp (genre);
        const auto found = countByLowerName.find (text::toLowerCase (genre.name));
        put (entry, "file_count", found == countByLowerName.end() ? 0 : found->second);
        genres.add (entry);
    }

    auto listed = object();
    put (listed, "ok", true);
    put (listed, "genres", genres);
    // Always the home data folder, also when the library lies elsewhere.
    addGenreReassignStatus (listed, PathProvider::defaultDataFolder());
    return listed;
}

juce::var toolGenreSuggest (const juce::File& databaseFile, const juce::var& arguments)
{
    QuilloDatabase db;
    if (! db.openReadOnly (databaseFile))
        return cannotOpen (db, databaseFile);

    // A missing or non-numeric value gives 20 files and 30 suggestions; given numbers are held to
    // 1 to 1000000 and 1 to 200.
    const auto minFiles = boundedInt (arguments, "min_files", 20, 1000000);
    const auto limit = boundedInt (arguments, "limit", 30, 200);
    const bool includeCovered = (bool) argValue (arguments, "include_covered");

    // Each streamed name adds one to its folder's count, so the map holds one entry per distinct
    // name, however many names are streamed.
    std::map<juce::String, int> filesPerFolderName;
    WatchedFolderRows::streamParentFolderNames (db, [&filesPerFolderName] (const juce::String& name) { ++filesPerFolderName[name]; });

    juce::Array<juce::var> suggestions;
    int passing = 0;
    for (const auto& cluster : FolderClusterEngine::clusterFolderNames (filesPerFolderName, loadConfiguredGenres(), minFiles))
    {
        if (cluster.matched && ! includeCovered)
            continue;
        // The loop goes on past the limit so that the total stays complete: with 45 passing
        // clusters and a limit of 30, 30 are listed and 45 reported. Covered clusters skipped
        // above are not in that total.
        if (++passing > limit)
            continue;
        auto entry = object();
        put (entry, "name", cluster.name);
        put (entry, "folder_names", stringList (cluster.variants));
        put (entry, "file_count", cluster.fileCount);
        if (cluster.matched)
            put (entry, "covered_by", cluster.matchedGenre);
        suggestions.add (entry);
    }

    auto suggested = object();
    put (suggested, "ok", true);
    put (suggested, "suggestions", suggestions);
    put (suggested, "total_suggestions", passing);
    // Read last, so the database has to stay open until here.
    put (suggested, "total_files", LibraryCounts::getMidiFileCount (db));
    return suggested;
}

juce::var toolCollectionList (const juce::File& databaseFile, const juce::var& arguments)
{
    const bool withCounts = (bool) argValue (arguments, "with_counts");
    QuilloDatabase db;
    // Without counts the database is not touched, so the collections can be listed even when the
    // library cannot be opened.
    if (withCounts && ! db.openReadOnly (databaseFile))
        return cannotOpen (db, databaseFile);

    const auto configured = loadConfiguredCollections();
    std::map<juce::String, int> counts;
    if (withCounts)
    {
        std::vector<FlexibleCollection> prepared;
        // The prepared copies serve the counting only. The entries below are written from the
        // configured list, so "enabled" keeps the user's setting.
        for (const auto& collection : configured)
            prepared.push_back (preparedForMatching (collection, db));
        // As the window counts: from the members it stored where their token is current,
        // every other collection through its rule, those that need every row in one pass.
        counts = LibraryCounts::computeFlexibleCounts (db, prepared, expectedMembershipTokens (prepared, LibraryCounts::getLibraryContentSeq (db)), nullptr, {});
    }

    juce::Array<juce::var> collections;
    for (const auto& collection : configured)
    {
        auto entry = collectionToMcp (collection);
        // An id that has no count gets 0, because the map's subscript adds a zero entry for a
        // missing key.
        if (withCounts)
            put (entry, "file_count", counts[collection.id]);
        collections.add (entry);
    }

    auto listed = object();
    put (listed, "ok", true);
    put (listed, "collections", collections);
    return listed;
}
} // namespace quillo::mcp
