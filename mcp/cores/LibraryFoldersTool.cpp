/*
 * Answers the library_folders tool: without a name it lists the watched folders, with one it
 * searches for folders whose name contains it. The search first tests the watched folders
 * themselves, then streams the paths below them and tests each folder name on the way. Both steps
 * fill one HitMap keyed by folder path, which rankHits orders and the tool cuts to maxMatches.
 * Scans run from the smallest watched folder up and stop being started once an exact name has
 * turned up, so the reply also says whether everything was searched.
 */
#include "mcp/cores/LibraryFoldersTool.h"

#include "app/platform/FileErrors.h"
#include "app/text/CaseMapping.h"
#include "app/text/TextContains.h"
#include "app/text/TypedName.h"
#include "app/text/UnicodeNormalization.h"
#include "library/browse/LibraryCounts.h"
#include "library/browse/PathsUnderFolder.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "mcp/server/ToolArguments.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillo::mcp
{
namespace
{
// Limits the returned list only; total_matches still gives the full number.
constexpr int maxMatches = 20;

struct FolderHit
{
    // The label for a watched folder, which may be its display name; the last path piece for a
    // folder found by a scan.
    juce::String name;
    juce::String libraryFolder;
    int fileCount = 0;
};

using HitMap = std::map<juce::String, FolderHit>;

// The var takes shared ownership of the object, so the raw new needs no delete.
juce::var error (const juce::String& text)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("ok", false);
    object->setProperty ("status", "error");
    object->setProperty ("error", text);
    return juce::var (object);
}

// The root "/" becomes empty here, and rootPrefix turns it back into "/".
juce::String withoutTrailingSeparators (const juce::String& path)
{
    return path.trimCharactersAtEnd ("/");
}

// A path with and without trailing separators gives the same prefix.
juce::String rootPrefix (const juce::String& path)
{
    return withoutTrailingSeparators (path) + "/";
}

juce::String lastComponent (const juce::String& path)
{
    return withoutTrailingSeparators (path).fromLastOccurrenceOf ("/", false, false);
}

juce::String labelOf (const LibraryBrowse::WatchedFolder& folder)
{
    return folder.displayName.isNotEmpty() ? folder.displayName : lastComponent (folder.folderPath);
}

// Stable: equal counts keep their listing order.
std::vector<const LibraryBrowse::WatchedFolder*> smallestFirst (const std::vector<LibraryBrowse::WatchedFolder>& folders)
{
    // Points into the caller's vector, which must outlive the order and stay unchanged.
    std::vector<const LibraryBrowse::WatchedFolder*> order;
    for (const auto& folder : folders)
        order.push_back (&folder);
    std::stable_sort (order.begin(), order.end(),
                      [] (const auto* a, const auto* b) { return a->fileCount < b->fileCount; });
    return order;
}

// Tells scanUnderFolder whether the query may be handed to the database as a filter.
bool isAscii (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p > 127)
            return false;
    return true;
}

// How a folder name compares with the query, once per distinct name: a library repeats
// the same few folder names on thousands of paths.
class NameMatcher
{
public:
    enum Match { none, contains, exact };

    // Expects a precomposed query: only the names are composed before comparing.
    explicit NameMatcher (const juce::String& queryText) : query (queryText) {}

    Match operator() (const juce::String& name) const
    {
        const auto composed = text::toPrecomposed (name);
        if (! text::containsIgnoringCase (composed, query))
            return none;
        return text::equalsIgnoringCase (composed, query) ? exact : contains;
    }

    // Keyed by the raw bytes, so a repeated name skips decoding, composing and comparing. The
    // stored answers hold for this matcher's query only.
    Match cached (const char* bytes, size_t length)
    {
        std::string key (bytes, length);
        const auto found = seen.find (key);
        if (found != seen.end())
            return found->second;
        const auto match = (*this) (juce::String::fromUTF8 (bytes, (int) length));
        seen.emplace (std::move (key), match);
        return match;
    }

private:
    juce::String query;
    std::unordered_map<std::string, Match> seen;
};

