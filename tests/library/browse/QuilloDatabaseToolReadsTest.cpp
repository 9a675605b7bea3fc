/*
 * Checks the reads that count keys, collections and genres, match flexible collections and list
 * files, mostly against a fresh library file. Helpers insert files through the shared test support
 * and then patch single columns by SQL, so a test states just the values its result depends on.
 * Failures are provoked by a database that was never opened, a dropped index and an SQLite
 * authorizer that refuses reads. Flags are often preset to the opposite of the expected answer,
 * which also catches a read that never writes them.
 */
#include "library/browse/CollectionMembership.h"
#include "library/browse/FileRecordReads.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/WatchedFolderRows.h"

#include "core/collections/FlexibleCollection.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sqlite3.h>

using quillo::test::addFile;
using quillo::test::addFolder;
using quillo::test::freshLibraryFile;
using quillo::test::ScopedLogCapture;

namespace
{
// Binds the value as text even for numbers, as in "42" for file_size, and leaves the conversion to
// SQLite. A failed ASSERT in here ends only this helper; the test that called it runs on with the
// failure recorded.
void setColumn (QuilloDatabase& db, std::int64_t id, const char* column, const juce::String& value)
{
    // A parameter can stand for a value but not for a column name, so the name is spliced into the
    // statement.
    LibraryStatement update (db.connection(), (juce::String ("UPDATE midi_files SET ") + column + " = ?1 WHERE id = ?2").toRawUTF8());
    ASSERT_TRUE (update);
    update.bind (1, value);
    update.bind (2, id);
    ASSERT_TRUE (update.stepDone());
}

std::int64_t keyedFile (QuilloDatabase& db, std::int64_t folder, const juce::String& path, const juce::String& key,
                        const juce::String& classification = "melody")
{
    const auto id = addFile (db, folder, path);
    setColumn (db, id, "key", key);
    setColumn (db, id, "midi_classification", classification);
    return id;
}

// One root's (both, major, minor).
std::vector<int> countsOf (const std::map<juce::String, LibraryBrowse::KeyRootModeCounts>& counts, const char* root)
{
    // at throws on a missing root, so a root left out of the map cannot pass as three zeros.
    const auto& c = counts.at (root);
    return { c.both, c.major, c.minor };
}

juce::StringArray pathsOf (const std::vector<LibraryBrowse::ExistingFile>& files)
{
    juce::StringArray paths;
    for (const auto& f : files)
        paths.add (f.path);
    paths.sort (false);
    return paths;
}

class ToolReads : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (db.open (freshLibraryFile ("tool-reads"))); }
    QuilloDatabase db;
};
} // namespace

// Without the exclusion, C has a, c, m and n as major and b and k as minor, hence 6, 4, 2. With
// it, b goes by its classification, c and m by their folders and k by both, which leaves a and n:
// 2, 2, 0. Were k taken off twice, minor would come out as -1.
TEST_F (ToolReads, KeyCountsExcludeEachKindOfDrumFileOnce)
{
    const auto plain = addFolder (db, "/x");
    const auto drums = addFolder (db, "/d");
    ASSERT_TRUE (WatchedFolderRows::setWatchedFolderIsDrum (db, drums, true));
    // A drum subfolder covers the paths below it, not names that merely start alike: e under
    // /x/Drums is excluded, f under /x/Drums2 stays, so D falls from 2 to 1.
    ASSERT_TRUE (WatchedFolderRows::addDrumSubfolderPath (db, plain, "/x/Drums"));

    keyedFile (db, plain, "/x/a.mid", "C major");
    keyedFile (db, plain, "/x/b.mid", "C minor", "drums");
    keyedFile (db, drums, "/d/c.mid", "C major");
    keyedFile (db, drums, "/d/k.mid", "C minor", "drums"); // drums and in a drum folder: once
    keyedFile (db, plain, "/x/Drums/e.mid", "D major");
    keyedFile (db, plain, "/x/Drums2/f.mid", "D major");
    keyedFile (db, plain, "/x/g.mid", "not a key");
    keyedFile (db, plain, "/x/h.mid", "");
    const auto moreDrums = addFolder (db, "/d2");
    ASSERT_TRUE (WatchedFolderRows::setWatchedFolderIsDrum (db, moreDrums, true));
    keyedFile (db, moreDrums, "/d2/m.mid", "C major");
    keyedFile (db, 0, "/loose/n.mid", "C major"); // in no folder

    bool ok = false;
    const auto all = LibraryCounts::getKeyRootModeCounts (db, false, &ok);
    EXPECT_TRUE (ok);
    ASSERT_EQ (all.size(), 12u);
    EXPECT_EQ (countsOf (all, "C"), (std::vector<int> { 6, 4, 2 }));
    EXPECT_EQ (countsOf (all, "D"), (std::vector<int> { 2, 2, 0 }));
    EXPECT_EQ (countsOf (all, "C#"), (std::vector<int> { 0, 0, 0 }));

    const auto excluded = LibraryCounts::getKeyRootModeCounts (db, true, &ok);
    EXPECT_TRUE (ok);
    ASSERT_EQ (excluded.size(), 12u);
    EXPECT_EQ (countsOf (excluded, "C"), (std::vector<int> { 2, 2, 0 }));
    EXPECT_EQ (countsOf (excluded, "D"), (std::vector<int> { 1, 1, 0 }));
    EXPECT_EQ (excluded.begin()->first, "A");
    EXPECT_EQ (std::next (excluded.begin())->first, "A#");
}

