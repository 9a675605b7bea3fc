// The pinned chips above the file list: building them from the pinned items, what a
// click, an unpin and the "+" menu do, and pinning folders and collections.
#include "ui/editor/BrowseEditor.h"

#include "core/collections/FlexibleCollectionManager.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/sidebar/CollectionsListModel.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/sidebar/FolderTreeRefresh.h"
#include "ui/sidebar/PinnedChips.h"
#include "ui/sidebar/SidebarState.h"

namespace Pins = quillo::ui::PinnedChips;
using Chip = quillo::ui::PinnedBrowseChipsBar::Chip;

juce::String QuilloBrowseEditor::pinKeyForItem (const QuilloSettings::BrowsePinnedItem& item) const
{
    return Pins::pinKeyForItem (item);
}

const juce::String& QuilloBrowseEditor::getActivePinKey() const noexcept
{
    return sidebarState->activePinKey;
}

// Rebuilds the bar from browsePinnedItems and the active key. It does nothing while the bar or the
// sidebar state is absent, so callers need not test for them.
void QuilloBrowseEditor::refreshPinnedBrowseChips()
{
    if (pinnedChips == nullptr || sidebarState == nullptr)
        return;
    Pins::Sources sources;
    sources.watchedFolders = processorRef.getLibraryOperations().getWatchedFolders();
    sources.smartCollections = &processorRef.getFlexibleCollectionManager();
    sources.displayName = [this] (const ActiveCollection& c) { return displayNameForActiveCollection (c); };
    const auto& activeKey = sidebarState->activePinKey;
    auto pinned = Pins::pinnedChips (browsePinnedItems, sources, activeKey);

    auto& bar = *pinnedChips;
    // The height is measured at the same width before and after setChips, and the window is laid
    // out again only if the two differ. A width below 1 means the bar has no room yet, so both
    // measurements are skipped.
    const int width = bar.getWidth();
    const int heightBefore = width >= 1 ? bar.layoutChips (width, false) : 0;
    // setChips keeps the appearance times of chips it has seen before.
    bar.setChips (Pins::fixedChips (activeKey), std::move (pinned));
    if (width >= 1 && bar.layoutChips (width, false) != heightBefore)
        layoutContent();
}

// When appendUnique reports that nothing was added, the call ends before the settings are written
// or the bar is rebuilt.
void QuilloBrowseEditor::pinCollectionToTop (const ActiveCollection& collection)
{
    if (! Pins::appendUnique (browsePinnedItems, Pins::itemForCollection (collection, collectionCacheKey (collection))))
        return;
    settings.setBrowsePinnedItems (browsePinnedItems);
    refreshPinnedBrowseChips();
}

void QuilloBrowseEditor::pinFolderToTop (FolderTreeNode& node)
{
    const auto path = node.path.getFullPathName();
    // A subfolder is stored by path alone. A root stores its path and, if its id is above zero,
    // the id as text: folderId 12 gives "12" and folderId 0 gives an empty string.
    // pinnedChipClicked reads that empty string back as 0, which makes rootNodeFor match by path
    // instead.
    const QuilloSettings::BrowsePinnedItem item = node.isSubfolder != 0
                                                      ? QuilloSettings::BrowsePinnedItem { "subfolder", {}, path }
                                                      : QuilloSettings::BrowsePinnedItem { "folderRoot", node.folderId > 0 ? juce::String (node.folderId) : juce::String(), path };
    if (! Pins::appendUnique (browsePinnedItems, item))
        return;
    settings.setBrowsePinnedItems (browsePinnedItems);
    refreshPinnedBrowseChips();
}

// Activates the collection first and then clears the list row and the folder tree, so that the
// chip is left as the one highlighted source. If onActivate is empty, only the highlights change.
void QuilloBrowseEditor::selectPinnedBrowseChip (const juce::String& key, const ActiveCollection& collection)
{
    sidebarState->activePinKey = key;
    if (collectionsModel->onActivate)
        collectionsModel->onActivate (collection);
    {
        // Clearing the list and the tree must not count as a choice by the user, so their
        // selection callbacks are held back. The inner braces end that before the chips and
        // highlights are refreshed.
        const quillo::ui::ScopedRaise quiet (sidebarState->suppressSelectionCallbacks);
        collectionsModel->selectedRow = -1;
        collectionsModel->selectSilently (-1);
        getFolderTree().clearSelectedItems();
    }
    // The activation above cleared the key as a list selection would.
    sidebarState->activePinKey = key;
    refreshPinnedBrowseChips();
    updateLeftSelectionHighlights();
}

namespace
{
// Looks only at the direct children of the root and returns the first one that matches by id or by
// path, or null. The id counts only above zero and the path only when it isn't empty; without
// these guards, a pin with id 0 would match whichever node also has folderId 0.
QuilloBrowseEditor::FolderTreeNode* rootNodeFor (juce::TreeViewItem* root, juce::int64 folderId, const juce::String& path)
{
    if (root == nullptr)
        return nullptr;
    for (int i = 0; i < root->getNumSubItems(); ++i)
        if (auto* node = dynamic_cast<QuilloBrowseEditor::FolderTreeNode*> (root->getSubItem (i)))
            if ((folderId > 0 && node->folderId == folderId) || (path.isNotEmpty() && node->path.getFullPathName() == path))
                return node;
    return nullptr;
}
} // namespace

