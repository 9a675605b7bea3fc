/*
 * Checks edits to a file's rating and genres, and the readers that report genres and drum folders,
 * on a fresh library with one watched folder. Genre tests write a known genre and source straight
 * into a file row, run one edit through RowWrites, and read both columns back as text in which
 * NULL and the empty string differ. They also pin down transactions: the batch edit begins its
 * own, while the single-file edits can run inside the caller's.
 */
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "library/db/WatchedFolderRows.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using quillo::test::addFile;
using quillo::test::addFolder;
using quillo::test::freshLibraryFile;
using quillo::test::ScopedLogCapture;

namespace
{
// fileWithGenre compares this marker by address and not by text, so pass the constant itself; a
// separate literal with the same letters might be stored as a genre.
constexpr const char* null = "<NULL>";

class LibraryEdits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (db.open (freshLibraryFile ("edits")));
        folder = addFolder (db, "/music");
    }

    std::int64_t fileWithGenre (const juce::String& name, const char* genre, const char* source)
    {
        const auto id = addFile (db, folder, "/music/" + name);
        LibraryStatement update (db.connection(), "UPDATE midi_files SET genre = ?1, genre_source = ?2 WHERE id = ?3");
        // A parameter left unbound is NULL in SQLite, so skipping the bind is what stores NULL.
        if (genre != null)
            update.bind (1, juce::String (genre));
        if (source != null)
            update.bind (2, juce::String (source));
        update.bind (3, id);
        EXPECT_TRUE (update.stepDone());
        return id;
    }

    // NULL shown as <NULL>, so '' and NULL differ.
    juce::String column (std::int64_t id, const char* name)
    {
        // A column name can't be a bound parameter, so it is joined into the SQL; the id is bound
        // as usual.
        LibraryStatement query (db.connection(), (juce::String ("SELECT ") + name + " FROM midi_files WHERE id = ?1").toRawUTF8());
        query.bind (1, id);
        if (! query.stepRow())
            return "<no row>";
        return query.isNull (0) ? juce::String (null) : query.columnText (0);
    }

    QuilloDatabase db;
    std::int64_t folder = 0;
};
} // namespace

TEST_F (LibraryEdits, RatingsInsideZeroToFiveOnly)
{
    const auto id = addFile (db, folder, "/music/r.mid");
    // Starts from 3 so that the first case, 0, has to change something.
    ASSERT_TRUE (RowWrites::setFilesRating (db, { id }, 3));
    struct Case
    {
        int rating;
        bool accepted;
        int stored;
    };
    // The cases build on each other: 5 is stored by the second, and the refused 6 and -1 must
    // leave that 5 in place.
    for (const auto& c : { Case { 0, true, 0 }, Case { 5, true, 5 }, Case { 6, false, 5 }, Case { -1, false, 5 } })
    {
        SCOPED_TRACE (c.rating);
        EXPECT_EQ (RowWrites::setFilesRating (db, { id }, c.rating), c.accepted);
        EXPECT_EQ (RowWrites::getFileRating (db, id), c.stored);
    }
    EXPECT_FALSE (RowWrites::setFilesRating (db, { 9999 }, 2)); // commits, yet no file changed
    EXPECT_FALSE (RowWrites::setFilesRating (db, {}, 2));
}

