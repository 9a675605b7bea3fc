#pragma once

#include "library/db/LibraryConnection.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace LibrarySchema { enum class ColumnStep; }

// One connection to the library database (SQLite in WAL mode, shared by every thread and
// process of the system). Every thread or job that touches the library opens its own
// object and uses it on that thread only: nothing here is locked. Failures are reported
// through results and at most one log line; nothing throws. What the readers and writers
// of each concern use of it is its LibraryConnection; this adds the open, the schema
// steps and the close.
class QuilloDatabase : public LibraryConnection
{
public:
    // No connection maps the library's file: each map is a connection's own, and the first
    // touch of each of its pages faults, dearer than reading the page into the cache. A
    // connection that has read nothing yet reads scattered rows twice as fast.
    static constexpr const char* memoryMapPragma = "PRAGMA mmap_size=0";

    QuilloDatabase();
    ~QuilloDatabase();
    QuilloDatabase (const QuilloDatabase&) = delete;
    QuilloDatabase& operator= (const QuilloDatabase&) = delete;

    //==============================================================================
    // Connection

    // Opens (creating when needed) the library at the file and runs every open step.
    bool open (const juce::File& file);
    // Opens an existing library read-only (no lock, nothing created, nothing migrated) and
    // checks its schema; false with the error text set otherwise.
    bool openReadOnly (const juce::File& file);
    void close();
    // Why the last open failed; empty after a successful open.
    const juce::String& getOpenError() const noexcept { return openError; }

    // A passive checkpoint; false without a connection or when SQLite refuses (logged).
    bool checkpointPassive();
    bool executeAll (const char* const* statements); // null-terminated

    // Why this connection, opened for writing, cannot write: SQLite opened the library
    // file for reading only, as it does with a file this user may not write ("the library
    // file cannot be written: permission denied"). Empty when it can.
    juce::String writeRefusalCause() const;


    static FileIdentity getFileIdentity (const juce::File& file);
    // 0 the file opened, 1 replaced by another file, 2 cannot tell.
    int stillSameFile() const;

    bool removeDuplicateFilePathIndex();
    bool configureConnection();
    // Reads the connection settings back; records and logs the first that did not take.
    bool verifyRuntimePragmas();
    bool registerCustomFunctions();
    // The full-text search's rank function and token-count read; logs when the connection
    // has none (ranked searches are then ranked in SQL, more slowly).
    void installFullTextRank();
    // Every expected table, trigger, index and column exists; records and logs the first
    // missing one.
    bool schemaSanityCheck() const;

    // Calls the function once with the open connection; the function owns what it runs.
    void withReadConnection (const std::function<void (sqlite3*)>& function) const;

    // How many of the 13 tables the library needs exist on this connection.
    int getReadyTableCount() const;

private:
    // The schema steps of the open, in the order it runs them after configuring the connection.
    bool ensureFtsShape();
    bool createSchema();
    bool ensureFtsTriggers();
    bool rebuildFtsWhenPending();
    bool ensureCollectionMembershipSchema();
    bool ensureGenreColumns();
    bool ensureKeySourceColumn();
    bool ensureKeyUnsureColumn();
    bool ensureClassificationSourceColumn();
    bool ensureTimeSignatureColumn();
    bool ensureSemitoneOffsetColumn();
    bool ensureMidiClassificationColumn();
    bool ensureRhythmCodecColumn();
    bool ensureNoteCountIndex();
    bool ensureCollectionBrowseIndexes();
    bool ensureWatchedFolderDisplayOrderColumn();
    bool ensureWatchedFolderIsDrumColumn();
    bool ensureChordFingerprintColumns();
    bool ensureEarthCoordsColumns();
    bool ensureColumns (LibrarySchema::ColumnStep step);
    // The open's changes of the schema run in one write transaction, begun by the first
    // step that has work and committed after the last: another connection sees the file
    // as it was or as upgraded, never a table or trigger dropped and not yet made again,
    // and its writes wait on the busy handler meanwhile. A step re-probes after joining,
    // as another process may have done the work first.
    bool joinSchemaUpgrade();
    bool commitSchemaUpgrade();
    void rollBackSchemaUpgrade();
    juce::String findMissingSchemaObject() const;
    juce::String findPragmaProblem() const;
    // An open step's own failure text: kept as openError and logged after the prefix.
    bool failOpenStep (const juce::String& problem, const char* logPrefix) const;
    bool runSchemaSanityCheck() { return schemaSanityCheck(); } // for the open step table
    // Forgets the connection and its state before an open of either kind.
    void resetForOpen (const juce::File& file);
    // Right after SQLite opened the file, before any statement runs.
    void keepIdentityOfOpenedFile();

    static void collectionMatchSqlite (sqlite3_context* context, int argc, sqlite3_value** argv);
    static void columnFilterKeySqlite (sqlite3_context* context, int argc, sqlite3_value** argv);

    // Also written by the const schema check.
    mutable juce::String openError;
    bool ftsRebuildPending = false;
    bool schemaUpgradeOpen = false;
};
