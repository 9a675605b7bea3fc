#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;

struct FlexibleCollection;
struct KeyFilterState;

namespace LibrarySchema
{
enum class ColumnStep;
}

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
    // One prepared statement, finalized when it goes. Null when the connection is null or
    // the text does not prepare. Used on the thread of the connection it came from.
    class Statement
    {
    public:
        Statement (sqlite3* connection, const char* sql);
        ~Statement();
        Statement (Statement&& other) noexcept;
        Statement& operator= (Statement&& other) noexcept;
        Statement (const Statement&) = delete;
        Statement& operator= (const Statement&) = delete;

        explicit operator bool() const noexcept { return handle != nullptr; }
        sqlite3_stmt* get() const noexcept { return handle; }

        // SQLite's result code of one step.
        int step();
        bool stepRow();  // true when the step yielded a row
        bool stepDone(); // true when the step finished (SQLITE_DONE)
        void reset();
        void resetAndClear(); // reset and clear the bindings, before the next row of a batch

        // Every integer type binds as a 64-bit integer, so no call is ambiguous.
        template <typename Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
        void bind (int index, Integer value)
        {
            bindInteger (index, (std::int64_t) value);
        }
        void bind (int index, double value);
        void bind (int index, const juce::String& text); // copied by SQLite
        void bindBlob (int index, const void* data, size_t size); // NULL when size is 0
        void bindNull (int index);

        bool isNull (int column) const;
        int columnInt (int column) const;
        std::int64_t columnInt64 (int column) const;
        double columnDouble (int column) const;
        juce::String columnText (int column) const; // NULL and empty read as ""
        const void* columnBlob (int column) const;
        int columnBytes (int column) const;

    private:
        void bindInteger (int index, std::int64_t value);

        sqlite3_stmt* handle = nullptr;
    };

    struct FileIdentity
    {
        bool known = false;
        std::int64_t device = 0;
        std::uint64_t inode = 0;
    };

    struct WatchedFolder
    {
        std::int64_t id = 0;
        juce::String folderPath;
        juce::String displayName;
        bool enabled = true;
        bool isDrum = false;
        bool isOnline = true;
        int fileCount = 0; // live count of the folder's midi_files rows
    };

    struct GalaxyFingerprint
    {
        std::int64_t fileId = 0;
        int version = 1;
        std::vector<std::int8_t> melodyIntervals;
        std::vector<float> rhythmOnsets;
        std::vector<std::uint8_t> chordDegrees;
        std::uint8_t chordCount = 0;
        std::uint8_t articulationScore = 128;
    };

    // quality: 1 computed from the MIDI file, 0 from stored data alone, -1 unreadable file.
    struct GalaxyVectorRecord
    {
        std::int64_t fileId = 0;
        int version = 0;
        std::vector<float> vector;
        float snippetOffset = 0.0f;
        int quality = 0;
    };

    struct GalaxyLayoutPoint
    {
        std::int64_t fileId = 0;
        float x = 0.0f;
        float y = 0.0f;
        float earthX = 0.0f;
        float earthY = 0.0f;
        std::int64_t layoutVersion = 1;
        juce::String classification;
        int trackCount = 0;
        juce::String filePath;
        juce::String key;
        int tempo = 0;
        int rating = 0;
        juce::String genre;
        double duration = 0.0;
    };

    struct GalaxyLayoutMeta
    {
        std::int64_t layoutVersion = 0;
        juce::String createdAt;
        juce::String updatedAt;
        int vectorCount = 0;
        juce::String method;
        int interpolatedCount = 0;
        int durationMs = 0;
        juce::String triggerReason;
    };

    struct GalaxyAnchor
    {
        std::int64_t fileId = 0;
        std::vector<float> vector;
        float x = 0.0f;
        float y = 0.0f;
    };

    enum class OptimizeStep
    {
        IntegrityCheck = 0,
        Analyze = 1,
        RemoveDuplicates = 2,
        FolderStatus = 3,
        Reindex = 4,
        Compact = 5
    };

    // code: 1 damage (or leaked pages not allowed), 2 integrity check gave no result,
    // 3 library lock not obtained; written only on those outcomes.
    struct OptimizeStatus
    {
        int code = 0;
        juce::String detail;
    };

    struct PathUpdate
    {
        std::int64_t id = 0;
        juce::String newPath;
        juce::String newName;
    };

    using CancelQuery = std::function<bool()>;
    using ProgressCallback = std::function<void (int done, int total)>;

    QuilloDatabase() = default;
    ~QuilloDatabase();
    QuilloDatabase (const QuilloDatabase&) = delete;
    QuilloDatabase& operator= (const QuilloDatabase&) = delete;

    //==============================================================================
    // Connection

    // Opens (creating when needed) the library at the file and runs every open step.
    bool open (const juce::File& file);
    void close();
    bool isOpen() const noexcept { return db != nullptr; }
    sqlite3* connection() const noexcept { return db; }
    const juce::File& getDatabaseFile() const noexcept { return databaseFile; }
    // Why the last open failed; empty after a successful open.
    const juce::String& getOpenError() const noexcept { return openError; }
    bool areExcludedSubfoldersAvailable() const noexcept { return excludedSubfoldersAvailable; }

    bool execute (const char* sql);
    bool executeAll (const char* const* statements); // null-terminated
    bool hasObject (const char* type, const char* name) const;
    bool hasTable (const char* name) const;
    bool hasColumn (const char* table, const char* column) const;
    // The connection's error text, or "database not open".
    juce::String lastError() const;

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
    // Every expected table, trigger, index and column exists; records and logs the first
    // missing one.
    bool schemaSanityCheck();

    // The SQL functions quillo_collection_match and quillo_column_filter_key test these
    // for the length of a statement; each setter returns the previous value to put back.
    const FlexibleCollection* setActiveCollection (const FlexibleCollection* collection) noexcept;
    const KeyFilterState* setActiveKeyFilter (const KeyFilterState* filter) noexcept;

    // How many of the 13 tables the library needs exist on this connection.
    int getReadyTableCount() const;

    //==============================================================================
    // Maintenance

    bool optimize (const std::function<void (OptimizeStep)>& progress, const CancelQuery& cancel,
                   bool allowLeakedPages, OptimizeStatus* status);
    // How long optimize waits for the library lock (60000 ms unless a caller cannot wait
    // that long).
    void setMaintenanceLockTimeout (int milliseconds) noexcept { maintenanceLockTimeoutMs = milliseconds; }
    // 0 all "ok", 1 only leaked pages besides "ok", 2 any other line, 3 no result line.
    static int classifyIntegrityOutput (const juce::StringArray& rows, juce::String& firstProblem);
    bool deleteOrphanGalaxyRows (int* removed, const CancelQuery& cancel);

    //==============================================================================
    // Fingerprints and galaxy data

    bool storeFingerprint (const GalaxyFingerprint& fingerprint);
    bool storeGalaxyVector (const GalaxyVectorRecord& record);
    std::vector<std::pair<std::int64_t, std::vector<float>>> getAllGalaxyVectors (int minQuality) const;
    int getGalaxyVectorCount (int minQuality) const;
    std::vector<std::int64_t> getGalaxyVectorFileIds (int minQuality) const;
    bool hasStaleGalaxyRows (int currentVersion) const;
    bool storeGalaxyLayoutBatch (const std::vector<GalaxyLayoutPoint>& points);
    std::int64_t getGalaxyLayoutVersion() const;
    std::int64_t reserveGalaxyLayoutVersion(); // 0 on failure
    std::vector<std::int64_t> getGalaxyLayoutFileIds (std::int64_t layoutVersion) const; // negative: newest
    bool clearGalaxyLayout (std::int64_t layoutVersion);
    bool deleteGalaxyLayoutPoints (std::int64_t layoutVersion, const std::vector<std::int64_t>& fileIds);
    std::vector<std::int64_t> deleteParentlessGalaxyVectors (const std::vector<std::int64_t>& fileIds);
    juce::String getLatestGalaxyLayoutMethod() const;
    std::vector<GalaxyAnchor> getAnchorVectorsWithPositions (std::int64_t layoutVersion, int minQuality) const;
    bool storeGalaxyLayoutMeta (const GalaxyLayoutMeta& meta);

    //==============================================================================
    // Watched folders and subfolder lists

    std::vector<WatchedFolder> getWatchedFolders (bool enabledOnly) const;
    std::int64_t upsertWatchedFolder (const juce::String& path, const juce::String& displayName, bool isDrum);
    bool removeWatchedFolder (std::int64_t folderId);
    bool reorderWatchedFolders (const std::vector<std::int64_t>& folderIds);
    bool setWatchedFolderOnline (std::int64_t folderId, bool online);
    bool updateWatchedFolderAfterScan (std::int64_t folderId, int fileCount);
    bool refreshWatchedFolderFileCount (std::int64_t folderId);
    bool setWatchedFolderIsDrum (std::int64_t folderId, bool isDrum);
    bool addDrumSubfolderPath (std::int64_t folderId, const juce::String& path);
    bool removeDrumSubfolderPath (std::int64_t folderId, const juce::String& path);
    juce::StringArray getDrumSubfolderPathsForFolder (std::int64_t folderId) const;
    juce::StringArray getAllDrumSubfolderPaths() const;
    bool addExcludedSubfolder (std::int64_t folderId, const juce::String& path);
    bool removeExcludedSubfolder (std::int64_t folderId, const juce::String& path);
    juce::StringArray getExcludedSubfoldersForFolder (std::int64_t folderId) const;
    std::vector<std::pair<std::int64_t, juce::String>> getAllExcludedSubfolders() const;
    // Removes one block (at most 2000 paths read) of the folder's rows under the excluded
    // subfolder: files removed, 0 when the block held none, -1 on failure.
    int purgeExcludedBlock (std::int64_t folderId, const juce::String& subfolder, juce::String& cursor);
    juce::StringArray getDrumFolderPaths() const;
    void streamParentFolderNames (const std::function<void (const juce::String&)>& callback) const;
    std::vector<std::pair<juce::String, int>> getGenreFolderBreakdown (const juce::String& genre, int maxCount) const;

    //==============================================================================
    // Row updates and backfills. The *Stmt forms make one attempt: 1 changed, 0 no such
    // row, -1 failed; the other forms retry after 25 and 50 ms.

    int setFileRatingStmt (std::int64_t id, int rating);
    int updatePlaybackTrackingStmt (std::int64_t id);
    int updateDescriptionStmt (std::int64_t id, const juce::String& text);
    int updateOctaveOffsetStmt (std::int64_t id, int offset);
    int updateSemitoneOffsetStmt (std::int64_t id, int offset);
    bool setFileRating (std::int64_t id, int rating);
    bool updatePlaybackTracking (std::int64_t id);
    bool updateDescription (std::int64_t id, const juce::String& text);
    bool updateOctaveOffset (std::int64_t id, int offset);
    bool updateSemitoneOffset (std::int64_t id, int offset);
    int getFileRating (std::int64_t id) const;
    bool setFilesRating (const std::vector<std::int64_t>& ids, int rating);
    bool updateTempo (std::int64_t id, int tempo);
    bool updateFilePathName (std::int64_t id, const juce::String& newPath, const juce::String& newName);
    bool updateFilePathsBatch (const std::vector<PathUpdate>& updates);
    // Runs sql (?1 = value, ?2 = id) for every id, 1000 ids per transaction: changed rows or -1.
    int updateIdsChunked (const char* sql, const std::vector<std::int64_t>& ids, int value);
    bool deleteMidiFilesByPath (const juce::StringArray& paths);
    bool rewriteGenreTag (const juce::String& oldGenre, const juce::String& newGenre, const CancelQuery& cancel);
    int backfillTimeSignatures (const CancelQuery& cancel, const ProgressCallback& progress);
    int backfillRhythmCodec (const CancelQuery& cancel, const ProgressCallback& progress);

