#pragma once

#include "library/db/LibraryStatement.h"
#include "library/records/RecordDeclarations.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

struct FlexibleCollection;
class PreparedStatementCache;
class DistinctValueCache;
class ConditionIdsCache;
class RankedMatchCache;
class MetadataNearness;
struct KeyFilterState;
namespace LibrarySchema { enum class ColumnStep; }
namespace FullTextRank { struct RankRoom; }

// A truncating write-ahead-log checkpoint of every attached database; logs one line when
// it does not return SQLITE_OK and returns SQLite's result code.
int checkpointTruncate (sqlite3* connection, const char* label);

// One connection to the library database (SQLite in WAL mode, shared by every thread and
// process of the system). Every thread or job that touches the library opens its own
// object and uses it on that thread only: nothing here is locked. Failures are reported
// through results and at most one log line; nothing throws.
class QuilloDatabase
{
public:
    // No connection maps the library's file: each map is a connection's own, and the first
    // touch of each of its pages faults, dearer than reading the page into the cache. A
    // connection that has read nothing yet reads scattered rows twice as fast.
    static constexpr const char* memoryMapPragma = "PRAGMA mmap_size=0";

    // One prepared statement and one read transaction (library/db/LibraryStatement.h).
    using Statement = LibraryStatement;
    using SharedRead = LibrarySharedRead;

    struct FileIdentity
    {
        bool valid = false;
        std::int64_t device = 0;
        std::uint64_t inode = 0;
    };

    // The browse read side's records (defined in library/browse/).
    using BrowseQuery = LibraryBrowse::BrowseQuery;
    using BrowseRow = LibraryBrowse::BrowseRow;
    using FileRecord = LibraryBrowse::FileRecord;
    using SuggestionRecord = LibraryBrowse::SuggestionRecord;
    using FolderFileItem = LibraryBrowse::FolderFileItem;
    using CollectionCounts = LibraryBrowse::CollectionCounts;
    using KeyRootModeCounts = LibraryBrowse::KeyRootModeCounts;
    using StaticKeyGenreCounts = LibraryBrowse::StaticKeyGenreCounts;

    // The records of the library's other reads and writes (defined in library/records/).
    using WatchedFolder = LibraryBrowse::WatchedFolder;
    using GalaxyFingerprint = LibraryBrowse::GalaxyFingerprint;
    using GalaxyVectorRecord = LibraryBrowse::GalaxyVectorRecord;
    using GalaxyLayoutPoint = LibraryBrowse::GalaxyLayoutPoint;
    using GalaxyLayoutMeta = LibraryBrowse::GalaxyLayoutMeta;
    using GalaxyAnchor = LibraryBrowse::GalaxyAnchor;
    using EarthCoord = LibraryBrowse::EarthCoord;
    using OptimizeStep = LibraryBrowse::OptimizeStep;
    using OptimizeStatus = LibraryBrowse::OptimizeStatus;
    using PathUpdate = LibraryBrowse::PathUpdate;
    using SimilarityMode = LibraryBrowse::SimilarityMode;
    using DuplicateStrictness = LibraryBrowse::DuplicateStrictness;
    using RelocateItem = LibraryBrowse::RelocateItem;
    using RelocateCheckResult = LibraryBrowse::RelocateCheckResult;
    using RelocateProbeResult = LibraryBrowse::RelocateProbeResult;
    using DbImportProgress = LibraryBrowse::DbImportProgress;
    using DbImportResult = LibraryBrowse::DbImportResult;
    using ExistingFile = LibraryBrowse::ExistingFile;
    using ExistingFileRow = LibraryBrowse::ExistingFileRow;

