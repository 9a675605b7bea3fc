#pragma once

#include "ui/session/WindowWorkers.h"
#include "ui/sidebar/FolderTreeNode.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace quillo::ui
{
class LibraryPort;

// Counts the library files below folder-tree subfolders through the library port on a
// one-thread pool, each request with a connection of its own, and applies the answers
// on the message thread. Per-path tickets and a reset generation drop stale answers; a failed or
// interrupted count is never stored. Message thread except the pool's job.
class FolderCounts
{
public:
    struct Hooks
    {
        std::function<bool()> legacyImportRunning;
        std::function<FolderTreeNode*()> rootNode;
        std::function<void()> repaintTree;
    };

    FolderCounts (FolderTreeContext& context, LibraryPort& library, WindowWorkers& workers, Hooks hooks);
    ~FolderCounts();

    void enqueueFolderCounts (const juce::StringArray& paths, int generation, std::shared_ptr<std::atomic<bool>> cancel, const juce::String& label);
    // The current generation and flag, no label: what tree rows ask for.
    void enqueueCurrent (const juce::StringArray& paths);
    void recountOpenSubfolders (juce::int64 folderId);
    // Stops every request under way; their answers change nothing.
    void reset (bool clearCache);

    int folderCountTicket = 0;
    std::atomic<int> folderCountGeneration { 0 };
    std::shared_ptr<std::atomic<bool>> folderCountCancelFlag = std::make_shared<std::atomic<bool>> (false);
    quillo::ui::WindowWorkers::Lane folderCountPool;

    struct Answer
    {
        int generation = 0;
        juce::StringArray paths;
        juce::Array<juce::int64> tickets;
        std::map<juce::String, int> counts;
        juce::String label;
        double elapsedMs = 0.0;
    };
    void applyAnswer (const Answer& answer);

private:
    FolderTreeContext& context;
    LibraryPort& library;
    Hooks hooks;
    WindowWorkers::Flag destroyed = std::make_shared<std::atomic<bool>> (false);
};
} // namespace quillo::ui
