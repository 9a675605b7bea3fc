/*
 * Drives the rating, genre and folder scan tools in-process and checks both the JSON they return
 * and the rows they leave in the database. The EditLibrary fixture fills a scratch library and
 * then points QUILLO_MCP_DB at it, so the tools work on the same file that the helpers query with
 * raw SQL. Refusals come back in three ways: a result with an "error" member, an RpcError for
 * malformed arguments, or a ToolError; rpcErrorOf and toolErrorText turn the thrown kinds into
 * comparable strings. The last two tests are a pair, in which the parent runs the child by name
 * with mounts of its own.
 */
#include "mcp/tools/LibraryEditTools.h"

#include "app/locks/NamedLock.h"
#include "app/paths/PathProvider.h"
#include "app/platform/FileLock.h"
#include "app/settings/QuilloSettings.h"
#include "library/db/ScopedLibraryDbLock.h"
#include "library/db/WatchedFolderRows.h"
#include "mcp/tools/ScanBatchLock.h"
#include "mcp/server/McpErrors.h"
#include "mcp/tools/LibraryAccess.h"
#include "mcp/tools/ToolDispatcher.h"
#include "registry/SessionRegistry.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/mcp/tools/ToolCallSupport.h"
#include "tests/library/scan/ScanWriterTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quillo::test;
using namespace quillo::mcp;

namespace
{
// One watched folder "m" with rows for a.mid and b.mid. Tests address a.mid through paths(), so
// b.mid stays a row that the path-based edits are not asked to touch.
class EditLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("edit");
        {
            // The block destroys this database object before the variable is set and before a tool
            // opens the same file.
            QuilloDatabase db;
            ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
            base = libraryFile.getParentDirectory().getFullPathName() + "/m";
            const auto folder = addFolder (db, base);
            for (auto* name : { "a", "b" })
                addFile (db, folder, base + "/" + name + ".mid");
        }
        // Kept as a member because the variable must outlast SetUp; a local would end before the
        // test body ran.
        env = std::make_unique<ScopedEnv> ("QUILLO_MCP_DB", libraryFile.getFullPathName().toStdString());
    }

    juce::String text (const juce::String& sql) { return RawSqlite (libraryFile).queryText (sql); }
    std::int64_t sequence() { return RawSqlite (libraryFile).queryInt ("SELECT value FROM app_config WHERE key = 'library_content_seq'"); }
    // Three spellings for one row: a.mid, the same path with a trailing slash, and a path without
    // a row. A correct tool reports matched 1, not 2, and lists only none.mid as missing.
    juce::var paths() { return juce::Array<juce::var> { base + "/a.mid", base + "/a.mid/", base + "/none.mid" }; }

    juce::File libraryFile;
    juce::String base;
    std::unique_ptr<ScopedEnv> env;
};

// The message of the invalid-parameters error a call ends in; empty when it ends otherwise.
juce::String rpcErrorOf (const std::function<juce::var()>& call)
{
    try
    {
        // The result is dropped on purpose. A call that returns normally falls through to the
        // empty string, which then fails the caller's comparison with the expected message.
        call();
    }
    catch (const RpcError& error)
    {
        // EXPECT rather than ASSERT, because ASSERT expands to a bare return and would not compile
        // in a function returning a string. After a wrong code the message is still handed back
        // and compared.
        EXPECT_EQ (error.code, invalidParams);
        return error.message;
    }
    return {};
}
} // namespace