// Counts the query's hits among the folders of the paths under one watched folder.
// False when the library read fails.
bool scanUnderFolder (const QuilloDatabase& db, const LibraryBrowse::WatchedFolder& folder, const juce::String& query,
                      NameMatcher& matcher, HitMap& hits, bool& exactFound)
{
    const auto prefix = rootPrefix (folder.folderPath);
    // The callback gets lengths in bytes, so the offset must be the prefix's UTF-8 size; its
    // character count would be too small for a non-ASCII path.
    const std::string prefixBytes = prefix.toStdString();
    const auto libraryFolder = folder.folderPath;
    // LIKE folds ASCII only: other queries are matched by name below alone.
    return PathsUnderFolder::stream (
        db, prefix, isAscii (query) ? query : juce::String(),
        [&] (const char* text, size_t length)
        {
            if (length < prefixBytes.size())
                return;
            // Every piece before the last separator is a folder; the rest is the file name.
            size_t pieceStart = prefixBytes.size();
            // For the prefix "/Music/" and the path "/Music/Jazz/Bebop/a.mid" this tests "Jazz"
            // and "Bebop"; "a.mid" has no separator after it and is never tested. A file counts
            // for each matching folder above it, at whatever depth.
            for (size_t i = pieceStart; i < length; ++i)
            {
                if (text[i] != '/')
                    continue;
                // Doubled separators give an empty piece, which is passed over.
                if (i > pieceStart)
                {
                    const auto match = matcher.cached (text + pieceStart, i - pieceStart);
                    if (match != NameMatcher::none)
                    {
                        auto& hit = hits[juce::String::fromUTF8 (text, (int) i)];
                        hit.name = juce::String::fromUTF8 (text + pieceStart, (int) (i - pieceStart));
                        hit.libraryFolder = libraryFolder;
                        ++hit.fileCount;
                        // Only ever switches on, and does not end the running scan: this folder is
                        // still read to its end, later ones are skipped.
                        exactFound = exactFound || match == NameMatcher::exact;
                    }
                }
                pieceStart = i + 1;
            }
        });
}

// Is the folder covered by another watched folder's scan: one strictly above it, or one
// of the same path (written with or without a trailing separator) that comes earlier.
bool coveredByAnother (const LibraryBrowse::WatchedFolder& folder,
                       const std::vector<const LibraryBrowse::WatchedFolder*>& order, size_t position)
{
    // The closing separator keeps siblings apart: "/Music2/" does not start with "/Music/", while
    // "/Music/Jazz/" does and is longer, hence covered. Of two equal prefixes only the later one
    // is covered, so one scan remains.
    const auto prefix = rootPrefix (folder.folderPath);
    for (size_t i = 0; i < order.size(); ++i)
    {
        const auto* other = order[i];
        if (other->id == folder.id)
            continue;
        const auto otherPrefix = rootPrefix (other->folderPath);
        if (! prefix.startsWith (otherPrefix))
            continue;
        if (otherPrefix.length() < prefix.length() || i < position)
            return true;
    }
    return false;
}

// Exact names come first, then shorter paths, then string order. For "jazz", "/M/Old/Jazz"
// precedes the shorter "/M/Jazzy" because it is exact. The exact flag is worked out once per hit,
// not in each comparison, and relies on a precomposed query.
std::vector<std::pair<juce::String, FolderHit>> rankHits (const HitMap& hits, const juce::String& query)
{
    struct Ranked
    {
        bool exact;
        std::pair<juce::String, FolderHit> hit;
    };
    std::vector<Ranked> ranked;
    ranked.reserve (hits.size());
    for (const auto& entry : hits)
        ranked.push_back ({ text::equalsIgnoringCase (text::toPrecomposed (entry.second.name), query), entry });
    std::stable_sort (ranked.begin(), ranked.end(),
                      [] (const Ranked& a, const Ranked& b)
                      {
                          if (a.exact != b.exact)
                              return a.exact;
                          const auto lengthA = a.hit.first.length(), lengthB = b.hit.first.length();
                          if (lengthA != lengthB)
                              return lengthA < lengthB;
                          return a.hit.first.compare (b.hit.first) < 0;
                      });
    std::vector<std::pair<juce::String, FolderHit>> out;
    out.reserve (ranked.size());
    for (auto& r : ranked)
        out.push_back (std::move (r.hit));
    return out;
}

juce::int64 elapsedSince (double startMs)
{
    return (juce::int64) (juce::Time::getMillisecondCounterHiRes() - startMs);
}