// A key that stands for a collection is handled by selectPinnedBrowseChip. Other keys are looked
// up among the pinned items, and a key found in neither place changes nothing.
void QuilloBrowseEditor::pinnedChipClicked (const Chip& chip)
{
    if (const auto collection = Pins::collectionForChipKey (chip.key))
    {
        selectPinnedBrowseChip (chip.key, *collection);
        return;
    }
    const auto item = std::find_if (browsePinnedItems.begin(), browsePinnedItems.end(),
                                    [&] (const auto& i) { return Pins::pinKeyForItem (i) == chip.key; });
    if (item == browsePinnedItems.end())
        return;
    // Copied, so that the calls below don't depend on an iterator into browsePinnedItems.
    const auto pinned = *item;
    sidebarState->activePinKey = chip.key;
    FolderTreeNode* node = nullptr;
    if (pinned.kind == "folderRoot")
        node = rootNodeFor (getFolderRefresh().rootNode(), pinned.id.getLargeIntValue(), pinned.path);
    else if (pinned.kind == "subfolder")
        node = expandToFolderNode (getFolderRefresh().rootNode(), pinned.path);
    if (node != nullptr)
    {
        // A subfolder filters by path prefix, a root by its folder id. The selection is applied
        // before the tree and the list are cleared, and the key is set again after both, because
        // those steps may reset it.
        FolderSelection selection;
        if (node->isSubfolder != 0)
            selection.folderPathPrefixes.push_back (node->path.getFullPathName());
        else
            selection.setSingleRoot (node->folderId);
        applyFolderSelection (selection, false);
        {
            const quillo::ui::ScopedRaise quiet (sidebarState->suppressSelectionCallbacks);
            getFolderTree().clearSelectedItems();
            collectionsModel->selectedRow = -1;
            collectionsModel->selectSilently (-1);
        }
        sidebarState->activePinKey = chip.key;
        refreshPinnedBrowseChips();
        updateLeftSelectionHighlights();
        return;
    }
    // Reached when the tree has no node for the pin. The chip is still marked active, but no
    // folder selection is applied.
    refreshPinnedBrowseChips();
}

// Unpinning the active chip also clears the active key, so that it doesn't name a chip that is
// gone. The folder or collection being browsed is not changed here.
void QuilloBrowseEditor::pinnedChipRemoved (const Chip& chip)
{
    Pins::removeKey (browsePinnedItems, chip.key);
    if (sidebarState->activePinKey == chip.key)
        sidebarState->activePinKey = {};
    settings.setBrowsePinnedItems (browsePinnedItems);
    refreshPinnedBrowseChips();
}

void QuilloBrowseEditor::showPinMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // The menu answers after this function has returned, so the actions live in a shared vector
    // that the result callback keeps alive.
    auto actions = std::make_shared<std::vector<std::function<void()>>>();
    const auto add = [&] (juce::PopupMenu& target, const juce::String& text, std::function<void()> action)
    {
        // The item id is the size of the vector after the push, so the first action gets id 1.
        // JUCE reports 0 when a menu is dismissed, which leaves 0 free of any action.
        actions->push_back (std::move (action));
        target.addItem ((int) actions->size(), text);
    };

    const auto& selection = live.folderSelection;
    // Offered only when exactly one folder is selected, counting roots and subfolders together.
    // With one root, id is set and sub is empty; with one subfolder, id is 0 and sub holds the
    // path.
    if (selection.folderIds.size() + selection.folderPathPrefixes.size() == 1)
    {
        const auto id = selection.folderIds.empty() ? juce::int64 (0) : selection.folderIds.front();
        const auto sub = selection.folderPathPrefixes.empty() ? juce::String() : selection.folderPathPrefixes.front();
        add (menu, TRANS ("Pin current folder"), [this, id, sub]
        {
            // The node is looked up when the item is chosen, not when the menu is built, because
            // tree nodes can be replaced while the menu is open.
            auto* node = sub.isNotEmpty() ? expandToFolderNode (getFolderRefresh().rootNode(), sub) : rootNodeFor (getFolderRefresh().rootNode(), id, {});
            if (node != nullptr)
                pinFolderToTop (*node);
        });
    }
    if (! live.activeCollections.empty())
    {
        const auto current = primaryActiveCollection();
        add (menu, TRANS ("Pin current collection"), [this, current] { pinCollectionToTop (current); });
    }
    const auto folders = processorRef.getLibraryOperations().getWatchedFolders();
    if (! folders.empty())
    {
        juce::PopupMenu sub;
        for (const auto& f : folders)
        {
            const auto id = (juce::int64) f.id;
            add (sub, f.displayName.isNotEmpty() ? f.displayName : juce::File (f.folderPath).getFileName(), [this, id]
            {
                if (auto* node = rootNodeFor (getFolderRefresh().rootNode(), id, {}))
                    pinFolderToTop (*node);
            });
        }
        menu.addSubMenu (TRANS ("Folders"), sub);
    }
    const auto smart = processorRef.getFlexibleCollectionManager().getEnabledCollections();
    if (! smart.empty())
    {
        juce::PopupMenu sub;
        for (const auto& c : smart)
        {
            const ActiveCollection collection { 7, c.id, 0 };
            add (sub, c.name, [this, collection] { pinCollectionToTop (collection); });
        }
        menu.addSubMenu (TRANS ("Collections"), sub);
    }
    // The row is disabled and has no action behind it; its id 1 would also fail the range test
    // below, since the vector is empty.
    if (actions->empty())
        menu.addItem (1, TRANS ("Nothing to pin"), false);
    lastPinMenu = menu;

    const auto gone = closedFlag;
    juce::Component::SafePointer<QuilloBrowseEditor> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (pinnedChips.get()), [gone, self, actions] (int result)
    {
        // The actions capture the window as a plain pointer, so the closed flag and the safe
        // pointer must be tested before one runs. The range test protects the index: result 1 runs
        // element 0.
        if (gone->load() || self == nullptr || result < 1 || result > (int) actions->size())
            return;
        (*actions)[(size_t) result - 1]();
    });
}