private:
    // Open steps 2 to 20.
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
    juce::String findMissingSchemaObject() const;
    juce::String findPragmaProblem() const;
    // An open step's own failure text: kept as openError and logged after the prefix.
    bool failOpenStep (const juce::String& problem, const char* logPrefix);

    static void collectionMatchSqlite (sqlite3_context* context, int argc, sqlite3_value** argv);
    static void columnFilterKeySqlite (sqlite3_context* context, int argc, sqlite3_value** argv);

    bool rowExists (const char* sql, const char* first, const char* second) const;
    // One step that must finish; otherwise logs the prefix and the connection's error.
    bool stepDoneOrLog (Statement& statement, const char* failurePrefix);
    // COMMIT; on failure ROLLBACK, so the connection never stays inside a transaction.
    bool commitOrRollback();
    void installCancelFlagHandler();

    // The integrity verdict of the file (3 when the check gave no complete result).
    int runIntegrityCheck (juce::String& firstProblem);

    bool failFolderTransaction (const char* operation, const juce::String& label);
    // Runs a (folder id, subfolder path) statement: its changed rows, or -1.
    int runSubfolderStatement (const char* sql, std::int64_t folderId, const juce::String& path);

    // One statement, one attempt: 1 changed a row, 0 matched none, -1 failed.
    int singleAttemptWrite (const char* sql, const std::function<void (Statement&)>& bindValues);
    // Up to three attempts of a single-attempt write, 25 and 50 ms apart.
    static bool retryWrite (const std::function<int()>& attempt);
    struct BackfillValue;
    struct BackfillPlan;
    int runBackfill (const BackfillPlan& plan, const CancelQuery& cancel, const ProgressCallback& progress);

    sqlite3* db = nullptr;
    bool excludedSubfoldersAvailable = false;
    juce::File databaseFile;
    bool identityKnown = false;
    std::int64_t fileDevice = 0;
    std::uint64_t fileInode = 0;
    juce::String openError;
    bool ftsRebuildPending = false;
    const FlexibleCollection* activeCollection = nullptr;
    const KeyFilterState* activeKeyFilter = nullptr;
    const std::atomic<bool>* cancelFlag = nullptr;
    int maintenanceLockTimeoutMs = 60000;
};
