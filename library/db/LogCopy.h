#pragma once

#include <mutex>

class LibraryConnection;
struct sqlite3;

// The write-ahead log copied into the library file (a passive checkpoint: readers and
// writers go on meanwhile), on the thread that owns the connection, and stoppable at once
// from any other thread. A stopped or partial copy loses nothing: SQLite keeps every frame
// in the log until it is in the file, and replays the log after a crash.
class LogCopy
{
public:
    enum class Result
    {
        copied,  // the whole log is in the file
        partly,  // readers still need older pages, or another copy runs: the rest waits for a later one
        stopped, // stop was called: the connection copies nothing more, not even on closing
        failed
    };

    // The owner's thread, on its open connection, outside a transaction.
    Result run (LibraryConnection& db);
    // Any thread: stops a running copy and every later one.
    void stop();

private:
    std::mutex guard;
    sqlite3* running = nullptr; // the connection of the copy under way
    bool stopped = false;
};

// While it lives, commits on the connection leave the write-ahead log as it is instead of
// copying it into the library file once it has grown (SQLite's automatic checkpoint):
// the owner copies it when nothing waits for the commit. The owner's thread.
class LogCopyHold
{
public:
    explicit LogCopyHold (LibraryConnection& db);
    ~LogCopyHold();
    LogCopyHold (const LogCopyHold&) = delete;
    LogCopyHold& operator= (const LogCopyHold&) = delete;

    // Pages in the log after the last commit, and the length at which the connection
    // would have copied it by itself.
    int pagesInLog() const noexcept { return logPages; }
    int ownCopyPages() const noexcept { return autoCheckpointPages; }
    // The owner copied the log.
    void noteCopied() noexcept { logPages = 0; }

private:
    LibraryConnection& db;
    int autoCheckpointPages = 0;
    int logPages = 0;
    bool hooked = false;
};
