/*
 * Checks how a collection defined by a search rule gets its stored member rows, how browsing and
 * counting use those rows, and how the library-wide counts are taken. A key is first interned to a
 * numeric reference, and a rebuild then stores the rows and a token under that reference. The
 * flexible counts use the rows only when the token they are given equals the stored one; otherwise
 * they evaluate the rule and name the collection as stale. A second connection edits the tables
 * directly, so a changed row or value shows which source an answer came from.
 */
#include "library/browse/BrowseReads.h"
#include "library/browse/CollectionMembership.h"
#include "library/browse/LibraryCounts.h"

#include "core/collections/FlexibleCollection.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using quillo::test::addFileRow;
using quillo::test::BrowseLibrary;
using quillo::test::ScopedLogCapture;

namespace
{
struct Membership : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (library.build ("membership")); }

    // Reads the member rows straight from the table, past CollectionMembership, and in id order so
    // that a test can compare them with a sorted list.
    std::vector<std::int64_t> storedMembers (std::int64_t ref)
    {
        std::vector<std::int64_t> ids;
        LibraryStatement query (db.connection(), "SELECT file_id FROM collection_membership WHERE collection_ref = ?1 ORDER BY file_id");
        query.bind (1, ref);
        while (query.stepRow())
            ids.push_back (query.columnInt64 (0));
        return ids;
    }

    BrowseLibrary library;
    // Refers into library, so library has to be declared first: members are initialised in the
    // order of their declaration.
    QuilloDatabase& db = library.db;
    // The term finds three files of the browse library; the counts expected below rest on that
    // number.
    FlexibleCollection kicks { "kicks", "Kicks", {}, { "kick" } };
};
} // namespace

TEST_F (Membership, InterningGivesOneReferencePerKey)
{
    const auto first = CollectionMembership::internCollectionKey (db, "kicks");
    EXPECT_GT (first, 0);
    EXPECT_EQ (CollectionMembership::internCollectionKey (db, "kicks"), first);
    EXPECT_NE (CollectionMembership::internCollectionKey (db, "other"), first);
    // Three calls with two different keys leave two rows, so the repeated call found the first row
    // again instead of adding one.
    EXPECT_EQ (quillo::test::RawSqlite (db.getDatabaseFile()).queryInt ("SELECT COUNT(*) FROM collection_keys"), 2);
    {
        QuilloDatabase closed;
        EXPECT_EQ (CollectionMembership::internCollectionKey (closed, "kicks"), -1);
    }
}

