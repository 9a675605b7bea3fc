/*
 * Gives the library tests their fixtures, raw SQL access, log capture, fault injection and child
 * processes. Fixtures are written either through an open library or through a separate SQLite
 * connection that bypasses it. The two fault scopes keep their settings in mutex-guarded globals
 * and register a hook that SQLite runs on each newly opened connection, so a scope must exist
 * before the connection it should affect, and only one of each kind can be active at a time.
 * Parent and child talk in lines: the child's messages carry the prefix "CHILD " and the parent
 * writes to its standard input.
 */
#include "tests/library/LibraryTestSupport.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "library/db/WatchedFolderRows.h"
#include "library/records/GalaxyLayoutPoint.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iostream>
#include <mutex>
#include <string>
#include <unistd.h>

namespace quillo::test
{
juce::File freshLibraryFile (const juce::String& name)
{
    return freshFolder (name).getChildFile ("db").getChildFile ("Quillo_Library.db");
}

// Returns void because ASSERT_TRUE needs it; a failure leaves only this function, not the calling
// test. The database object goes out of scope at once, so just the file stays behind.
void createUserLibrary()
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
}

// A statement that cannot be prepared also gives -1, the same as one without a row.
std::int64_t connectionInt (sqlite3* connection, const char* sql)
{
    LibraryStatement query (connection, sql);
    return query && query.stepRow() ? query.columnInt64 (0) : -1;
}

// The count must be at least 1, as the recursion yields its first row regardless. Names step by 7
// modulo the count: with 10 rows, ids 1, 2 and 3 get f7, f4 and f1. The row number in each path
// keeps paths distinct, and 120 random bytes written as hex add 240 characters to each.
bool addBareRows (QuilloDatabase& db, int count)
{
    LibraryStatement insert (db.connection(),
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1)"
                                      " INSERT INTO midi_files (file_name, file_path, relative_path, date_added)"
                                      " SELECT 'f' || (i * 7 % ?1) || '.mid', '/lib/' || hex(randomblob(120)) || i || '.mid',"
                                      "   i || '.mid', 1 FROM n");
    if (! insert)
        return false;
    insert.bind (1, count);
    return insert.stepDone();
}

std::int64_t rowsInFileAlone (const juce::File& library, const juce::String& table)
{
    // The copy gets a folder of its own, emptied first, so that no log from an earlier call lies
    // beside it for SQLite to read in.
    const auto alone = library.getParentDirectory().getChildFile ("file-alone").getChildFile ("copy.db");
    alone.getParentDirectory().deleteRecursively();
    if (! alone.getParentDirectory().createDirectory() || ! library.copyFileTo (alone))
        return -1;
    RawSqlite copy (alone);
    // Asked first because a count on a missing table cannot be prepared and would come back as
    // -999 instead of 0.
    if (copy.queryInt ("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'") == 0)
        return 0;
    return copy.queryInt ("SELECT COUNT(*) FROM " + table);
}

// The callback runs on whichever thread logs, so it takes the lock before adding. The lock and the
// list are declared before the tap and therefore exist before a first message can arrive.
ScopedLogCapture::ScopedLogCapture()
    : tap ([this] (const juce::String& message)
      {
          const juce::ScopedLock scope (lock);
          captured.add (message);
      })
{
    QuilloLog::ensureInstalled();
}

// Returns a copy made under the lock, so the searches below walk a fixed list while other threads
// go on logging.
juce::StringArray ScopedLogCapture::lines() const
{
    const juce::ScopedLock scope (lock);
    return captured;
}

bool ScopedLogCapture::contains (const juce::String& exactLine) const
{
    return lines().contains (exactLine);
}

int ScopedLogCapture::countStartingWith (const juce::String& prefix) const
{
    int count = 0;
    for (const auto& line : lines())
        if (line.startsWith (prefix))
            ++count;
    return count;
}

int ScopedLogCapture::countContaining (const juce::String& text) const
{
    int count = 0;
    for (const auto& line : lines())
        if (line.contains (text))
            ++count;
    return count;
}

// SQLite creates a missing file but not its folder, hence the createDirectory. The busy timeout
// lets a statement wait up to 30 seconds for another connection's lock before it fails.
RawSqlite::RawSqlite (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_busy_timeout (db, 30000);
}

RawSqlite::~RawSqlite()
{
    // The v2 form puts off the real close while a statement prepared through handle() is still
    // alive.
    sqlite3_close_v2 (db);
}