TEST_F (LibraryEdits, GenreEditsStoreTheListAndItsSource)
{
    struct Case
    {
        const char* name;
        const char* genreBefore;
        const char* sourceBefore;
        // Returns true when the edit reports what a successful change should. The batch edit
        // reports a count of files, so its cases compare with 1, even where the unknown id 9999 is
        // passed as well.
        std::function<bool (QuilloDatabase&, std::int64_t)> edit;
        const char* genreAfter;
        const char* sourceAfter;
    };
    // Lists are split at semicolons, trimmed and sorted: "Techno; House" with " Ambient " becomes
    // "Ambient;House;Techno". Adding "rock" to "Pop;Rock" leaves the list alone, yet marks it
    // manual and counts as a change. Toggling "house" removes "House"; the emptied list is stored
    // as '' and not NULL, and its source goes back to "auto". A blank genre changes neither
    // column.
    const Case cases[] = {
        { "batch add present ignoring case", "Pop;Rock", "auto",
          [] (QuilloDatabase& d, std::int64_t id) { return RowWrites::setFileGenreBatchAdd (d, { id }, "rock") == 1; }, "Pop;Rock", "manual" },
        { "batch add sorts and cleans", "Techno; House", null,
          [] (QuilloDatabase& d, std::int64_t id) { return RowWrites::setFileGenreBatchAdd (d, { id }, " Ambient ") == 1; }, "Ambient;House;Techno",
          "manual" },
        { "batch add onto NULL", null, null, [] (QuilloDatabase& d, std::int64_t id) { return RowWrites::setFileGenreBatchAdd (d, { id, 9999 }, "Jazz") == 1; },
          "Jazz", "manual" },
        { "toggle empties the list", "House", "manual",
          [] (QuilloDatabase& d, std::int64_t id) { return RowWrites::setFileGenreManual (d, id, "house"); }, "", "auto" },
        { "toggle adds a missing genre", "House", "auto", [] (QuilloDatabase& d, std::int64_t id) { return RowWrites::setFileGenreManual (d, id, "Dub"); },
          "Dub;House", "manual" },
        { "clear stores the empty text", "A;B", "manual", [] (QuilloDatabase& d, std::int64_t id) { return RowWrites::clearFileGenreManual (d, id); }, "",
          "auto" },
        { "blank batch genre", "A", "auto", [] (QuilloDatabase& d, std::int64_t id) { return RowWrites::setFileGenreBatchAdd (d, { id }, "  ") != 0; }, "A",
          "auto" },
        { "blank toggle genre", "A", "auto", [] (QuilloDatabase& d, std::int64_t id) { return RowWrites::setFileGenreManual (d, id, " "); }, "A", "auto" },
    };

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto id = fileWithGenre ("g" + juce::String (n++) + ".mid", c.genreBefore, c.sourceBefore);
        // The expected result is taken from the case's name: a name beginning with "blank" expects
        // a refusal, so keep to that when adding or renaming cases.
        const bool expectChange = juce::String (c.name).startsWith ("blank") == false;
        ScopedLogCapture log;
        EXPECT_EQ (c.edit (db, id), expectChange);
        EXPECT_EQ (column (id, "genre"), c.genreAfter);
        EXPECT_EQ (column (id, "genre_source"), c.sourceAfter);
        // A refused blank genre is ordinary input here and must not leave a log line.
        EXPECT_TRUE (log.lines().isEmpty());
    }
}

TEST_F (LibraryEdits, UnknownIdsAndOpenTransactions)
{
    EXPECT_FALSE (RowWrites::setFileGenreManual (db, 9999, "Rock"));
    EXPECT_FALSE (RowWrites::clearFileGenreManual (db, 9999));
    EXPECT_FALSE (RowWrites::clearFileGenreManual (db, 0));

    const auto id = fileWithGenre ("t.mid", "Pop", "auto");
    // SQLite does not nest BEGIN, so the batch edit can't start its own transaction here and
    // reports 0 files.
    ASSERT_TRUE (db.beginTransaction());
    {
        ScopedLogCapture log;
        EXPECT_EQ (RowWrites::setFileGenreBatchAdd (db, { id }, "Rock"), 0); // BEGIN refused inside a transaction
        EXPECT_EQ (log.countStartingWith ("DB SQL failed: "), 1);
    }
    // The single-file edits run inside the caller's transaction.
    EXPECT_TRUE (RowWrites::setFileGenreManual (db, id, "Pop"));
    // The toggle above took "Pop" out of the list, and the rollback brings it back, so the edit
    // was part of this transaction. It also shows that the refused batch did not end the caller's
    // transaction.
    ASSERT_TRUE (db.rollbackTransaction());
    EXPECT_EQ (column (id, "genre"), "Pop");
}

TEST_F (LibraryEdits, StreamGenreRowsGivesNullAsEmptyAndNotManual)
{
    fileWithGenre ("a.mid", null, null);
    fileWithGenre ("b.mid", "Rock", "manual");
    fileWithGenre ("c.mid", "Pop", "auto");
    juce::StringArray seen;
    RowWrites::streamGenreRows (db, [&] (const juce::String& path, const juce::String& genres, bool manual) {
        seen.add (path + "|" + genres + "|" + (manual ? "manual" : "-"));
    });
    // Sorted first, so the test does not rely on the order in which rows are streamed. A NULL
    // genre arrives as empty text, and both a NULL source and "auto" count as not manual.
    seen.sort (false);
    EXPECT_EQ (seen, (juce::StringArray { "/music/a.mid||-", "/music/b.mid|Rock|manual", "/music/c.mid|Pop|-" }));
}

TEST_F (LibraryEdits, DrumFolderPathsLoseTrailingSlashAndKeepDisabledFolders)
{
    const auto drums = addFolder (db, "/Music/Drums/");
    // The drum mark is set while the folder is still enabled; the statement below then disables
    // all folders, and the path must still be listed, without its final slash.
    ASSERT_TRUE (WatchedFolderRows::setWatchedFolderIsDrum (db, drums, true));
    ASSERT_TRUE (db.execute ("UPDATE watched_folders SET enabled = 0"));
    EXPECT_TRUE (WatchedFolderRows::getDrumFolderPaths (db).contains ("/Music/Drums"));
}