TEST_F (ToolReads, KeyCountsWithoutTheDrumsIndexAreZeroAndNotOk)
{
    keyedFile (db, addFolder (db, "/x"), "/x/a.mid", "A minor");
    // The count with drums excluded depends on this index: without it the read fails and says so
    // instead of answering more slowly. The count that includes drums does without it, as the last
    // check shows.
    ASSERT_TRUE (db.execute ("DROP INDEX idx_midi_files_drums_key"));

    ScopedLogCapture log;
    bool ok = true;
    const auto counts = LibraryCounts::getKeyRootModeCounts (db, true, &ok);
    EXPECT_FALSE (ok);
    EXPECT_EQ (counts.size(), 12u);
    for (const auto& [root, c] : counts)
        EXPECT_EQ (c.both + c.major + c.minor, 0) << root;
    EXPECT_EQ (log.countStartingWith ("KeyDrums: excluded-count query failed: "), 1);
    EXPECT_EQ (log.lines().size(), 1);

    EXPECT_EQ (countsOf (LibraryCounts::getKeyRootModeCounts (db, false, &ok), "A"), (std::vector<int> { 1, 0, 1 }));
    EXPECT_TRUE (ok);
}

// Stands in a suite of its own because gtest does not let TEST and TEST_F share one, and the
// ToolReads fixture would open the database. A closed library is no error worth a log line. The
// member ids come back as no value rather than an empty list, so "not known" differs from "no
// members".
TEST (ToolReadsClosed, EveryReadAnswersItsEmptyResult)
{
    QuilloDatabase db;
    ScopedLogCapture log;
    bool ok = true;
    const auto counts = LibraryCounts::getKeyRootModeCounts (db, true, &ok);
    EXPECT_FALSE (ok); // no library is no count
    EXPECT_EQ (counts.size(), 12u);
    EXPECT_EQ (CollectionMembership::getFlexibleCollectionMatchCount (db, FlexibleCollection ("kicks", "Kicks", {}, { "kick" })), 0);
    EXPECT_FALSE (CollectionMembership::collectionMemberIds (db, FlexibleCollection ("kicks", "Kicks", {}, { "kick" })).has_value());
    bool cancelled = true;
    EXPECT_TRUE (FileRecordReads::getFilesForFolder (db, 1, {}, &cancelled).empty());
    EXPECT_FALSE (cancelled);
    int calls = 0;
    db.withReadConnection ([&] (sqlite3*) { ++calls; });
    EXPECT_EQ (calls, 0);
    EXPECT_TRUE (log.lines().isEmpty());
}

TEST_F (ToolReads, WithReadConnectionCallsOnceWithTheConnection)
{
    int calls = 0;
    db.withReadConnection ([&] (sqlite3* connection) {
        ++calls;
        EXPECT_EQ (connection, db.connection());
    });
    EXPECT_EQ (calls, 1);
    db.withReadConnection ({});
}

