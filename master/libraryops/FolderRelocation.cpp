/*
 * Tests whether a moved folder's files can be found under a new root, and rewrites stored paths
 * for folders that moved. Both calls copy their input into a library worker that opens its own
 * connection, check the shutdown flag before the work and again before posting, and deliver the
 * result through LibraryJob::post. The move also claims the maintenance token before launching and
 * gives it back in the posted completion.
 */
#include "master/libraryops/FolderRelocation.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "library/db/FolderRelocationRows.h"
#include "library/db/LibraryPathStorageRelocator.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOpen.h"
#include "master/libraryops/LibraryWorkers.h"

namespace quillo::master
{
// ok tells only whether the database opened. An invalid id, limit or root still gives ok = true,
// with all counts zero.
void FolderRelocation::probeRelocateAsync (std::int64_t id, juce::String newRoot, int sampleLimit,
                                           std::function<void (RelocateProbeOutcome)> callback)
{
    context.stampActivity();
    if (! LibraryJob::guard ("probeRelocateAsync"))
        return;
    // The database file is looked up here, before the launch, and this is not captured, so the
    // probe does not depend on this object staying alive.
    LibraryWorkers::launch ([flag = context.shutdownFlag, file = LibraryJob::databaseFile(), id, newRoot = std::move (newRoot),
                             sampleLimit, callback = std::move (callback)] {
        if (flag->load())
            return;
        RelocateProbeOutcome outcome;
        {
            // The inner braces close the connection before the completion is posted.
            QuilloDatabase db;
            if (! db.open (file))
            {
                QuilloLog::write ("Relocate probe DB open failed: " + file.getFullPathName());
            }
            else
            {
                outcome.ok = true;
                if (id > 0 && sampleLimit > 0 && newRoot.isNotEmpty())
                {
                    const auto probe = FolderRelocationRows::probeRelocate (db, id, newRoot, sampleLimit);
                    outcome.sampled = probe.sampled;
                    outcome.found = probe.found;
                    outcome.total = probe.total;
                }
            }
        }
        // Checked again because shutdown may have begun during the probe; the callback is then not
        // run.
        if (flag->load())
            return;
        if (! LibraryJob::post (flag, [callback, outcome] {
                if (callback)
                    callback (outcome);
            }))
            QuilloLog::write ("relocate probe completion scheduling failed");
    });
}

void FolderRelocation::relocateFoldersAsync (std::vector<LibraryBrowse::RelocateItem> moves,
                                             std::function<void (RelocateFoldersResult)> callback)
{
    context.stampActivity();
    if (! LibraryJob::guard ("relocateFoldersAsync") || moves.empty())
        return;
    // Claimed before the launch, so a second call is turned away at once. In that case the
    // callback runs directly, before this method returns, and not through a post.
    if (! open.claimMaintenance())
    {
        if (callback)
            callback ({ false, "maintenance-busy", "library is temporarily locked by maintenance, please retry", 0 });
        return;
    }
    const auto flag = context.shutdownFlag;
    LibraryWorkers::launch ([this, flag, file = LibraryJob::databaseFile(), dataFolder = PathProvider::forUser().dataFolder,
                             moves = std::move (moves), callback = std::move (callback)] {
        if (flag->load())
            return;
        RelocateFoldersResult result;
        // Kept apart from result.ok because the rows can be moved while the later storage update
        // fails; the library must be announced as changed in that case too.
        bool committed = false;
        {
            QuilloDatabase db;
            if (! db.open (file))
            {
                result = { false, "db-open-failed", file.getFullPathName(), 0 };
                QuilloLog::write ("Relocate worker DB open failed: " + file.getFullPathName());
            }
            else if (const auto check = FolderRelocationRows::checkRelocate (db, moves); ! check.ok)
            {
                // The check comes before the relocation, so a refused set of moves ends here with
                // the reason and detail from the check.
                result = { false, check.reason, check.detail, 0 };
            }
            else if (int moved = 0; ! FolderRelocationRows::relocateFolders (db, moves, &moved))
            {
                result = { false, "relocate-failed", db.lastError(), 0 };
            }
            else
            {
                // The rows have moved from here on. The state files follow only now, since
                // updating them after a failed row change would leave them pointing at paths the
                // database does not hold.
                committed = true;
                std::vector<PathPrefixRelocation> prefixes;
                for (const auto& move : moves)
                    prefixes.push_back ({ move.oldPath, move.newPath });
                const auto storage = LibraryPathStorageRelocator::relocateLibraryPathStorage (prefixes, dataFolder);
                // moved, declared in the if above, is still in scope here. A storage failure
                // therefore reports ok = false together with the number of files whose rows did
                // move.
                result = { storage.ok, storage.error, storage.errorPath, moved };
                if (! storage.ok)
                    QuilloLog::write ("Relocate storage update failed: " + storage.error + " " + storage.errorPath);
            }
        }
        if (flag->load())
            return;
        if (! LibraryJob::post (flag, [this, committed, result, callback] {
                // Released ahead of the callback, so a callback that starts another relocation
                // does not run into this one's claim.
                open.releaseMaintenance();
                if (committed)
                {
                    // Refreshed before the announcement, so whoever reacts to it does not work
                    // from the old subfolder paths.
                    open.refreshExcludedSubfolderCache();
                    context.announceLibraryChange();
                }
                if (callback)
                    callback (result);
            }))
            QuilloLog::write ("relocate folders completion scheduling failed");
    });
}
} // namespace quillo::master
