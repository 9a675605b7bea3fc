#pragma once

#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/BrowseTabs.h"

#include <cstdint>
#include <memory>
#include <vector>

class BrowseQueryEngine;
namespace LibraryBrowse { struct BrowseRow; }

namespace quillo::ui
{
class BrowseEdits;
class FileTableModel;
class LibraryPort;
struct WindowContext;

// Each browse tab's query engine and table model: built, wired, and their answers taken
// into the tab's list. A tab in the background keeps its answers for when it returns.
//
// Threads: message thread. The engines answer on the message loop; an answer for a
// closed tab, a cancelled one or a closing window is dropped.
class BrowseTabEngines
{
public:
    BrowseTabEngines (BrowseController& browse, WindowContext& context);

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
    BrowseController& browse;
    WindowContext& context;

    JUCE_DECLARE_NON_COPYABLE (BrowseTabEngines)
};
} // namespace quillo::ui
