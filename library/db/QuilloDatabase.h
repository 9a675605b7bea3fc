#pragma once

#include "library/db/LibraryChangeStamp.h"
#include "library/records/BrowseQuery.h"
#include "library/records/BrowseRow.h"
#include "library/records/CollectionCounts.h"
#include "library/records/DbImportResult.h"
#include "library/records/ExistingFile.h"
#include "library/records/FileRecord.h"
#include "library/records/FolderFileItem.h"
#include "library/records/GalaxyFingerprint.h"
#include "library/records/GalaxyLayoutPoint.h"
#include "library/records/LeadingIds.h"
#include "library/records/OptimizeStatus.h"
#include "library/records/PathUpdate.h"
#include "library/records/RelocateItem.h"
#include "library/records/SimilarityMode.h"
#include "library/records/StaticKeyGenreCounts.h"
#include "library/records/SuggestionRecord.h"
#include "library/records/WatchedFolder.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;

struct FlexibleCollection;
class PreparedStatementCache;
class DistinctValueCache;
class ConditionIdsCache;
class RankedMatchCache;
class MetadataNearness;
struct BrowseSqlParts;
struct KeyFilterState;
struct TypeFilterState;

namespace LibrarySchema
{
enum class ColumnStep;
}

namespace FullTextRank
{
struct RankRoom;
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
    // No connection maps the library's file: each map is a connection's own, and the first
    // touch of each of its pages faults, dearer than reading the page into the cache. A
    // connection that has read nothing yet reads scattered rows twice as fast.
    static constexpr const char* memoryMapPragma = "PRAGMA mmap_size=0";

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
        // Not copied: the caller keeps the text alive and unchanged until the statement is
        // reset or bound again (a write of many rows, each bound and stepped at once).
        void bindUncopied (int index, const juce::String& text);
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
        bool returnedRows = false; // since the last reset
    };

    // One read transaction for the reads of its scope, so they see one state of the
    // library; inside a caller's transaction, that one.
    class SharedRead
    {
    public:
        explicit SharedRead (sqlite3* connection);
        ~SharedRead();
        SharedRead (const SharedRead&) = delete;
        SharedRead& operator= (const SharedRead&) = delete;
        bool ok() const noexcept { return began; }

    private:
        sqlite3* connection;
        bool own, began = false;
    };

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

    //==============================================================================
    // Browse reads. Each runs on the connection's own thread, holds the query's smart
    // collection and key column filter as the connection's current ones while it runs,
    // and answers a default (empty, 0 or -1) when no database is open or a statement fails.

    // One page (limit clamped to 1..1000) in sort order.
    // The first ids of a ranked window from the start may be handed to `leading` before
    // the whole ranked list is in order.
    std::vector<BrowseRow> browseMidiFiles (const BrowseQuery& query, const LeadingIds* leading = nullptr) const;
    // Every matching id in sort order. complete (when given) is false when the read failed
    // or was interrupted: the list is then empty, not the answer.
    std::vector<std::int64_t> browseMidiFileIds (const BrowseQuery& query, bool* complete = nullptr, const LeadingIds* leading = nullptr) const;
    std::int64_t getBrowseCount (const BrowseQuery& query) const;
    // Reads now, and keeps as a ranked read keeps them, the token counts and the name order
    // that ranking a common full-text match reads whole, then reads the full-text index and
    // the files' rows through, so that the first search on this connection finds them read,
    // and last keeps the index's words (a prefix is then read as its words); true when all
    // of it is kept for the library's present state and the rest was read.
    // The cancel flag ends it early, keeping nothing of what it was reading.
    bool warmSearchReads() const;
    // The ids of the files that meet a statement of a search's other conditions (parts
    // built for "m.id", the query without its texts): the connection's kept ids of the
    // same statement while the library is unchanged, else read now and kept, unless
    // `readWhenNotKept` is false. None when not read or the read fails.
    std::shared_ptr<const std::vector<std::int64_t>> idsMeetingConditions (const BrowseQuery& query, const BrowseSqlParts& parts,
                                                                           bool readWhenNotKept) const;
    // Matches counted up to 20000; -1 on failure.
    std::int64_t probeKeyFilterDensity (const BrowseQuery& query) const;
    // The file's zero-based position in sort order; -1 when it does not match.
    std::int64_t getBrowseRank (const BrowseQuery& query, std::int64_t fileId) const;
    // The rows in the order of the ids (repeats kept, missing ids skipped).
    std::vector<BrowseRow> getBrowseRowsByIds (const std::vector<std::int64_t>& ids) const;

    // The stored texts that pass a filter, turned into IN lists by the browse SQL. No list
    // (as opposed to an empty one) when the statement could not run.
    juce::StringArray keyStringsMatchingRoot (const juce::String& root, int keyRootMode) const;
    std::optional<juce::StringArray> columnGenreStringsMatching (const std::set<juce::String>& genres) const;
    std::optional<juce::StringArray> columnKeyStringsMatching (const KeyFilterState& filter) const;
    std::optional<juce::StringArray> columnTypeStringsMatching (const TypeFilterState& filter) const;
    // The library's distinct non-empty time signatures, by numerator then denominator as
    // numbers, for the time-signature filter. Message thread only: elsewhere, or with no
    // open database (null included), it logs why and lists nothing.
    static std::vector<juce::String> getDistinctTimeSignatures (const QuilloDatabase* database);

    //==============================================================================
    // Smart-collection membership, the library content sequence and the sidebar counts.

    // The collection key's reference, created when missing; -1 on failure.
    std::int64_t internCollectionKey (const juce::String& collectionKey);
    juce::String getCollectionMembershipToken (std::int64_t collectionRef) const;
    // The reference of the collection's stored members when their token is the expected
    // one, for browses and counts to read them; none otherwise. Adds no key, so read-only
    // connections ask it too.
    std::optional<std::int64_t> currentMembershipRef (const juce::String& collectionId, const juce::String& expectedToken) const;
    // Replaces the stored members, then stores the token; no token is left when it fails
    // or is cancelled part way.
    bool rebuildCollectionMembership (std::int64_t collectionRef, const FlexibleCollection& collection, const juce::String& token);
    // No value when the ids could not be read.
    std::optional<std::vector<std::int64_t>> collectionMemberIds (const FlexibleCollection& collection) const;
    // Files the one collection matches, never from stored membership; the collection's
    // drum folder list is used as the caller set it.
    int getFlexibleCollectionMatchCount (const FlexibleCollection& collection) const;
    std::int64_t getLibraryContentSeq() const;
    bool bumpLibraryContentSeq();
    // ok (when given) is false, and every count 0, when a statement failed or was interrupted.
    CollectionCounts getCollectionCounts (std::int64_t recentSince, bool* ok = nullptr) const;
    // (genre, files) merged ignoring case, sorted by name ignoring case; empty, and ok
    // false, when the statement failed or was interrupted.
    std::vector<std::pair<juce::String, int>> getGenreCounts (bool* ok = nullptr) const;
    using FlexibleCountCallback = std::function<void (const juce::String& collectionId, int count)>;
    // Every collection by the cheapest way its rule allows. staleIds receives the collections
    // that had an expected token but whose stored rows could not be used.
    std::map<juce::String, int> computeFlexibleCounts (const std::vector<FlexibleCollection>& collections,
                                                       const std::map<juce::String, juce::String>& expectedTokens,
                                                       std::vector<juce::String>* staleIds,
                                                       const FlexibleCountCallback& onCount);

    //==============================================================================
    // File records and folder items

    FileRecord getMidiFileById (std::int64_t id) const;
    FileRecord getMidiFileByPath (const juce::String& path) const;
    std::vector<FileRecord> getAllFiles() const;
    SuggestionRecord getSuggestionRecordById (std::int64_t id) const;
    // Every file at any depth under the folder, unordered.
    std::vector<FolderFileItem> getFileItemsUnderPath (const juce::String& folderPath) const;
    // No value when the count could not be read (no connection, failed or interrupted statement).
    std::optional<int> countFilesUnderPath (const juce::String& folderPath) const;
    // Whether any file lies at any depth under the folder (not in a sibling that only
    // starts with its name).
    bool hasFilesUnderPath (const juce::String& folderPath) const;
    int getFileCountForFolder (std::int64_t folderId) const;

    // The folder's stored rows, unordered. The cancel test runs before every row; when it
    // answers true the list is empty and cancelled is set.
    std::vector<ExistingFile> getFilesForFolder (std::int64_t folderId, CancelQuery cancel, bool* cancelled) const;
    // The folder's stored rows at the path or below it (not in a sibling that only starts
    // with its name), skipping rows of other watched folders.
    std::vector<ExistingFile> getFilesUnderPath (std::int64_t folderId, const juce::String& folderPath, CancelQuery cancel,
                                                 bool* cancelled) const;
    // Answers false to stop the read as a cancel would.
    using ExistingFileVisitor = std::function<bool (const ExistingFileRow&)>;
    // The same rows handed over one by one, so no list of them all need be held; false
    // when cancelled (the visitor was then given a part only).
    bool visitFilesForFolder (std::int64_t folderId, CancelQuery cancel, const ExistingFileVisitor& visit) const;
    bool visitFilesUnderPath (std::int64_t folderId, const juce::String& folderPath, CancelQuery cancel,
                              const ExistingFileVisitor& visit) const;

    using KeyRootModeCounts = LibraryBrowse::KeyRootModeCounts;
    // Files per key root ("C" .. "B", always all twelve). With drums excluded, files
    // classified as drums, in drum folders or under drum subfolders are not counted; ok is
    // false (and every count 0) when that exclusion or the count itself could not run.
    std::map<juce::String, KeyRootModeCounts> getKeyRootModeCounts (bool excludeDrums, bool* ok) const;
    int getMidiFileCount() const;

    //==============================================================================
    // Similar files, cell suggestions and random picks (reads; the connection's thread)

    std::vector<SuggestionRecord> findSimilarByMetadata (std::int64_t fileId, int limit) const;
    // The columns the metadata distance reads, read ahead on another connection so that the
    // first search after opening reads none. The mark is taken on this connection's thread
    // before the read begins (unknown inside a transaction); the read runs on the reading
    // connection's thread (null when it fails); this connection adopts the columns on its
    // thread only when nothing was written since the mark. True when it adopted them.
    LibraryChangeStamp markForMetadataReadAhead() const;
    std::shared_ptr<MetadataNearness> readMetadataAhead() const;
    bool adoptMetadataReadAhead (MetadataNearness& readAhead, const LibraryChangeStamp& mark) const;
    // Most similar first, with the score members filled.
    std::vector<SuggestionRecord> findSimilarWithFingerprints (std::int64_t fileId, int limit, SimilarityMode mode) const;
    // Other files with the file's note count and duration (within 0.01), by file name:
    // of the same size (SameSize and any other value), of a size within 2 %, or of the
    // same size and key. Empty when the file is not in the library.
    std::vector<SuggestionRecord> findContentDuplicates (std::int64_t fileId, int limit, DuplicateStrictness strictness) const;
    std::unique_ptr<GalaxyFingerprint> getFingerprint (std::int64_t fileId) const;
    std::vector<SuggestionRecord> findSuggestionsForCell (const juce::String& rowType, int tempo, const juce::String& key,
                                                          std::int64_t sourceFileId, int limit,
                                                          const std::vector<std::int64_t>& excludedIds, bool fillFromMetadata) const;
    // A key of the library, each file's key equally likely.
    juce::String getRandomKeyWeighted() const;
    std::vector<std::int64_t> getRandomDrumIds (int count, const std::vector<std::int64_t>& excludedIds) const;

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

    // storedRhythmOnsets: the onsets already in their zlib form (made on the caller's
    // thread), or null to encode them here. likelyNew as for storeGalaxyVector.
    bool storeFingerprint (const GalaxyFingerprint& fingerprint, const juce::MemoryBlock* storedRhythmOnsets = nullptr,
                           bool likelyNew = false);
    // likelyNew: the file's row was just added, so a plain insert is tried first (cheaper);
    // the stored vector is the same either way.
    bool storeGalaxyVector (const GalaxyVectorRecord& record, bool likelyNew = false);
    std::vector<std::pair<std::int64_t, std::vector<float>>> getAllGalaxyVectors (int minQuality) const;
    int getGalaxyVectorCount (int minQuality) const;
    std::vector<std::int64_t> getGalaxyVectorFileIds (int minQuality) const;
    bool hasStaleGalaxyRows (int currentVersion) const;
    bool storeGalaxyLayoutBatch (const std::vector<GalaxyLayoutPoint>& points);
    std::int64_t getGalaxyLayoutVersion() const;
    // Every row of the newest layout with its file's library facts, through the first
    // statement form the schema prepares. complete (when given) is false when no form
    // prepared or a step failed part-way: the rows are then not the whole layout.
    std::vector<GalaxyLayoutPoint> getGalaxyLayoutWithMetadata (bool* complete = nullptr) const;
    // The stored grid size of a layout version (negative: the newest meta row); 0 when none.
    int getEarthGridSize (std::int64_t layoutVersion) const;
    // Grid-view positions (file id, x, y) of a layout version and its grid size, in one
    // transaction: all or nothing, so false (rolled back) unless the version's one meta row
    // took the grid size. Ids absent from the version change nothing.
    bool storeEarthCoordsBatch (std::int64_t layoutVersion, const std::vector<EarthCoord>& coords, int gridSize);
    std::int64_t reserveGalaxyLayoutVersion(); // 0 on failure
    std::vector<std::int64_t> getGalaxyLayoutFileIds (std::int64_t layoutVersion) const; // negative: newest
    bool clearGalaxyLayout (std::int64_t layoutVersion);
    bool deleteGalaxyLayoutPoints (std::int64_t layoutVersion, const std::vector<std::int64_t>& fileIds);
    std::vector<std::int64_t> deleteParentlessGalaxyVectors (const std::vector<std::int64_t>& fileIds);
    juce::String getLatestGalaxyLayoutMethod() const;
    std::vector<GalaxyAnchor> getAnchorVectorsWithPositions (std::int64_t layoutVersion, int minQuality) const;
    bool storeGalaxyLayoutMeta (const GalaxyLayoutMeta& meta);
    // The largest stored layout version below the given one; 0 when there is none.
    std::int64_t getGalaxyLayoutVersionBelow (std::int64_t layoutVersion) const;

    //==============================================================================
    // Watched folders and subfolder lists

    std::vector<WatchedFolder> getWatchedFolders (bool enabledOnly) const;
    // The path is stored normalised (FolderPath); an existing folder at it, however
    // either is written, keeps its row. 0 for a relative path.
    std::int64_t upsertWatchedFolder (const juce::String& path, const juce::String& displayName, bool isDrum);
    // The id of the watched folder at the path, compared normalised on both sides
    // (rows of older releases may end in a separator); 0 when there is none.
    std::int64_t findWatchedFolder (const juce::String& path) const;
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
    // Every row with a path: (path, genre list, whether the list was chosen by hand).
    void streamGenreRows (const std::function<void (const juce::String& path, const juce::String& genres, bool manual)>& callback) const;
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
    // Genre edits by hand: the list becomes "manual" (or "auto" once it is empty), so
    // automatic genre writers leave it alone. The batch runs in its own transaction and
    // answers the rows rewritten; the one-file forms open none.
    int setFileGenreBatchAdd (const std::vector<std::int64_t>& ids, const juce::String& genre);
    // Removes the genre when the file has it, adds it otherwise.
    bool setFileGenreManual (std::int64_t id, const juce::String& genre);
    bool clearFileGenreManual (std::int64_t id);
    bool updateTempo (std::int64_t id, int tempo);
    bool updateFilePathName (std::int64_t id, const juce::String& newPath, const juce::String& newName);
    bool updateFilePathsBatch (const std::vector<PathUpdate>& updates);
    // Runs sql (?1 = value, ?2 = id) for every id, 1000 ids per transaction: changed rows or -1.
    int updateIdsChunked (const char* sql, const std::vector<std::int64_t>& ids, int value);
    // Moves the stored octave (limit 4) or semitone (limit 11) offset of each file by the
    // one non-zero delta, clamped: rows whose value changed, or -1 (also unless exactly one
    // delta is non-zero).
    int shiftFilesTranspose (const std::vector<std::int64_t>& ids, int octaveDelta, int semitoneDelta);
    // Sets the octave or semitone offset to 0 where it is not: rows changed, or -1.
    int resetFilesTranspose (const std::vector<std::int64_t>& ids, bool octave);
    // Removes the rows in one statement; false when it cannot run.
    bool deleteMidiFilesByIds (const std::vector<std::int64_t>& ids);
    bool deleteMidiFilesByPath (const juce::StringArray& paths);
    bool rewriteGenreTag (const juce::String& oldGenre, const juce::String& newGenre, const CancelQuery& cancel);
    int backfillTimeSignatures (const CancelQuery& cancel, const ProgressCallback& progress);
    int backfillRhythmCodec (const CancelQuery& cancel, const ProgressCallback& progress);

    //==============================================================================
    // Folder relocation

    // How many of up to sampleCount of the folder's files (spread over its rows) exist
    // under the candidate root. Read-only.
    RelocateProbeResult probeRelocate (std::int64_t folderId, const juce::String& newRoot, int sampleCount) const;
    // The first problem of the request, or ok. Read-only.
    RelocateCheckResult checkRelocate (const std::vector<RelocateItem>& items) const;
    // Checks again, then rewrites folder, file and subfolder paths in one transaction
    // (ratings, timestamps and the full-text index untouched); movedFiles gets the
    // number of file rows rewritten after the commit.
    bool relocateFolders (const std::vector<RelocateItem>& items, int* movedFiles = nullptr);

    //==============================================================================
    // Import of the earlier generation's library file

    // Replaces the target library with a checked and upgraded copy of the source,
    // keeping the target until the new file passed its check (and while anything still
    // holds it open). Connections registered with LibraryConnectionRegistry are closed
    // before the swap; others notice it through stillSameFile. Blocks the calling worker
    // thread; uses no connection of the caller; never throws.
    static DbImportResult importLegacyDatabaseSafe (const juce::File& source, const juce::File& target,
                                                    const std::function<void (DbImportProgress)>& progress,
                                                    std::atomic<bool>& cancel);
    // Deletes the file's "-wal" and "-shm"; a missing one counts as deleted.
    static bool deleteSidecars (const juce::File& file);

