#pragma once

#include "ui/shell/browse/BrowseTabs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BrowseQueryEngine;
class BrowseQueryService;
namespace LibraryBrowse { struct BrowseRow; }

namespace quillo::ui
{
class BrowseEdits;
class BrowseSource;
class BrowseTabSet;
class FileTableModel;
class LibraryPort;
class ListSelection;
struct WindowContext;

// Each browse tab's query engine and table model: built, wired, and their answers taken
// into the tab's list. A tab in the background keeps its answers for when it returns.
//
// Threads: message thread. The engines answer on the message loop; an answer for a
// closed tab, a cancelled one or a closing window is dropped.
class BrowseTabEngines
{
public:
    // What the engines' answers ask of the browse list; all called on the message thread.
    struct List
    {
        // The list is busy now: the sidebar's background passes wait for it.
        std::function<void()> listActivity;
        // The no-hits offer follows the loading label and the rows.
        std::function<void()> updateNoHitsOffer;
        std::function<void()> updateStatusBanner;
        // The table's file actions: play, menus, drags, edits.
        std::function<void (FileTableModel&)> wireFileActions;
    };

    // The answers go to the list the browse source shows; everything taken outlives the engines' wiring.
    BrowseTabEngines (WindowContext& context, BrowseSource& browseSource, BrowseQueryService& queryService, BrowseEdits& edits,
                      const BrowseTabSet& tabs, ListSelection& selection, juce::Label& loadingLabel, List list);

    TabResources createTabResources (std::shared_ptr<TabState> tab);

private:
    void wireTabEngine (BrowseQueryEngine& engine, const std::weak_ptr<TabState>& tab);
    void wireTableModel (FileTableModel& model, const std::weak_ptr<TabState>& tab);
    // The tab's model and whether it is the active tab; null when gone or cancelled.
    std::shared_ptr<TabState> liveTabFor (const std::weak_ptr<TabState>& weak, FileTableModel*& model, bool& active) const;
    void onTabQueryResult (const std::weak_ptr<TabState>& tab, int generation, std::int64_t total, std::int64_t revealId,
                           std::int64_t revealRow, std::int64_t selectedId, std::int64_t selectedRow, double passStartMs,
                           std::vector<LibraryBrowse::BrowseRow> rows);
    void onTabFirstPage (const std::weak_ptr<TabState>& tab, int generation, std::int64_t totalAtLeast,
                         std::vector<LibraryBrowse::BrowseRow> rows);
    void onTabPage (const std::weak_ptr<TabState>& tab, int page, std::vector<LibraryBrowse::BrowseRow> rows);

    LibraryPort& library;
    WindowContext& context;
    BrowseSource& browseSource;
    BrowseQueryService& queryService;
    BrowseEdits& edits;
    const BrowseTabSet& tabs;
    ListSelection& selection;
    juce::Label& loadingLabel;
    List list;

    JUCE_DECLARE_NON_COPYABLE (BrowseTabEngines)
};
} // namespace quillo::ui
