#pragma once

#include "app/settings/FolderSelection.h"
#include "core/collections/FlexibleCollection.h"
#include "ui/session/ActiveCollection.h"

#include <cstdint>
#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

namespace quillo::master
{
struct MidiStackGridSnapshot;
}

namespace quillo::ui
{
// The verbs the sidebar does.
namespace command
{
// The sidebar shows the active tab's source, reporting no new source.
struct ShowTabSourceInSidebar
{
};
// The sidebar shows all files as the source.
struct ShowAllFilesInSidebar
{
};
// The sidebar selects the folder's row, opened to it.
struct ShowFolderInSidebar
{
    juce::String folder;
};
// The sidebar selects and opens these watched roots.
struct ShowRootsSelected
{
    std::vector<juce::int64> rootIds;
};
// A learned controller fills the grid's column.
struct AutoFillGridColumn
{
    int column = 0;
};
// A learned controller's launch flashes the grid's cell.
struct FlashGridCell
{
    int row = 0, column = 0;
};
// Every grid row takes an output of its own.
struct AutoAssignGridRows
{
};
// The drawer opens on the MidiStack tab.
struct OpenMidiStack
{
};
// The grid's cells and rows as it shows them; null while there is no grid.
struct ShownGridSnapshot
{
    using Result = const quillo::master::MidiStackGridSnapshot*;
};
// A rating or type the library stored: the collection counts that read them follow.
struct CollectionUserDataChanged
{
};
// A slow list read goes first: the collection counts give way.
struct YieldCollectionCounts
{
};
// The smart collection's membership is built in the background.
struct ScheduleMembershipBuild
{
    std::int64_t reference = 0;
    FlexibleCollection collection;
    juce::String token;
};
// The title of a source as the sidebar names it.
struct SourceTitle
{
    using Result = juce::String;
    std::vector<ActiveCollection> collections;
    FolderSelection folders;
};
// The collection's name as the sidebar shows it.
struct CollectionName
{
    using Result = juce::String;
    ActiveCollection collection;
};
// The folders' title as the sidebar names them.
struct FolderTitle
{
    using Result = juce::String;
    FolderSelection folders;
};
// A scan or another library job runs.
struct LibraryBusy
{
    using Result = bool;
};
// No folder is watched yet, or the earlier generation's library is being imported:
// what the list's welcome text asks.
struct NoWatchedFolders
{
    using Result = bool;
};
struct LegacyImportRunning
{
    using Result = bool;
};

// The collection's group opens; its row, -1 when the sidebar has none.
struct FindCollectionRow
{
    using Result = std::optional<int>;
    ActiveCollection collection;
};
// The collection becomes the list's source, or joins it.
struct ActivateCollection
{
    ActiveCollection collection;
    bool additive = false;
};
// The collections list scrolls the row into view.
struct ScrollToCollectionRow
{
    int row = 0;
};
// The Recent counts are stale.
struct RecountRecent
{
};
// The watched folders' roots.
struct WatchedRoots
{
    using Result = juce::Array<juce::File>;
};
// The centre of the collections/folders divider the help layer marks, while it shows.
struct SectionDividerCentre
{
    using Result = std::optional<int>;
};
// The sidebar follows the settings just closed.
struct SidebarFollowSettings
{
};
// The running library scan is cancelled.
struct CancelLibraryScan
{
};
// The sidebar knows the library swap runs (or ended).
struct SidebarImportRunning
{
    bool running = false;
};
// The folder and collection passes are told to stop.
struct CancelSidebarPasses
{
};
// The folder counts' pool is waited for; the collection counts and membership builds cancel.
struct StopSidebarJobsForImport
{
};
// The counts and membership builds start again after the swap, on fresh cancel flags.
struct ResumeSidebarJobsAfterImport
{
};
// The folder tree is on screen, so a folder just made is revealed in it.
struct TreeRevealsNewFolders
{
    using Result = bool;
};
// The folder is revealed in the tree once its scan ends.
struct AddPendingFolderReveal
{
    juce::int64 folderId = 0;
    juce::String path;
};
// The folder is no longer waited for.
struct RemovePendingFolderReveal
{
    juce::int64 folderId = 0;
    juce::String path;
};
} // namespace command
} // namespace quillo::ui
