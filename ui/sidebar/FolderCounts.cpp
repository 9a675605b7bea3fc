/*
 * Requests file counts for folder-tree subfolders and stores the answers in the tree context's
 * cache. enqueueFolderCounts marks each path as pending under a new ticket, and applyAnswer takes
 * a count only if that ticket still stands and the generation has not moved on. reset raises the
 * generation and swaps the cancel flag, so requests already sent can still answer without changing
 * the cache.
 */
#include "ui/sidebar/FolderCounts.h"

#include "app/log/QuilloLog.h"
#include "ui/session/LibraryPort.h"

namespace quillo::ui
{
FolderCounts::FolderCounts (FolderTreeContext& c, LibraryPort& l, WindowWorkers& workers, Hooks h)
    : folderCountPool (workers, 1), context (c), library (l), hooks (std::move (h))
{
}

FolderCounts::~FolderCounts()
{
    // Set before the pool is stopped: the answer callback captures this, and destroyed is one of
    // the flags handed over with it.
    destroyed->store (true);
    folderCountCancelFlag->store (true);
    folderCountPool.stop (2000);
}

void FolderCounts::enqueueCurrent (const juce::StringArray& paths)
{
    enqueueFolderCounts (paths, folderCountGeneration.load(), folderCountCancelFlag, {});
}

void FolderCounts::enqueueFolderCounts (const juce::StringArray& paths, int generation, std::shared_ptr<std::atomic<bool>> cancel,
                                        const juce::String& label)
{
    // Leaves before any path is marked pending, so no path waits for an answer that was never
    // requested.
    if (hooks.legacyImportRunning && hooks.legacyImportRunning())
        return;
    Answer request;
    request.generation = generation;
    request.paths = paths;
    request.label = label;
    for (const auto& p : paths)
    {
        // A newer request for a path takes it over. If the path held ticket 4 and now gets 5, the
        // answer carrying 4 no longer matches and leaves the path pending for 5.
        context.pendingFolderCounts[p] = ++folderCountTicket;
        request.tickets.add (folderCountTicket);
    }
    library.countFolderFiles (folderCountPool, paths, std::move (cancel), { context.editorGoneFlag, destroyed },
                              [this, request] (FolderFileCounts found) mutable
                              {
                                  request.counts = std::move (found.counts);
                                  request.elapsedMs = found.elapsedMs;
                                  applyAnswer (request);
                              });
}

void FolderCounts::applyAnswer (const Answer& answer)
{
    const bool current = answer.generation == folderCountGeneration.load();
    if (answer.label.isNotEmpty())
        QuilloLog::write ("ui-folder: " + answer.label + " " + juce::String (answer.paths.size()) + " subfolders, "
                          + juce::String ((juce::int64) answer.elapsedMs) + " ms" + (current ? "" : " (dropped)"));
    for (int i = 0; i < answer.paths.size(); ++i)
    {
        const auto& p = answer.paths[i];
        const auto it = context.pendingFolderCounts.find (p);
        if (it == context.pendingFolderCounts.end() || it->second != answer.tickets[i])
            continue;
        // The pending mark goes even when the answer is out of date or has no count for the path;
        // the cache then keeps what it held.
        context.pendingFolderCounts.erase (it);
        if (const auto c = answer.counts.find (p); current && c != answer.counts.end())
            context.folderCountCache[p] = c->second;
    }
    if (hooks.repaintTree)
        hooks.repaintTree();
}

void FolderCounts::reset (bool clearCache)
{
    folderCountCancelFlag->store (true);
    // A new flag object instead of lowering the old one: requests already sent share the old flag
    // and must go on seeing it raised.
    folderCountCancelFlag = std::make_shared<std::atomic<bool>> (false);
    ++folderCountGeneration;
    context.pendingFolderCounts.clear();
    if (clearCache)
        context.folderCountCache.clear();
}

void FolderCounts::recountOpenSubfolders (juce::int64 folderId)
{
    if (! context.subfolderCountsOn || ! hooks.rootNode)
        return;
    auto* root = hooks.rootNode();
    if (root == nullptr)
        return;
    for (int i = 0; i < root->getNumSubItems(); ++i)
        if (auto* row = root->childNode (i); row != nullptr && row->folderId == folderId)
        {
            juce::StringArray paths;
            FolderTreeNode::collectVisibleChildPaths (*row, paths);
            // The label makes applyAnswer log this recount; enqueueCurrent passes none and is not
            // logged.
            if (! paths.isEmpty())
                enqueueFolderCounts (paths, folderCountGeneration.load(), folderCountCancelFlag, "recount '" + row->path.getFileName() + "'");
            return;
        }
}
} // namespace quillo::ui
