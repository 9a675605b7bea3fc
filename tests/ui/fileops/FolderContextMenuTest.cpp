// The folder context menu's entries for roots and subfolders, the remove entry
// against the selection, the restore submenu, many genres, and the dispatch.
#include "ui/fileops/FolderContextMenu.h"

#include <gtest/gtest.h>

namespace
{
using quillo::ui::FolderMenuSnapshot;
namespace Id = quillo::ui::FolderMenuId;

// One menu leaf. path holds the titles of the enclosing submenus, each followed by "/", and stays
// empty for a top-level item.
struct Entry
{
    int id = 0;
    juce::String text, path;
};

// Walks the menu depth first, so out keeps the on-screen order. Separators are dropped and a
// submenu adds only its leaves, which means an empty submenu leaves no trace in the result.
void collect (const juce::PopupMenu& menu, const juce::String& path, std::vector<Entry>& out)
{
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            collect (*item.subMenu, path + item.text + "/", out);
        else if (! item.isSeparator)
        {
            // Checked here, so every test that lists entries also verifies that no leaf is
            // disabled or ticked.
            EXPECT_TRUE (item.isEnabled) << item.text;
            EXPECT_FALSE (item.isTicked) << item.text;
            out.push_back ({ item.itemID, item.text, path });
        }
    }
}

// Flattens the menu built for a snapshot. The callback adds a single item under the first
// transpose id, enough to show where the builder places the caller's items.
std::vector<Entry> entries (const FolderMenuSnapshot& s)
{
    std::vector<Entry> out;
    collect (quillo::ui::buildFolderContextMenu (s, [] (juce::PopupMenu& m) { m.addItem (Id::transposeFirst, "Octave Up"); }), {}, out);
    return out;
}

// Renders each entry as id, colon, path and text, for example "200000:Set Genre/House", so one
// string comparison covers id, nesting and label.
juce::StringArray texts (const std::vector<Entry>& list)
{
    juce::StringArray out;
    for (const auto& e : list)
        out.add (juce::String (e.id) + ":" + e.path + e.text);
    return out;
}

// The name comes from the last path component: "/music/Beats" gives "Beats". Genres, excluded
// subfolders and the selection keep their defaults until a test fills them.
FolderMenuSnapshot root (juce::int64 id = 7, const juce::String& path = "/music/Beats")
{
    FolderMenuSnapshot s;
    s.folder = juce::File (path);
    s.path = path;
    s.folderId = id;
    s.name = s.folder.getFileName();
    return s;
}

// Keeps the root's folder id 7 and differs in path, name and the flag, so code that looks only at
// the id would confuse it with its root.
FolderMenuSnapshot subfolder (const juce::String& path = "/music/Beats/Kicks")
{
    auto s = root (7, path);
    s.isSubfolder = true;
    return s;
}

// What the actions were called with, one line per call.
struct Recorder : quillo::ui::FolderMenuActions
{
    juce::StringArray calls;

    void openFolderInNewTab (const FolderSelection& s, const juce::String& title) override
    {
        // Records the number of root ids but only the first path prefix. The empty check must come
        // first because front() on an empty vector is undefined.
        calls.add ("tab " + title + " roots=" + juce::String ((int) s.folderIds.size()) + " paths="
                   + (s.folderPathPrefixes.empty() ? juce::String() : s.folderPathPrefixes.front()));
    }
    void pinFolderPathToTop (const juce::String& p) override { calls.add ("pin " + p); }
    void revealFolder (const juce::File& f) override { calls.add ("reveal " + f.getFullPathName()); }
    void copyFolderPath (const juce::String& p) override { calls.add ("copy " + p); }
    void scanFolder (const juce::File& f, juce::int64 id) override { calls.add ("scan " + f.getFullPathName() + " " + juce::String (id)); }
    void showRemoveFolderConfirmation (const std::vector<juce::int64>& ids, const std::vector<juce::String>& paths) override
    {
        // Only the counts are recorded; they show whether a folder went in as a root id or as a
        // path.
        calls.add ("remove ids=" + juce::String ((int) ids.size()) + " paths=" + juce::String ((int) paths.size()));
    }
    void changeFolderLocation (juce::int64 id, const juce::File&) override { calls.add ("relocate " + juce::String (id)); }
    void restoreExcludedSubfolders (juce::int64 id, const juce::StringArray& p) override
    {
        calls.add ("restore " + juce::String (id) + " " + p.joinIntoString (","));
    }
    void toggleFolderDrumMark (const FolderMenuSnapshot& s) override { calls.add ("drum " + s.path); }
    void showPinFolderToGenreOverlay (const juce::File& f, const juce::String& genre) override
    {
        calls.add ("pinGenre " + f.getFileName() + " " + genre);
    }
    void runFolderFilesAction (const FolderMenuSnapshot&, FilesAction action, const juce::String& genre) override
    {
        // Anything other than setGenre and clearGenre is logged as "type ". The space stays when
        // the genre is empty, so expected strings read "clear " and "type ".
        calls.add (juce::String (action == FilesAction::setGenre ? "genre " : action == FilesAction::clearGenre ? "clear " : "type ") + genre);
    }
    void renameFilesInFolder (const juce::String& p) override { calls.add ("rename " + p); }
    void exportFolderWithChanges (const juce::File& f) override { calls.add ("export " + f.getFileName()); }
    void transposeFilesInFolder (const juce::String& p, int action, const juce::String& name) override
    {
        calls.add ("transpose " + p + " " + juce::String (action) + " " + name);
    }