TEST_F (EditLibrary, RatingTwiceIsANoopThatNeitherWritesNorSignals)
{
    const auto first = toolLibraryRate (toolArgs ({ { "paths", paths() }, { "rating", 4 } }));
    // Comparing the whole serialized text pins the order of the members and the absence of extra
    // ones, which lookups by name would not notice.
    EXPECT_EQ (juce::JSON::toString (first, true),
               "{\"ok\": true, \"status\": \"updated\", \"matched\": 1, \"updated\": 1, \"unchanged\": 0, \"missing\": [\""
                   + base + "/none.mid\"]}");
    // Read after the first edit, so the later comparison isolates what the second call did to the
    // counter.
    const auto after = sequence();
    // This registry object is made after the first rating, so the 1 it reports was read from the
    // registry file the tool wrote. It must still be 1 after the repeated rating.
    SessionRegistry registry (toolRegistryFile(), {});
    EXPECT_EQ (registry.libraryChangeCounter(), 1);
    const auto second = toolLibraryRate (toolArgs ({ { "paths", paths() }, { "rating", 4 } }));
    EXPECT_EQ (second["status"].toString(), "noop");
    EXPECT_EQ ((int) second["updated"], 0);
    EXPECT_EQ (sequence(), after);
    EXPECT_EQ (registry.libraryChangeCounter(), 1);
    EXPECT_EQ (text ("SELECT rating FROM midi_files WHERE file_name = 'a.mid'"), "4");

    // Two kinds of refusal: 6 is an integer outside 0..5 and gives an error result, while 2.5 is
    // not an integer at all and raises the invalid-parameters error.
    EXPECT_EQ (toolLibraryRate (toolArgs ({ { "paths", paths() }, { "rating", 6 } }))["error"].toString(), "rating must be in range 0..5");
    EXPECT_EQ (rpcErrorOf ([&] { return toolLibraryRate (toolArgs ({ { "paths", paths() }, { "rating", 2.5 } })); }),
               "non-integer argument 'rating'");
}

TEST_F (EditLibrary, GenreAddRemoveAndClearFollowTheSourceRules)
{
    // The tool accepts only configured genres, so these two must be stored before the first call.
    QuilloSettings().setGenres (juce::JSON::parse (R"([{"name":"Rock","keywords":[]},{"name":"Pop","keywords":[]}])"));
    // COALESCE keeps a NULL genre apart from an empty one: NULL would read "NULL|auto", while the
    // steps below expect "|auto". Without it, the SQL concatenation with NULL would make the whole
    // text NULL.
    const auto genreOf = [this] { return text ("SELECT COALESCE(genre, 'NULL') || '|' || genre_source FROM midi_files WHERE file_name = 'a.mid'"); };
    const auto call = [&] (const char* operation, const char* genre)
    {
        return toolLibraryGenre (toolArgs ({ { "paths", paths() }, { "operation", operation }, { "genre", genre } }));
    };
    // Starts from an automatic genre, so that the first manual add shows both that Pop is kept and
    // that the source changes from auto to manual.
    ASSERT_TRUE (RawSqlite (libraryFile).exec ("UPDATE midi_files SET genre = 'Pop', genre_source = 'auto'"));

    struct Step
    {
        const char* operation;
        const char* genre;
        const char* status;
        const char* stored;
    };
    // The steps build on each other, so their order matters. " ADD " with "rock" shows that the
    // operation is trimmed and its case ignored, and that the genre is stored in its configured
    // spelling: Pop becomes Pop;Rock. Removing the last genre hands the source back to auto, which
    // is why the clear that follows finds nothing to change.
    const Step steps[] = {
        { " ADD ", "rock", "updated", "Pop;Rock|manual" },
        { "add", "Rock", "noop", "Pop;Rock|manual" },
        { "remove", "pop", "updated", "Rock|manual" },
        { "remove", "Rock", "updated", "|auto" },
        { "clear", "", "noop", "|auto" },
        { "add", "Pop", "updated", "Pop|manual" },
        { "clear", "", "updated", "|auto" },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.operation) + " " + step.genre);
        const auto result = call (step.operation, step.genre);
        EXPECT_EQ (result["status"].toString(), step.status) << juce::JSON::toString (result);
        EXPECT_EQ (genreOf(), step.stored);
        // Checked for noop steps as well: callers may rely on the list being present even when
        // nothing was edited.
        EXPECT_TRUE (result["failed"].isArray());
    }
    const auto unknown = call ("add", "Jazz");
    EXPECT_EQ (unknown["error"].toString(), "unknown or empty genre");
    // The settings hold Rock before Pop, yet the answer lists Pop first, so the valid names are
    // sorted and not given in configured order.
    EXPECT_EQ (juce::JSON::toString (unknown["valid_genres"], true), "[\"Pop\", \"Rock\"]");
    EXPECT_EQ (call ("tag", "Rock")["error"].toString(), "unknown operation 'tag' (known: add, remove, clear)");
    // The semicolon separates genres in the stored column, as in "Pop;Rock", so one name holding
    // it would read back as two.
    EXPECT_EQ (call ("add", "Rock;Pop")["error"].toString(), "genre must not contain ';'");

    // Replaces the earlier list. Rock still exists but is disabled, and with no enabled genre left
    // the tool gives a different error from the one for an unknown name.
    QuilloSettings().setGenres (juce::JSON::parse (R"([{"name":"Rock","keywords":[],"enabled":false}])"));
    EXPECT_EQ (juce::JSON::toString (call ("add", "Rock"), true),
               R"({"ok": false, "status": "error", "error": "no enabled genres are configured"})");
    // The last step left "|auto", so this also proves that none of the refused calls after the
    // loop wrote to the row.
    EXPECT_EQ (genreOf(), "|auto");
}

