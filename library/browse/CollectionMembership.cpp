/*
 * Keeps smart collections' matching files as stored rows, so a reader can fetch ids instead of
 * evaluating the rule. The rows sit in collection_membership under an integer reference interned
 * in collection_keys, and currentMembershipRef offers them when the token in app_config equals the
 * one the caller expects. A rebuild deletes the token, evaluates the rule, replaces the rows in
 * several transactions and writes the token last, so stopping anywhere in between leaves rows that
 * no token vouches for. The library content counter at the end shares the app_config table.
 */
#include "library/browse/CollectionMembership.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/LibraryConnection.h"

#include "core/collections/FlexibleCollection.h"
#include "library/browse/BrowseRunContext.h"

#include <sqlite3.h>

#include <limits>

namespace
{
using BrowseRun::logLine;

// Membership rows are written in transactions of at most this many, so the write lock is
// released between chunks.
constexpr size_t membershipChunk = 20000;

// Reading, invalidating and storing a token all build the key here, so they address the same row;
// reference 7 gives "collmemb::7".
juce::String tokenKey (std::int64_t collectionRef)
{
    return "collmemb::" + juce::String (collectionRef);
}

// The leading decimal integer of the trimmed text (saturating), 0 when there is none.
std::int64_t leadingInteger (const juce::String& text)
{
    // Reads a prefix, so "42abc" gives 42. A leading minus is accepted but a plus is not a digit,
    // so "+5" gives 0.
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const int digit = (int) (*p - '0');
        // Tests before multiplying, because signed overflow is undefined. With value
        // 922337203685477580, a next digit of 7 still fits the 64-bit maximum exactly, while 8
        // lowers the limit to 922337203685477579 and saturates.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}
} // namespace

// The insert does nothing for a key that is already there, so the id is looked up by key
// afterwards; that works alike for new and existing keys, where the last inserted row id would
// not.
std::int64_t CollectionMembership::internCollectionKey (LibraryConnection& database, const juce::String& collectionKey)
{
    {
        LibraryStatement insert (database.connection(), "INSERT OR IGNORE INTO collection_keys(collection_key) VALUES(?1)");
        if (! insert)
        {
            logLine ("internCollectionKey insert prepare failed: " + database.lastError());
            return -1;
        }
        insert.bind (1, collectionKey);
        if (! insert.stepDone())
        {
            logLine ("internCollectionKey insert failed: " + database.lastError());
            return -1;
        }
    }
    LibraryStatement select (database.connection(), "SELECT id FROM collection_keys WHERE collection_key = ?1");
    if (! select)
    {
        logLine ("internCollectionKey select prepare failed: " + database.lastError());
        return -1;
    }
    select.bind (1, collectionKey);
    if (! select.stepRow() || select.isNull (0))
    {
        logLine ("internCollectionKey select failed: " + database.lastError());
        return -1;
    }
    return select.columnInt64 (0);
}

// A missing token and a failed read both come back empty; the log alone tells them apart. Callers
// must therefore treat empty as "no token", as currentMembershipRef does.
juce::String CollectionMembership::getCollectionMembershipToken (const LibraryConnection& database, std::int64_t collectionRef)
{
    LibraryStatement query (database.connection(), "SELECT value FROM app_config WHERE key = ?1");
    if (! query)
        return {};
    query.bind (1, tokenKey (collectionRef));
    const int rc = query.step();
    if (rc == SQLITE_ROW)
        return query.columnText (0);
    if (rc != SQLITE_DONE)
        logLine ("DB collection membership token read failed: " + database.lastError());
    return {};
}

std::optional<std::int64_t> CollectionMembership::currentMembershipRef (const LibraryConnection& database, const juce::String& collectionId, const juce::String& expectedToken)
{
    // A missing token also reads as empty, so without this check an empty expectation would match
    // a collection whose rows are invalidated or half built.
    if (expectedToken.isEmpty())
        return std::nullopt;
    LibraryStatement lookup (database.connection(), "SELECT id FROM collection_keys WHERE collection_key = ?1");
    if (! lookup)
        return std::nullopt;
    lookup.bind (1, collectionId);
    if (! lookup.stepRow() || lookup.isNull (0))
        return std::nullopt;
    const auto reference = lookup.columnInt64 (0);
    if (reference <= 0 || getCollectionMembershipToken (database, reference) != expectedToken)
        return std::nullopt;
    return reference;
}

// Evaluates the rule through the browse query builder, selecting just m.id, so membership follows
// the same SQL as browsing. An empty vector means the rule matched nothing, which is a valid
// answer to store; a failed read gives no value instead.
std::optional<std::vector<std::int64_t>> CollectionMembership::collectionMemberIds (const LibraryConnection& database, const FlexibleCollection& collection)
{
    std::vector<std::int64_t> ids;
    if (database.connection() == nullptr)
        return std::nullopt;
    // The default query never consults stored rows (collectionRef is -1).
    LibraryBrowse::BrowseQuery query;
    query.flexibleCollection = &collection;
    // A named local, so it stays alive through the first attempt and a LIKE retry.
    const LibraryConnection::ScopedBrowseSlots slots (database, &collection, nullptr);

    const bool read = BrowseRun::withLikeFallback (query, "DB collection member ids FTS failed; using LIKE fallback", [&] (SearchMode mode) {
        const auto parts = BrowseRun::build (query, "m.id", false, mode, {}, true);
        return BrowseRun::readIds (database, query, parts, "DB collection member ids prepare failed: ",
                                   "DB collection member ids step failed: ", ids);
    });
    if (! read)
        return std::nullopt;
    return ids;
}

int CollectionMembership::getFlexibleCollectionMatchCount (const LibraryConnection& database, const FlexibleCollection& collection)
{
    // With no expected tokens the counts never touch stored membership, so nothing is written.
    const auto counts = LibraryCounts::computeFlexibleCounts (const_cast<LibraryConnection&> (database), { collection }, {}, nullptr, {});
    // A collection absent from the returned map is reported as 0, the same as one that matches
    // nothing.
    const auto found = counts.find (collection.id);
    return found != counts.end() ? found->second : 0;
}

// Must be called with no transaction open, since SQLite refuses a nested BEGIN. Cancellation is
// checked before each transaction, not between the rows of a chunk. True means the new token was
// committed; after false the collection has no usable rows until a later rebuild succeeds, unless
// the token delete itself failed.
bool CollectionMembership::rebuildCollectionMembership (LibraryConnection& database, std::int64_t collectionRef, const FlexibleCollection& collection, const juce::String& token)
{
    if (collectionRef < 1 || database.connection() == nullptr)
        return false;

    // Failing steps roll back first, then log with the error text as the rollback left it.
    auto fail = [&database] (const char* step) {
        database.execute ("ROLLBACK");
        logLine ("DB collection membership rebuild failed at " + juce::String (step) + ": " + database.lastError());
        return false;
    };

    // From here on readers see no token and ignore the rows.
    {
        // Runs outside a transaction, so it commits by itself before the possibly long member
        // query starts. Deleting no row still counts as success, which lets a first build pass.
        LibraryStatement invalidate (database.connection(), "DELETE FROM app_config WHERE key = ?1");
        if (invalidate)
            invalidate.bind (1, tokenKey (collectionRef));
        if (! invalidate || ! invalidate.stepDone())
        {
            logLine ("DB collection membership token invalidate failed: " + database.lastError());
            return false;
        }
    }

    // Ids that could not be read must not be stamped as the full set.
    const auto read = collectionMemberIds (database, collection);
    if (! read.has_value())
        return false;
    const auto& ids = *read;
    // IMMEDIATE takes the write lock at once, so a competing writer shows up here rather than
    // midway through the changes.
    if (database.isCancelled() || ! database.execute ("BEGIN IMMEDIATE"))
        return false;
    {
        LibraryStatement clear (database.connection(), "DELETE FROM collection_membership WHERE collection_ref = ?1");
        if (! clear)
            return fail ("prepare clear");
        clear.bind (1, collectionRef);
        if (! clear.stepDone())
            return fail ("step clear");
    }
    if (! database.commitOrRollback())
        return false;

    // With 45000 ids the chunks start at 0, 20000 and 40000, the last holding 5000. With no ids
    // the loop is skipped and the token is still stored, so an empty collection is remembered as
    // empty.
    for (size_t start = 0; start < ids.size(); start += membershipChunk)
    {
        if (database.isCancelled() || ! database.execute ("BEGIN IMMEDIATE"))
            return false;
        {
            // OR IGNORE lets a pair that is already stored pass without failing the whole chunk.
            LibraryStatement insert (database.connection(), "INSERT OR IGNORE INTO collection_membership (collection_ref, file_id) VALUES (?1, ?2)");
            if (! insert)
                return fail ("prepare insert");
            const auto end = juce::jmin (ids.size(), start + membershipChunk);
            for (size_t i = start; i < end; ++i)
            {
                // SQLite rejects binding to a statement that has been stepped and not reset, so
                // this comes before the binds on each round.
                insert.resetAndClear();
                insert.bind (1, collectionRef);
                insert.bind (2, ids[i]);
                if (! insert.stepDone())
                    return fail ("step insert");
            }
        }
        if (! database.commitOrRollback())
            return false;
    }

    // The token gets its own transaction after the last chunk has committed, so a reader that sees
    // it also sees the full set of rows.
    if (database.isCancelled() || ! database.execute ("BEGIN IMMEDIATE"))
        return false;
    {
        LibraryStatement upsert (database.connection(), "INSERT INTO app_config (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        if (! upsert)
            return fail ("prepare token upsert");
        upsert.bind (1, tokenKey (collectionRef));
        upsert.bind (2, token);
        if (! upsert.stepDone())
            return fail ("step token upsert");
    }
    return database.commitOrRollback();
}

// A missing, NULL or unreadable counter gives 0, which is also the state before the first bump.
std::int64_t LibraryCounts::getLibraryContentSeq (const LibraryConnection& database)
{
    LibraryStatement query (database.connection(), "SELECT value FROM app_config WHERE key = 'library_content_seq'");
    if (! query || ! query.stepRow() || query.isNull (0))
        return 0;
    return leadingInteger (query.columnText (0));
}

// One upsert does the whole increment, so two connections cannot both read the same old value. The
// first call stores '1'; a stored '41' is cast, raised and written back as '42'. Tokens computed
// with the new number differ from the stored ones, which makes existing memberships stale.
bool LibraryCounts::bumpLibraryContentSeq (LibraryConnection& database)
{
    LibraryStatement bump (database.connection(), "INSERT INTO app_config (key, value) VALUES ('library_content_seq', '1')"
                        " ON CONFLICT(key) DO UPDATE SET value = CAST(CAST(value AS INTEGER) + 1 AS TEXT)");
    if (bump && bump.stepDone())
        return true;
    logLine ("DB library content seq bump failed: " + database.lastError());
    return false;
}