    using CancelQuery = std::function<bool()>;
    using ProgressCallback = std::function<void (int done, int total)>;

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
    bool isOpen() const noexcept { return db != nullptr; }
    sqlite3* connection() const noexcept { return db; }
    const juce::File& getDatabaseFile() const noexcept { return databaseFile; }
    // Why the last open failed; empty after a successful open.
    const juce::String& getOpenError() const noexcept { return openError; }
    // A statement for a write or read repeated once per file of a long job, prepared once
    // and kept until close; reset with its bindings cleared. sql must stay at its address
    // until close (a string literal or a static text; the address is the key). Null when
    // it does not prepare.
    Statement* reusableStatement (const char* sql) const;
    bool areExcludedSubfoldersAvailable() const noexcept { return excludedSubfoldersAvailable; }

    bool execute (const char* sql);
    // BEGIN IMMEDIATE (takes the write lock at once), COMMIT, ROLLBACK and a passive
    // checkpoint; false without a connection or when SQLite refuses (logged).
    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
    bool checkpointPassive();
    bool executeAll (const char* const* statements); // null-terminated
    bool hasObject (const char* type, const char* name) const;
    bool hasTable (const char* name) const;
    bool hasColumn (const char* table, const char* column) const;
    // The connection's error text, or "database not open".
    juce::String lastError() const;
    // SQLite's text for the first step (a statement, BEGIN or COMMIT) that failed
    // since the last rating or genre edit or transaction began, kept past the
    // rollback that follows, which resets the connection's own text ("database
    // or disk is full"). Empty when none failed.
    const juce::String& lastWriteError() const noexcept { return writeError; }
    // Whether the step that just failed waited the connection's whole busy time-out (30 s)
    // for another connection's write lock: SQLite answers BUSY only once its busy handler
    // gave up, so trying again would wait all of it again (without a time-out nothing was
    // waited). Asked once, right after the failure: it reads the time-out with a statement
    // of its own, which resets the connection's error.
    bool lastStepWaitedOutLock() const;
    // The same for the step of lastWriteError, asked at any time until the next write begins.
    bool lastWriteWaitedOutLock() const { return waitedOutWriteLock (writeErrorCode); }

    // Why this connection, opened for writing, cannot write: SQLite opened the library
    // file for reading only, as it does with a file this user may not write ("the library
    // file cannot be written: permission denied"). Empty when it can.
    juce::String writeRefusalCause() const;

    // The flag interrupts running statements (checked every 10000 instructions).
    void setCancelFlag (const std::atomic<bool>* flag);
    static int progressCancelCallback (void* context);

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

    // The SQL functions quillo_collection_match and quillo_column_filter_key test these
    // for the length of a statement; each setter returns the previous value to put back.
    const FlexibleCollection* setActiveCollection (const FlexibleCollection* collection) noexcept;
    const KeyFilterState* setActiveKeyFilter (const KeyFilterState* filter) noexcept;

    // How many of the 13 tables the library needs exist on this connection.
    int getReadyTableCount() const;

    // How long optimize waits for the library lock (60000 ms unless a caller cannot wait
    // that long).
    void setMaintenanceLockTimeout (int milliseconds) noexcept { maintenanceLockTimeoutMs = milliseconds; }

    //==============================================================================
    // For the library's readers and writers of each concern, which work through a connection.

    // Holds a browse read's collection and key filter as the current ones for its length
    // and puts the previous ones back on every path.
    class ScopedBrowseSlots
    {
    public:
        ScopedBrowseSlots (const QuilloDatabase& database, const FlexibleCollection* collection, const KeyFilterState* keyFilter);
        ~ScopedBrowseSlots();
        ScopedBrowseSlots (const ScopedBrowseSlots&) = delete;
        ScopedBrowseSlots& operator= (const ScopedBrowseSlots&) = delete;

    private:
        const QuilloDatabase& owner;
        const FlexibleCollection* previousCollection;
        const KeyFilterState* previousKeyFilter;
    };

