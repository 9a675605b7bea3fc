#pragma once

#include "ui/session/WindowContext.h"
#include "ui/session/WindowWorkers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace quillo::ui
{
class LegacyImportFlow;
struct WindowContext;

// The window's side of the earlier generation's import: the flow with its worker, cancel
// flag and progress overlay, and how the window's library jobs stop before the library
// file is replaced and start again after. Message thread.
class LegacyImportHost
{
public:
    // The questions sit over the context's editor; the other areas stop and start
    // their library jobs through the context's commands.
    explicit LegacyImportHost (WindowContext& context);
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
    WindowContext& context;
    WindowWorkers::Lane pool { context.workers, 1 };
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<juce::Component> overlay;
    std::unique_ptr<LegacyImportFlow> importFlow;
};
} // namespace quillo::ui
