#pragma once

#include "ui/session/FileContextItem.h"
#include "ui/session/ActiveCollection.h"

#include <cstdint>
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <vector>

class FlexibleCollectionManager;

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
struct RemoteDefinitionChange;
}

namespace quillo::ui
{
struct TabState;

// The verbs the browse area does.
namespace command
{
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
} // namespace command
} // namespace quillo::ui