TEST_F (EditLibrary, AFullDiskIsNamedInTheEditErrors)
{
    // Enough rows that the edits need pages the full library cannot grow.
    juce::Array<juce::var> many;
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
        const auto folder = RawSqlite (libraryFile).queryInt ("SELECT id FROM watched_folders");
        for (int i = 0; i < 400; ++i)
        {
            const auto path = base + "/many/file " + juce::String (i) + ".mid";
            ASSERT_GT (addFile (db, folder, path), 0);
            many.add (path);
        }
    }
    QuilloSettings().setGenres (juce::JSON::parse (R"([{"name":"Rock","keywords":[]}])"));

    // Must come after the 400 inserts and the settings, which still need room to be written. It
    // stays in force to the end of the test, so both edits meet the full library.
    const ScopedFullLibrary noRoom (libraryFile);
    const struct
    {
        const char* name;
        std::function<juce::var()> call;
        const char* error;
    } cases[] = {
        { "rate", [&] { return toolLibraryRate (toolArgs ({ { "paths", many }, { "rating", 4 } })); },
          "cannot update library ratings: database or disk is full" },
        { "genre add",
          [&] { return toolLibraryGenre (toolArgs ({ { "paths", many }, { "operation", "add" }, { "genre", "Rock" } })); },
          "cannot update library genres: database or disk is full" },
    };
    for (const auto& c : cases)
    {
        const auto result = c.call();
        EXPECT_EQ (result["status"].toString(), "error") << c.name;
        EXPECT_EQ (result["error"].toString(), c.error) << c.name << ": " << juce::JSON::toString (result);
    }
    // An edit that committed in portions would leave some rows rated before space ran out; the
    // count must be 0, not merely below 400.
    EXPECT_EQ (text ("SELECT COUNT(*) FROM midi_files WHERE rating <> 0"), "0") << "the rating edit is one transaction";
}

TEST_F (EditLibrary, ScanRefusesNestedFoldersAndRegistersANewOneOnce)
{
    // Creating "sub" also creates its parent "m" on disk. Both must exist, since a folder that is
    // not there is refused earlier with another error.
    const auto inside = juce::File (base).getChildFile ("sub");
    ASSERT_TRUE (inside.createDirectory());
    EXPECT_EQ (toolLibraryScan (toolArgs ({ { "folder", inside.getFullPathName() } }))["error"].toString(),
               "This folder is already inside a watched folder.");
    EXPECT_EQ (toolLibraryScan (toolArgs ({ { "folder", juce::File (base).getParentDirectory().getFullPathName() } }))["error"].toString(),
               "This folder contains an existing watched folder.");
    // These are faults in the arguments themselves and raise RpcError, unlike the two overlaps
    // above, which are valid paths refused in an ordinary error result.
    const std::pair<juce::var, const char*> badArguments[] = {
        { toolArgs ({ { "folder", "rel/dir" } }), "argument 'folder' must be a non-empty absolute path" },
        { toolArgs ({ { "folder", "" } }), "argument 'folder' must be a non-empty absolute path" },
        { toolArgs ({ { "folder", base + "/none" } }), "argument 'folder' must name an existing directory" },
        { toolArgs ({ { "folder", base + "/a.mid" } }), "argument 'folder' must name an existing directory" },
        { toolArgs ({ { "folder", base }, { "force", "yes" } }), "non-boolean argument 'force'" },
    };
    for (const auto& bad : badArguments)
        EXPECT_EQ (rpcErrorOf ([&] { return toolLibraryScan (bad.first); }), bad.second) << juce::JSON::toString (bad.first, true);

    const auto fresh = freshScanFolder ("Fresh");
    const auto first = toolLibraryScan (toolArgs ({ { "folder", fresh.getFullPathName() + "/" } }));
    // Registering the folder counts as a change, so the status is "scanned" although no file was
    // added. The same scan repeated is a "noop".
    EXPECT_EQ (first["status"].toString(), "scanned") << juce::JSON::toString (first);
    EXPECT_EQ (first["folder"].toString(), fresh.getFullPathName());
    EXPECT_EQ ((int) first["counts"]["added"], 0);
    EXPECT_EQ (toolLibraryScan (toolArgs ({ { "folder", fresh.getFullPathName() } }))["status"].toString(), "noop");
}

