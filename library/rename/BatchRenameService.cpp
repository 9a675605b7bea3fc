/*
 * Carries a batch from the message thread to a worker and brings its result back. start passes a
 * chain of gates, then the launched body calls runBatch, and finishOnMessageThread posts the
 * ending to the message thread. The running flag stays set from its claim in start to the end of
 * that posted call, so a second start is refused even while a result waits for delivery. The
 * closures hold their own copies of the folder, flags and hooks, so the worker's body does not
 * touch the service object.
 */
#include "library/rename/BatchRenameService.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "library/db/LibraryPathStorageRelocator.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/ScopedLibraryDbLock.h"
#include "library/rename/PendingRenames.h"

#include <juce_events/juce_events.h>

BatchRenameService::BatchRenameService (Launcher launcherToUse, juce::File dataFolderToUse)
    : launcher (std::move (launcherToUse)), dataFolder (std::move (dataFolderToUse))
{
}

void BatchRenameService::refuse (const Done& onDone)
{
    BatchRenameRunner::Result result;
    result.error = "busy";
    if (onDone)
        onDone (std::move (result));
}

bool BatchRenameService::start (Items items, Progress onProgress, Done onDone, Flag shutdownFlag, Prepare prepare)
{
    // An empty list passes when there is a prepare, which can fill it on the worker.
    if (items.empty() && ! prepare)
    {
        refuse (onDone);
        return false;
    }
    bool idle = false;
    if (! running->compare_exchange_strong (idle, true))
    {
        refuse (onDone);
        return false;
    }
    if (! claimMaintenance || ! claimMaintenance())
    {
        running->store (false);
        refuse (onDone);
        return false;
    }
    if (isScanning && isScanning())
    {
        // The token was claimed just above, so this refusal gives back both it and the flag.
        releaseMaintenance();
        running->store (false);
        refuse (onDone);
        return false;
    }

    // Cleared only after the last refusal, or a refused start would wipe out a stop meant for the
    // batch still going.
    stopRequested->store (false);
    Completion completion { releaseMaintenance, onRenamed, std::move (onDone), shutdownFlag, running };
    launcher ([folder = dataFolder, items = std::move (items), prepare = std::move (prepare), onProgress = std::move (onProgress),
               stop = stopRequested, completion = std::move (completion)]() mutable {
        auto batchItems = std::move (items);
        auto result = runBatch (folder, batchItems, prepare, onProgress, stop, completion.shutdownFlag);
        if (! completion.shutdownFlag->load())
            finishOnMessageThread (std::move (result), std::move (batchItems), std::move (completion));
    });
    return true;
}

BatchRenameRunner::Result BatchRenameService::runBatch (const juce::File& folder, Items& items, const Prepare& prepare,
                                                        const Progress& onProgress, const Flag& stopRequested, const Flag& shutdownFlag)
{
    const auto data = folder == juce::File() ? PathProvider::defaultDataFolder() : folder;
    const auto databaseFile = PathProvider { data }.getDatabaseFile();
    BatchRenameRunner::Result result;

    // Declared before the connection and so destroyed after it: the lock outlasts the open
    // database on every return.
    const ScopedLibraryDbLock lock (databaseFile, lockTimeoutMs, "a batch rename");
    if (! lock.isHeld())
    {
        result.error = "library is locked by maintenance, retry later";
        return result;
    }

    QuilloDatabase db;
    if (! db.open (databaseFile))
    {
        result.error = "could not open database";
        return result;
    }

    // A batch cut off earlier is finished before this one plans on the library's paths.
    PendingRenames::finishBeforeWriting (db, 0);

    juce::String prepareError;
    if (prepare && ! prepare (db, items, prepareError))
    {
        result.error = prepareError;
        db.close();
        return result;
    }

    // The flag is read on the worker and again on the message thread, since shutdown can begin
    // while the call is queued.
    auto relay = [&onProgress, &shutdownFlag] (int done, int total) {
        if (! onProgress || shutdownFlag->load())
            return;
        juce::MessageManager::callAsync ([onProgress, shutdownFlag, done, total] {
            if (! shutdownFlag->load())
                onProgress (done, total);
        });
    };
    result = BatchRenameRunner::run (items, db, data.getChildFile ("rename_journal"), *stopRequested, relay);

    // Does not look at result.error: whatever pairs the runner reports as renamed get their stored
    // paths rewritten. A failed rewrite is only logged and leaves the result as it is.
    if (! result.renamed.empty())
    {
        std::vector<PathPrefixRelocation> relocations;
        relocations.reserve (result.renamed.size());
        for (const auto& [oldPath, newPath] : result.renamed)
            relocations.push_back ({ oldPath, newPath });
        const auto relocated = LibraryPathStorageRelocator::relocateLibraryPathStorage (relocations, folder);
        if (! relocated.ok)
            QuilloLog::write ("BatchRename: path storage relocation failed: " + relocated.error);
    }
    db.close();
    return result;
}

void BatchRenameService::finishOnMessageThread (BatchRenameRunner::Result result, Items items, Completion completion)
{
    juce::MessageManager::callAsync ([result = std::move (result), items = std::move (items), completion = std::move (completion)] {
        if (completion.shutdownFlag->load())
            return;
        completion.releaseMaintenance();
        completion.onRenamed (result, items);
        if (completion.onDone)
            completion.onDone (result);
        // Cleared last, so a start made from inside onRenamed or onDone is still refused as busy.
        completion.running->store (false);
    });
}
