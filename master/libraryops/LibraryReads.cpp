/*
 * Answers the window's small library queries synchronously, by passing the processor's open
 * connection to the static read functions of the library layer. Nearly all the reads first ask
 * ready() for that connection and turn a null into an empty record, list, false or zero, so a
 * caller can't tell a refused read from one that found nothing. The rating read makes its own
 * checks and answers -1 instead. No state is kept here beyond the reference to the shared job
 * context, which must outlive this object.
 */
#include "master/libraryops/LibraryReads.h"

#include "app/log/QuilloLog.h"
#include "library/browse/BrowseReads.h"
#include "library/browse/FileRecordReads.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "library/db/WatchedFolderRows.h"
#include "master/libraryops/LibraryJobContext.h"

#include <juce_events/juce_events.h>

namespace quillo::master
{
namespace
{
// Takes a start value from the same high-resolution millisecond counter and keeps one decimal: a
// start of 1000.0 read at 1012.34 gives "12.3".
juce::String elapsedSince (double startedMs)
{
    return juce::String (juce::Time::getMillisecondCounterHiRes() - startedMs, 1);
}
} // namespace

// The pointer is borrowed: the context owns the connection, and closing the library destroys it,
// so callers use it within the one read and don't store it.
const QuilloDatabase* LibraryReads::ready (const char* member) const
{
    // The guard comes first, so the connection is looked at only once the guard has passed.
    if (! LibraryJob::guard (member))
        return nullptr;
    if (! context.connectionReady())
    {
        QuilloLog::write (juce::String (member) + " skipped: database not ready");
        return nullptr;
    }
    return context.connection.get();
}

LibraryBrowse::FileRecord LibraryReads::getLibraryFileById (std::int64_t id) const
{
    const auto* db = ready ("getLibraryFileById");
    return db != nullptr ? FileRecordReads::getMidiFileById (*db, id) : LibraryBrowse::FileRecord {};
}

std::vector<LibraryBrowse::WatchedFolder> LibraryReads::getWatchedFolders() const
{
    const auto* db = ready ("getWatchedFolders");
    return db != nullptr ? WatchedFolderRows::getWatchedFolders (*db, true) : std::vector<LibraryBrowse::WatchedFolder> {};
}

std::vector<LibraryBrowse::BrowseRow> LibraryReads::getBrowseRowsByIds (const std::vector<std::int64_t>& ids) const
{
    const auto* db = ready ("getBrowseRowsByIds");
    if (db == nullptr)
        return {};
    // The clock starts after the readiness check, so the logged time covers the query and not the
    // check.
    const double started = juce::Time::getMillisecondCounterHiRes();
    auto rows = BrowseReads::getBrowseRowsByIds (*db, ids);
    QuilloLog::write ("getBrowseRowsByIds requested=" + juce::String ((int) ids.size()) + " returned=" + juce::String ((int) rows.size())
                      + " elapsedMs=" + elapsedSince (started));
    return rows;
}

std::vector<LibraryBrowse::FolderFileItem> LibraryReads::getFileItemsUnderPath (const juce::String& folderPath) const
{
    const auto* db = ready ("getFileItemsUnderPath");
    if (db == nullptr)
        return {};
    const double started = juce::Time::getMillisecondCounterHiRes();
    auto items = FileRecordReads::getFileItemsUnderPath (*db, folderPath);
    QuilloLog::write ("getFileItemsUnderPath requested path=" + folderPath + " returned=" + juce::String ((int) items.size())
                      + " elapsedMs=" + elapsedSince (started));
    return items;
}

juce::StringArray LibraryReads::getDrumSubfolderPathsForFolder (std::int64_t watchedFolderId) const
{
    const auto* db = ready ("getDrumSubfolderPathsForFolder");
    return db != nullptr ? WatchedFolderRows::getDrumSubfolderPathsForFolder (*db, watchedFolderId) : juce::StringArray {};
}

bool LibraryReads::hasFilesUnderPath (const juce::String& folderPath) const
{
    const auto* db = ready ("hasFilesUnderPath");
    return db != nullptr && FileRecordReads::hasFilesUnderPath (*db, folderPath);
}

std::vector<std::pair<juce::String, int>> LibraryReads::getGenreCounts() const
{
    const auto* db = ready ("getGenreCounts");
    return db != nullptr ? LibraryCounts::getGenreCounts (*db) : std::vector<std::pair<juce::String, int>> {};
}

int LibraryReads::countFilesUnderPath (const juce::String& folderPath) const
{
    const auto* db = ready ("countFilesUnderPath");
    // The count comes back as an optional, and one without a value becomes 0, the same answer as
    // for a folder with no files.
    return db != nullptr ? FileRecordReads::countFilesUnderPath (*db, folderPath).value_or (0) : 0;
}

std::vector<std::pair<juce::String, int>> LibraryReads::getGenreFolderBreakdown (const juce::String& genre, int maxCount) const
{
    const auto* db = ready ("getGenreFolderBreakdown");
    return db != nullptr ? WatchedFolderRows::getGenreFolderBreakdown (*db, genre, maxCount) : std::vector<std::pair<juce::String, int>> {};
}

int LibraryReads::getLibraryFileRating (std::int64_t id) const
{
    // This test is also false when no message manager exists, and the order matters: off the
    // message thread the connection state is not touched.
    if (! juce::MessageManager::existsAndIsCurrentThread() || ! context.connectionReady())
        return -1;
    return RowWrites::getFileRating (*context.connection, id);
}
} // namespace quillo::master
