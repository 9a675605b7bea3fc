/*
 * Decides whether watched folders may move to new places and works out the new paths of their
 * files, without writing to the database. A request passes through four stages: the items compared
 * among themselves, the present holders of the target folders, the planned file rows, and clashes
 * between planned paths. The first problem found ends the check, and later stages lean on what
 * earlier ones established. The subfolder lookup stands apart and runs none of these checks.
 */
#include "library/db/RelocatePlan.h"

#include "app/log/QuilloLog.h"
#include "library/db/LibraryStatement.h"
#include "library/db/LibraryConnection.h"
#include "library/db/WatchedFolderRows.h"
#include "library/records/PathPrefixRelocator.h"
#include "library/records/RelocateItem.h"

#include <map>
#include <optional>
#include <set>

namespace RelocatePlan
{
namespace
{
    using Item = LibraryBrowse::RelocateItem;
    using Result = LibraryBrowse::RelocateCheckResult;

    Result problem (const char* reason, const juce::String& detail)
    {
        return { false, reason, detail };
    }

    bool isValid (const Item& item)
    {
        // A relative path would be resolved against whatever folder the process runs in.
        return item.folderId >= 1 && item.oldPath.isNotEmpty() && item.newPath.isNotEmpty()
               && juce::File::isAbsolutePath (item.oldPath) && juce::File::isAbsolutePath (item.newPath);
    }

    // Needs no database. An empty optional means no problem, here and in the three stages after
    // it, so the caller stops as soon as one holds a value.
    std::optional<Result> checkItems (const std::vector<Item>& items)
    {
        std::set<std::int64_t> folderIds;
        std::set<juce::String> targets;
        for (const auto& item : items)
        {
            if (! isValid (item))
                return problem ("invalid-relocate-item", item.oldPath + " -> " + item.newPath);
            // planFiles reads files by folder id, so a folder listed twice would have its files
            // planned twice.
            if (! folderIds.insert (item.folderId).second)
                return problem ("duplicate-folder", juce::String (item.folderId));
            // Compared in normalised form, so two spellings that normalise alike count as one
            // target.
            if (! targets.insert (PathPrefixRelocator::normalisedPath (item.newPath)).second)
                return problem ("stack-overlap", item.newPath);
        }

        // Holds each new path against the old paths of the other items, in both directions since i
        // and j run over the whole list. With A -> B and B -> C the first new path equals the
        // second old path, so the request is refused; a swap of two folders fails the same way.
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = 0; j < items.size(); ++j)
                if (i != j
                    && (PathPrefixRelocator::isChildPath (items[i].newPath, items[j].oldPath)
                        || PathPrefixRelocator::normalisedPath (items[i].newPath) == PathPrefixRelocator::normalisedPath (items[j].oldPath)))
                    return problem ("stack-overlap", items[i].newPath);
        // The pair loop skips an item's own two paths, so nesting within one item is tested apart.
        for (const auto& item : items)
            if (PathPrefixRelocator::isChildPath (item.newPath, item.oldPath))
                return problem ("stack-overlap", item.newPath);
        return {};
    }

    std::optional<Result> checkTargets (const LibraryConnection& database, const std::vector<Item>& items)
    {
        // Collected in full before the test, because a target may be held by the folder of a later
        // item.
        std::set<std::int64_t> requested;
        for (const auto& item : items)
            requested.insert (item.folderId);

        for (const auto& item : items)
        {
            // A negative answer is a failed lookup and 0 passes as unheld. A holder that is itself
            // in the request is let through, as its row is to move too.
            const auto holder = WatchedFolderRows::findWatchedFolder (database, item.newPath);
            if (holder < 0)
                return problem ("prepare-failed", "watched-folder-check");
            if (holder > 0 && requested.count (holder) == 0)
                return problem ("target-exists", item.newPath);
        }
        return {};
    }

