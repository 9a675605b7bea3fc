#include "ui/sidebar/FolderCounts.h"

#include "app/log/QuilloLog.h"
#include "library/db/LibraryConnectionSlot.h"
#include "library/db/QuilloDatabase.h"

#include <optional>

namespace quillo::ui
{
FolderCounts::FolderCounts (FolderTreeContext& c, WindowWorkers& workers, Hooks h) : folderCountPool (workers, 1), context (c), hooks (std::move (h))
{
}

FolderCounts::~FolderCounts()
{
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
    if (hooks.legacyImportRunning && hooks.legacyImportRunning())
        return;
    Answer request;
    request.generation = generation;
    request.paths = paths;
    request.label = label;
    for (const auto& p : paths)
    {
        context.pendingFolderCounts[p] = ++folderCountTicket;
        request.tickets.add (folderCountTicket);
    }
    const auto file = hooks.databaseFile ? hooks.databaseFile() : juce::File();
    folderCountPool.addJob ([this, request, cancel, file, gone = context.editorGoneFlag, destroyed = destroyed]() mutable
    {
        const auto startMs = juce::Time::getMillisecondCounterHiRes();
        {
            // A missing library is not created here: the request just counts nothing.
            // Registered, so a library swap closes it should the job outlive its cancel.
            std::optional<LibraryConnectionSlot> slot;
            if (file.existsAsFile())
                slot.emplace (file);
            if (slot.has_value())
            {
                const LibraryConnectionSlot::Use db (*slot, cancel.get());
                for (const auto& p : request.paths)
                {
                    if (! db.isOpen() || cancel->load())
                        break;
                    if (const auto n = db->countFilesUnderPath (p))
                        request.counts[p] = *n;
                }
            }
        }
        request.elapsedMs = juce::Time::getMillisecondCounterHiRes() - startMs;
        WindowWorkers::postIfAlive ({ gone, destroyed }, [this, request] { applyAnswer (request); });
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
            if (! paths.isEmpty())
                enqueueFolderCounts (paths, folderCountGeneration.load(), folderCountCancelFlag, "recount '" + row->path.getFileName() + "'");
            return;
        }
}
} // namespace quillo::ui
