#pragma once

#include "ui/fileops/FileContextMenu.h"
#include "ui/session/FileContextItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quillo::ui
{
class BrowseSource;
class ChangedCopies;
class FileMenuEdits;
class StoredTransposeEdits;
struct WindowContext;

// The file menu of the list and the galaxy: its entries for the chosen files and what
// each runs in this window.
//
// Threads: message thread. The menu and the library answer on the message loop; an
// answer is dropped once the window is closing or the menu is gone.
class ListFileMenu
{
public:
    // The entries that change what the list shows; all called on the message thread.
    struct List
    {
        std::function<void (juce::int64 fileId)> revealInList;
        std::function<void (juce::int64 fileId, int similarityMode)> findSimilarInList;
        std::function<void (juce::int64 referenceId)> createRandomSet;
    };

    // The edits, the copies and the transposes outlive the menu.
    ListFileMenu (WindowContext& context, BrowseSource& browseSource, FileMenuEdits& fileEdits, ChangedCopies& copies,
                  StoredTransposeEdits& transposes, List list);
    ~ListFileMenu();

    // The row's menu, over the selection when the row is in it.
    void onFileContextMenu (int row, juce::Point<int> screenPos);
    // The file menu of the list and the galaxy over the point; the items are kept for the tests.
    void show (std::vector<FileContextItem> items, juce::Point<int> screenPos, bool fromGalaxy);
    // What the file menu's entries run in this window.
    FileMenuActions actions();
    const std::vector<FileContextItem>& lastItems() const noexcept { return lastContextMenuItems; }

private:
    WindowContext& context;
    BrowseSource& browseSource;
    FileMenuEdits& fileEdits;
    ChangedCopies& copies;
    StoredTransposeEdits& transposes;
    List list;
    std::vector<FileContextItem> lastContextMenuItems;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ListFileMenu)
    JUCE_DECLARE_NON_COPYABLE (ListFileMenu)
};
} // namespace quillo::ui