// However the folder is written, and also when an older release stored its row with a
// trailing separator, the scan finds the one watched folder and never adds a second.
TEST_F (EditLibrary, ScanOfAFolderWrittenAnyWayRegistersItOnce)
{
    const auto fresh = freshScanFolder ("Spelled");
    const auto path = fresh.getFullPathName();
    // Doubled slashes at the start, middle and end, and trailing "/." forms, must all resolve to
    // the plain path that the answer reports.
    for (const auto& variant : { path, path + "/", path + "//", "/" + path, path.replace ("/Spelled", "//Spelled"), path + "/.", path + "/./" })
    {
        const auto answer = toolLibraryScan (toolArgs ({ { "folder", variant } }));
        EXPECT_TRUE ((bool) answer["ok"]) << variant << " " << juce::JSON::toString (answer);
        EXPECT_EQ (answer["folder"].toString(), path) << variant;
    }
    // One row from the fixture's "m" and one for "Spelled"; a spelling taken for a new folder
    // would raise the count.
    EXPECT_EQ (RawSqlite (libraryFile).queryInt ("SELECT COUNT(*) FROM watched_folders"), 2);

    const auto older = freshScanFolder ("Older");
    // Inserted with raw SQL so that the trailing slash reaches the column as written, without
    // passing through the code that registers folders.
    ASSERT_TRUE (RawSqlite (libraryFile).exec ("INSERT INTO watched_folders (folder_path, display_name, date_added) VALUES ('"
                                               + older.getFullPathName() + "/', 'Older', 0)"));
    const auto answer = toolLibraryScan (toolArgs ({ { "folder", older.getFullPathName() } }));
    EXPECT_TRUE ((bool) answer["ok"]) << juce::JSON::toString (answer);
    EXPECT_EQ (RawSqlite (libraryFile).queryInt ("SELECT COUNT(*) FROM watched_folders"), 3);
}

TEST_F (EditLibrary, ScanListsFiftyCorruptedFilesAndClassifiesAndGenresAsADoruvuScan)
{
    QuilloSettings().setGenres (juce::JSON::parse (R"([{"name":"Rock","keywords":["rock"]}])"));
    const auto folder = freshScanFolder ("Drums");
    // Sixty unreadable files exceed the fifty that the result lists, so the full count and the
    // shortened list can be told apart: counts say 60, the array holds 50.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE (folder.getChildFile ("bad" + juce::String (i) + ".mid").replaceWithText ("not midi"));
    writeScanMidi (folder.getChildFile ("rock beat.mid"));
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (libraryFile));
        // The drum flag has to be on the folder's row before the scan, because the classification
        // of "rock beat.mid" is checked for it afterwards. The genre comes from the keyword "rock"
        // instead.
        ASSERT_TRUE (WatchedFolderRows::setWatchedFolderIsDrum (db, addFolder (db, folder.getFullPathName()), true));
    }
    const auto result = toolLibraryScan (toolArgs ({ { "folder", folder.getFullPathName() } }));
    EXPECT_EQ ((int) result["counts"]["corrupted"], 60);
    EXPECT_EQ ((int) result["counts"]["added"], 1);
    EXPECT_EQ (result["corrupted"].size(), 50);
    EXPECT_EQ (text ("SELECT genre FROM midi_files WHERE file_name = 'rock beat.mid'"), "Rock");
    EXPECT_TRUE (text ("SELECT midi_classification FROM midi_files WHERE file_name = 'rock beat.mid'").contains ("drums"));
}