TEST_F (Membership, RebuildStoresTheMembersAndTheToken)
{
    const auto ref = CollectionMembership::internCollectionKey (db, kicks.id);
    // Interning alone stores no token; an empty one means that no finished rebuild stands behind
    // the reference.
    EXPECT_EQ (CollectionMembership::getCollectionMembershipToken (db, ref), "");
    ASSERT_TRUE (CollectionMembership::rebuildCollectionMembership (db, ref, kicks, "seq=1"));
    EXPECT_EQ (CollectionMembership::getCollectionMembershipToken (db, ref), "seq=1");
    const auto members = CollectionMembership::collectionMemberIds (db, kicks).value_or (std::vector<std::int64_t> {});
    EXPECT_EQ (members.size(), 3u);
    // The order of collectionMemberIds is not part of this check, so a sorted copy is compared
    // with the id-ordered rows.
    auto expected = members;
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (storedMembers (ref), expected);

    // Browsing with the reference reads the rows; a count narrowed by nothing else counts
    // them directly, so a row written behind the rule's back shows.
    LibraryBrowse::BrowseQuery query;
    query.flexibleCollection = &kicks;
    query.collectionRef = ref;
    EXPECT_EQ (BrowseReads::browseMidiFiles (db, query).size(), 3u);
    quillo::test::RawSqlite raw (db.getDatabaseFile());
    // The last file is not matched by the rule, so the table now holds four rows while the rule
    // still finds three. That difference tells the two ways of counting apart.
    ASSERT_TRUE (raw.exec ("INSERT INTO collection_membership (collection_ref, file_id) VALUES (" + juce::String (ref) + ", "
                           + juce::String (library.ids.back()) + ")"));
    EXPECT_EQ (BrowseReads::getBrowseCount (db, query), 4);
    // With -1 as the reference the same query evaluates the rule again and is back at 3.
    query.collectionRef = -1;
    EXPECT_EQ (BrowseReads::getBrowseCount (db, query), 3);
    // With no collection set the reference adds no condition.
    LibraryBrowse::BrowseQuery bare;
    bare.collectionRef = ref;
    bare.minRating = 5;
    // The table holds four rows at this point, so this 3 comes from the rating condition and not
    // from the stored members.
    EXPECT_EQ (BrowseReads::getBrowseCount (db, bare), 3);

    // A rebuild that finds nothing clears the old rows and still stores its token.
    FlexibleCollection nothing ("kicks", "Kicks", {}, { "zzzz" });
    ASSERT_TRUE (CollectionMembership::rebuildCollectionMembership (db, ref, nothing, "seq=2"));
    EXPECT_TRUE (storedMembers (ref).empty());
    EXPECT_EQ (CollectionMembership::getCollectionMembershipToken (db, ref), "seq=2");

    // 0 is refused as a reference even with an open database and a usable rule; interned ones are
    // greater than 0.
    EXPECT_FALSE (CollectionMembership::rebuildCollectionMembership (db, 0, kicks, "seq=3"));
    {
        QuilloDatabase closed;
        EXPECT_FALSE (CollectionMembership::rebuildCollectionMembership (closed, ref, kicks, "seq=3"));
    }
}

TEST_F (Membership, CancelledRebuildLeavesNoToken)
{
    const auto ref = CollectionMembership::internCollectionKey (db, kicks.id);
    ASSERT_TRUE (CollectionMembership::rebuildCollectionMembership (db, ref, kicks, "old"));
    // The flag is set before the rebuild begins, so the outcome does not depend on timing.
    std::atomic<bool> cancel { true };
    db.setCancelFlag (&cancel);
    EXPECT_FALSE (CollectionMembership::rebuildCollectionMembership (db, ref, kicks, "new"));
    // The flag is a local variable and the database outlives it, so the pointer is taken back
    // before the test returns.
    db.setCancelFlag (nullptr);
    // Neither "old" nor "new" remains. The old token has to go as well, or rows left by an
    // interrupted rebuild could pass for the finished set that "old" described.
    EXPECT_EQ (CollectionMembership::getCollectionMembershipToken (db, ref), "");
}

TEST_F (Membership, IdsThatCannotBeReadLeaveNoToken)
{
    const auto ref = CollectionMembership::internCollectionKey (db, kicks.id);
    ASSERT_TRUE (CollectionMembership::rebuildCollectionMembership (db, ref, kicks, "old"));
    // The file table cannot be read; the token and membership tables still can.
    sqlite3_set_authorizer (db.connection(), [] (void*, int action, const char* table, const char*, const char*, const char*) {
        return action == SQLITE_READ && table != nullptr && juce::String (table).startsWith ("midi_files") ? SQLITE_DENY : SQLITE_OK;
    }, nullptr);
    // No value is different from an empty list: a rebuild that took a failed read for "no members"
    // would clear the rows and store its token as if it had succeeded.
    EXPECT_FALSE (CollectionMembership::collectionMemberIds (db, kicks).has_value());
    EXPECT_FALSE (CollectionMembership::rebuildCollectionMembership (db, ref, kicks, "new"));
    sqlite3_set_authorizer (db.connection(), nullptr, nullptr);
    EXPECT_EQ (CollectionMembership::getCollectionMembershipToken (db, ref), "");
}

