#pragma once

#include "ui/session/ActiveCollection.h"
#include "ui/shell/browse/BrowseTabs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class BrowseQueryEngine;

namespace quillo::ui
{
class BrowseSource;
class BrowseTabStrip;
class FileTableModel;
class LocalListView;
struct WindowContext;

// The browse tabs of the window and the strip that shows them: the saved tabs as the
// window opens, which one is live (its model and engine held here, its state in the
// browse source), switching, closing, reordering and new tabs, their titles and saved
// form, and the passes of every tab's engine.
//
// Threads: message thread.
class BrowseTabSet
{
public:
    // What the tabs ask of the browse list; all called on the message thread.
    struct List
    {
        // A new tab's engine and model, wired to the list.
        std::function<TabResources (std::shared_ptr<TabState>)> makeResources;
        // The sidebar, the search row and the table show the live tab's state.
        std::function<void()> showTabState;
        std::function<void()> refreshFiles;
        // The live tab's pass still runs: the list says it is loading.
        std::function<void()> showLoading;
    };

    // The local lists outlive the tabs.
    BrowseTabSet (WindowContext& context, BrowseSource& browseSource, const LocalListView& localLists, List list);
    ~BrowseTabSet();

    // The saved tabs as the window opens; then every tab's engine and model, the active one's live.
    void restore();
    void activateRestored();
    bool restoredFromSaved() const noexcept { return tabsFromSaved; }
    // Once the folder tree exists: restored folder tabs get their names, the active one
    // goes live and, once per window, the last browsed file is revealed.
    void nameRestored (bool& lastFileRestored);
    // The strip over the list goes into content.
    void buildStrip (juce::Component& content);
    BrowseTabStrip& strip() const noexcept { return *tabStrip; }
    void repaintStrip();

    // The new tab always becomes the active one; returns its index.
    int add (std::shared_ptr<TabState> tab);
    void switchTo (int index);
    // Never the last tab; the neighbour becomes active when the active tab closes.
    void close (int index);
    void reorder (int from, int to);
    // A new tab on one collection ("All Files" for All), made active.
    void openInNewTab (const ActiveCollection& collection);
    // New watched roots in a tab of their own; the previous untouched one gives way.
    void openAddedFolders (const std::vector<juce::int64>& rootIds);
    void saveLiveInto (TabState& tab);
    void restoreLiveFrom (TabState& tab);
    void updateActiveTitle();
    void persist();

    // A library change: the other tabs' results go (they reload when shown again).
    void dropResultsForLibraryChange();
    // The window closes: every tab's engine stops.
    void closeEngines();
    void cancelForImport();
    bool anyQueryRunning() const;
    bool activeQueryRunning() const;
    // The newest list pass asked for in the active tab.
    int listGeneration() const noexcept;

    const TabList& tabs() const noexcept { return tabList; }
    int activeIndex() const noexcept { return activeTab; }
    FileTableModel* liveModel() const noexcept { return model.get(); }
    BrowseQueryEngine* liveEngine() const noexcept { return engine.get(); }

private:
    // The watched folders, which name the folder tabs.
    SourceTitles::WatchedFolderRead watchedFolders() const;
    // The live model goes into the browse source for the other areas.
    void publish();

    WindowContext& context;
    BrowseSource& browseSource;
    const LocalListView& localLists;
    List list;
    // Declared first so they outlive the parts that read them.
    TabList tabList;
    int activeTab = 0;
    std::unique_ptr<FileTableModel> model;
    std::unique_ptr<BrowseQueryEngine> engine;
    bool tabsFromSaved = false;
    std::unique_ptr<BrowseTabStrip> tabStrip;
    // The tab openAddedFolders opened last and the folders it was opened on.
    std::weak_ptr<TabState> lastAutoOpenedTab;
    FolderSelection lastAutoOpenedSelection;

    JUCE_DECLARE_NON_COPYABLE (BrowseTabSet)
};
} // namespace quillo::ui
