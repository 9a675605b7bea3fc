/*
 * Stops the window's library work before the library file is replaced, restarts it afterwards, and
 * lends both steps to the import flow as hooks. The flow is made on the first request and then
 * reused. Quiescing raises the import marks, cancels running work and then waits for the pools;
 * its result says whether the browse pools drained. Resuming installs new cancel flags and then
 * lowers the marks.
 */
#include "ui/shell/LegacyImportHost.h"

#include "library/browse/BrowseQueryService.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/setup/LegacyImportFlow.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/SidebarController.h"
#include "ui/sidebar/CollectionCounts.h"
#include "ui/sidebar/FolderCounts.h"
#include "ui/sidebar/MembershipBuilds.h"
#include "ui/sidebar/SidebarState.h"

namespace quillo::ui
{
namespace
{
// A new flag object, not a reset of the old one: a job that still holds the old pointer keeps the
// value it was cancelled with.
std::shared_ptr<std::atomic<bool>> freshFlag()
{
    return std::make_shared<std::atomic<bool>> (false);
}
} // namespace

LegacyImportHost::LegacyImportHost (juce::Component& editorWindow, LibraryPort& libraryPort, std::shared_ptr<std::atomic<bool>> closed, Window w)
    : editor (editorWindow), library (libraryPort), closing (std::move (closed)), window (std::move (w))
{
}

LegacyImportHost::~LegacyImportHost() = default;

LegacyImportFlow& LegacyImportHost::flow()
{
    if (importFlow == nullptr)
    {
        LegacyImportFlow::Hooks hooks;
        hooks.window = &editor;
        hooks.closing = closing;
        hooks.library = &library;
        hooks.quiesceWindowJobs = [this] { return quiesceLibraryJobsForSwap(); };
        hooks.resumeWindowJobs = [this] { resumeLibraryJobsAfterSwap(); };
        hooks.afterReopen = [this] {
            // The import may have brought the earlier generation's loop regions.
            if (auto* regions = window.loopRegions())
                regions->reload();
        };
        // The hooks capture this, and the flow works with the pool, flag and overlay held here. As
        // the last declared member it is destroyed before them.
        importFlow = std::make_unique<LegacyImportFlow> (std::move (hooks), pool, cancel, overlay);
    }
    return *importFlow;
}

bool LegacyImportHost::quiesceLibraryJobsForSwap()
{
    auto* galaxy = window.galaxy();
    auto* sidebar = window.sidebar();
    // The marks go up before the first cancel, so they already stand while the cancels and waits
    // below run.
    window.sidebarState()->legacyImportRunning = true;
    if (galaxy != nullptr)
        galaxy->setImportRunning (true);
    window.cancelTabQueries();
    if (sidebar != nullptr)
        sidebar->cancelPasses();
    if (galaxy != nullptr)
    {
        galaxy->cancelScopePass();
        galaxy->stopScopeLane();
    }
    if (sidebar != nullptr)
    {
        sidebar->getFolderCounts().folderCountPool.stop (2000);
        sidebar->getCollectionCounts().cancelForImport();
        sidebar->getMembershipBuilds().cancelAll();
    }
    if (galaxy != nullptr)
        galaxy->stopLoadLane();

    auto* queryService = window.queryService();
    // Without a query service there are no browse pools to wait for, which counts as drained.
    if (queryService == nullptr)
        return true;
    // Both results are stored before they are combined, so the page pool is stopped even when the
    // query pool times out.
    const bool queriesDrained = queryService->getQueryPool().removeAllJobs (true, 2000);
    const bool pagesDrained = queryService->getPagePool().removeAllJobs (true, 2000);
    // Connections close only after the page pool has drained. A timeout there leaves them open and
    // makes the result false.
    if (pagesDrained)
        queryService->closeConnections();
    return queriesDrained && pagesDrained;
}

void LegacyImportHost::resumeLibraryJobsAfterSwap()
{
    if (auto* sidebar = window.sidebar())
    {
        // The new flags are in place before the running marks drop below, so work that begins once
        // the marks are down starts with a flag that reads false.
        sidebar->getCollectionCounts().importEnded();
        sidebar->getMembershipBuilds().membershipCancelFlag = freshFlag();
        sidebar->getFolderCounts().folderCountCancelFlag = freshFlag();
    }
    window.sidebarState()->legacyImportRunning = false;
    if (auto* galaxy = window.galaxy())
        galaxy->setImportRunning (false);
}
} // namespace quillo::ui
