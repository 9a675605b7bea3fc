#pragma once

#include "ui/sidebar/FolderTreeNode.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quillo::ui
{
// Folders copied into a watched folder wait here until that folder's scan ended;
// then each is opened in the tree, scrolled into view and its row highlighted for
// a moment (the window's poll ends the highlight). The highlight path is the
// context's revealed folder path, which the rows paint. Message thread.
class FolderReveal
{
public:
    static constexpr double highlightMs = 2500.0;

    struct Hooks
    {
        // The Folders section and the left sidebar are open and the tree is visible.
        std::function<bool()> treeShown;
        std::function<juce::TreeViewItem*()> rootItem;
        // Opens the tree down to the path; the node, or null when there is none.
        std::function<FolderTreeNode* (const juce::String& path)> expandTo;
        std::function<void (FolderTreeNode&)> scrollIntoView;
        std::function<double()> now; // ms
    };

    struct Entry
    {
        juce::int64 folderId = 0;
        juce::String path;
    };

    FolderReveal (FolderTreeContext& context, Hooks hooks);

    void add (juce::int64 folderId, const juce::String& path);
    void remove (juce::int64 folderId, const juce::String& path);
    // A scan of the watched folder ended; completed = it ran to its end.
    void onFolderScanFinished (juce::int64 folderId, bool completed);
    // Ends the highlight once its deadline passed.
    void expireHighlight();

    const std::vector<Entry>& pending() const noexcept { return entries; }
    const juce::String& highlightPath() const noexcept { return context.revealedFolderPath; }
    double highlightDeadline = 0.0;

private:
    // True when the folder's node exists and was revealed.
    bool reveal (const juce::String& path);
    void repaintRow (const juce::String& path);

    FolderTreeContext& context;
    Hooks hooks;
    std::vector<Entry> entries;
};
} // namespace quillo::ui
