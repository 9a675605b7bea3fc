/*
 * Checks that re-extraction brings the drum flag inside stored galaxy vectors into line with drum
 * folders and file types. Four files cover the cases: a wrong flag, a flag already right, a vector
 * too short to hold one, and no vector at all. A second run over the corrected data must then do
 * nothing, which shows the first run settled it.
 */
#include "library/db/WatchedFolderRows.h"
#include "library/galaxy/GalaxyRows.h"
#include "library/scan/DrumFolderVectors.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quillo::test;

namespace
{
// Reads the float at index 30 straight from the blob. A missing row or a blob under 31 floats (124
// bytes) gives -1, which no real flag uses here. The memcpy avoids assuming the blob is aligned
// for floats.
float storedDrumFlag (const juce::File& library, std::int64_t fileId)
{
    RawSqlite raw (library);
    LibraryStatement query (raw.handle(), "SELECT vector FROM galaxy_vectors WHERE file_id = ?1");
    query.bind (1, fileId);
    if (! query.stepRow() || query.columnBytes (0) < 31 * 4)
        return -1.0f;
    float value = 0.0f;
    std::memcpy (&value, static_cast<const char*> (query.columnBlob (0)) + 30 * 4, sizeof (value));
    return value;
}
} // namespace

TEST (DrumFolderVectors, FlagsFollowTheFoldersAndTypesAndMissingVectorsComeFromStoredData)
{
    QuilloDatabase db;
    const auto library = freshLibraryFile ("drumvectors");
    ASSERT_TRUE (db.open (library));
    const auto drums = addFolder (db, "/lib/Drums");
    const auto other = addFolder (db, "/lib/Other");
    ASSERT_TRUE (WatchedFolderRows::setWatchedFolderIsDrum (db, drums, true));

    const auto inFolder = addFile (db, drums, "/lib/Drums/a.mid");
    const auto typed = addFile (db, other, "/lib/Other/b.mid");
    const auto shortVector = addFile (db, drums, "/lib/Drums/c.mid");
    const auto noVector = addFile (db, drums, "/lib/Drums/d.mid");
    // This file lies outside the drum folder, so its classification alone has to make it count as
    // drums.
    RawSqlite (library).exec ("UPDATE midi_files SET midi_classification = 'drums' WHERE id = " + juce::String (typed));
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { inFolder, 2, std::vector<float> (58, 0.0f), 0.0f, 1 }));
    // Filled with ones, so its flag is already 1 and the file must not be counted as re-extracted.
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { typed, 2, std::vector<float> (58, 1.0f), 0.0f, 1 }));
    // 30 floats end just before the flag's index; the row is left as it is and still reads as -1
    // afterwards.
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { shortVector, 2, std::vector<float> (30, 0.0f), 0.0f, 1 }));
    // With a fingerprint but no vector row, this file's vector has to be built from the stored
    // fingerprint.
    LibraryBrowse::GalaxyFingerprint fingerprint;
    fingerprint.fileId = noVector;
    fingerprint.version = 2;
    fingerprint.melodyIntervals = { 0, 0 };
    ASSERT_TRUE (GalaxyRows::storeFingerprint (db, fingerprint));

    juce::StringArray lines;
    LibraryScan::reextractDrumFolderVectors (db, {}, [&lines] (const juce::String& line) { lines.add (line); });
    EXPECT_FLOAT_EQ (storedDrumFlag (library, inFolder), 1.0f);
    EXPECT_FLOAT_EQ (storedDrumFlag (library, typed), 1.0f);
    EXPECT_FLOAT_EQ (storedDrumFlag (library, shortVector), -1.0f);
    EXPECT_FLOAT_EQ (storedDrumFlag (library, noVector), 1.0f);
    EXPECT_EQ (RawSqlite (library).queryInt ("SELECT quality FROM galaxy_vectors WHERE file_id = " + juce::String (noVector)), 0);
    // The two are the file in the drum folder and the one that had no vector.
    EXPECT_TRUE (lines.contains ("[Galaxy] Re-extracted 2 vectors for drum folder changes"));

    lines.clear();
    LibraryScan::reextractDrumFolderVectors (db, {}, [&lines] (const juce::String& line) { lines.add (line); });
    EXPECT_TRUE (lines.isEmpty()); // nothing left to correct: no layout either
}