// Runs several statements from one text and stops at the first error; those before it stay in
// effect unless the text opened a transaction.
bool RawSqlite::exec (const juce::String& sql)
{
    return sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t RawSqlite::queryInt (const juce::String& sql)
{
    LibraryStatement query (db, sql.toRawUTF8());
    // -999 marks a missing row or a statement that could not be prepared, and cannot be mistaken
    // for a count.
    return query && query.stepRow() ? query.columnInt64 (0) : -999;
}

// The two markers keep a NULL value apart from a missing row, and both apart from empty text.
juce::String RawSqlite::queryText (const juce::String& sql)
{
    LibraryStatement query (db, sql.toRawUTF8());
    return query && query.stepRow() ? (query.isNull (0) ? juce::String ("<null>") : query.columnText (0)) : "<no row>";
}

juce::StringArray RawSqlite::queryColumn (const juce::String& sql)
{
    juce::StringArray values;
    LibraryStatement query (db, sql.toRawUTF8());
    while (query && query.stepRow())
        values.add (query.isNull (0) ? juce::String ("<null>") : query.columnText (0));
    return values;
}

// Unlike RawSqlite::queryColumn, this puts no "<null>" marker in the list.
juce::StringArray queryColumn (QuilloDatabase& db, const juce::String& sql)
{
    juce::StringArray values;
    LibraryStatement query (db.connection(), sql.toRawUTF8());
    while (query.stepRow())
        values.add (query.columnText (0));
    return values;
}

std::int64_t addFolder (QuilloDatabase& db, const juce::String& path, const juce::String& name)
{
    // Without a name the last part of the path is used: "/m/b" is shown as "b".
    return WatchedFolderRows::upsertWatchedFolder (db, path, name.isNotEmpty() ? name : path.fromLastOccurrenceOf ("/", false, false), false);
}

// Returns the new row's id, or 0 on failure. The file name is bound once and also fills
// relative_path, through the repeated ?1.
std::int64_t addFile (QuilloDatabase& db, std::int64_t folderId, const juce::String& path, const juce::String& genre,
                      const juce::String& instruments)
{
    LibraryStatement insert (db.connection(),
                                      "INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added,"
                                      " genre, instruments_data) VALUES (?1, ?2, ?3, ?1, 1, ?4, ?5)");
    if (! insert)
        return 0;
    insert.bind (1, path.fromLastOccurrenceOf ("/", false, false));
    insert.bind (2, path);
    // Any id of 0 or less means no folder and is stored as NULL.
    if (folderId > 0)
        insert.bind (3, folderId);
    else
        insert.bindNull (3);
    // A parameter left unbound is NULL in SQLite, so an empty genre is stored as NULL and not as
    // empty text.
    if (genre.isNotEmpty())
        insert.bind (4, genre);
    insert.bind (5, instruments);
    if (! insert.stepDone())
        return 0;
    // The last row id belongs to the connection, so it has to be read before another insert runs
    // on it.
    return (std::int64_t) sqlite3_last_insert_rowid (db.connection());
}

LibraryBrowse::GalaxyLayoutPoint layoutPoint (std::int64_t fileId, float x, float y, std::int64_t layoutVersion)
{
    LibraryBrowse::GalaxyLayoutPoint point;
    point.fileId = fileId;
    point.x = x;
    point.y = y;
    point.layoutVersion = layoutVersion;
    return point;
}

namespace
{
std::mutex fullLibraryLock;
std::string fullLibraryPath;

// SQLite calls this while opening a connection. The limit belongs to that connection alone: on a
// file of 50 pages the requested 1 becomes 50, and page 51 is refused. The path must equal the
// name SQLite reports for the main database. Returning anything but SQLITE_OK would make the open
// itself fail.
int limitPagesOnOpen (sqlite3* db, const char**, const sqlite3_api_routines*)
{
    const std::lock_guard<std::mutex> guard (fullLibraryLock);
    const char* name = sqlite3_db_filename (db, "main");
    // A limit below the present size is raised to it.
    if (name != nullptr && fullLibraryPath == name)
        sqlite3_exec (db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

using AutoExtension = void (*)();

// Guards the list and the callback below, which connections on different threads share.
std::mutex pauseLock;
std::vector<std::string> pausesAfter; // the next first
std::function<void()> pauseResume;

// Runs on the thread that executes the statement, so blocking in resume holds up that connection.
// Only the front of the list is compared: with A and B listed, B does not pause until A has. The
// text must match exactly, with parameters unexpanded.
int pauseAfterStatement (unsigned type, void*, void* statement, void*)
{
    std::function<void()> resume;
    {
        const std::lock_guard<std::mutex> guard (pauseLock);
        const char* sql = type == SQLITE_TRACE_PROFILE ? sqlite3_sql (static_cast<sqlite3_stmt*> (statement)) : nullptr;
        if (sql == nullptr || pausesAfter.empty() || pausesAfter.front() != sql)
            return 0;
        // Removed before the pause, so each entry stops one statement only; a text listed twice
        // stops twice.
        pausesAfter.erase (pausesAfter.begin());
        resume = pauseResume;
    }
    // Called on a copy and outside the lock: resume may run statements on other traced
    // connections, whose callbacks need the same mutex.
    if (resume)
        resume();
    return 0;
}

int tracePausePoint (sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2 (db, SQLITE_TRACE_PROFILE, pauseAfterStatement, nullptr);
    return SQLITE_OK;
}
} // namespace

ScopedPauseAfterStatements::ScopedPauseAfterStatements (std::vector<std::string> sqlTexts, std::function<void()> resume)
{
    {
        const std::lock_guard<std::mutex> guard (pauseLock);
        pausesAfter = std::move (sqlTexts);
        pauseResume = std::move (resume);
    }
    // Registered after the settings are in place, so a connection opened at once by another thread
    // already finds them.
    sqlite3_auto_extension (reinterpret_cast<AutoExtension> (tracePausePoint));
}

ScopedPauseAfterStatements::~ScopedPauseAfterStatements()
{
    // Connections opened during the scope keep their trace callback; emptying the list afterwards
    // is what stops them from pausing.
    sqlite3_cancel_auto_extension (reinterpret_cast<AutoExtension> (tracePausePoint));
    const std::lock_guard<std::mutex> guard (pauseLock);
    pausesAfter.clear();
    pauseResume = nullptr;
}

// The file must not hold these tables yet, or the first CREATE fails and the result is false.
// Folder ids follow insertion order, so the file's folder 1 is "/m/b", and the membership and
// fingerprint refer to file 1. The index takes its text from midi_files, so its rebuild has to
// come after that row's insert. "/m/A" and "/m/a" differ only in case and both satisfy the unique
// path.
bool writeOlderReleaseLibrary (const juce::File& file)
{
    RawSqlite raw (file);
    return raw.exec (
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE watched_folders (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_path TEXT UNIQUE NOT NULL,"
        " display_name TEXT NOT NULL, enabled INTEGER DEFAULT 1, date_added INTEGER NOT NULL, last_scan INTEGER,"
        " file_count INTEGER DEFAULT 0, is_online INTEGER DEFAULT 1,"
        " created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP);"
        "CREATE TABLE midi_files (id INTEGER PRIMARY KEY AUTOINCREMENT, file_name TEXT NOT NULL, file_path TEXT UNIQUE NOT NULL,"
        " watched_folder_id INTEGER, relative_path TEXT, key TEXT, duration REAL, tempo INTEGER, note_count INTEGER,"
        " track_count INTEGER, file_size INTEGER, last_modified INTEGER, rating INTEGER DEFAULT 0, description TEXT,"
        " octave_offset INTEGER DEFAULT 0, date_added INTEGER NOT NULL, last_accessed INTEGER, last_played INTEGER,"
        " play_count INTEGER DEFAULT 0, instruments_data TEXT, created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,"
        " updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP);"
        "CREATE VIRTUAL TABLE midi_files_fts USING fts5(file_name, description, content=midi_files, content_rowid=id);"
        "CREATE TABLE collection_membership (collection_id TEXT, file_id INTEGER);"
        "CREATE TABLE midi_fingerprints (file_id INTEGER PRIMARY KEY, version INTEGER DEFAULT 1,"
        " melody_intervals BLOB, rhythm_onsets BLOB);"
        "CREATE TABLE galaxy_layout (file_id INTEGER NOT NULL, layout_version INTEGER NOT NULL, x REAL NOT NULL,"
        " y REAL NOT NULL, PRIMARY KEY (file_id, layout_version));"
        "CREATE TABLE galaxy_layout_meta (layout_version INTEGER PRIMARY KEY, created_at TEXT NOT NULL DEFAULT (datetime('now')),"
        " updated_at TEXT NOT NULL DEFAULT (datetime('now')), vector_count INTEGER NOT NULL, method TEXT NOT NULL,"
        " interpolated_count INTEGER DEFAULT 0, duration_ms INTEGER, trigger_reason TEXT);"
        "CREATE INDEX idx_midi_files_path ON midi_files(file_path);"
        "INSERT INTO watched_folders (folder_path, display_name, date_added) VALUES ('/m/b', 'b', 1), ('/m/A', 'A', 1), ('/m/a', 'a', 1);"
        "INSERT INTO midi_files (file_name, file_path, watched_folder_id, key, tempo, rating, date_added, instruments_data)"
        " VALUES ('groove.mid', '/m/b/groove.mid', 1, 'C minor', 96, 4, 1, 'Marimba; Bass');"
        "INSERT INTO midi_files_fts(midi_files_fts) VALUES('rebuild');"
        "INSERT INTO collection_membership VALUES ('bass', 1);"
        "INSERT INTO midi_fingerprints (file_id) VALUES (1);");
}

ScopedFullLibrary::ScopedFullLibrary (const juce::File& file)
{
    {
        const std::lock_guard<std::mutex> guard (fullLibraryLock);
        fullLibraryPath = file.getFullPathName().toStdString();
    }
    sqlite3_auto_extension (reinterpret_cast<AutoExtension> (limitPagesOnOpen));
}

ScopedFullLibrary::~ScopedFullLibrary()
{
    // Ends the limit for later connections only; those opened during the scope keep theirs until
    // they close.
    sqlite3_cancel_auto_extension (reinterpret_cast<AutoExtension> (limitPagesOnOpen));
    const std::lock_guard<std::mutex> guard (fullLibraryLock);
    fullLibraryPath.clear();
}

bool LibraryChild::start (const std::string& gtestFilter, const std::string& role, const std::vector<std::string>& environment)
{
    char self[4096] = {};
    // readlink writes no terminator, so the returned length sets the end of the path.
    const auto length = ::readlink ("/proc/self/exe", self, sizeof (self) - 1);
    if (length <= 0)
        return false;

    const auto dataHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    auto childEnvironment = environment;
    childEnvironment.push_back ("QUILLO_TEST_CHILD_ROLE=" + role);
    childEnvironment.push_back ("QUILLO_TEST_DATA_HOME=" + dataHome.getFullPathName().toStdString());
    return pipe.start (std::string (self, (size_t) length), { "--gtest_filter=" + gtestFilter }, childEnvironment);
}

bool LibraryChild::waitFor (const std::string& message, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // Worked out anew for each line, so unrelated output cannot extend the wait: after a line
        // at 700 of 1000 ms, 300 remain. Lines read on the way are used up, so messages must be
        // awaited in the order the child sends them.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        const auto line = readLine (left);
        if (! line)
            return false;
        if (*line == "CHILD " + message)
            return true;
    }
}

bool LibraryChild::poll (const std::string& message)
{
    bool seen = false;
    // Goes on after a match until 10 ms pass without a line, so other messages waiting in the pipe
    // are consumed too.
    while (const auto line = readLine (std::chrono::milliseconds (10)))
        seen = seen || *line == "CHILD " + message;
    return seen;
}

bool LibraryChild::send (const std::string& line)
{
    return pipe.writeToStdin (line + "\n");
}

std::optional<std::string> LibraryChild::readLine (std::chrono::milliseconds timeout)
{
    auto line = pipe.readLine (timeout);
    if (line)
    {
        // The tail is enough to show a child's failed assertion.
        constexpr size_t kept = 200;
        // Drops the oldest line before adding, which keeps the transcript at 200 lines at most.
        if (transcript.size() == kept)
            transcript.erase (transcript.begin());
        transcript.push_back (*line);
    }
    return line;
}

std::optional<int> LibraryChild::finish()
{
    // Closing the input first releases a child that waits for a command. The output is drained
    // before the wait for exit, because a child blocked on a full pipe would never end.
    pipe.closeStdin();
    while (readLine (std::chrono::seconds (60)))
    {
    }
    const auto code = pipe.waitForExit (std::chrono::seconds (60));
    // No exit code within the time also differs from 0 and prints the transcript.
    if (code != std::optional<int> (0))
    {
        std::cerr << "child output (last " << transcript.size() << " lines):\n";
        for (const auto& line : transcript)
            std::cerr << "  " << line << "\n";
    }
    return code;
}

void tellParent (const std::string& message)
{
    // endl flushes; output to a pipe would otherwise sit in the buffer while the parent waits.
    std::cout << "CHILD " << message << std::endl;
}
} // namespace quillo::test
