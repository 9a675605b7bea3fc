/*
 * Drives a BrowseSource through its setters and checks the state that get() returns and the notice
 * that subscribers of changed receive. The first test is a table: each row pairs a call with a
 * predicate on BrowseLiveState, and one loop runs the rows. The predicate is evaluated twice,
 * inside the listener and after the call returns, which is what shows that the write comes before
 * the notice. The second test sets a filled BrowseLocalList, then a default one, and looks for
 * leftovers.
 */
#include "ui/session/BrowseSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using quillo::ui::BrowseLiveState;
using quillo::ui::BrowseLocalList;
using quillo::ui::BrowseSource;
using quillo::ui::BrowseSourceChange;
using Kind = quillo::ui::ActiveCollection::Kind;

// Each setter writes its part and tells every listener once, after the write, so a
// listener reads the new state.
TEST (BrowseSource, EachSetterWritesItsPartThenTellsTheListenersOnce)
{
    // One row of the table: set makes a single call on the source, and written says whether the
    // state now holds what that call asked for. The name is printed with a failed expectation, so
    // a new row needs one that tells it apart.
    struct Case
    {
        const char* name;
        std::function<void (BrowseSource&)> set;
        std::function<bool (const BrowseLiveState&)> written;
    };
    const std::vector<Case> cases {
        { "collections", [] (BrowseSource& s) { s.setCollections ({ { Kind::Genre, "House", 0 } }); },
          [] (const BrowseLiveState& l) { return l.activeCollections.size() == 1 && l.activeCollections[0].param == "House"; } },
        { "folders",
          [] (BrowseSource& s)
          {
              FolderSelection folders;
              folders.addRoot (7);
              s.setFolderSelection (folders);
          },
          [] (const BrowseLiveState& l) { return l.folderSelection.folderIds == std::vector<juce::int64> { 7 }; } },
        { "source",
          [] (BrowseSource& s)
          {
              FolderSelection folders;
              folders.folderPathPrefixes.push_back ("/music/a");
              // One call changes two parts, the collections and the folders, yet the loop still
              // expects a single notice. With a notice after each part, a listener could see the
              // new collections beside the old folders.
              s.setSource ({ { Kind::Favorites, {}, 0 } }, folders);
          },
          [] (const BrowseLiveState& l) { return l.activeCollections.size() == 1 && l.folderSelection.folderPathPrefixes.size() == 1; } },
        { "search", [] (BrowseSource& s) { s.setSearch ("kick"); }, [] (const BrowseLiveState& l) { return l.search == "kick"; } },
        { "search pending", [] (BrowseSource& s) { s.setSearchRefreshPending (true); },
          [] (const BrowseLiveState& l) { return l.searchRefreshPending; } },
        { "sort", [] (BrowseSource& s) { s.setSort (5, false); },
          [] (const BrowseLiveState& l) { return l.sortColumnId == 5 && ! l.sortForwards; } },
        { "column filters",
          [] (BrowseSource& s)
          {
              ColumnFilterState filters;
              filters.rating.ratings = { 5 };
              s.setColumnFilters (filters);
          },
          [] (const BrowseLiveState& l) { return l.columnFilters.hasActiveFilters(); } },
        { "local list",
          [] (BrowseSource& s)
          {
              BrowseLocalList list;
              list.active = list.isRandomSet = true;
              list.resultIds = { 3, 1 };
              list.key = "C";
              list.drums = 2;
              s.setLocalList (list);
          },
          [] (const BrowseLiveState& l)
          { return l.localList.active && l.localList.isRandomSet && l.localList.resultIds.size() == 2 && l.localList.key == "C" && l.localList.drums == 2; } },
        { "local list order", [] (BrowseSource& s) { s.setLocalListOrder ({ 9, 8 }); },
          [] (const BrowseLiveState& l) { return l.localList.resultIds == std::vector<juce::int64> { 9, 8 }; } },
        { "selected file", [] (BrowseSource& s) { s.setSelectedFile (42, true); },
          [] (const BrowseLiveState& l) { return l.selectedFileId == 42 && l.selectionFromGalaxy; } },
        { "pending reveal", [] (BrowseSource& s) { s.setPendingReveal (11); }, [] (const BrowseLiveState& l) { return l.pendingRevealFileId == 11; } },
        { "pending row", [] (BrowseSource& s) { s.setPendingSelectionRow (4); }, [] (const BrowseLiveState& l) { return l.pendingSelectionRow == 4; } },
        { "restore",
          [] (BrowseSource& s)
          {
              BrowseLiveState tab;
              tab.search = "bass";
              tab.selectedFileId = 5;
              s.restore (tab);
          },
          [] (const BrowseLiveState& l) { return l.search == "bass" && l.selectedFileId == 5; } },
    };
    for (const auto& c : cases)
    {
        // A fresh source for each row keeps an earlier row's writes from satisfying a later
        // predicate: the collections row and the source row both write activeCollections, for
        // example.
        BrowseSource source;
        int told = 0;
        bool writtenWhenTold = false;
        // The listener captures the counter and the flag by reference, so both are declared before
        // the subscription and outlive it. The returned handle stays in a named local until the
        // row ends.
        const auto subscription = source.changed.subscribe ([&] (const BrowseSourceChange&)
        {
            ++told;
            writtenWhenTold = c.written (source.get());
        });
        c.set (source);
        EXPECT_TRUE (c.written (source.get())) << c.name;
        EXPECT_EQ (told, 1) << c.name;
        EXPECT_TRUE (writtenWhenTold) << c.name;
    }
}

// A new local list replaces the old one whole: nothing of a random set stays behind a similarity list.
TEST (BrowseSource, ALocalListReplacesThePreviousOneWhole)
{
    BrowseSource source;
    BrowseLocalList set;
    // The fields checked below all get a value an empty list does not have, so one that the second
    // call failed to replace would show.
    set.active = set.preserveOrder = set.isRandomSet = true;
    set.resultIds = { 1, 2 };
    set.scores = { { 1, 1.0f } };
    set.sourceName = "ref";
    set.key = "Am";
    set.drums = set.bass = set.chords = set.melodies = 5;
    source.setLocalList (set);
    source.setLocalList ({});
    const auto& live = source.get();
    EXPECT_FALSE (live.localList.active || live.localList.preserveOrder || live.localList.isRandomSet);
    EXPECT_TRUE (live.localList.resultIds.empty() && live.localList.scores.empty());
    EXPECT_TRUE (live.localList.sourceName.isEmpty() && live.localList.key.isEmpty());
    // The four counts were 5 each, so a single one left behind would make this sum 5 instead of 0.
    EXPECT_EQ (live.localList.drums + live.localList.bass + live.localList.chords + live.localList.melodies, 0);
}
