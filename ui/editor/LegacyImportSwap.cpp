// The window's side of the earlier generation's import: its flow, and how the window's
// library jobs stop before the library file is replaced and start again after.
#include "ui/editor/BrowseEditor.h"

#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/BrowseQueryService.h"
#include "master/processor/MasterProcessor.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/SidebarController.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/setup/LegacyImportFlow.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/WindowSession.h"
#include "ui/sidebar/CollectionCounts.h"
#include "ui/sidebar/FolderCounts.h"
#include "ui/sidebar/MembershipBuilds.h"
#include "ui/sidebar/SidebarState.h"

namespace
{
std::shared_ptr<std::atomic<bool>> freshFlag()
{
    return std::make_shared<std::atomic<bool>> (false);
}
} // namespace

quillo::ui::LegacyImportFlow& QuilloBrowseEditor::legacyImport()
{
    if (legacyImportFlow == nullptr)
    {
        quillo::ui::LegacyImportFlow::Hooks hooks;
        hooks.window = this;
        hooks.closing = closedFlag;
        hooks.library = &session->library();
        hooks.quiesceWindowJobs = [this] { return quiesceLibraryJobsForSwap(); };
        hooks.resumeWindowJobs = [this] { resumeLibraryJobsAfterSwap(); };
        hooks.afterReopen = [this] {
            // The import may have brought the earlier generation's loop regions.
            if (loopRegionStore != nullptr)
                loopRegionStore->reload();
        };
        legacyImportFlow = std::make_unique<quillo::ui::LegacyImportFlow> (std::move (hooks), legacyImportPool, legacyImportCancel,
                                                                           legacyImportOverlay);
    }
    return *legacyImportFlow;
}

void QuilloBrowseEditor::startLegacyImport (bool overwrite, std::function<void()> completion)
{
    legacyImport().startLegacyImport (overwrite, std::move (completion));
}

void QuilloBrowseEditor::startLegacyReimport()
{
    legacyImport().startLegacyReimport();
}

bool QuilloBrowseEditor::quiesceLibraryJobsForSwap()
{
    sidebarState->legacyImportRunning = true;
    if (galaxy != nullptr)
        galaxy->setImportRunning (true);
    for (auto& tab : tabs)
        if (tab->engine != nullptr)
            tab->engine->cancelForImport();
    if (liveEngine != nullptr)
        liveEngine->cancelForImport();
    cancelSidebarPasses();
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

    if (queryService == nullptr)
        return true;
    const bool queriesDrained = queryService->getQueryPool().removeAllJobs (true, 2000);
    const bool pagesDrained = queryService->getPagePool().removeAllJobs (true, 2000);
    if (pagesDrained)
        queryService->closeConnections();
    return queriesDrained && pagesDrained;
}

void QuilloBrowseEditor::resumeLibraryJobsAfterSwap()
{
    if (sidebar != nullptr)
    {
        sidebar->getCollectionCounts().importEnded();
        sidebar->getMembershipBuilds().membershipCancelFlag = freshFlag();
        sidebar->getFolderCounts().folderCountCancelFlag = freshFlag();
    }
    sidebarState->legacyImportRunning = false;
    if (galaxy != nullptr)
        galaxy->setImportRunning (false);
}

void QuilloBrowseEditor::cancelSidebarPasses()
{
    if (sidebar != nullptr)
        sidebar->cancelPasses();
}
