/*
 * Keeps folder paths waiting until the scan of their folder ends, then shows them in the sidebar
 * tree. onFolderScanFinished opens the tree down to each matching path, scrolls to it and marks it
 * through context.revealedFolderPath. There is one mark for the whole tree, and it stays until
 * expireHighlight is called after the deadline; the clock and the tree come through the hooks.
 */
#include "ui/sidebar/FolderReveal.h"

#include "ui/sidebar/FolderTreeRefresh.h"

namespace quillo::ui
{
FolderReveal::FolderReveal (FolderTreeContext& c, Hooks h) : context (c), hooks (std::move (h)) {}

void FolderReveal::add (juce::int64 folderId, const juce::String& path)
{
    entries.push_back ({ folderId, path });
}

void FolderReveal::remove (juce::int64 folderId, const juce::String& path)
{
    // The last one added: a rejected scan takes back its own entry only.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->folderId == folderId && it->path == path)
        {
            // base() of a reverse iterator points one past its element, so std::next is needed to
            // erase the match itself.
            entries.erase (std::next (it).base());
            return;
        }
}

void FolderReveal::onFolderScanFinished (juce::int64 folderId, bool completed)
{
    // Revealing opens rows, which never adds entries, but work on a copy all the same.
    std::vector<Entry> kept;
    const auto all = std::exchange (entries, {});
    for (const auto& entry : all)
    {
        if (entry.folderId != folderId)
        {
            kept.push_back (entry);
            continue;
        }
        // With the tree hidden the entry is dropped, not kept for a later scan.
        if (! hooks.treeShown())
            continue;
        const bool hasFiles = context.hasFilesUnderPath (entry.path);
        // The order matters: reveal runs only after a completed scan that left files, and
        // otherwise the entry waits for the next one.
        if (! completed || ! hasFiles || ! reveal (entry.path))
            kept.push_back (entry);
    }
    // Entries added meanwhile come after the kept ones.
    kept.insert (kept.end(), entries.begin(), entries.end());
    entries = std::move (kept);
}

bool FolderReveal::reveal (const juce::String& path)
{
    const auto parentPath = path.upToLastOccurrenceOf ("/", false, false);
    if (auto* parent = hooks.expandTo (parentPath))
    {
        parent->setOpen (true);
        // The folder refresh does not re-list an external or network volume.
        if (parent->childrenLoaded && parent->isNetworkNode())
            parent->insertChildFolder (juce::File (path));
    }
    // Looked up after the insertion above, which may have just created this row.
    auto* node = hooks.expandTo (path);
    if (node == nullptr)
        return false;
    hooks.scrollIntoView (*node);
    const auto previous = context.revealedFolderPath;
    context.revealedFolderPath = path;
    if (previous.isNotEmpty() && previous != path)
        repaintRow (previous);
    highlightDeadline = hooks.now() + highlightMs;
    node->repaintItem();
    return true;
}

void FolderReveal::expireHighlight()
{
    if (context.revealedFolderPath.isEmpty() || hooks.now() < highlightDeadline)
        return;
    // The path is emptied before the repaint, so the row is drawn without its mark.
    repaintRow (std::exchange (context.revealedFolderPath, {}));
}

void FolderReveal::repaintRow (const juce::String& path)
{
    auto* root = hooks.rootItem();
    if (root == nullptr)
        return;
    if (auto* node = FolderTreeRefresh::findRealizedFolderNodeByPath (root, path); node != nullptr && node->areAllParentsOpen())
        node->repaintItem();
}
} // namespace quillo::ui