TEST_F (Membership, CountsUseCurrentRowsAndReportStaleOnes)
{
    // Terms are alternatives unless searchTermsUseAnd is set, so this rule finds files with either
    // word before the drum exclusion removes them.
    FlexibleCollection excluding ("melodic", "Melodic", {}, { "kick", "loop" });
    excluding.excludeDrums = true;
    FlexibleCollection drums ("drums", "Drums", {}, { "break" });
    drums.drumFolderPaths = { "/lib/Drums", "/lib/Main/Perc" };
    FlexibleCollection typed ("chords", "Chords", {}, {});
    typed.aiClassificationTypes = { "chord" };
    FlexibleCollection both ("both", "Both", {}, { "kick", "loop" });
    both.searchTermsUseAnd = true;

    const auto ref = CollectionMembership::internCollectionKey (db, kicks.id);
    ASSERT_TRUE (CollectionMembership::rebuildCollectionMembership (db, ref, kicks, "current"));
    quillo::test::RawSqlite raw (db.getDatabaseFile());
    // Removing one of the three rows sets a marker: a count of 2 below means that the rows were
    // read, a count of 3 that the rule was evaluated.
    ASSERT_TRUE (raw.exec ("DELETE FROM collection_membership WHERE collection_ref = " + juce::String (ref) + " AND file_id = (SELECT MIN(file_id)"
                           " FROM collection_membership)"));

    ScopedLogCapture log;
    std::vector<juce::String> stale;
    std::vector<std::pair<juce::String, int>> reported;
    // Tokens are passed for two of the five collections. The one for "kicks" equals its stored
    // token. "chords" is not rebuilt in this test, so "old" has nothing to match. The other three
    // come without a token and are counted by their rules without being called stale.
    auto counts = LibraryCounts::computeFlexibleCounts (db, { kicks, excluding, drums, typed, both }, { { "kicks", "current" }, { "chords", "old" } }, &stale,
                                            [&] (const juce::String& id, int count) { reported.emplace_back (id, count); });
    EXPECT_EQ (counts["kicks"], 2); // the stored rows, one of them removed
    EXPECT_EQ (counts["melodic"], 0); // every kick or loop file here is a drum file
    EXPECT_EQ (counts["drums"], 6);
    EXPECT_EQ (counts["chords"], 7);
    EXPECT_EQ (counts["both"], 2);
    EXPECT_EQ (stale, (std::vector<juce::String> { "chords" }));
    // One report arrives per collection, even for "chords" and "both", which share a single scan
    // and log line.
    EXPECT_EQ (reported.size(), 5u);
    EXPECT_EQ (log.countStartingWith ("collection counts: flexible 'kicks' membership-direct = 2 in "), 1);
    EXPECT_EQ (log.countStartingWith ("collection counts: flexible 'melodic' tier=2a = 0 in "), 1);
    EXPECT_EQ (log.countStartingWith ("collection counts: flexible 'drums' tier=sargable = 6 in "), 1);
    EXPECT_EQ (log.countStartingWith ("collection counts: flexible tier=2b full-scan [chords, both] "), 1);

    stale.clear();
    // The token differs from the stored "current", so the two remaining rows are passed over and
    // the rule finds all three files. An empty callback is accepted.
    counts = LibraryCounts::computeFlexibleCounts (db, { kicks }, { { "kicks", "newer" } }, &stale, {});
    EXPECT_EQ (counts["kicks"], 3);
    EXPECT_EQ (stale, (std::vector<juce::String> { "kicks" }));
    EXPECT_EQ (log.countStartingWith ("collection counts: flexible 'kicks' tier=1 = 3 in "), 1);
}