TEST_F (ToolReads, MatchCountOfOneCollection)
{
    const auto folder = addFolder (db, "/x");
    addFile (db, folder, "/x/kick_01.mid");
    addFile (db, folder, "/x/big kick.mid");
    addFile (db, folder, "/x/snare.mid");
    const FlexibleCollection kicks ("kicks", "Kicks", {}, { "kick" });
    EXPECT_EQ (CollectionMembership::getFlexibleCollectionMatchCount (db, kicks), 2);
    EXPECT_EQ (CollectionMembership::collectionMemberIds (db, kicks).value_or (std::vector<std::int64_t> {}).size(), 2u);
}

// A row is listed when it belongs to the given folder id and its path is the given path or lies
// below it. So w is left out although it is under /m/A, because it is a row of the inner folder,
// while the row stored as /m/A itself counts.
TEST_F (ToolReads, FilesUnderPathKeepToTheFolderAndItsOwnRows)
{
    const auto outer = addFolder (db, "/m/A");
    const auto inner = addFolder (db, "/m/A/Inner");
    const auto sibling = addFolder (db, "/m/A1");
    const auto x = addFile (db, outer, "/m/A/x.mid");
    setColumn (db, x, "last_modified", "1700000000");
    setColumn (db, x, "file_size", "42");
    addFile (db, outer, "/m/A/sub/y.mid");
    addFile (db, outer, "/m/A");
    addFile (db, inner, "/m/A/Inner/w.mid");
    addFile (db, sibling, "/m/A1/z.mid");
    // This row has the right folder id, so only the path test can keep it out; comparing by the
    // prefix /m/A without a slash after it would let it in.
    addFile (db, outer, "/m/A0.mid");

    const juce::StringArray expected { "/m/A", "/m/A/sub/y.mid", "/m/A/x.mid" };
    bool cancelled = true;
    EXPECT_EQ (pathsOf (FileRecordReads::getFilesUnderPath (db, outer, "/m/A", {}, &cancelled)), expected);
    EXPECT_FALSE (cancelled);
    EXPECT_EQ (pathsOf (FileRecordReads::getFilesUnderPath (db, outer, "/m/A/", {}, nullptr)), expected);
    EXPECT_EQ (pathsOf (FileRecordReads::getFilesUnderPath (db, outer, "/m/A/sub", {}, nullptr)), juce::StringArray { "/m/A/sub/y.mid" });
    // An empty path lists nothing; it does not stand for the whole folder.
    EXPECT_TRUE (FileRecordReads::getFilesUnderPath (db, outer, {}, {}, nullptr).empty());

    const auto all = FileRecordReads::getFilesForFolder (db, outer, {}, &cancelled);
    EXPECT_EQ (all.size(), 4u);
    const auto stored = std::find_if (all.begin(), all.end(), [&] (const auto& f) { return f.id == x; });
    ASSERT_NE (stored, all.end());
    EXPECT_EQ (stored->lastModified, 1700000000);
    EXPECT_EQ (stored->fileSize, 42);
    const auto other = std::find_if (all.begin(), all.end(), [&] (const auto& f) { return f.id != x; });
    EXPECT_EQ (other->lastModified, 0); // NULL reads as 0
}

TEST_F (ToolReads, CancelledListsAreEmpty)
{
    const auto folder = addFolder (db, "/m");
    for (int i = 0; i < 5; ++i)
        addFile (db, folder, "/m/f" + juce::String (i) + ".mid");

    struct Case
    {
        const char* name;
        int answerTrueFromCall; // 0: never
        bool expectCancelled;
        size_t expectedRows;
    };
    // In "midway" two calls answer no and the third yes, so the reads must ask at least three
    // times over five rows. Whatever was gathered by then is dropped, so a partial list cannot be
    // taken for a whole one.
    const Case cases[] = { { "at once", 1, true, 0 }, { "midway", 3, true, 0 }, { "never", 0, false, 5 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const bool underPath : { false, true })
        {
            int calls = 0;
            // With 0 the expression stops at its first test and the answer stays no. Otherwise >=
            // keeps it at yes from the named call on, even if the read asks again.
            auto cancel = [&] { return c.answerTrueFromCall > 0 && ++calls >= c.answerTrueFromCall; };
            bool cancelled = ! c.expectCancelled;
            const auto rows = underPath ? FileRecordReads::getFilesUnderPath (db, folder, "/m", cancel, &cancelled)
                                        : FileRecordReads::getFilesForFolder (db, folder, cancel, &cancelled);
            EXPECT_EQ (cancelled, c.expectCancelled);
            EXPECT_EQ (rows.size(), c.expectedRows);
        }
    }
}

