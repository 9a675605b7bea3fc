/*
 * Answers the query engine's read interface by passing each call on to the browse functions, the
 * collection membership functions and two free functions on flexible collections. Each database
 * call works on the connection it is handed, and nothing is kept between calls. Only the read by
 * ids adds a step of its own: it turns an empty answer into a failure when the connection reports
 * an error.
 */
#include "library/browse/QuilloDatabaseBrowseReader.h"

#include "library/browse/BrowseReads.h"
#include "library/browse/BrowseSqlSupport.h"
#include "library/browse/CollectionMembership.h"
#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

BrowseReader::Rows QuilloDatabaseBrowseReader::browseMidiFiles (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query,
                                                             const LeadingIds* leading) const
{
    return BrowseReads::browseMidiFiles (db, query, leading);
}

std::vector<std::int64_t> QuilloDatabaseBrowseReader::browseMidiFileIds (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query,
                                                                     const LeadingIds* leading) const
{
    return BrowseReads::browseMidiFileIds (db, query, nullptr, leading);
}

std::int64_t QuilloDatabaseBrowseReader::getBrowseCount (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query) const
{
    return BrowseReads::getBrowseCount (db, query);
}

std::int64_t QuilloDatabaseBrowseReader::getBrowseRank (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query,
                                                        std::int64_t fileId) const
{
    return BrowseReads::getBrowseRank (db, query, fileId);
}

// With three ids that were all deleted, the code is one of the three accepted below and the result
// is an empty list; with any other code there is no value. An empty id list skips the check, since
// no rows are expected then.
std::optional<BrowseReader::Rows> QuilloDatabaseBrowseReader::getBrowseRowsByIds (LibraryConnection& db,
                                                                                  const std::vector<std::int64_t>& ids) const
{
    auto rows = BrowseReads::getBrowseRowsByIds (db, ids);
    // The database answers a failed read with no rows; tell that apart from ids that
    // were all deleted by the connection's last result code.
    if (rows.empty() && ! ids.empty() && db.connection() != nullptr)
    {
        // Read straight after the query, since the next call on this connection may replace the
        // code.
        const auto code = sqlite3_errcode (db.connection());
        if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE)
            return std::nullopt;
    }
    return rows;
}

std::int64_t QuilloDatabaseBrowseReader::probeKeyFilterDensity (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query) const
{
    return BrowseReads::probeKeyFilterDensity (db, query);
}

std::int64_t QuilloDatabaseBrowseReader::internCollectionKey (LibraryConnection& db, const juce::String& collectionId) const
{
    return CollectionMembership::internCollectionKey (db, collectionId);
}

juce::String QuilloDatabaseBrowseReader::getCollectionMembershipToken (LibraryConnection& db, std::int64_t collectionRef) const
{
    return CollectionMembership::getCollectionMembershipToken (db, collectionRef);
}

juce::String QuilloDatabaseBrowseReader::flexibleCollectionFtsTermString (const FlexibleCollection& collection) const
{
    // The leading :: picks the free function; without it the name would find this method, which
    // would then call itself.
    return ::flexibleCollectionFtsTermString (collection);
}

bool QuilloDatabaseBrowseReader::isFlexibleCollectionSargableExcludeDrums (const FlexibleCollection& collection) const
{
    return ::isFlexibleCollectionSargableExcludeDrums (collection);
}
