// The galaxy kept to the active tab's scope: what the scope passes read from the window,
// and the scope chip's close box.
#include "ui/editor/BrowseEditor.h"

#include "master/processor/MasterProcessor.h"
#include "ui/editor/GalaxyCentre.h"
#include "ui/editor/GalaxyScope.h"
#include "ui/galaxy/GalaxyRenderer.h"

void QuilloBrowseEditor::buildGalaxyScope()
{
    GalaxyScope::Sources sources;
    sources.galaxyTabShown = [this] { return centerTab == 1; };
    sources.inputs = [this] { return GalaxyScope::Inputs { live.folderSelection, live.activeCollections, live.search, live.columnFilters }; };
    sources.applyCollection = [this] (const ActiveCollection& c, LibraryBrowse::BrowseQuery& query) { applyOneCollectionToQuery (c, query); };
    sources.folderTitle = [this] (const FolderSelection& selection) { return folderSelectionTitle (selection, false); };
    sources.collectionName = [this] (const ActiveCollection& c) { return displayNameForActiveCollection (c); };
    sources.databaseFile = [this] { return processorRef.getDatabaseFile(); };
    galaxyScope = std::make_unique<GalaxyScope> (*galaxyView, galaxyScopePool, galaxyScopeCancel, closedFlag,
                                                 galaxyCentre->libraryImportRunning, std::move (sources));
    galaxyCentre->syncScope = [this] { syncGalaxyScope(); };
    galaxyView->onScopeChipClicked = [this] { showAllFilesScope(); };
}

void QuilloBrowseEditor::syncGalaxyScope()
{
    if (galaxyScope != nullptr)
        galaxyScope->syncGalaxyScope();
}

juce::String QuilloBrowseEditor::displayNameForActiveSet() const
{
    return GalaxyScope::displayNameForActiveSet (live.activeCollections,
                                                 [this] (const ActiveCollection& c) { return displayNameForActiveCollection (c); });
}