private:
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

    // The distinct values the statement lists, from this connection's cache while the
    // library is unchanged.
    std::optional<juce::StringArray> distinctStoredValues (const char* sql) const;
    // The ranked ids of a ranked full-text query (parts built for "m.id"): for a bare match
    // the connection's kept list while the library is unchanged, else read now and kept;
    // with other conditions a kept list of the whole match narrowed to them, else read by
    // the statement. A caller that reads no further than `needed` ids (0: all of them) may
    // get a list that ends soon after them. A bare match ranked now may hand its first ids
    // to `leading` before its whole list is in order. None when the read fails; the failure
    // is logged with the prefixes.
    std::shared_ptr<const std::vector<std::int64_t>> rankedMatchIds (const BrowseQuery& query, const BrowseSqlParts& idParts,
                                                                     const char* prepareFailedPrefix, const char* stepFailedPrefix,
                                                                     size_t needed = 0, const LeadingIds* leading = nullptr) const;
    // The kept ranked list of this match while the library is unchanged; none otherwise.
    std::shared_ptr<const std::vector<std::int64_t>> keptRankedMatchIds (const juce::String& match) const;
    bool isCancelled() const noexcept { return cancelFlag != nullptr && cancelFlag->load(); }
    // A smart collection's count from its stored rows when their token is the expected one.
    std::optional<int> membershipDirectCount (const juce::String& collectionId, const juce::String& expectedToken);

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

    // A write's steps record their first failure in writeError from here on.
    void beginWriteSteps() { writeError.clear(); }
    void noteWriteFailure (const juce::String& text);
    // Steps the write; false when it failed (recorded) or changed no row.
    bool ranAndChanged (Statement& write);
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
    // Also written by the const schema check.
    mutable juce::String openError;
    juce::String writeError;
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
