/*
 * Loads the drum prefixes once, then passes each library file to correctFile, which either patches
 * one value of a stored vector or computes a missing vector from the stored fingerprint. Its true
 * results are counted, and a count above zero leads to one log line and one layout run after the
 * loop. Files whose flag already agrees are not written, so repeating the call with unchanged
 * folders and classifications leaves their vectors alone.
 */
#include "library/scan/DrumFolderVectors.h"

#include "library/browse/FileRecordReads.h"
#include "library/browse/SimilarFileReads.h"
#include "library/db/LibraryStatement.h"
#include "library/db/LibraryConnection.h"
#include "library/galaxy/GalaxyRows.h"
#include "library/scan/GalaxyFileInfo.h"
#include "library/db/GalaxyBlobCodec.h"
#include "library/galaxy/GalaxyLayoutCoordinator.h"
#include "library/scan/DrumPathPrefixes.h"
#include "library/scan/FingerprintConversion.h"
#include "library/scan/GalaxyLayoutParameters.h"

namespace LibraryScan
{
namespace
{
constexpr int drumFlagSlot = 30;

std::optional<LibraryBrowse::GalaxyVectorRecord> readVector (LibraryConnection& db, std::int64_t fileId)
{
    LibraryStatement query (db.connection(), "SELECT file_id, version, vector, snippet_offset, quality\n"
                                                      "FROM galaxy_vectors\n"
                                                      "WHERE file_id = ?1");
    if (! query)
        return std::nullopt;
    query.bind (1, fileId);
    if (! query.stepRow())
        return std::nullopt;
    LibraryBrowse::GalaxyVectorRecord record;
    record.fileId = query.columnInt64 (0);
    record.version = query.columnInt (1);
    record.vector = GalaxyBlobCodec::decodeF32LE (query.columnBlob (2), (size_t) query.columnBytes (2));
    record.snippetOffset = (float) query.columnDouble (3);
    record.quality = query.columnInt (4);
    return record;
}

// True when a row was stored.
bool correctFile (LibraryConnection& db, const LibraryBrowse::FileRecord& file, const juce::StringArray& prefixes)
{
    const bool inDrumPath = isInDrumFolder (file.filePath, prefixes);
    const bool expected = inDrumPath || file.midiClassification.contains ("drums");

    if (auto stored = readVector (db, file.id))
    {
        // Slot 30 exists only from 31 values up: a vector of 30 values ends at index 29 and is
        // left as it is, not computed anew.
        if ((int) stored->vector.size() <= drumFlagSlot)
            return false;
        // A stored 1.0 reads as set and 0.0 as clear. When that agrees with the expected flag, the
        // file is not written and does not count towards a new layout.
        if ((stored->vector[(size_t) drumFlagSlot] > 0.5f) == expected)
            return false;
        stored->vector[(size_t) drumFlagSlot] = expected ? 1.0f : 0.0f;
        // Only the flag differs from what was read: version, snippet offset and quality go back
        // unchanged.
        GalaxyRows::storeGalaxyVector (db, *stored);
        return true;
    }

    const auto fingerprint = SimilarFileReads::getFingerprint (db, file.id);
    if (fingerprint == nullptr)
        return false;
    const auto result = GalaxyFeatureExtractor::computeFromDbOnly (toFeatureFingerprint (*fingerprint),
                                                                   galaxyFileInfo (file, inDrumPath));
    GalaxyRows::storeGalaxyVector (db, { file.id, currentGalaxyVersion,
                            std::vector<float> (result.features.begin(), result.features.end()), result.snippetOffset, 0 });
    return true;
}
} // namespace

void reextractDrumFolderVectors (LibraryConnection& db, const std::function<bool()>& cancel,
                                 const std::function<void (const juce::String&)>& log)
{
    const auto prefixes = buildDrumPathPrefixes (db);
    int changed = 0;
    for (const auto& file : FileRecordReads::getAllFiles (db))
    {
        // Leaving the loop rather than the function keeps the count, so vectors stored before a
        // cancel still lead to the log line and the layout call, which gets the same cancel test.
        if (cancel && cancel())
            break;
        if (correctFile (db, file, prefixes))
            ++changed;
    }
    if (changed <= 0)
        return;
    if (log)
        log ("[Galaxy] Re-extracted " + juce::String (changed) + " vectors for drum folder changes");
    GalaxyLayoutCoordinator::Options options;
    options.forceFull = true;
    GalaxyLayoutCoordinator::run (db, galaxyLayoutEngine(), options, cancel, log, {});
}
} // namespace LibraryScan
