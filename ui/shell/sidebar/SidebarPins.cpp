/*
 * Keeps the user's pinned collections and folders, and turns them into chips on the bar. The pins
 * are read from the settings once at construction; after that the in-memory list is the working
 * copy, and each change is written back before the bar is refreshed. The active chip is known only
 * by its key in the shared sidebar state, which other selections can clear, so the click paths set
 * it again after changing the source. Menu choices run later than the code that built them, and
 * therefore carry ids, paths or collection values rather than tree nodes.
 */
#include "ui/shell/sidebar/SidebarPins.h"

#include "core/collections/FlexibleCollectionManager.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/sidebar/FolderTreeRefresh.h"
#include "ui/sidebar/PinnedChips.h"
#include "ui/sidebar/SidebarState.h"
#include "ui/sidebar/SourceTitles.h"

namespace quillo::ui
{
namespace Pins = PinnedChips;
using Chip = PinnedBrowseChipsBar::Chip;

// The initialisers build on each other: library, settings and commands come out of context, and
// pinnedItems out of settings. Members are initialised in declaration order, so the header has to
// keep that sequence.
SidebarPins::SidebarPins (WindowContext& contextToUse, SidebarState& stateToUse, PinnedBrowseChipsBar& barToUse, FolderTreeRefresh& foldersToUse,
                          Lists listsToUse)
    : context (contextToUse),
      library (context.library),
      settings (context.settings),
      commands (context.commands),
      state (stateToUse),
      bar (barToUse),
      folders (foldersToUse),
      lists (std::move (listsToUse)),
      pinnedItems (settings.getBrowsePinnedItems())
{
    bar.onChipClicked = [this] (const Chip& chip) { chipClicked (chip); };
    bar.onChipRemoved = [this] (const Chip& chip) { chipRemoved (chip); };
    bar.onAddClicked = [this] { showPinMenu(); };
}

SidebarPins::~SidebarPins() = default;

void SidebarPins::refresh()
{
    // Sources holds a plain pointer to the local smartCollections, so it must not be kept beyond
    // this call.
    Pins::Sources sources;
    sources.watchedFolders = library.getWatchedFolders();
    const auto smartCollections = library.smartCollections();
    sources.smartCollections = &smartCollections;
    sources.displayName = lists.displayName;
    const auto& activeKey = state.activePinKey;
    auto pinned = Pins::pinnedChips (pinnedItems, sources, activeKey);

    const int width = bar.getWidth();
    // Measured with the old chips at the same width as the check after setChips, so a difference
    // can only come from the chips. A bar without a width yet skips both measurements and raises
    // no layout event.
    const int heightBefore = width >= 1 ? bar.layoutChips (width, false) : 0;
    // setChips keeps the appearance times of chips it has seen before.
    bar.setChips (Pins::fixedChips (activeKey), std::move (pinned));
    if (width >= 1 && bar.layoutChips (width, false) != heightBefore)
        context.events.layoutChanged.raise (LayoutChange {});
}

void SidebarPins::pinItem (const QuilloSettings::BrowsePinnedItem& item)
{
    // A pin already in the list ends here, with no write to the settings and no refresh.
    if (! Pins::appendUnique (pinnedItems, item))
        return;
    settings.setBrowsePinnedItems (pinnedItems);
    refresh();
}

void SidebarPins::pinCollectionToTop (const ActiveCollection& collection)
{
    pinItem (Pins::itemForCollection (collection, SourceTitles::collectionCacheKey (collection)));
}

void SidebarPins::pinFolderToTop (FolderTreeNode& node)
{
    const auto path = node.path.getFullPathName();
    // A root is stored with both its id and its path, and rootNode later accepts either one. A
    // root with id 7 is saved as "folderRoot", "7" and its path; without a positive id only the
    // path identifies it. A subfolder is found by path alone.
    pinItem (node.isSubfolder != 0 ? QuilloSettings::BrowsePinnedItem { "subfolder", {}, path }
                                   : QuilloSettings::BrowsePinnedItem { "folderRoot", node.folderId > 0 ? juce::String (node.folderId) : juce::String(), path });
}

void SidebarPins::selectChip (const juce::String& key, const ActiveCollection& collection)
{
    state.activePinKey = key;
    lists.activate (collection);
    lists.dropSelections();
    // The activation above cleared the key as a list selection would.
    state.activePinKey = key;
    // Has to come after the key is set again, because refresh reads it from the state to mark the
    // active chip.
    refresh();
    lists.selectionMoved();
}

// Looks only at the direct children of the tree's root and returns the first that matches by id or
// by path. An id of 0 or less and an empty path are ignored as criteria, so callers pass those for
// whichever one they lack.
FolderTreeNode* SidebarPins::rootNode (juce::int64 folderId, const juce::String& path) const
{
    auto* root = folders.rootNode();
    if (root == nullptr)
        return nullptr;
    for (int i = 0; i < root->getNumSubItems(); ++i)
        if (auto* node = dynamic_cast<FolderTreeNode*> (root->getSubItem (i)))
            if ((folderId > 0 && node->folderId == folderId) || (path.isNotEmpty() && node->path.getFullPathName() == path))
                return node;
    return nullptr;
}

void SidebarPins::chipClicked (const Chip& chip)
{
    // Keys that stand for a collection are settled here without consulting pinnedItems; the
    // remaining keys must belong to a saved folder pin, or the click does nothing.
    if (const auto collection = Pins::collectionForChipKey (chip.key))
    {
        selectChip (chip.key, *collection);
        return;
    }
    const auto item = std::find_if (pinnedItems.begin(), pinnedItems.end(), [&] (const auto& i) { return Pins::pinKeyForItem (i) == chip.key; });
    if (item == pinnedItems.end())
        return;
    // Copied out of the list, so the tree and selection calls below do not depend on the iterator
    // staying valid.
    const auto pinned = *item;
    state.activePinKey = chip.key;
    FolderTreeNode* node = nullptr;
    if (pinned.kind == "folderRoot")
        node = rootNode (pinned.id.getLargeIntValue(), pinned.path);
    else if (pinned.kind == "subfolder")
        node = folders.expandToFolderNode (folders.rootNode(), pinned.path);
    if (node != nullptr)
    {
        FolderSelection selection;
        if (node->isSubfolder != 0)
            selection.folderPathPrefixes.push_back (node->path.getFullPathName());
        else
            selection.setSingleRoot (node->folderId);
        folders.applyFolderSelection (selection, false);
        lists.dropSelections();
        // Set a second time after the selection calls, for the same reason as in selectChip, and
        // before refresh draws the active chip.
        state.activePinKey = chip.key;
        refresh();
        lists.selectionMoved();
        return;
    }
    refresh();
}

void SidebarPins::chipRemoved (const Chip& chip)
{
    Pins::removeKey (pinnedItems, chip.key);
    // Removing the active chip clears only the key; the collection or folder being browsed stays
    // as it is.
    if (state.activePinKey == chip.key)
        state.activePinKey = {};
    settings.setBrowsePinnedItems (pinnedItems);
    refresh();
}

void SidebarPins::showPinMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&context.editor.getLookAndFeel());
    // Shared with the menu's callback, because showMenuAsync returns at once and the choice
    // arrives after this function has ended.
    auto actions = std::make_shared<std::vector<std::function<void()>>>();
    const auto add = [&] (juce::PopupMenu& target, const juce::String& text, std::function<void()> action)
    {
        // The action is stored first, so the item id equals its position counted from 1, and 0
        // stays free for JUCE's dismissed result. Submenus use the same list, which keeps ids
        // unique across the whole menu: the third item added gets id 3 and runs actions[2].
        actions->push_back (std::move (action));
        target.addItem ((int) actions->size(), text);
    };

    const auto& selection = state.activeFolderSelection;
    // Offered only when exactly one folder is selected in total: one root and no subfolder, or the
    // reverse. One of each adds up to 2 and gives no item.
    if (selection.folderIds.size() + selection.folderPathPrefixes.size() == 1)
    {
        const auto id = selection.folderIds.empty() ? juce::int64 (0) : selection.folderIds.front();
        const auto sub = selection.folderPathPrefixes.empty() ? juce::String() : selection.folderPathPrefixes.front();
        add (menu, TRANS ("Pin current folder"), [this, id, sub]
        {
            // The row is looked up at the time of the choice, since the tree may have been rebuilt
            // while the menu was open. If it is gone, nothing is pinned.
            auto* node = sub.isNotEmpty() ? folders.expandToFolderNode (folders.rootNode(), sub) : rootNode (id, {});
            if (node != nullptr)
                pinFolderToTop (*node);
        });
    }
    if (! state.activeCollections.empty())
    {
        const auto current = state.primaryActiveCollection();
        add (menu, TRANS ("Pin current collection"), [this, current] { pinCollectionToTop (current); });
    }
    const auto watched = library.getWatchedFolders();
    if (! watched.empty())
    {
        juce::PopupMenu sub;
        for (const auto& f : watched)
        {
            const auto id = (juce::int64) f.id;
            add (sub, f.displayName.isNotEmpty() ? f.displayName : juce::File (f.folderPath).getFileName(), [this, id]
            {
                if (auto* node = rootNode (id, {}))
                    pinFolderToTop (*node);
            });
        }
        menu.addSubMenu (TRANS ("Folders"), sub);
    }
    const auto smart = library.smartCollections().getEnabledCollections();
    if (! smart.empty())
    {
        juce::PopupMenu sub;
        for (const auto& c : smart)
        {
            const ActiveCollection collection { ActiveCollection::Kind::Flexible, c.id, 0 };
            add (sub, c.name, [this, collection] { pinCollectionToTop (collection); });
        }
        menu.addSubMenu (TRANS ("Collections"), sub);
    }
    // This disabled item has id 1 but no action behind it; the callback's upper bound check would
    // turn that id away as well.
    if (actions->empty())
        menu.addItem (1, TRANS ("Nothing to pin"), false);
    lastMenu = menu;

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&bar),
                        [lifetime = context.lifetime, self = juce::WeakReference<SidebarPins> (this), actions] (int result)
                        {
                            // The lifetime flag reads true once the window is going away, and it
                            // is tested before the weak reference and the actions, which capture
                            // this.
                            if (lifetime->load() || self == nullptr || result < 1 || result > (int) actions->size())
                                return;
                            (*actions)[(size_t) result - 1]();
                        });
}
} // namespace quillo::ui