    // Clears the log first, so the result describes this one dispatch. An empty string means that
    // no action ran, and a second call would show up after a "|".
    juce::String run (int id, const FolderMenuSnapshot& s)
    {
        calls.clear();
        quillo::ui::dispatchFolderMenuResult (id, s, *this);
        return calls.joinIntoString ("|");
    }
};
} // namespace

TEST (FolderContextMenu, ARootOffersEveryEntryInOrder)
{
    auto s = root();
    s.genres = { "House", "Techno" };
    s.isDrum = true;
    // Joined into one string so that order counts as well as content. Genre ids are a base plus
    // the index in genres: House is 200000 to set and 300000 to pin, Techno is one higher in both.
    // Clear Genre has its own id, 199, and follows the genres.
    EXPECT_EQ (texts (entries (s)).joinIntoString ("\n"),
               juce::StringArray ({ "51:Open in new tab", "50:Pin to top", "1:Scan This Folder", "2:Open in File Manager",
                                    "3:Copy path to clipboard", "6:Change Location...", "4:Remove Folder", "5:Unmark as Drums",
                                    "300:Set Type...", "301:Rename files in folder...", "302:Export Folder with Transformations...",
                                    "200000:Set Genre/House", "200001:Set Genre/Techno", "199:Set Genre/Clear Genre",
                                    "300000:Pin folder to Genre/House", "300001:Pin folder to Genre/Techno", "100000:Octave Up" })
                   .joinIntoString ("\n"));
}

// Id 4 removes a root but toggles the drum mark on a subfolder, whose remove entry is 7. An id
// therefore has meaning only together with the snapshot it was built from.
TEST (FolderContextMenu, ASubfolderHasNoLocationNorRestoreAndRemovesWithSeven)
{
    auto s = subfolder();
    const auto list = texts (entries (s));
    EXPECT_TRUE (list.contains ("7:Remove Folder"));
    EXPECT_TRUE (list.contains ("4:Mark as Drums"));
    for (const auto& t : list)
    {
        EXPECT_FALSE (t.contains ("Change Location")) << t;
        EXPECT_FALSE (t.contains ("Restore")) << t;
    }
    // No genres: the pin submenu is still there, empty; Set Genre holds only Clear Genre.
    const auto menu = quillo::ui::buildFolderContextMenu (s, nullptr);
    // Collects submenu titles from the menu itself, since entries() records leaves and would miss
    // the empty pin submenu.
    juce::StringArray subMenus;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr)
            subMenus.add (it.getItem().text);
    EXPECT_EQ (subMenus, juce::StringArray ({ "Set Genre", "Pin folder to Genre" }));
}

TEST (FolderContextMenu, RestoreEntriesFollowTheExcludedSubfolders)
{
    struct Case
    {
        juce::StringArray excluded;
        juce::StringArray expected;
    };
    // A single excluded folder gets just its own entry; from two on, Restore All with the count
    // comes first. Labels are relative to the root, so "/music/Beats/A/x" is shown as "A/x".
    const Case cases[] = {
        { {}, {} },
        { { "/music/Beats/Old" }, { "5001:Restore Removed Subfolders/Old" } },
        { { "/music/Beats/A/x", "/music/Beats/B" },
          { "5000:Restore Removed Subfolders/Restore All (2)", "5001:Restore Removed Subfolders/A/x", "5002:Restore Removed Subfolders/B" } },
    };
    for (const auto& c : cases)
    {
        auto s = root();
        s.excludedSubfolders = c.excluded;
        juce::StringArray restore;
        for (const auto& t : texts (entries (s)))
            if (t.contains ("Restore"))
                restore.add (t);
        EXPECT_EQ (restore, c.expected);
    }

    auto s = root();
    s.excludedSubfolders = { "/music/Beats/A", "/music/Beats/B" };
    Recorder r;
    EXPECT_EQ (r.run (Id::restoreAll, s), "restore 7 /music/Beats/A,/music/Beats/B");
    // The offset from restoreFirst is the index into excludedSubfolders: 1 picks B, while 2 is
    // past the end of the two-item list and must do nothing.
    EXPECT_EQ (r.run (Id::restoreFirst + 1, s), "restore 7 /music/Beats/B");
    EXPECT_EQ (r.run (Id::restoreFirst + 2, s), "");
}

