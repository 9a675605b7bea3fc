#include "master/libraryops/DrumFolders.h"

#include "app/log/QuilloLog.h"
#include "library/db/QuilloDatabase.h"
#include "library/scan/DrumFolderVectors.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOpen.h"

namespace quillo::master
{
void DrumFolders::setWatchedFolderIsDrum (std::int64_t watchedFolderId, bool isDrum)
{
    context.stampActivity();
    start ("setWatchedFolderIsDrum", "set watched folder drum", "UPDATE watched_folders SET is_drum = ?1 WHERE id = ?2",
           watchedFolderId, isDrum ? 1 : 0, Success::changedRows);
}

void DrumFolders::addDrumSubfolderPath (std::int64_t watchedFolderId, const juce::String& subfolderPath)
{
    context.stampActivity();
    if (subfolderPath.isNotEmpty())
        start ("addDrumSubfolderPath", "add drum subfolder",
               "INSERT OR IGNORE INTO drum_subfolder_paths (watched_folder_id, subfolder_path) VALUES (?2, ?1)", watchedFolderId,
               subfolderPath, Success::completed);
}

void DrumFolders::removeDrumSubfolderPath (std::int64_t watchedFolderId, const juce::String& subfolderPath)
{
    context.stampActivity();
    if (subfolderPath.isNotEmpty())
        start ("removeDrumSubfolderPath", "remove drum subfolder",
               "DELETE FROM drum_subfolder_paths WHERE watched_folder_id = ?2 AND subfolder_path = ?1", watchedFolderId,
               subfolderPath, Success::changedRows);
}

void DrumFolders::start (const char* member, const juce::String& words, const char* sql, std::int64_t id, juce::var value,
                         Success success)
{
    if (! LibraryJob::guard (member) || id <= 0)
        return;
    const auto flag = context.shutdownFlag;
    LibraryJob::runWorkerInOrder (flag, words, [this, flag, sql, id, value, success] (QuilloDatabase* db) {
        bool ok = false;
        if (db != nullptr)
        {
            QuilloDatabase::Statement statement (db->connection(), sql);
            QuilloDatabase::Statement changes (db->connection(), "SELECT changes()");
            if (statement && changes)
            {
                if (value.isString())
                    statement.bind (1, value.toString());
                else
                    statement.bind (1, (int) value);
                statement.bind (2, id);
                ok = statement.stepDone() && (success == Success::completed || (changes.stepRow() && changes.columnInt (0) > 0));
            }
            if (ok && ! flag->load())
                LibraryScan::reextractDrumFolderVectors (
                    *db, [flag] { return flag->load(); }, [] (const juce::String& line) { QuilloLog::write (line); });
        }
        return std::function<void()> ([this, ok] {
            open.refreshFlexibleCollectionDrumFolderPaths();
            if (ok)
                context.announceLibraryChange();
        });
    });
}

std::vector<std::int64_t> DrumFolders::getFileIdsUnderPath (const juce::String& folderPath) const
{
    std::vector<std::int64_t> ids;
    if (! context.connectionReady() || folderPath.isEmpty())
        return ids;
    for (const auto& item : context.connection->getFileItemsUnderPath (folderPath))
        ids.push_back (item.id);
    return ids;
}
} // namespace quillo::master
