#include "library/db/QuilloDatabase.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"
#include "library/db/ConditionIdsCache.h"
#include "library/db/DistinctValueCache.h"
#include "library/db/EmptyIndexStatistics.h"
#include "library/db/LibraryErrorText.h"
#include "library/db/LibrarySchema.h"
#include "library/db/MetadataNearness.h"
#include "library/db/PreparedStatementCache.h"
#include "library/db/SqliteProcessSettings.h"

#include <sqlite3.h>

QuilloDatabase::QuilloDatabase() = default;

QuilloDatabase::~QuilloDatabase()
{
    close();
}

void QuilloDatabase::resetForOpen (const juce::File& file)
{
    SqliteProcessSettings::apply();
    excludedSubfoldersAvailable = false;
    if (db != nullptr)
        close();

    databaseFile = file;
    identityKnown = false;
    fileDevice = 0;
    fileInode = 0;
    openError.clear();
    ftsRebuildPending = false;
    schemaUpgradeOpen = false;
}

void QuilloDatabase::keepIdentityOfOpenedFile()
{
    const auto identity = getFileIdentity (databaseFile);
    identityKnown = identity.valid;
    fileDevice = identity.device;
    fileInode = identity.inode;
}

bool QuilloDatabase::open (const juce::File& file)
{
    resetForOpen (file);

    const auto folder = file.getParentDirectory();
    if (! quillo::platform::createFolderTree (folder) || ! folder.isDirectory())
    {
        openError = "could not create db directory " + folder.getFullPathName();
        QuilloLog::write ("DB open failed: " + openError);
        return false;
    }

    // Fold a log left by an earlier process into the file before the real open. A fresh
    // connection learns that the file is in WAL mode only when it first reads it; until
    // then SQLite treats a checkpoint as a no-op. With no log there is nothing to fold, and
    // a checkpoint would still restart the log, which every other connection takes for a
    // change to the library.
    if (file.existsAsFile() && juce::File (file.getFullPathName() + "-wal").getSize() > 0)
    {
        sqlite3* probe = nullptr;
        if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &probe, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        {
            sqlite3_exec (probe, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
            checkpointTruncate (probe, "open");
        }
        if (probe != nullptr)
            sqlite3_close_v2 (probe);
    }

    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &handle, flags, nullptr) != SQLITE_OK)
    {
        openError = "sqlite open failed: " + (handle != nullptr ? libraryErrorText (handle, file) : juce::String ("unknown error"));
        QuilloLog::write ("DB open failed: " + openError);
        if (handle != nullptr)
            sqlite3_close_v2 (handle);
        return false;
    }
    db = handle;

    keepIdentityOfOpenedFile();

    // The open steps in their order; the first that fails ends the open, undoing every
    // change of the schema it made. A step runs its member, or else its statements.
    struct OpenStep
    {
        const char* name;
        bool (QuilloDatabase::*run)();
        const char* const* statements = nullptr;
    };
    static const OpenStep steps[] = {
        { "configure connection", &QuilloDatabase::configureConnection },
        { "fts shape", &QuilloDatabase::ensureFtsShape },
        { "create schema", &QuilloDatabase::createSchema },
        { "fts rebuild", &QuilloDatabase::rebuildFtsWhenPending },
        { "collection membership", &QuilloDatabase::ensureCollectionMembershipSchema },
        { "genre columns", &QuilloDatabase::ensureGenreColumns },
        { "key_source column", &QuilloDatabase::ensureKeySourceColumn },
        { "key_unsure column", &QuilloDatabase::ensureKeyUnsureColumn },
        { "classification_source col", &QuilloDatabase::ensureClassificationSourceColumn },
        { "time_signature column", &QuilloDatabase::ensureTimeSignatureColumn },
        { "semitone_offset column", &QuilloDatabase::ensureSemitoneOffsetColumn },
        { "midi_classification column", &QuilloDatabase::ensureMidiClassificationColumn },
        { "rhythm_codec column", &QuilloDatabase::ensureRhythmCodecColumn },
        { "note_count index", &QuilloDatabase::ensureNoteCountIndex },
        { "collection browse indexes", &QuilloDatabase::ensureCollectionBrowseIndexes },
        { "display_order column", &QuilloDatabase::ensureWatchedFolderDisplayOrderColumn },
        { "is_drum column", &QuilloDatabase::ensureWatchedFolderIsDrumColumn },
        { "chord fingerprint columns", &QuilloDatabase::ensureChordFingerprintColumns },
        { "earth coords columns", &QuilloDatabase::ensureEarthCoordsColumns },
        { "browse sort indexes", nullptr, LibrarySchema::browseSortIndexes },
        { "schema upgrade", &QuilloDatabase::commitSchemaUpgrade },
        { "schema sanity check", &QuilloDatabase::runSchemaSanityCheck },
        { "runtime pragmas", &QuilloDatabase::verifyRuntimePragmas },
    };

    for (const auto& step : steps)
    {
        if (step.run != nullptr ? (this->*step.run)() : executeAll (step.statements))
            continue;

        if (openError.isEmpty())
            openError = juce::String (step.name) + " failed: " + lastError();
        QuilloLog::write ("DB open failed: " + openError);
        excludedSubfoldersAvailable = false;
        rollBackSchemaUpgrade();
        close();
        return false;
    }

    excludedSubfoldersAvailable = hasTable ("excluded_subfolder_paths");
    removeDuplicateFilePathIndex();
    return true;
}

void QuilloDatabase::close()
{
    excludedSubfoldersAvailable = false;
    if (db == nullptr)
        return;

    // An empty partial index has no statistics row, so optimize takes the table for
    // never analysed and would scan it whole on every close; a bounded sample is
    // what optimize needs.
    if (sqlite3_db_readonly (db, "main") == 0)
    {
        sqlite3_exec (db, "PRAGMA analysis_limit=400; PRAGMA optimize", nullptr, nullptr, nullptr);
        EmptyIndexStatistics::fill (db);
    }
    if (statementCache != nullptr)
        statementCache->clear();
    distinctValueCache.reset();
    conditionIdsCache.reset();
    rankedMatchCache.reset();
    metadataNearness.reset();
    sqlite3_close_v2 (db);
    db = nullptr;
}

bool QuilloDatabase::removeDuplicateFilePathIndex()
{
    if (db == nullptr)
        return false;
    return execute ("DROP INDEX IF EXISTS idx_midi_files_path");
}
