#pragma once

#include "app/settings/QuilloSettings.h"
#include "ui/browse/PinnedBrowseChipsBar.h"
#include "ui/session/ActiveCollection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quillo::ui
{
class FolderTreeNode;
class FolderTreeRefresh;
class LibraryPort;
class WindowCommands;
struct SidebarState;
struct WindowContext;

// The pinned chips over the sidebar's sections: the saved pins, the chips the bar shows
// for them, a chip's click (its collection or folder becomes the live source), its removal
// and the "+" menu of what can be pinned.
//
// Threads: message thread. The pin menu's answer checks a weak reference to this object
// and the window's lifetime token first.
class SidebarPins
{
public:
    // What the sidebar's lists do for a chosen chip; all called on the message thread.
    struct Lists
    {
        // The collection made the live source, as a click on its row makes it.
        std::function<void (const ActiveCollection&)> activate;
        // The collections row and the folder rows deselected without reporting it.
        std::function<void()> dropSelections;
        // The bands over the selected rows follow.
        std::function<void()> selectionMoved;
        std::function<juce::String (const ActiveCollection&)> displayName;
    };

    // Shows the pins saved in the settings on the bar; a folder chip selects its row of the tree.
    SidebarPins (WindowContext& context, SidebarState& state, PinnedBrowseChipsBar& bar, FolderTreeRefresh& folders, Lists lists);
    ~SidebarPins();

    // The bar shows the pins and the active one; the window lays out again when its height changed.
    void refresh();
    void pinCollectionToTop (const ActiveCollection& collection);
    void pinFolderToTop (FolderTreeNode& node);
    void showPinMenu();
    const std::vector<QuilloSettings::BrowsePinnedItem>& items() const noexcept { return pinnedItems; }
    const juce::PopupMenu& lastPinMenu() const noexcept { return lastMenu; }

private:
    void selectChip (const juce::String& key, const ActiveCollection& collection);
    void chipClicked (const PinnedBrowseChipsBar::Chip& chip);
    void chipRemoved (const PinnedBrowseChipsBar::Chip& chip);
    void pinItem (const QuilloSettings::BrowsePinnedItem& item);
    FolderTreeNode* rootNode (juce::int64 folderId, const juce::String& path) const;

    WindowContext& context;
    LibraryPort& library;
    QuilloSettings& settings;
    WindowCommands& commands;
    SidebarState& state;
    PinnedBrowseChipsBar& bar;
    FolderTreeRefresh& folders;
    Lists lists;
    std::vector<QuilloSettings::BrowsePinnedItem> pinnedItems;
    juce::PopupMenu lastMenu; // the pin menu shown last, for inspection

    JUCE_DECLARE_WEAK_REFERENCEABLE (SidebarPins)
    JUCE_DECLARE_NON_COPYABLE (SidebarPins)
};
} // namespace quillo::ui
