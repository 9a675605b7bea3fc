#pragma once

#include "app/log/LogTap.h"
#include "library/db/QuilloDatabase.h"
#include "library/records/RecordDeclarations.h"
#include "tests/support/ChildProcessPipe.h"
#include "tests/support/JucePrinters.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct sqlite3;

namespace quillo::test
{
// A library file path in a fresh folder of the test's home (the folder "db" is not made).
juce::File freshLibraryFile (const juce::String& name);

// Makes the user's library where every job of the system looks for it.
void createUserLibrary();

// Collects the shared log's messages for its lifetime (any thread may log).
class ScopedLogCapture
{
public:
    ScopedLogCapture();

    juce::StringArray lines() const;
    bool contains (const juce::String& exactLine) const;
    int countStartingWith (const juce::String& prefix) const;
    // Lines that hold the text anywhere (a prefixed line, a line's middle).
    int countContaining (const juce::String& text) const;
    bool anyContains (const juce::String& text) const { return countContaining (text) > 0; }

private:
    mutable juce::CriticalSection lock;
    juce::StringArray captured;
    // Last, so it detaches before the lines go.
    QuilloLog::LogTap tap;
};

// The first column of the first row the statement gives on this connection (a setting of
// its own, such as a pragma); -1 when it gives none.
std::int64_t connectionInt (sqlite3* connection, const char* sql);

// count bare rows (no folder) with long paths and names out of id order: about twelve to
// a page, so a few thousand fill many times a small page cache.
bool addBareRows (QuilloDatabase& db, int count);

// The rows of the table in the library file by itself, its log left out (what is not yet
// copied from the log is not seen): 0 when the file holds no such table.
std::int64_t rowsInFileAlone (const juce::File& library, const juce::String& table);

// A plain SQLite connection for building fixtures and looking at files behind the
// library's back.
class RawSqlite
{
public:
    explicit RawSqlite (const juce::File& file);
    ~RawSqlite();
    RawSqlite (const RawSqlite&) = delete;
    RawSqlite& operator= (const RawSqlite&) = delete;

    bool exec (const juce::String& sql);
    std::int64_t queryInt (const juce::String& sql);
    juce::String queryText (const juce::String& sql);
    juce::StringArray queryColumn (const juce::String& sql);
    sqlite3* handle() const { return db; }

private:
    sqlite3* db = nullptr;
};

// For its lifetime every connection this process opens on the file gets SQLite's page
// limit at the file's size then ("PRAGMA max_page_count"), so the first write that grows
// the file fails with SQLITE_FULL, as on a full disk. Connections already open keep room.
class ScopedFullLibrary
{
public:
    explicit ScopedFullLibrary (const juce::File& file);
    ~ScopedFullLibrary();
    ScopedFullLibrary (const ScopedFullLibrary&) = delete;
    ScopedFullLibrary& operator= (const ScopedFullLibrary&) = delete;
};

// For its lifetime every connection this process opens stops after each statement of
// `sqlTexts` in turn (the first time one with exactly that text has finished on it)
// until `resume` returns: a connection caught at chosen points of its work (an open's
// upgrade between two statements).
class ScopedPauseAfterStatements
{
public:
    ScopedPauseAfterStatements (std::vector<std::string> sqlTexts, std::function<void()> resume);
    ~ScopedPauseAfterStatements();
    ScopedPauseAfterStatements (const ScopedPauseAfterStatements&) = delete;
    ScopedPauseAfterStatements& operator= (const ScopedPauseAfterStatements&) = delete;
};

// A library as an older release left it: the full-text table without instruments_data,
// memberships keyed by text, and no column added since; three folders, one file
// ("groove.mid", instruments "Marimba; Bass", in the index) and one membership. False when it could
// not be written.
bool writeOlderReleaseLibrary (const juce::File& file);

// The first column of every row a query on an open library returns, as text.
juce::StringArray queryColumn (QuilloDatabase& db, const juce::String& sql);

// Rows written straight into an open library (values bound, never spliced).
std::int64_t addFolder (QuilloDatabase& db, const juce::String& path, const juce::String& name = {});
std::int64_t addFile (QuilloDatabase& db, std::int64_t folderId, const juce::String& path, const juce::String& genre = {},
                      const juce::String& instruments = {});

LibraryBrowse::GalaxyLayoutPoint layoutPoint (std::int64_t fileId, float x, float y, std::int64_t layoutVersion = 1);

// This test program run again as a child process with a role (see childRole in
// tests/app/AppTestSupport.h); it shares the parent's data folder. Lines the child
// prints that start with "CHILD " are its messages to the parent.
class LibraryChild
{
public:
    bool start (const std::string& gtestFilter, const std::string& role, const std::vector<std::string>& environment);
    // Reads the child's output until its message `message` (without "CHILD ").
    bool waitFor (const std::string& message, std::chrono::milliseconds timeout);
    // Reads what the child printed so far without waiting; true when `message` was among it.
    bool poll (const std::string& message);
    bool send (const std::string& line);
    // Closes its input, drains its output and returns its exit code; prints what the
    // child said when it failed, so its own assertion shows in the parent's log.
    std::optional<int> finish();

private:
    std::optional<std::string> readLine (std::chrono::milliseconds timeout);

    ChildProcessPipe pipe;
    std::vector<std::string> transcript;
};

// Prints a message for the parent, from inside a child role.
void tellParent (const std::string& message);
} // namespace quillo::test