TEST_F (Membership, ContentSequence)
{
    EXPECT_EQ (LibraryCounts::getLibraryContentSeq (db), 0);
    EXPECT_TRUE (LibraryCounts::bumpLibraryContentSeq (db));
    EXPECT_EQ (LibraryCounts::getLibraryContentSeq (db), 1);
    EXPECT_TRUE (LibraryCounts::bumpLibraryContentSeq (db));
    EXPECT_EQ (LibraryCounts::getLibraryContentSeq (db), 2);
    quillo::test::RawSqlite raw (db.getDatabaseFile());
    // The number is kept as text. A leading blank and trailing letters are ignored when it is
    // read, so " 41x" gives 41, while text that does not begin with a number gives 0.
    ASSERT_TRUE (raw.exec ("UPDATE app_config SET value = ' 41x' WHERE key = 'library_content_seq'"));
    EXPECT_EQ (LibraryCounts::getLibraryContentSeq (db), 41);
    ASSERT_TRUE (raw.exec ("UPDATE app_config SET value = 'many' WHERE key = 'library_content_seq'"));
    EXPECT_EQ (LibraryCounts::getLibraryContentSeq (db), 0);
    {
        QuilloDatabase closed;
        EXPECT_FALSE (LibraryCounts::bumpLibraryContentSeq (closed));
    }
    EXPECT_EQ (LibraryCounts::getLibraryContentSeq (QuilloDatabase()), 0);
}

TEST (LibraryCounts, GenresMergeIgnoringCaseAndSortByName)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("genre-counts")));
    int n = 0;
    // The first, second and last rows each add one to "house", which makes 3. Blank items between
    // semicolons add nothing.
    for (const char* genre : { "House;Techno", " house ;;  ;ambient", "beta", "Alpha", "alpha2", "House;house" })
        ASSERT_GT (addFileRow (db, { .path = "/g/" + juce::String (n++) + ".mid", .genre = genre }), 0);

    // The order ignores case; sorted by character code, "Techno" would come before "alpha2".
    const auto counts = LibraryCounts::getGenreCounts (db);
    juce::StringArray lines;
    for (const auto& [name, count] : counts)
        lines.add (name + "=" + juce::String (count));
    // GROUP BY reads " house ..." first, so its spelling names the merged entry; the file
    // tagged "House;house" counts once, as the genre filter lists it once.
    EXPECT_EQ (lines.joinIntoString (","), "Alpha=1,alpha2=1,ambient=1,beta=1,house=3,Techno=1");
}

TEST (LibraryCounts, FixedCollectionCounts)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("collection-counts")));
    const struct
    {
        int tempo, rating;
        std::int64_t lastPlayed;
    } rows[] = { { 100, 0, 0 }, { 140, 3, 500 }, { 60, 5, 100 }, { 99, quillo::test::nullInt, 0 }, { 200, 1, 0 },
                 { 59, 0, 200 } }; // played exactly at the cut-off, slower than every bucket
    int n = 0;
    for (const auto& r : rows)
        ASSERT_GT (addFileRow (db, { .path = "/c/" + juce::String (n++) + ".mid", .tempo = r.tempo, .rating = r.rating, .lastPlayed = r.lastPlayed }), 0);

    const auto counts = LibraryCounts::getCollectionCounts (db, 200);
    EXPECT_EQ (counts.total, 6);
    // Ratings 3, 5 and 1 count as rated; 0 and the null rating both count as unrated.
    EXPECT_EQ (counts.rated, 3);
    EXPECT_EQ (counts.unrated, 3);
    // The cut-off itself is included: plays at 500 and 200 count, the one at 100 does not.
    EXPECT_EQ (counts.recentlyPlayed, 2);
    // Neighbouring tempo ranges share their bounds. The first holds 60, 99 and 100, the second 100
    // and 140, the third 140 and 200, so the three counts add up to 7 for six files although 59 is
    // in none.
    EXPECT_EQ (counts.tempo60to100, 3);
    EXPECT_EQ (counts.tempo100to140, 2);
    EXPECT_EQ (counts.tempo140Up, 2);
    EXPECT_EQ (LibraryCounts::getCollectionCounts (QuilloDatabase(), 0).total, 0);
}
