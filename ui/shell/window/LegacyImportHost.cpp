/*
 * Builds the import flow on demand and gives it hooks into the window. Around the swap of the
 * library file the flow calls the quiesce hook, which commands the sidebar, galaxy and query work
 * to stop, and later the resume hook, which starts it again.
 */
#include "ui/shell/window/LegacyImportHost.h"

#include "ui/setup/LegacyImportFlow.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/GalaxyCommands.h"
#include "ui/session/InspectorCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"

namespace quillo::ui
{
LegacyImportHost::LegacyImportHost (WindowContext& c) : context (c) {}

// importFlow is declared last and so destroyed first, while the lane, cancel flag and overlay it
// was given still exist.
LegacyImportHost::~LegacyImportHost() = default;

LegacyImportFlow& LegacyImportHost::flow()
{
    if (importFlow == nullptr)
    {
        LegacyImportFlow::Hooks hooks;
        hooks.window = &context.editor;
        hooks.closing = context.lifetime;
        hooks.library = &context.library;
        hooks.quiesceWindowJobs = [this] { return quiesceLibraryJobsForSwap(); };
        hooks.resumeWindowJobs = [this] { resumeLibraryJobsAfterSwap(); };
        // The import may have brought the earlier generation's loop regions.
        hooks.afterReopen = [this] { context.commands.perform (command::ReloadLoopRegions {}); };
        // overlay is passed as the member itself, so what the flow puts there is what getOverlay
        // returns.
        importFlow = std::make_unique<LegacyImportFlow> (std::move (hooks), pool, cancel, overlay);
    }
    return *importFlow;
}

// Every pass is told to stop before the first wait, so they wind down side by side.
bool LegacyImportHost::quiesceLibraryJobsForSwap()
{
    auto& commands = context.commands;
    commands.perform (command::SidebarImportRunning { true });
    commands.perform (command::GalaxyImportRunning { true });
    commands.perform (command::CancelQueriesForImport {});
    commands.perform (command::CancelSidebarPasses {});
    commands.perform (command::StopGalaxyScope {});
    commands.perform (command::StopSidebarJobsForImport {});
    commands.perform (command::StopGalaxyLoads {});
    // The drain comes last, after the stop commands, and its answer is the result of the whole
    // method.
    return commands.perform (command::DrainQueriesForImport {});
}

void LegacyImportHost::resumeLibraryJobsAfterSwap()
{
    auto& commands = context.commands;
    // Sidebar jobs resume while both areas still count the import as running; the two flags drop
    // afterwards.
    commands.perform (command::ResumeSidebarJobsAfterImport {});
    commands.perform (command::SidebarImportRunning { false });
    commands.perform (command::GalaxyImportRunning { false });
}
} // namespace quillo::ui
