#pragma once

#include "ui/session/WindowWorkers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class BrowseQueryService;

namespace quillo::ui
{
class GalaxyController;
class LegacyImportFlow;
class LibraryPort;
class LoopRegionStore;
class SidebarController;
struct SidebarState;

// The window's side of the earlier generation's import: the flow with its worker, cancel
// flag and progress overlay, and how the window's library jobs stop before the library
// file is replaced and start again after. Message thread.
class LegacyImportHost
{
public:
    // What the window answers; the parts are null until built.
    struct Window
    {
        std::function<SidebarState*()> sidebarState;
        std::function<SidebarController*()> sidebar;
        std::function<GalaxyController*()> galaxy;
        // Every tab's query engine and the live one stop for the import.
        std::function<void()> cancelTabQueries;
        std::function<BrowseQueryService*()> queryService;
        std::function<LoopRegionStore*()> loopRegions;
    };

    LegacyImportHost (juce::Component& editor, LibraryPort& library, std::shared_ptr<std::atomic<bool>> closing, Window window);
    ~LegacyImportHost();
    LegacyImportHost (const LegacyImportHost&) = delete;
    LegacyImportHost& operator= (const LegacyImportHost&) = delete;

    // The import flow; made on first use.
    LegacyImportFlow& flow();
    // The progress overlay over the whole window while an import runs, else null.
    juce::Component* getOverlay() const noexcept { return overlay.get(); }

    // Library swap: the window's library jobs stop (true when the browse pools drained)
    // and start again.
    bool quiesceLibraryJobsForSwap();
    void resumeLibraryJobsAfterSwap();

private:
    juce::Component& editor;
    LibraryPort& library;
    std::shared_ptr<std::atomic<bool>> closing;
    Window window;
    WindowWorkers::Lane pool { 1 };
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<juce::Component> overlay;
    std::unique_ptr<LegacyImportFlow> importFlow;
};
} // namespace quillo::ui