    std::optional<Result> planFiles (const LibraryConnection& database, const std::vector<Item>& items, std::vector<RelocateRowUpdate>& files)
    {
        // One prepared statement serves all items and is reset for each folder id. COALESCE turns
        // a NULL relative path into empty text, so the path builder meets one form of "missing".
        LibraryStatement query (database.connection(),
                                         "SELECT id, file_path, COALESCE(relative_path, '') FROM midi_files"
                                         " WHERE watched_folder_id = ?1 ORDER BY id");
        if (! query)
            return problem ("prepare-failed", "relocate-row-check");

        files.reserve (1024);
        for (const auto& item : items)
        {
            query.resetAndClear();
            query.bind (1, item.folderId);
            while (query.stepRow())
            {
                // The new path starts empty and the flag false; the path builder then supplies
                // both.
                RelocateRowUpdate row { query.columnInt64 (0), item.folderId, item.oldPath, item.newPath, query.columnText (1), {}, false };
                row.newFilePath = PathPrefixRelocator::buildRelocatedFilePath (item.oldPath, item.newPath, row.oldFilePath,
                                                                               query.columnText (2), &row.usedFallback);
                if (row.usedFallback)
                    QuilloLog::write ("Relocate check: empty relative_path fallback for " + row.oldFilePath);
                // One path that cannot be derived refuses the whole request, so a plan never has a
                // gap.
                if (row.newFilePath.isEmpty())
                    return problem ("relative-path-derive-failed", row.oldFilePath);
                files.push_back (std::move (row));
            }
        }
        return {};
    }

    std::optional<Result> checkCollisions (const LibraryConnection& database, const std::vector<RelocateRowUpdate>& files)
    {
        std::map<juce::String, std::int64_t> planned;
        std::set<std::int64_t> moving;
        for (const auto& row : files)
        {
            // emplace leaves an existing entry alone, so `at` names the file that claimed the path
            // first. If files 4 and 9 are both bound for one path, the check stops at the second
            // of them.
            const auto [at, added] = planned.emplace (row.newFilePath, row.fileId);
            if (! added && at->second != row.fileId)
                return problem ("file-path-collision", row.newFilePath);
            // Has to be complete before the query loop below, since the holder of a path may come
            // later in the plan.
            moving.insert (row.fileId);
        }

        LibraryStatement query (database.connection(), "SELECT id FROM midi_files WHERE file_path = ?1 LIMIT 1");
        if (! query)
            return problem ("prepare-failed", "relocate-path-check");
        for (const auto& row : files)
        {
            query.resetAndClear();
            query.bind (1, row.newFilePath);
            if (query.stepRow())
            {
                // No clash when the holder is the row itself or is moving as well. If file 4 wants
                // a path held by file 9, it passes with 9 in `moving` and fails without it.
                const auto holder = query.columnInt64 (0);
                if (holder != row.fileId && moving.count (holder) == 0)
                    return problem ("file-path-collision", row.newFilePath);
            }
        }
        return {};
    }
} // namespace

LibraryBrowse::RelocateCheckResult check (const LibraryConnection& database, const std::vector<LibraryBrowse::RelocateItem>& items,
                                           std::vector<RelocateRowUpdate>* files)
{
    if (! database.isOpen() || items.empty())
        return problem ("invalid-relocate-request", {});

    // Filled aside, so the caller's vector stays as it was when a stage fails.
    std::vector<RelocateRowUpdate> planned;
    if (auto found = checkItems (items))
        return *found;
    if (auto found = checkTargets (database, items))
        return *found;
    if (auto found = planFiles (database, items, planned))
        return *found;
    if (auto found = checkCollisions (database, planned))
        return *found;

    if (files != nullptr)
        *files = std::move (planned);
    return { true, {}, {} };
}

// Matches are appended to `rows`, so entries from an earlier call stay.
bool subfolderRows (const LibraryConnection& database, const char* sql, const LibraryBrowse::RelocateItem& item,
                    std::vector<RelocateDrumPathUpdate>& rows)
{
    LibraryStatement query (database.connection(), sql);
    if (! query)
        return false;
    query.bind (1, item.folderId);
    while (query.stepRow())
    {
        const auto path = query.columnText (1);
        if (const auto moved = PathPrefixRelocator::relocatePathByPrefix (path, { { item.oldPath, item.newPath } }))
            rows.push_back ({ query.columnInt64 (0), path, *moved });
    }
    return true;
}
} // namespace RelocatePlan