// The lock's own file, taken the way another process takes it: its holder's note names it.
TEST_F (EditLibrary, ALockedLibraryIsNamedByWhatHoldsIt)
{
    // Built from the library's canonical key exactly as the library lock builds it. A different
    // name would lock an unrelated file, and the texts below would find no holder.
    const auto lockFile = quillo::NamedLock::lockFileFor (PathProvider::defaultDataFolder(),
                                                          ScopedLibraryDbLock::lockNameFor (ScopedLibraryDbLock::canonicalKeyFor (libraryFile)));
    quillo::platform::FileLock other (lockFile);
    ASSERT_EQ (other.tryLock(), quillo::platform::FileLock::Result::locked);
    EXPECT_EQ (libraryLockedText (ScopedLibraryDbLock (libraryFile, 0)),
               "library is temporarily locked by another Quillo process, please retry")
        << "a holder that said nothing";
    // Written while the lock is held. The same refusal now quotes the note in place of the general
    // "another Quillo process".
    other.writeNote ("a library scan (QuilloMCP, pid 4242)");
    EXPECT_EQ (libraryLockedText (ScopedLibraryDbLock (libraryFile, 0)),
               "library is temporarily locked by a library scan (QuilloMCP, pid 4242), please retry");
    other.unlock();
    EXPECT_EQ (quillo::platform::FileLock::readNote (lockFile), "") << "a released lock names no holder";
}

namespace
{
juce::String toolErrorText (const std::function<juce::var()>& call)
{
    try
    {
        const auto result = call();
        // Returning the result as text, not an empty string, makes a failed comparison show what
        // the tool answered when it should have thrown.
        return "no ToolError: " + juce::JSON::toString (result, true);
    }
    catch (const ToolError& error)
    {
        return error.message;
    }
}
} // namespace

// Child side, in a mount namespace of its own: the whole data folder on a read-only mount.
TEST (McpToolsChild, ToolsOnAReadOnlyDataFolder)
{
    const auto dataFolder = PathProvider::defaultDataFolder();
    const auto libraryFile = PathProvider::forUser().getDatabaseFile();
    // No override, so the tools fall back to the user's default database, the one inside the
    // folder that is about to become read-only.
    const ScopedEnv defaultLibrary ("QUILLO_MCP_DB", std::nullopt);
    const auto music = freshFolder ("read-only-music");
    {
        // The library must be created and filled before the mount below, since nothing can be
        // written there afterwards.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
        addFile (db, addFolder (db, music.getFullPathName()), music.getFullPathName() + "/a.mid");
    }
    const ReadOnlyBind readOnly (dataFolder);
    // In an ordinary run of the suite the mount does not succeed, and the test is skipped instead
    // of failing.
    if (! readOnly.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";

    const auto paths = juce::var (juce::Array<juce::var> { music.getFullPathName() + "/a.mid" });
    // The edit tools are stopped at the "locks" folder, so the text names that folder and the
    // reason, and does not claim that another process holds the library.
    const auto unwritable = "the library's folder cannot be written (" + dataFolder.getChildFile ("locks").getFullPathName()
                            + ": read-only volume)";
    EXPECT_EQ (toolErrorText ([&] { return toolLibraryRate (toolArgs ({ { "paths", paths }, { "rating", 3 } })); }), unwritable);
    EXPECT_EQ (toolErrorText ([&] { return toolLibraryGenre (toolArgs ({ { "paths", paths }, { "operation", "clear" } })); }),
               unwritable);
    EXPECT_EQ (toolErrorText ([&] { return toolLibraryScan (toolArgs ({ { "folder", music.getFullPathName() } })); }), unwritable);

    // A reading tool fails at a different point: opening the database. Its message therefore names
    // the library file and adds the folder's state in brackets.
    EXPECT_EQ (toolErrorText ([] { return dispatchTool ("library_stats", juce::var (new juce::DynamicObject())); }),
               "cannot open library database (read-only): " + libraryFile.getFullPathName()
                   + ": unable to open database file (its folder cannot be written: read-only volume)");
}

TEST (LibraryToolsReadOnly, AReadOnlyDataFolderIsNamedNotTakenForAnotherProcessHoldingTheLock)
{
    // Three outcomes: no value when the mounts could not be set up, which skips the test, and
    // otherwise true or false for the child's own result.
    const auto passed = runWithOwnMounts ("McpToolsChild.ToolsOnAReadOnlyDataFolder");
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount";
    EXPECT_TRUE (*passed);
}
