/*
 * Writes the query as text, one labelled line per field, with the library epoch first. Folder ids,
 * path prefixes and drum folders are sorted, so their order does not change the key, while search
 * terms and tempo ranges keep the order given. The row window is left out, and so are
 * collectionRef and denseHint, which a running pass writes back into the pending query.
 */
#include "library/browse/BrowseMatchKey.h"

#include "core/collections/FlexibleCollection.h"
#include "library/records/ColumnFilterState.h"

#include <algorithm>

namespace
{
const char* flag (bool value)
{
    return value ? "1" : "0";
}

// Code point order, case-sensitive.
std::vector<juce::String> sortedTexts (std::vector<juce::String> texts)
{
    // The list came in by value, so sorting it leaves the caller's query untouched.
    std::sort (texts.begin(), texts.end(), [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });
    return texts;
}

// One line on the framework's JSON writer, at most 15 decimal places.
juce::String oneLineJson (const juce::var& value)
{
    return juce::JSON::toString (value, true, 15);
}
} // namespace

juce::String browseMatchKey (const LibraryBrowse::BrowseQuery& query, std::int64_t epoch)
{
    juce::StringArray lines;
    // A raised change counter makes lookups miss the lists stored before it; those entries stay
    // until they are evicted or removed.
    lines.add ("epoch=" + juce::String (epoch));
    lines.add ("sort=" + juce::String (query.sortColumn));
    lines.add (juce::String ("fwd=") + flag (query.sortAscending));
    lines.add ("text=" + query.text);
    lines.add ("fileNameText=" + query.fileNameText);
    lines.add ("descText=" + query.descText);
    lines.add ("logic=" + juce::String (query.logic));

    // The text's length goes first, so a text holding ":" cannot pose as further fields.
    for (const auto& term : query.searchAlts)
        lines.add ("searchAlt=" + juce::String (term.kind) + ":" + juce::String (term.text.length()) + ":" + term.text + ":"
                   + flag (term.exact) + ":" + juce::String (term.keyMode) + ":" + juce::String (term.minimum) + ":"
                   + juce::String (term.maximum));

    lines.add ("key=" + query.key);
    lines.add ("keyRoot=" + query.keyRoot);
    lines.add ("keyRootMode=" + juce::String ((std::int32_t) query.keyRootMode));
    lines.add (juce::String ("keyRootExcludeDrums=") + flag (query.keyRootExcludeDrums));
    lines.add ("genre=" + query.genre);

    // Sorted on a copy: the ids 7, 3 and 3, 7 both give "folderIds=3,7".
    auto folderIds = query.folderIds;
    std::sort (folderIds.begin(), folderIds.end());
    juce::StringArray folderTexts;
    for (const auto id : folderIds)
        folderTexts.add (juce::String (id));
    lines.add ("folderIds=" + folderTexts.joinIntoString (","));

    juce::String prefixes;
    // The length before each prefix marks where it ends: "ab" and "c" give "2:ab1:c", while "a"
    // and "bc" give "1:a2:bc".
    for (const auto& prefix : sortedTexts (query.pathPrefixes))
        prefixes << juce::String (prefix.length()) << ":" << prefix;
    lines.add ("pathPrefixes=" + prefixes);

    lines.add ("minR=" + juce::String (query.minRating));
    lines.add ("maxR=" + juce::String (query.maxRating));
    lines.add ("recent=" + juce::String (query.recentSinceMs));
    lines.add ("minT=" + juce::String (query.minTempo));
    lines.add ("maxT=" + juce::String (query.maxTempo));
    // The same ranges in another order give another key, which costs a cache miss but cannot fetch
    // a wrong list.
    for (const auto& range : query.tempoRanges)
        lines.add ("tR=" + juce::String (range.minBpm) + "-" + juce::String (range.maxBpm));

    if (const auto* collection = query.flexibleCollection)
    {
        lines.add ("fcId=" + collection->id);
        lines.add ("fc=" + oneLineJson (collection->toVar()));
        // Only these collections read the drum folders.
        if (collection->excludeDrums || collection->id == "drums")
        {
            juce::StringArray paths;
            for (const auto& path : sortedTexts (collection->drumFolderPaths))
                paths.add (path);
            lines.add ("drums=" + paths.joinIntoString ("|"));
        }
    }

    // startQuery() leaves this pointer null while the filters are inactive, so such a query has no
    // "cf=" line.
    if (const auto* filters = query.columnFilters)
        lines.add ("cf=" + oneLineJson (filters->toVar()));

    return lines.joinIntoString ("\n");
}
