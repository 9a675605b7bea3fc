/*
 * Recomputes the fingerprint and vector of files whose stored rows are missing or older than
 * currentGalaxyVersion, then lays the galaxy out again. recomputeStaleGalaxy works in rounds: the
 * calling thread reads ids and records, pool threads analyse the files into a shared pending list,
 * and the calling thread stores that list in one transaction. The database is used on the calling
 * thread only; the jobs get copies of the records. Files that cannot be analysed are passed over
 * for this run.
 */
#include "library/scan/StaleGalaxyRecompute.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileTimes.h"
#include "library/browse/FileRecordReads.h"
#include "library/db/LibraryMaintenance.h"
#include "library/db/LibraryStatement.h"
#include "library/db/LibraryConnection.h"
#include "library/galaxy/GalaxyRows.h"
#include "library/scan/GalaxyFileInfo.h"
#include "core/galaxy/GalaxyFeatureExtractor.h"
#include "core/galaxy/GalaxyFingerprintExtractor.h"
#include "library/galaxy/GalaxyLayoutCoordinator.h"
#include "library/scan/DrumPathPrefixes.h"
#include "library/scan/FingerprintConversion.h"
#include "library/scan/GalaxyLayoutParameters.h"
#include "library/scan/TimedMidiReader.h"

#include <mutex>

