#pragma once

#include "ui/fileops/FileContextItem.h"
#include "ui/session/ActiveCollection.h"
#include "ui/session/WindowCommandDispatcher.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace quillo::master
{
struct MidiStackGridSnapshot;
struct RemoteDefinitionChange;
}

namespace quillo::ui
{
// The verbs one area of the window asks of another, each done by the one area named
// above its group. An area performs them through WindowContext::commands and never
// holds the area that does them. State that several areas read belongs in the window
// model; a command with a Result is for the rare question only one area can answer.
namespace command
{
//==== Done by the browse area ===========================================================
// The list view on the file's folder, the search and collections cleared, the file selected.
struct RevealInLibrary
{
    juce::int64 fileId = 0;
};
// The search field and its text empty, without running a search.
struct ClearSearch
{
};
// The active tab's source is stored for the next session.
struct PersistBrowseSource
{
};
// The list reloads for the live source.
struct RefreshFiles
{
};
// Renamed genres follow in the live source, removed ones leave it (and the selection with them).
struct FollowDefinitionChange
{
    const quillo::master::RemoteDefinitionChange& change;
};
// A learned previous/next/first/last file action moves the list's selection.
struct StepListSelection
{
    int action = 0;
};
// The selected list file's stored transpose moves by these steps.
struct TransposeSelectedFile
{
    int octaves = 0, semitones = 0;
};
// Cached queries that depend on the Recent list are dropped.
struct DropRecentQueries
{
};
// The learn pills follow the controller popover.
struct UpdateLearnPills
{
};
// These library files get the rating.
struct RateFiles
{
    std::vector<std::int64_t> fileIds;
    int stars = 0;
};
// The watched folders just added open in a new tab.
struct OpenAddedFoldersInNewTab
{
    std::vector<juce::int64> folderIds;
};
// Live typing in the search field follows the settings.
struct SetLiveTyping
{
    bool on = true;
};
// What the footer shows of the list: its rows, whether it loads, the banner's hint.
struct ListFooterState
{
    struct Shown
    {
        bool hasTableModel = false;
        std::int64_t tableRows = 0;
        bool loadingVisible = false;
        juce::String statusHint;
    };
    using Result = Shown;
};
// Every tab's query engine and the live one stop for the library swap.
struct CancelQueriesForImport
{
};
// The query and page pools drain (the connections close once the pages have); true when both drained.
struct DrainQueriesForImport
{
    using Result = bool;
};

//==== Done by the galaxy ================================================================
// The galaxy opens on the file's neighbourhood.
struct ShowInGalaxy
{
    juce::int64 fileId = 0;
};
// The genre colours are read again.
struct PushGenreColours
{
};
// A new galaxy layout was built in the library.
struct GalaxyLayoutChanged
{
};
// The file selected on the shown galaxy that has a point there; 0 when none.
struct PlayableGalaxySelection
{
    using Result = juce::int64;
};
// While the library swap runs, scope passes and loads leave the library alone.
struct GalaxyImportRunning
{
    bool running = false;
};
// The scope pass in flight is cancelled and its lane waited for.
struct StopGalaxyScope
{
};
// The layout load's lane is waited for.
struct StopGalaxyLoads
{
};

//==== Done by the tool drawer ===========================================================
// The chord-fit tool takes the file as its reference and opens.
struct UseAsChordFitReference
{
    juce::String path;
};
// The batch rename card over these files.
struct OpenBatchRename
{
    std::vector<FileContextItem> items;
};
// The grid receives the list's random set.
struct SendRandomSet
{
};
// The auto-split card for the library file.
struct AutoSplit
{
    juce::int64 fileId = 0;
};
// The grid shows the processor's cells again.
struct RefreshGrid
{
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

//==== Done by the sidebar ================================================================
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
// The collections' counts and buckets are read again.
struct RefreshCollectionBuckets
{
};
// The section buttons follow the library and the learn mode.
struct UpdateLeftButtons
{
};
// The Recent counts are stale.
struct RecountRecent
{
};
// The folder tree is read again (forced: even when nothing seems changed).
struct RefreshFolders
{
    bool force = false;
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

//==== Done by the inspector ==============================================================
// The inspector follows the settings just closed.
struct InspectorFollowSettings
{
};
// The loop regions are read again from their file.
struct ReloadLoopRegions
{
};

//==== Done by the window's cards ========================================================
// The file-type card that patches the loaded rows in place.
struct OpenFileTypeCard
{
    std::vector<FileContextItem> items;
};
// A message card; dropped while another card shows.
struct ShowMessage
{
    juce::String title, text;
};
// The yes/no card; refused (false) while another card shows.
struct AskConfirmation
{
    using Result = bool;
    juce::String name, title, message, confirmText;
    std::function<void()> onConfirm;
};
// The short receipt over the window's foot.
struct ShowReceipt
{
    juce::String text;
    bool wide = false;
};

//==== Done by the window =================================================================
// The content lays its areas out again (a panel was shown, hidden or resized).
struct LayoutContent
{
};
// The settings window; ignored while one is open.
struct ShowSettings
{
};
} // namespace command

// The window's one dispatcher of those verbs.
class WindowCommands : public WindowCommandDispatcher
{
};
} // namespace quillo::ui