    bool isCancelled() const noexcept { return cancelFlag != nullptr && cancelFlag->load(); }
    // One step that must finish; otherwise logs the prefix and the connection's error.
    bool stepDoneOrLog (Statement& statement, const char* failurePrefix);
    // COMMIT; on failure ROLLBACK, so the connection never stays inside a transaction.
    bool commitOrRollback();
    // A write's steps record their first failure in writeError from here on.
    void beginWriteSteps()
    {
        writeError.clear();
        writeErrorCode = 0;
    }
    void noteWriteFailure (const juce::String& text);
    // Steps the write; false when it failed (recorded) or changed no row.
    bool ranAndChanged (Statement& write);
    // One statement, one attempt: 1 changed a row, 0 matched none, -1 failed.
    int singleAttemptWrite (const char* sql, const std::function<void (Statement&)>& bindValues);
    // Up to three attempts of a single-attempt write, 25 and 50 ms apart.
    static bool retryWrite (const std::function<int()>& attempt);
    int getMaintenanceLockTimeout() const noexcept { return maintenanceLockTimeoutMs; }
    const std::atomic<bool>* getCancelFlag() const noexcept { return cancelFlag; }
    // The opened file's identity (invalid when it could not be read).
    FileIdentity getOpenedFileIdentity() const noexcept { return { identityKnown, fileDevice, fileInode }; }
    void installCancelFlagHandler();
    // What the reads keep from one to the next on this connection, while the library is
    // unchanged; made by the reads that use them, dropped when the connection closes.
    std::unique_ptr<DistinctValueCache>& keptDistinctValues() const noexcept { return distinctValueCache; }
    std::unique_ptr<ConditionIdsCache>& keptConditionIds() const noexcept { return conditionIdsCache; }
    std::shared_ptr<RankedMatchCache>& keptRankedMatches() const noexcept { return rankedMatchCache; }
    std::shared_ptr<FullTextRank::RankRoom>& keptRankRoom() const noexcept { return rankRoom; }
    std::unique_ptr<MetadataNearness>& keptMetadataNearness() const noexcept { return metadataNearness; }
    // The connection's current smart collection and key column filter (see setActiveCollection).
    const FlexibleCollection* getActiveCollection() const noexcept { return activeCollection; }
    const KeyFilterState* getActiveKeyFilter() const noexcept { return activeKeyFilter; }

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

    bool rowExists (const char* sql, const char* first, const char* second) const;
    bool waitedOutWriteLock (int resultCode) const;


    sqlite3* db = nullptr;
    bool excludedSubfoldersAvailable = false;
    juce::File databaseFile;
    bool identityKnown = false;
    std::int64_t fileDevice = 0;
    std::uint64_t fileInode = 0;
    // Also written by the const schema check.
    mutable juce::String openError;
    juce::String writeError;
    int writeErrorCode = 0; // SQLite's result code of writeError's step
    bool ftsRebuildPending = false;
    bool schemaUpgradeOpen = false;
    // Browse reads are const yet hold their query's rules here while they run.
    mutable const FlexibleCollection* activeCollection = nullptr;
    mutable const KeyFilterState* activeKeyFilter = nullptr;
    const std::atomic<bool>* cancelFlag = nullptr;
    int maintenanceLockTimeoutMs = 60000;
    mutable std::unique_ptr<PreparedStatementCache> statementCache;
    // Browse reads are const yet keep the distinct column values they list here.
    mutable std::unique_ptr<DistinctValueCache> distinctValueCache;
    mutable std::unique_ptr<ConditionIdsCache> conditionIdsCache;
    // Shared so that this folder need not see the type: its deleter comes with it.
    mutable std::shared_ptr<RankedMatchCache> rankedMatchCache;
    // Ranked reads are const yet keep their lists' room here, from one to the next.
    mutable std::shared_ptr<FullTextRank::RankRoom> rankRoom;
    // Similar-file reads are const yet keep the columns the metadata distance reads here.
    mutable std::unique_ptr<MetadataNearness> metadataNearness;
};
