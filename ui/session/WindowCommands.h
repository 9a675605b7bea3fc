#pragma once

#include "app/settings/FolderSelection.h"
#include "core/audition/TransformChain.h"
#include "core/collections/FlexibleCollection.h"
#include "core/midi/NotePattern.h"
#include "core/stack/MidiStackCell.h"
#include "ui/session/FileContextItem.h"
#include "ui/session/StackCellContext.h"
#include "ui/session/ThumbLoopAccessor.h"
#include "ui/session/ActiveCollection.h"
#include "ui/session/WindowCommandDispatcher.h"

#include <cstdint>
#include <functional>
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class FlexibleCollectionManager;
struct RenameInputs;
enum class AuditionLaunchMode : int32_t;

namespace juce
{
class PopupMenu;
}

namespace LibraryBrowse
{
struct BrowseQuery;
}

namespace quillo::master
{
struct MidiStackGridSnapshot;
struct RemoteDefinitionChange;
}

namespace quillo::ui
{
class FileTextInputOverlay;
struct TabState;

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
// The file's star rating as the list's own edit writes it.
struct RateFile
{
    juce::int64 fileId = 0;
    int stars = 0;
};
// The file's loop axis in beats, as its changed copy would be exported.
struct LoopAxisBeats
{
    using Result = double;
    juce::int64 fileId = 0;
    juce::String path;
};
// The list shows a similarity or random set rather than the source.
struct InSimilarityOrRandomMode
{
    using Result = bool;
};
// The file is selected once the next list arrives.
struct RevealFileWhenListArrives
{
    juce::int64 fileId = 0;
};
// A new tab on the collection, made active.
struct OpenInNewTab
{
    ActiveCollection collection;
};
// The tab joins the strip, made active.
struct AddTab
{
    std::shared_ptr<TabState> tab;
};
// A new tab on folders just added.
struct OpenAddedFoldersInNewTab
{
    std::vector<juce::int64> rootIds;
};
// The transpose entries of a menu on many files.
struct AddTransposeMenu
{
    juce::PopupMenu* menu = nullptr;
};
// The transpose chosen in that menu, asked first, on the files.
struct RequestBulkTranspose
{
    std::vector<std::int64_t> fileIds;
    int action = 0;
    juce::String folderName;
};
// The file menu's genre edits on these files.
struct ClearGenre
{
    std::vector<juce::int64> fileIds;
};
struct SetGenre
{
    std::vector<juce::int64> fileIds;
    juce::String genre;
};
// The active tab's query is running (the background passes wait for it).
struct ListQueryRunning
{
    using Result = bool;
};
// When the list in view was last busy, in high-resolution milliseconds.
struct LastFileListActivityMs
{
    using Result = double;
};
// The search field and its text empty, without running a search.
struct ClearSearch
{
};
// Renamed genres follow in the live source, removed ones leave it (and the selection with them); the source is stored.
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
// These library files get the rating.
struct RateFiles
{
    std::vector<std::int64_t> fileIds;
    int stars = 0;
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
// A remote audition's file becomes the selected one at this shown row, without the list's own callbacks.
struct SelectFollowedRow
{
    juce::int64 fileId = 0;
    int row = 0;
};
// A galaxy pick becomes the selected file.
struct SelectGalaxyPick
{
    juce::int64 fileId = 0;
};

// The query narrows to one collection of the browse source, as the list's own query does;
// it points into the given smart collections, which the caller keeps while it uses the query.
struct NarrowQueryToCollection
{
    ActiveCollection collection;
    const FlexibleCollectionManager* smartCollections = nullptr;
    LibraryBrowse::BrowseQuery* query = nullptr;
};
// The scope chip was clicked: the list shows all files.
struct ShowAllFilesScope
{
};
// The file menu over these files at the screen point; fromGalaxy when the galaxy asks.
struct ShowFileMenu
{
    std::vector<FileContextItem> items;
    juce::Point<int> screenPos;
    bool fromGalaxy = false;
};
// A library file dragged out of the window from a view other than the list.
struct StartLibraryFileDrag
{
    juce::int64 fileId = 0;
    juce::String path;
    juce::Component* source = nullptr;
};
// The list's row becomes the selected one; false when there is no such row.
struct SelectListRow
{
    using Result = bool;
    int row = 0;
};
// The library file's stored transpose moves by these steps.
struct MoveStoredTranspose
{
    juce::int64 fileId = 0;
    int octaves = 0, semitones = 0;
};
// The library's edit notifications reach the browse area (after the processor's callbacks were set).
struct InstallLibraryEditCallbacks
{
};
// A comment typed in the inspector is written to the library.
struct DescribeFile
{
    juce::int64 fileId = 0;
    juce::String text;
};
// Comments written locally whose database write is not confirmed yet, by file.
struct PendingDescriptions
{
    using Result = const std::map<juce::int64, juce::String>*;
};

//==== Done by the galaxy ================================================================
// The galaxy opens on the file's neighbourhood.
struct ShowInGalaxy
{
    juce::int64 fileId = 0;
};
// The galaxy's points take the saved genres' colours.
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
// The map takes the keys on a later turn of the message loop, if it still shows.
struct FocusGalaxyLater
{
};
// The galaxy selects the file the list selected.
struct SelectInGalaxy
{
    juce::int64 fileId = 0;
};
// The galaxy's view shows the file picked in it as selected.
struct ShowGalaxyPick
{
    juce::int64 fileId = 0;
};
// The centre shows the galaxy or the list; changed when it just switched.
struct GalaxyCentreShown
{
    bool shown = false, changed = false;
};
// The galaxy's view takes the keyboard focus.
struct FocusGalaxy
{
};
// The galaxy's running scope pass gives way to a new source.
struct CancelGalaxyScopePass
{
};
// The galaxy shows the file's rating.
struct ShowRatingInGalaxy
{
    juce::int64 fileId = 0;
    int rating = 0;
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
// The batch rename card over files a drop brought in, with their inputs; false while a rename still runs.
struct OpenBatchRenameWithInputs
{
    using Result = bool;
    int count = 0;
    std::shared_ptr<RenameInputs> inputs;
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
// The batch rename card over the files under a folder.
struct OpenBatchRenameForFolder
{
    juce::String path;
};
// Key Shift on or off, with its panel, tab and pills; the running audition follows.
struct SetKeyShiftEnabled
{
    bool on = false;
};
// Chord Fit on or off, with its panel, tab and pills; the running audition follows.
struct SetChordFitEnabled
{
    bool on = false;
};
// A grid cell's file in the Variations or Split tool, kept there while the selection stays.
struct OpenCellInTool
{
    MidiStack::Cell cell;
    int tool = 0;
};
// The groove and drum-map stages on or off, as Key Shift and Chord Fit above.
struct SetGrooveEnabled
{
    bool on = false;
};
struct SetDrumMapEnabled
{
    bool on = false;
};
// The tool's tab comes forward, the drawer opening (the grid stays while a row is muted or soloed).
struct RevealToolTab
{
    int tool = 0;
};
// The key-shift and chord-fit panels and the tabs show a switch made outside them;
// `snappedBack`: the key shift's target went back to the file's own key.
struct ShowKeyShiftSwitch
{
    bool on = false;
    bool snappedBack = false;
};
struct ShowChordFitSwitch
{
    bool on = false;
};
// The Variations and Split tools take their file's stored loop region again.
struct ReapplyToolLoops
{
};
// Finished note patterns: the grid and the tools draw them.
struct DrawerPatternsReady
{
};

//==== Done by the audition =============================================================
// The library file's audition starts, or stops when it plays.
struct StartOrStopAudition
{
    juce::int64 fileId = 0;
};
// The running library audition restarts in place through the new chain (a key shift,
// groove or drum-map change); the transform generation rises.
struct ReAuditionAfterToolChange
{
};
// The same after a chord-fit change.
struct ReAuditionAfterChordFitChange
{
};
// A tool change the previews redraw for: the transform generation rises.
struct TransformChanged
{
};
// The transform generation the previews compare.
struct TransformGeneration
{
    using Result = int;
};
// The tool chain plus the selected file's stored shift.
struct ActiveTransform
{
    using Result = TransformChain;
};
// The drum mapping alone while its mapped preview of the selected file plays, else the active chain.
struct MappedPreviewTransform
{
    using Result = TransformChain;
};
// The loop of a file other than the selected one changed or was reset.
struct LoopChangedForFile
{
    juce::int64 fileId = 0;
    juce::String path;
    double start = 0.0, end = 1.0;
};
struct LoopResetForFile
{
    juce::int64 fileId = 0;
    juce::String path;
};
// The drum map's audition of the selected file, plain or mapped.
struct PlayOrStopDrumMapAudition
{
    bool mapped = false;
};
struct SeekDrumMapAudition
{
    juce::int64 fileId = 0;
    double position = 0.0;
    bool mapped = false;
};
// Whether the drum map's mapped preview is what plays.
struct DrumMapPreviewPlays
{
    using Result = bool;
};
// A running browser preview moves to the output just chosen.
struct RepublishAuditionForOutput
{
};
// The browser audition now plays this library file.
struct AuditionTaken
{
    juce::int64 fileId = 0;
};
// A drag leaving the list stops the audition when the settings ask it.
struct StopAuditionForDrag
{
};
// A newly selected file plays when the settings ask it, else the transport-start arm follows it.
struct AutoPlaySelection
{
    juce::int64 fileId = 0;
};

// A galaxy point was clicked: its file is selected and plays as the settings ask.
struct PickFromGalaxy
{
    juce::int64 fileId = 0;
};
// The library file's audition starts in this launch mode (a remote command).
struct StartAudition
{
    juce::int64 fileId = 0;
    AuditionLaunchMode mode {};
};
// The host transport started: the armed audition starts; true when one did.
struct CommitArmedAudition
{
    using Result = bool;
};

//==== Done by the detail roll ===========================================================
// The detail piano roll over a pattern; a second open while one shows does nothing.
struct OpenDetailRoll
{
    NotePattern pattern;
    juce::File file;
    juce::String name;
    bool isLibraryFile = false;
    ThumbLoopAccessor loop;
    std::optional<StackCellContext> stackCell;
    bool patternIncludesStoredShift = false;
    std::optional<TransformChain> chain;
};
struct CloseDetailRoll
{
};
// A fraction of the selected file's axis snapped to whole beats.
struct SnapToRollBeats
{
    using Result = double;
    double position = 0.0;
};
// Finished note patterns: a roll step waiting for its pattern completes.
struct CompleteRollNavigation
{
};

//==== Done by the tool drawer ===========================================================
// The grid cell's playback starts or stops.
struct ToggleGridCell
{
    int row = 0, column = 0;
};
// The pattern the grid shows in the cell; none while there is no grid or the cell is empty.
struct GridCellPattern
{
    using Result = std::optional<NotePattern>;
    int row = 0, column = 0;
};

//==== Done by the header ================================================================
// The MIDI controller call-out beside the target (screen coordinates).
struct ShowMidiControllerPopover
{
    juce::Rectangle<int> target;
};

// The MIDI controller call-out is open.
struct ControllerCalloutOpen
{
    using Result = bool;
};

//==== Done by the files in and out ======================================================
// Files dropped on a folder row are copied or moved into it.
struct ImportMidiFilesToFolder
{
    juce::StringArray paths;
    juce::Array<juce::int64> fileIds;
    juce::File folder;
    bool move = false;
};
// A folder dropped on a folder row is copied into it.
struct CopyFolderIntoFolder
{
    juce::File source, target;
};
// A copy of the folder with the tools' changes written in.
struct ExportFolderWithChanges
{
    juce::File folder;
};
// The files' changed copies are saved where the user chooses.
struct SaveChangedCopies
{
    std::vector<juce::int64> fileIds;
};
// What a folder drag leaving the window hands over.
struct FolderDragExportFiles
{
    using Result = juce::StringArray;
    juce::File folder;
};

//==== Done by the sidebar ===============================================================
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

//==== Done by the inspector ==============================================================
// The inspector follows the settings just closed.
struct InspectorFollowSettings
{
};
// The loop regions are read again from their file.
struct ReloadLoopRegions
{
};
// The inspector shows the file's rating when it shows the file.
struct ShowRatingInInspector
{
    juce::int64 fileId = 0;
    int rating = 0;
};
// The selected file's stored offsets changed: its previews and the detail roll follow.
struct SelectedFileOffsetsChanged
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
// The text card made by `card`; refused (false) while another text card shows.
struct OpenTextInput
{
    using Result = bool;
    std::function<std::unique_ptr<FileTextInputOverlay>()> card;
    std::function<void (FileTextInputOverlay&, const juce::String&)> onSubmit;
};
// The file-type card over a folder's files; the list reloads after instead of patching rows.
struct OpenFileTypeCardForFolder
{
    std::vector<FileContextItem> items;
};

// The settings window; ignored while one is open.
struct ShowSettings
{
};
// The note pattern cache is dropped: a root came back online.
struct ClearNotePatternCache
{
};

//==== Done by the audition ==============================================================
// A click at a fraction of the file's thumbnail axis.
struct SeekAudition
{
    juce::int64 fileId = 0;
    double position = 0.0;
};
// The tempo the audition plays at, by the processor's rule.
struct AuditionTempo
{
    using Result = double;
};
// The browser audition takes the loop region the library file plays.
struct ApplyLoopRegionForAudition
{
    juce::int64 fileId = 0;
};

//==== Done by the inspector =============================================================
// The selected file's loop region was edited elsewhere (the detail roll) or reset.
struct SelectedFileLoopChanged
{
    double start = 0.0, end = 1.0;
};
struct SelectedFileLoopReset
{
};

//==== Done by the window's keys =========================================================
// A key pressed in the file table; true when the window took it.
struct FileTableKey
{
    using Result = bool;
    juce::KeyPress key;
};
} // namespace command

// The window's one dispatcher of those verbs.
class WindowCommands : public WindowCommandDispatcher
{
};
} // namespace quillo::ui