// The selection counts only if the clicked folder belongs to it; otherwise the entry acts on that
// folder alone. The label and the dispatched call are checked together so that the number shown
// matches what is removed.
TEST (FolderContextMenu, TheRemoveEntryCountsTheSelectionWhenTheFolderIsInIt)
{
    struct Case
    {
        FolderMenuSnapshot snapshot;
        std::vector<juce::int64> roots;
        std::vector<juce::String> paths;
        juce::String text, removes;
    };
    // A root is looked up by id, a subfolder by path. In the fourth case one root plus one path
    // make "2 Folders"; in the last, having root 7 selected does not select its subfolder Kicks,
    // so just that path is removed.
    std::vector<Case> cases = {
        { root (7), { 7, 8 }, {}, "4:Remove 2 Folders", "remove ids=2 paths=0" },
        { root (9), { 7, 8 }, {}, "4:Remove Folder", "remove ids=1 paths=0" },
        { root (7), { 7 }, {}, "4:Remove Folder", "remove ids=1 paths=0" },
        { subfolder(), { 8 }, { "/music/Beats/Kicks" }, "7:Remove 2 Folders", "remove ids=1 paths=1" },
        { subfolder(), { 7, 8 }, {}, "7:Remove Folder", "remove ids=0 paths=1" },
    };
    // Taken by non-const reference because the selection is written into the case's snapshot
    // before use.
    for (auto& c : cases)
    {
        c.snapshot.selection.folderIds = c.roots;
        c.snapshot.selection.folderPathPrefixes = c.paths;
        EXPECT_TRUE (texts (entries (c.snapshot)).contains (c.text)) << c.text;
        Recorder r;
        EXPECT_EQ (r.run (c.snapshot.isSubfolder ? Id::subfolderRemove : Id::rootRemove, c.snapshot), c.removes) << c.text;
    }
}

TEST (FolderContextMenu, EveryOneOf150GenresReachesItsOwnGenreAndPin)
{
    auto s = root();
    for (int i = 0; i < 150; ++i)
        s.genres.add ("Genre " + juce::String (i));
    const auto list = entries (s);
    std::set<int> ids;
    // A popup menu reports the choice as a bare id, so two entries sharing one could not be told
    // apart. insert() returns false in second for a repeated id.
    for (const auto& e : list)
        EXPECT_TRUE (ids.insert (e.id).second) << "id used twice: " << e.id;

    Recorder r;
    for (const auto& e : list)
    {
        // Dispatches every entry in the menu, which also shows that no unrelated entry falls into
        // the genre or pin ranges.
        const auto call = r.run (e.id, s);
        // Clear Genre sits in the same submenu but logs "clear ", so it is left to the last
        // branch.
        if (e.path == "Set Genre/" && e.text != "Clear Genre")
            EXPECT_EQ (call, "genre " + e.text);
        else if (e.path == "Pin folder to Genre/")
            EXPECT_EQ (call, "pinGenre Beats " + e.text);
        else
        {
            EXPECT_FALSE (call.startsWith ("genre ")) << e.text;
            EXPECT_FALSE (call.startsWith ("pinGenre")) << e.text;
        }
    }
    EXPECT_EQ (r.run (Id::setType, s), "type ");
    EXPECT_EQ (r.run (Id::renameFiles, s), "rename /music/Beats");
    // With 150 genres the last valid index is 149; an offset of 150 is one past it and must be
    // ignored in both ranges.
    EXPECT_EQ (r.run (Id::genreFirst + 150, s), "");
    EXPECT_EQ (r.run (Id::pinGenreFirst + 150, s), "");
}

TEST (FolderContextMenu, EachIdRunsItsAction)
{
    const auto r0 = root();
    const auto sub = subfolder();
    struct Case
    {
        int id;
        // A reference, so r0 and sub have to outlive the table.
        const FolderMenuSnapshot& s;
        juce::String expected;
    };
    // A root opens in a tab by id with no path, a subfolder by path with no id. Entries meant for
    // the other kind of folder, such as 6 on a subfolder, do nothing. 100003 passes on action 3,
    // its offset from 100000. 0 is what a popup menu returns when dismissed, and it runs nothing,
    // as does the unknown 12345.
    const Case cases[] = {
        { 51, r0, "tab Beats roots=1 paths=" },
        { 51, sub, "tab Kicks roots=0 paths=/music/Beats/Kicks" },
        { 50, sub, "pin /music/Beats/Kicks" },
        { 1, r0, "scan /music/Beats 7" },
        { 2, sub, "reveal /music/Beats/Kicks" },
        { 3, r0, "copy /music/Beats" },
        { 6, r0, "relocate 7" },
        { 6, sub, "" },
        { 5, r0, "drum /music/Beats" },
        { 5, sub, "" },
        { 4, sub, "drum /music/Beats/Kicks" },
        { 199, r0, "clear " },
        { 302, r0, "export Beats" },
        { 100003, sub, "transpose /music/Beats/Kicks 3 Kicks" },
        { 5000, sub, "" },
        { 0, r0, "" },
        { 12345, r0, "" },
    };
    Recorder r;
    for (const auto& c : cases)
        EXPECT_EQ (r.run (c.id, c.s), c.expected) << c.id;
}
