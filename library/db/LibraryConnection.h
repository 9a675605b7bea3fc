#pragma once

#include "library/db/LibraryStatement.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct sqlite3;

struct FlexibleCollection;
class PreparedStatementCache;
class DistinctValueCache;
class ConditionIdsCache;
class RankedMatchCache;
class MetadataNearness;
struct KeyFilterState;
namespace FullTextRank { struct RankRoom; }

// A truncating write-ahead-log checkpoint of every attached database; logs one line when
// it does not return SQLITE_OK and returns SQLite's result code.
int checkpointTruncate (sqlite3* connection, const char* label);

// What an open library connection offers the library's readers and writers of each
// concern: its SQLite handle, statements, transactions, error texts, cancel flag and the
// caches its reads keep. QuilloDatabase is one and adds the open, the schema and the
// close; a reader that only works through a connection includes this header alone.
// Used on the thread of the connection, like QuilloDatabase.
class LibraryConnection
{
public:
    // One prepared statement and one read transaction (library/db/LibraryStatement.h).
    using Statement = LibraryStatement;
    using SharedRead = LibrarySharedRead;

    // How long a step waits for another connection's write lock.
    static constexpr int busyTimeoutMs = 30000;

    using CancelQuery = std::function<bool()>;
    using ProgressCallback = std::function<void (int done, int total)>;

    struct FileIdentity
    {
        bool valid = false;
        std::int64_t device = 0;
        std::uint64_t inode = 0;
    };

    LibraryConnection (const LibraryConnection&) = delete;
    LibraryConnection& operator= (const LibraryConnection&) = delete;

    bool isOpen() const noexcept { return db != nullptr; }
    sqlite3* connection() const noexcept { return db; }
    const juce::File& getDatabaseFile() const noexcept { return databaseFile; }
    // A statement for a write or read repeated once per file of a long job, prepared once
    // and kept until close; reset with its bindings cleared. sql must stay at its address
    // until close (a string literal or a static text; the address is the key). Null when
    // it does not prepare.
    Statement* reusableStatement (const char* sql) const;
    bool areExcludedSubfoldersAvailable() const noexcept { return excludedSubfoldersAvailable; }

    bool execute (const char* sql);
    // BEGIN IMMEDIATE (takes the write lock at once), COMMIT and ROLLBACK; false without a
    // connection or when SQLite refuses (logged).
    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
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

    // The SQL functions quillo_collection_match and quillo_column_filter_key test these
    // for the length of a statement; each setter returns the previous value to put back.
    const FlexibleCollection* setActiveCollection (const FlexibleCollection* collection) noexcept;
    const KeyFilterState* setActiveKeyFilter (const KeyFilterState* filter) noexcept;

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
        ScopedBrowseSlots (const LibraryConnection& database, const FlexibleCollection* collection, const KeyFilterState* keyFilter);
        ~ScopedBrowseSlots();
        ScopedBrowseSlots (const ScopedBrowseSlots&) = delete;
        ScopedBrowseSlots& operator= (const ScopedBrowseSlots&) = delete;

    private:
        const LibraryConnection& owner;
        const FlexibleCollection* previousCollection;
        const KeyFilterState* previousKeyFilter;
    };

    // The flag interrupts running statements (checked every 10000 instructions).
    void setCancelFlag (const std::atomic<bool>* flag);
    static int progressCancelCallback (void* context);
    void installCancelFlagHandler();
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

protected:
    // Only QuilloDatabase, which opens and closes the connection, is one.
    LibraryConnection();
    ~LibraryConnection();
    // The busy wait: the cancel flag's (given up once it is raised) or the plain time-out.
    void installBusyWait();

    // What the open sets and the close drops.
    sqlite3* db = nullptr;
    bool excludedSubfoldersAvailable = false;
    juce::File databaseFile;
    bool identityKnown = false;
    std::int64_t fileDevice = 0;
    std::uint64_t fileInode = 0;
    const std::atomic<bool>* cancelFlag = nullptr;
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
    // Browse reads are const yet hold their query's rules here while they run.
    mutable const FlexibleCollection* activeCollection = nullptr;
    mutable const KeyFilterState* activeKeyFilter = nullptr;

private:
    bool rowExists (const char* sql, const char* first, const char* second) const;
    bool waitedOutWriteLock (int resultCode) const;

    juce::String writeError;
    int writeErrorCode = 0; // SQLite's result code of writeError's step
    int maintenanceLockTimeoutMs = 60000;
};
