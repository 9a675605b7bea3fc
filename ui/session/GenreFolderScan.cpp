/*
 * Opens the library database for this one call and tallies the parent folder names it streams; a
 * failed open returns before anything is counted.
 */
#include "ui/session/GenreFolderScan.h"

#include "library/db/QuilloDatabase.h"

namespace quillo::ui
{
GenreFolderScan::Result GenreFolderScan::scan (const juce::File& databaseFile)
{
    Result result;
    QuilloDatabase db;
    result.opened = db.open (databaseFile);
    if (! result.opened)
        return result;
    db.streamParentFolderNames ([&result] (const juce::String& name) { ++result.counts[name]; });
    result.totalFiles = db.getMidiFileCount();
    return result;
}
} // namespace quillo::ui