// The total is a separate library count, not the sum of the entries.
juce::var listing (const QuilloDatabase& db, const std::vector<LibraryBrowse::WatchedFolder>& folders, double startMs)
{
    juce::Array<juce::var> list;
    for (const auto& folder : folders)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("name", labelOf (folder));
        entry->setProperty ("path", folder.folderPath);
        entry->setProperty ("file_count", folder.fileCount);
        entry->setProperty ("online", folder.isOnline);
        entry->setProperty ("enabled", folder.enabled);
        list.add (juce::var (entry));
    }
    auto* object = new juce::DynamicObject();
    object->setProperty ("ok", true);
    object->setProperty ("status", "listed");
    object->setProperty ("folders", list);
    object->setProperty ("total_files", LibraryCounts::getMidiFileCount (db));
    object->setProperty ("elapsed_ms", elapsedSince (startMs));
    return juce::var (object);
}
} // namespace

juce::var toolLibraryFolders (const juce::File& databaseFile, const juce::var& arguments)
{
    const double startMs = juce::Time::getMillisecondCounterHiRes();
    // A void value and a blank string both end as the empty query, which selects the listing; a
    // number or an object is refused.
    const auto name = argValue (arguments, "name");
    if (! name.isVoid() && ! name.isUndefined() && ! name.isString())
        return error ("name must be a string");
    // Composed once here, as NameMatcher and rankHits both rely on it. The size limit below
    // applies to this trimmed, composed form.
    const auto query = text::toPrecomposed (name.toString().trim());
    // Longer than any folder name, so it matches none (and would overflow SQLite's LIKE pattern).
    if (query.getNumBytesAsUTF8() > text::maxFileNameBytes)
        return error ("name is too long: a folder name has at most " + juce::String ((int) text::maxFileNameBytes)
                      + " bytes in UTF-8");

    QuilloDatabase db;
    if (! db.openReadOnly (databaseFile))
        return error (platform::withCause ("cannot read library", db.getOpenError()));
    const auto folders = WatchedFolderRows::getWatchedFolders (db, false);
    if (query.isEmpty())
        return listing (db, folders, startMs);

    NameMatcher matcher (query);
    HitMap hits;
    bool exactFound = false;
    // Scans see only folders below a watched folder, so the watched folders have to be tested
    // here. Display name and folder name can differ, and either may match.
    for (const auto& folder : folders)
    {
        const auto label = matcher (labelOf (folder));
        const auto last = matcher (lastComponent (folder.folderPath));
        if (label == NameMatcher::none && last == NameMatcher::none)
            continue;
        auto& hit = hits[withoutTrailingSeparators (folder.folderPath)];
        hit = { labelOf (folder), folder.folderPath, folder.fileCount };
        // Judged by the label alone, as rankHits does. A folder "Jazz" displayed as "Work" is a
        // hit for "jazz", but not an exact one, and so does not stop the scans.
        exactFound = exactFound || matcher (hit.name) == NameMatcher::exact;
    }

    bool ok = true;
    int skipped = 0;
    const auto order = smallestFirst (folders);
    for (size_t i = 0; i < order.size(); ++i)
    {
        const auto& folder = *order[i];
        // Tested before the skip, so the skipped count holds only folders that would have had a
        // scan of their own.
        if (coveredByAnother (folder, order, i))
            continue;
        // An exact hit among the watched folders themselves already means that no scan starts.
        if (exactFound)
        {
            ++skipped;
            continue;
        }
        // The loop carries on after a failed read, but the reply is then an error without partial
        // matches.
        if (! scanUnderFolder (db, folder, query, matcher, hits, exactFound))
            ok = false;
    }
    if (! ok)
        return error ("library read failed");

    const auto ranked = rankHits (hits, query);
    juce::Array<juce::var> matches;
    for (size_t i = 0; i < ranked.size() && i < (size_t) maxMatches; ++i)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("name", ranked[i].second.name);
        entry->setProperty ("path", ranked[i].first);
        entry->setProperty ("file_count", ranked[i].second.fileCount);
        entry->setProperty ("library_folder", ranked[i].second.libraryFolder);
        matches.add (juce::var (entry));
    }
    auto* object = new juce::DynamicObject();
    object->setProperty ("ok", true);
    // Finding nothing is still ok. It also means that all was searched, since a skip needs an
    // exact hit.
    object->setProperty ("status", ranked.empty() ? "not_found" : "found");
    object->setProperty ("matches", matches);
    object->setProperty ("total_matches", (int) ranked.size());
    object->setProperty ("truncated", ranked.size() > (size_t) maxMatches);
    object->setProperty ("searched_all", skipped == 0);
    object->setProperty ("skipped_library_folders", skipped);
    object->setProperty ("elapsed_ms", elapsedSince (startMs));
    return juce::var (object);
}
} // namespace quillo::mcp
