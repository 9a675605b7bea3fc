#pragma once

#include "ui/session/FileContextItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quillo::ui
{
// The file context menu's item ids. Genres and the stack rows have ranges of
// their own, so no count of genres reaches another entry's id.
namespace FileMenuId
{
enum : int
{
    openInFinder = 1,
    copyPath = 2,
    revealInList = 3,
    findSimilarInGalaxy = 4,
    similarCombined = 10, // + LibraryBrowse::SimilarityMode (0..4)
    similarLast = 14,
    chordFitReference = 20,
    createRandomSet = 30,
    deleteFiles = 40,
    renameFile = 41,
    changeBpm = 42,
    changeKey = 43,
    batchRename = 44,
    saveChangedCopy = 45,
    sendRandomSet = 61,
    autoSplit = 99,
    stackRowFirst = 100, // + row 0..3
    stackRowLast = 103,
    clearGenre = 199,
    setType = 300,
    genreFirst = 1000, // + index in the enabled genres
    genreLast = 99999,
    transposeFirst = 100000, // + transpose action 0..5
    transposeLast = 100005
};
}

// What the menu is built from; read once when it opens.
struct FileMenuInput
{
    std::vector<FileContextItem> items;
    bool fromGalaxy = false;
    juce::StringArray rowLabels;     // the four stack rows
    juce::StringArray enabledGenres; // in menu order
    bool wouldSaveChanged = false;   // the first item would be saved changed
    // Entries whose action this window cannot run yet are shown disabled.
    std::function<bool (int id)> actionAvailable = [] (int) { return true; };
    // Adds the "Transpose" submenu (ids from transposeFirst); null leaves it out.
    std::function<void (juce::PopupMenu&)> addTransposeMenu;
};

// Texts translated, row labels and genre names as they are. An empty selection
// gives an empty menu.
juce::PopupMenu buildFileContextMenu (const FileMenuInput& input);

// Whether saving the selection would write changed copies: the first flagged
// item decides; more than 200 items count as changed without a look.
bool selectionWouldSaveChanged (const std::vector<FileContextItem>& items,
                                const std::function<bool (const FileContextItem&)>& renders);

// The library ids of the items, in order.
std::vector<juce::int64> fileIdsOf (const std::vector<FileContextItem>& items);

// What the chosen entries do; each is called with the menu's own copies.
struct FileMenuActions
{
    // An entry of its own id (reveal, copy path, reveal in list, similar in the galaxy,
    // chord-fit reference, random set, delete, rename, tempo, key, batch rename, save
    // changed copies, send random set, auto split, set type) on the items it acts on.
    std::function<void (int id, const std::vector<FileContextItem>&)> run;
    // The entries of a range: the similarity mode, the stack row, the genre, the transpose action.
    std::function<void (juce::int64, int mode)> findSimilarInList;
    std::function<void (int row, juce::int64)> loadStackRow;
    std::function<void (const std::vector<juce::int64>&, const juce::String& genre)> setGenre;
    std::function<void (const std::vector<juce::int64>&, int action)> transpose;
    std::function<void (const std::vector<juce::int64>&)> clearGenre;
};

// Runs the entry of `id` for the selection; 0, unknown ids and missing actions do nothing.
void dispatchFileMenuResult (int id, const std::vector<FileContextItem>& items, const juce::StringArray& enabledGenres,
                             const FileMenuActions& actions);
} // namespace quillo::ui
