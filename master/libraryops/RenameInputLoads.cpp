/*
 * Both public loads wrap a library query in a loader and pass it to one launcher, which runs it on
 * a worker and posts the result to the receiver. The shutdown flag is read before the database is
 * opened and goes along with the posted completion. A failed open is logged and still posts a
 * result, so the receiver can tell the user.
 */
#include "master/libraryops/RenameInputLoads.h"

#include "app/log/QuilloLog.h"
#include "library/db/QuilloDatabase.h"
#include "library/rename/RenameFolderItems.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryWorkers.h"

#include <algorithm>

namespace quillo::master
{
void RenameInputLoads::launchRenameInputLoad (Loader loader, Receiver receiver)
{
    LibraryWorkers::launch ([flag = context.shutdownFlag, file = LibraryJob::databaseFile(), loader = std::move (loader),
                             receiver = std::move (receiver)] {
        if (flag->load())
            return;
        RenameInputs result;
        {
            // The scope ends the connection's life before the completion is posted.
            QuilloDatabase db;
            if (db.open (file))
            {
                result = loader (db);
                // Set after the assignment, which replaces the whole result and would overwrite an
                // earlier value.
                result.loaded = true;
            }
            else
            {
                QuilloLog::write ("BatchRename: input load failed, cannot open " + file.getFullPathName());
            }
        }
        // A completion that no message loop takes is dropped without a word.
        LibraryJob::post (flag, [receiver, result]() mutable {
            // The lambda is mutable so that its own copy of the result can be moved into the
            // receiver.
            if (receiver)
                receiver (std::move (result));
        });
    });
}

void RenameInputLoads::loadBatchRenameInputs (std::vector<RenameInputItem> items, Receiver receiver)
{
    launchRenameInputLoad ([items = std::move (items)] (const QuilloDatabase& db) { return loadRenameInputs (db, items); },
                           std::move (receiver));
}

void RenameInputLoads::loadBatchRenameInputsUnderFolder (juce::String folderPath, Receiver receiver)
{
    launchRenameInputLoad (
        [folderPath = std::move (folderPath)] (const QuilloDatabase& db) {
            const auto items = renameItemsUnderFolder (db, folderPath);
            // No match is only logged; the empty list still goes on, so the receiver gets its
            // reply.
            if (items.empty())
                QuilloLog::write ("BatchRename: no library files under " + folderPath);
            return loadRenameInputs (db, items);
        },
        std::move (receiver));
}
} // namespace quillo::master
