/*
 * Opens the database, tallies each streamed folder name in a map and adds the MIDI file total;
 * when the open fails, the counts stay empty and `opened` is false.
 */
#include "master/libraryops/GenreFolderScan.h"

#include "library/browse/LibraryCounts.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"

namespace quillo::master
{
GenreFolderScan::Result GenreFolderScan::scan (const juce::File& databaseFile)
{
    Result result;
    QuilloDatabase db;
    result.opened = db.open (databaseFile);
    if (! result.opened)
        return result;
    WatchedFolderRows::streamParentFolderNames (db, [&result] (const juce::String& name) { ++result.counts[name]; });
    result.totalFiles = LibraryCounts::getMidiFileCount (db);
    return result;
}
} // namespace quillo::master