namespace LibraryScan
{
namespace
{
// Limits both the ids read in a round and the files stored in one transaction, so the write lock
// is free between rounds.
constexpr int batchSize = 500;

// One file's result, built on a pool thread and held in memory until storeBatch writes both rows
// together.
struct PendingRecord
{
    std::int64_t fileId = 0;
    LibraryBrowse::GalaxyFingerprint fingerprint;
    LibraryBrowse::GalaxyVectorRecord vector;
};

int poolThreads()
{
    const int cpus = juce::SystemStats::getNumCpus();
    // Gives 2 threads for up to 4 CPUs, 4 for 6, 7 for 9, and 8 from 10 upwards.
    return cpus < 4 ? 2 : (cpus < 10 ? cpus - 2 : 8);
}

// The file still is the one the row describes.
bool fileMatchesRecord (const LibraryBrowse::FileRecord& record)
{
    const juce::File file (record.filePath);
    // A recorded size below 1 counts as unknown and skips this comparison.
    if (record.fileSize >= 1 && file.getSize() != record.fileSize)
        return false;
    if (! file.exists() || file.isDirectory())
        return false;
    const auto timeMs = quillo::platform::modificationTimeMs (file);
    // The row may hold milliseconds or whole seconds: a file time of 1700000000123 matches that
    // value and 1700000000.
    return record.lastModified == timeMs || record.lastModified == timeMs / 1000;
}

// Runs on a pool thread and touches no database. An empty result leaves the file's rows as they
// are, so a later run picks the file up again.
std::optional<PendingRecord> recompute (const LibraryBrowse::FileRecord& record, const juce::StringArray& drumPrefixes)
{
    if (! fileMatchesRecord (record))
        return std::nullopt;
    juce::String error;
    const juce::File file (record.filePath);
    const auto midi = readMidiFileWithTimeout (file, error);
    if (midi == nullptr)
        return std::nullopt;
    const auto data = extractGalaxyFingerprint (*midi, record.key);
    const auto info = galaxyFileInfo (record, isInDrumFolder (record.filePath, drumPrefixes));
    const auto features = GalaxyFeatureExtractor::computeFromFile (file, data, info);
    if (features.quality == -1)
        return std::nullopt;

    PendingRecord pending;
    pending.fileId = record.id;
    pending.fingerprint = toFingerprintRow (data, currentGalaxyVersion);
    pending.fingerprint.fileId = record.id;
    pending.vector = { record.id, currentGalaxyVersion,
                       std::vector<float> (features.features.begin(), features.features.end()), features.snippetOffset,
                       features.quality };
    return pending;
}

bool storeBatch (LibraryConnection& db, const std::vector<PendingRecord>& pending)
{
    if (! db.execute ("BEGIN IMMEDIATE TRANSACTION"))
    {
        QuilloLog::write ("[Galaxy] recomputeStaleGalaxy: beginTransaction failed, batch deferred to next run");
        return false;
    }
    bool ok = true;
    // Once one store fails, ok stays false and the remaining records are not tried; the whole
    // batch is rolled back.
    for (const auto& record : pending)
        ok = ok && GalaxyRows::storeFingerprint (db, record.fingerprint) && GalaxyRows::storeGalaxyVector (db, record.vector);
    if (ok && db.execute ("COMMIT"))
    {
        if (db.isOpen())
            db.execute ("PRAGMA wal_checkpoint(PASSIVE)");
        return true;
    }
    QuilloLog::write ("[Galaxy] recomputeStaleGalaxy: batch write failed, rolled back");
    db.execute ("ROLLBACK");
    return false;
}

std::vector<std::int64_t> nextStaleIds (LibraryConnection& db, std::int64_t lastId)
{
    std::vector<std::int64_t> ids;
    // Paging by id instead of by offset matters: files that could not be recomputed still match
    // the query, and only `mf.id > ?1` keeps them from coming back in every round.
    LibraryStatement query (db.connection(),
                                     "SELECT mf.id FROM midi_files mf"
                                     " LEFT JOIN midi_fingerprints fp ON mf.id = fp.file_id"
                                     " LEFT JOIN galaxy_vectors gv ON mf.id = gv.file_id"
                                     " WHERE mf.id > ?1"
                                     " AND (fp.file_id IS NULL OR fp.version < ?2 OR gv.file_id IS NULL OR gv.version < ?3)"
                                     " ORDER BY mf.id ASC LIMIT ?4");
    if (! query)
        return ids;
    query.bind (1, lastId);
    query.bind (2, currentGalaxyVersion);
    query.bind (3, currentGalaxyVersion);
    query.bind (4, batchSize);
    while (query.stepRow())
        ids.push_back (query.columnInt64 (0));
    return ids;
}

int expectedTotal (LibraryConnection& db)
{
    // Counts outdated vectors only, while the query above also finds missing rows and outdated
    // fingerprints, so the real total can be higher.
    LibraryStatement count (db.connection(), "SELECT COUNT(*) FROM galaxy_vectors WHERE version < ?1");
    if (! count)
        return 0;
    count.bind (1, currentGalaxyVersion);
    return count.stepRow() ? count.columnInt (0) : 0;
}
} // namespace

int recomputeStaleGalaxy (LibraryConnection& db, const std::function<bool()>& cancel,
                          const std::function<void (int, int)>& progress,
                          const std::function<void (const juce::String&)>& log, bool force)
{
    auto stopped = [&cancel] { return cancel && cancel(); };
    // A false result can mean a stop or a failure. Only a stop ends the run; after a failed sweep
    // the recompute still goes ahead.
    if (! LibraryMaintenance::deleteOrphanGalaxyRows (db, nullptr, cancel))
    {
        if (stopped())
            return 0;
        QuilloLog::write ("[Galaxy] WARNING orphan sweep failed -- parentless rows remain");
    }
    const auto drumPrefixes = buildDrumPathPrefixes (db);
    juce::ThreadPool pool (poolThreads());
    const int expected = progress ? expectedTotal (db) : 0;
    std::atomic<int> doneCount { 0 };

    std::int64_t lastId = 0;
    int recomputed = 0;
    for (;;)
    {
        if (stopped())
            break;
        const auto ids = nextStaleIds (db, lastId);
        if (ids.empty())
            break;
        bool cancelNoted = false;
        std::vector<LibraryBrowse::FileRecord> batch;
        for (const auto id : ids)
        {
            // Moves on before the record is read, so an id whose row has vanished cannot hold up
            // the paging.
            lastId = id;
            if (stopped())
            {
                // The records read so far still go through the pool, where each job asks the stop
                // test itself; the outer loop ends after this round.
                cancelNoted = true;
                break;
            }
            auto record = FileRecordReads::getMidiFileById (db, id);
            if (record.id > 0)
                batch.push_back (std::move (record));
        }

        std::mutex pendingLock;
        std::vector<PendingRecord> pending;
        juce::WaitableEvent allDone;
        // Set to the full batch size before the first job is queued, so early finishers cannot
        // bring it to 0 too soon.
        std::atomic<int> remaining { (int) batch.size() };
        for (const auto& record : batch)
            pool.addJob (
                [&, record]
                {
                    // A stopped or failed file skips only the analysis; it must still count down
                    // below, or the wait would never end.
                    if (! stopped())
                        if (auto result = recompute (record, drumPrefixes))
                        {
                            const std::lock_guard<std::mutex> lock (pendingLock);
                            pending.push_back (std::move (*result));
                        }
                    // The callback runs on pool threads, possibly several at once. The total grows
                    // when the estimate was too low: with 10 expected, the 11th file reports 11 of
                    // 11.
                    if (progress)
                    {
                        const int done = ++doneCount;
                        progress (done, juce::jmax (expected, done));
                    }
                    if (--remaining == 0)
                        allDone.signal();
                });
        // An empty batch has no job to signal the event, and this wait has no time-out.
        if (! batch.empty())
            allDone.wait (-1);

        // A batch that could not be stored is not counted; lastId has already passed it, so its
        // files wait for another run.
        if (! pending.empty() && storeBatch (db, pending))
            recomputed += (int) pending.size();
        if (cancelNoted)
            break;
    }

    // The full layout runs when vectors changed or the caller forces it. A stop skips it, but the
    // batches already stored stay and are still counted in the return value.
    if ((recomputed > 0 || force) && ! stopped())
    {
        QuilloLog::write ("[Galaxy] recomputeStaleGalaxy: recomputed " + juce::String (recomputed)
                          + " stale fingerprint/vector rows");
        GalaxyLayoutCoordinator::Options options;
        options.forceFull = true;
        GalaxyLayoutCoordinator::run (db, galaxyLayoutEngine(), options, cancel, log, {});
    }
    return recomputed;
}
} // namespace LibraryScan
