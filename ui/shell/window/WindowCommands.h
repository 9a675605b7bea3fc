#pragma once

#include "core/audition/TransformChain.h"
#include "core/collections/FlexibleCollection.h"
#include "ui/fileops/FileContextItem.h"
#include "ui/session/ActiveCollection.h"
#include "app/settings/FolderSelection.h"
#include "ui/session/WindowCommandDispatcher.h"

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

#include <functional>
#include <vector>

namespace quillo::ui
{
class FileTextInputOverlay;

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

//==== Done by the galaxy ================================================================
// The galaxy opens on the file's neighbourhood.
struct ShowInGalaxy
{
    juce::int64 fileId = 0;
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
// The galaxy's scope follows the list's source.
struct SyncGalaxyScope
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
// Finished note patterns: the galaxy's view draws them.
struct RepaintGalaxyPatterns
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
// The tool chain plus the selected file's stored shift.
struct ActiveTransform
{
    using Result = TransformChain;
};
// The library file's audition moves to the position (0 to 1), starting it when it does not play.
struct SeekAudition
{
    juce::int64 fileId = 0;
    double position = 0.0;
};
// The browser audition now plays this library file.
struct AuditionTaken
{
    juce::int64 fileId = 0;
};
// The audition's buttons and views show its state.
struct UpdateAuditionViews
{
};
// The playheads follow the audition.
struct UpdatePlayhead
{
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

//==== Done by the inspector ==============================================================
// The inspector shows the selected file afresh.
struct UpdateInspector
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

//==== Done by the detail roll ===========================================================
// The detail roll reads the selected file's pattern again.
struct RefreshDetailRoll
{
};
// Finished note patterns: a roll step waiting for its pattern completes.
struct CompleteRollNavigation
{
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
// The pinned collection chips follow the live source.
struct RefreshPinnedChips
{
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

//==== Done by the files in and out ======================================================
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

//==== Done by the window's keys =========================================================
// A key pressed in the file table; true when the window took it.
struct FileTableKey
{
    using Result = bool;
    juce::KeyPress key;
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
//==== Done by the window =================================================================
// The content lays its areas out again (a panel was shown, hidden or resized).
struct LayoutContent
{
};
} // namespace command

// The window's one dispatcher of those verbs.
class WindowCommands : public WindowCommandDispatcher
{
};
} // namespace quillo::ui