TEST (ToolReadsFailed, AFailedCountReportsItself)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (freshLibraryFile ("failed-counts")));
    const auto folder = addFolder (db, "/lib");
    keyedFile (db, folder, "/lib/a.mid", "A minor");
    // Reads of the file table are refused, so every count statement fails.
    const auto deny = [] (void*, int action, const char* table, const char*, const char*, const char*)
    {
        // SQLite consults the authorizer while it compiles a statement, and a denied read makes
        // that fail. Some actions pass no table name, hence the null test. Capturing nothing lets
        // the lambda convert to a C function pointer.
        return action == SQLITE_READ && table != nullptr && juce::String (table) == "midi_files" ? SQLITE_DENY : SQLITE_OK;
    };
    sqlite3_set_authorizer (db.connection(), deny, nullptr);
    bool keysOk = true, staticOk = true, genresOk = true;
    const auto keys = LibraryCounts::getKeyRootModeCounts (db, false, &keysOk);
    const auto counts = LibraryCounts::getCollectionCounts (db, 0, &staticOk);
    const auto genres = LibraryCounts::getGenreCounts (db, &genresOk);
    // Lifted so that the same connection can show below that a failure leaves nothing behind:
    // flags that are false by now must be written back to true.
    sqlite3_set_authorizer (db.connection(), nullptr, nullptr);
    EXPECT_FALSE (keysOk);
    EXPECT_EQ (countsOf (keys, "A"), (std::vector<int> { 0, 0, 0 }));
    EXPECT_FALSE (staticOk);
    EXPECT_EQ (counts.total, 0);
    EXPECT_FALSE (genresOk);
    EXPECT_TRUE (genres.empty());

    EXPECT_EQ (LibraryCounts::getCollectionCounts (db, 0, &staticOk).total, 1);
    EXPECT_EQ (countsOf (LibraryCounts::getKeyRootModeCounts (db, false, &keysOk), "A"), (std::vector<int> { 1, 0, 1 }));
    EXPECT_TRUE (staticOk && keysOk);
}

TEST (ToolReadsFailed, AFailedCountLeavesOnlyItsOwnNumberAtZero)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (freshLibraryFile ("one-failed-count")));
    const auto folder = addFolder (db, "/lib");
    const auto rated = addFile (db, folder, "/lib/a.mid");
    setColumn (db, rated, "rating", "4");
    setColumn (db, rated, "tempo", "100");
    setColumn (db, addFile (db, folder, "/lib/b.mid"), "tempo", "150");
    // Only the played time is refused, so the recently played count alone fails.
    const auto deny = [] (void*, int action, const char* table, const char* column, const char*, const char*)
    {
        return action == SQLITE_READ && table != nullptr && column != nullptr && juce::String (table) == "midi_files"
                       && juce::String (column) == "last_played"
                   ? SQLITE_DENY
                   : SQLITE_OK;
    };
    sqlite3_set_authorizer (db.connection(), deny, nullptr);
    bool staticOk = true;
    const auto counts = LibraryCounts::getCollectionCounts (db, 0, &staticOk);
    sqlite3_set_authorizer (db.connection(), nullptr, nullptr);

    // A 0 alone cannot tell a failed count from no recent plays, so the flag has to report it
    // although the other six numbers are right.
    EXPECT_FALSE (staticOk);
    // Two files, one rated and one unrated, then 0 for the refused count. Tempo 100 falls in both
    // 60 to 100 and 100 to 140, since the shared bound belongs to both; 150 falls only in the last
    // range.
    const std::vector<int> expected { 2, 1, 1, 0, 1, 1, 1 };
    EXPECT_EQ ((std::vector<int> { counts.total, counts.rated, counts.unrated, counts.recentlyPlayed, counts.tempo60to100,
                                   counts.tempo100to140, counts.tempo140Up }),
               expected);
}
