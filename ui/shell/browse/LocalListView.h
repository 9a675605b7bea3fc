#pragma once

#include "library/records/BrowseRow.h"
#include "ui/session/WindowWorkers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace quillo::master
{
struct RandomSetDraw;
struct SimilarFilesFound;
} // namespace quillo::master

namespace quillo::ui
{
class BrowseEdits;
class BrowseSource;
class FileTableBox;
class FileTableModel;
struct WindowContext;

// The tab's local list in place of the source's: the similar files of one file, sorted
// by Sim% or the list's sort, or a random set in its build order. It reads the list off
// the message thread, makes it the browse source's local list and shows its rows, sorted
// and filtered, in the list the source shows.
//
// Threads: message thread. The library's answers arrive on the message loop; one is
// dropped once another list is asked for, the local list is left or the window closes.
class LocalListView
{
public:
    // What the view asks of the browse list; all called on the message thread.
    struct List
    {
        // The centre shows the list.
        std::function<void()> showListView;
        // The list's rows afresh: the local list's once it is the source.
        std::function<void()> refreshFiles;
    };

    LocalListView (WindowContext& context, BrowseSource& browseSource, BrowseEdits& edits, List list);
    ~LocalListView();

    // The tab's list becomes the source and up to 199 similar files, sorted by Sim%.
    void findSimilar (std::int64_t fileId, int similarityMode); // a LibraryBrowse::SimilarityMode
    // The reference and up to 5 drum, bass, chord and melody files in a key of it.
    void createRandomSet (juce::int64 referenceId);
    // Leaves the local list for the query list; the caller refreshes.
    void leave();
    // Whether the list shows a similarity list or a random set.
    bool shown() const;
    // The local list's rows in the model, sorted before the column filters hide any;
    // shown gets the selected file's row, or -1, each time they show. The rows its read
    // brought show at once; else those held show at once and are read again off the
    // message thread, showing again when they changed; with none held they show once
    // read. A read is dropped once the list is shown again or left.
    void show (FileTableModel& model, FileTableBox& table, std::function<void (int selected)> shown);

private:
    void showSimilarList (std::int64_t fileId, int similarityMode, const juce::String& sourceName, const master::SimilarFilesFound& found);
    void showRandomSet (juce::int64 referenceId, const master::RandomSetDraw& set);
    // The flags of a new local list's read; an earlier read still on its way is dropped.
    std::vector<WindowWorkers::Flag> askForLocalList();
    // The new local list shows in the list view, its selected file in sight; the rows
    // its read brought, if any, spare reading them again.
    void showAsked (std::vector<LibraryBrowse::BrowseRow> rowsRead);
    void rowsRead (std::vector<LibraryBrowse::BrowseRow> rows, bool shownBefore, const std::function<void (int)>& shown, bool scroll);
    int showRows (FileTableModel& model, FileTableBox& table, std::vector<LibraryBrowse::BrowseRow> rows);
    // Whether a row of every id is held, once the rows shown have updated those held.
    bool holdRowsOf (const FileTableModel& model, const std::vector<std::int64_t>& ids);
    void scrollToSelectedRow();

    WindowContext& context;
    BrowseSource& browseSource;
    BrowseEdits& edits;
    List list;
    // The local lists' reads, one at a time; each job carries all it uses. The newest
    // read's flag is raised when another list is asked for or the local list is left.
    WindowWorkers::Lane reads;
    WindowWorkers::Flag asked;
    // The local list's rows as last read, in its order; fresh while its answer's own rows
    // await the refresh that shows them.
    std::vector<LibraryBrowse::BrowseRow> listRows;
    bool listRowsFresh = false;
    // The newest read of the rows; raised when the list is shown again or left.
    WindowWorkers::Flag rowsAsked;
    // The next showing brings the selected row into sight.
    bool scrollWhenShown = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LocalListView)
    JUCE_DECLARE_NON_COPYABLE (LocalListView)
};
} // namespace quillo::ui
