// Folders just added open in a tab of their own; the set's display name.
#include "ui/editor/BrowseEditor.h"

#include "ui/browse/FileTableModel.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/sidebar/SidebarState.h"

#include <algorithm>

namespace
{
// True only when both the folder ids and the path prefixes match, so narrowing to a subfolder or
// adding another folder makes the selections differ.
bool sameSelection (const FolderSelection& a, const FolderSelection& b)
{
    return a.folderIds == b.folderIds && a.folderPathPrefixes == b.folderPathPrefixes;
}
} // namespace

void QuilloBrowseEditor::openAddedFoldersInNewTab (const std::vector<juce::int64>& rootIds)
{
    if (rootIds.empty())
        return;
    FolderSelection selection;
    for (const auto id : rootIds)
        selection.addRoot (id);
    if (selection.isEmpty())
        return;

    // The last auto-opened tab gives way only while it is active and untouched.
    const auto previous = lastAutoOpenedTab.lock();
    // The lock gives null once the tab has been destroyed, and the range check comes before tabs
    // is indexed with activeTab.
    const bool previousActive = previous != nullptr && juce::isPositiveAndBelow (activeTab, (int) tabs.size())
                                && tabs[(size_t) activeTab] == previous;
    // Worked out before addTab, so it judges the tab that was on view when the folders arrived. A
    // search, filter, collection or changed sort is enough to keep that tab.
    const bool untouched = previousActive && sameSelection (live.folderSelection, lastAutoOpenedSelection) && live.activeCollections.empty()
                           && live.search.isEmpty() && ! live.similarityActive && ! (liveModel != nullptr && liveModel->randomSetActive)
                           && ! live.columnFilters.hasActiveFilters() && live.sortColumnId == 2 && live.sortForwards;

    auto tab = std::make_shared<TabState>();
    tab->folderSelection = selection;
    tab->sortColumnId = 2;
    tab->sortForwards = true;
    tab->title = sourceTitleFor ({}, selection, false);
    addTab (tab, true);

    // The new tab already exists at this point, so closing the old one can't leave the editor
    // without a tab. Its index is looked up afresh by pointer, as adding a tab may have moved it.
    if (untouched)
    {
        const auto it = std::find (tabs.begin(), tabs.end(), previous);
        if (it != tabs.end())
            closeTab ((int) std::distance (tabs.begin(), it));
    }
    lastAutoOpenedTab = tab;
    lastAutoOpenedSelection = selection;

    // The tree shows the new roots selected and open, without reporting it as a new source.
    const quillo::ui::ScopedRaise quiet (sidebarState->suppressSelectionCallbacks);
    // Passed as JUCE's "deselect others first" flag: with roots 4 and 9, selecting 4 clears the
    // earlier selection and 9 is then added to it. If no node matches, the tree's selection stays
    // as it was.
    bool first = true;
    if (auto* root = getFolderTree().getRootItem())
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* node = dynamic_cast<FolderTreeNode*> (root->getSubItem (i));
                node != nullptr && std::find (rootIds.begin(), rootIds.end(), node->folderId) != rootIds.end())
            {
                node->setSelected (true, first, juce::dontSendNotification);
                node->setOpen (true);
                first = false;
            }
    updateLeftSelectionHighlights();
}

