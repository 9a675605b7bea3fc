// The file context menu's entries for one library file, a file that is not in the
// library, several files and many genres, and the dispatch of each id.
#include "tests/support/TestHome.h"
#include "ui/fileops/FileContextMenu.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using quillo::ui::FileContextItem;
namespace Id = quillo::ui::FileMenuId;

// Only the id and the path are set; the other fields keep their defaults, which is enough for the
// dispatch and for the changed copy check.
FileContextItem item (juce::int64 dbId, const juce::String& path = {})
{
    FileContextItem made;
    made.dbId = dbId;
    made.path = path;
    return made;
}

// One selectable menu entry, copied out of the menu so that it can be compared after the menu is
// gone.
struct Entry
{
    int id = 0;
    juce::String text, path; // path: the submenus above it, joined with "/"
    bool enabled = false, ticked = false;
};

// Walks the menu depth first and in display order. A submenu gives no entry of its own but adds
// its text to the path of what lies in it, so House is stored with the path "Set Genre/".
// Separators are skipped.
void collect (const juce::PopupMenu& menu, const juce::String& path, std::vector<Entry>& out)
{
    // The iterator stays on one level by default. The recursion is done by hand because the path
    // of each entry is needed.
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            collect (*item.subMenu, path + item.text + "/", out);
        else if (! item.isSeparator)
            out.push_back ({ item.itemID, item.text, path, item.isEnabled, item.isTicked });
    }
}

// The menu is a temporary that dies with the call to collect, so the entries must hold copies and
// no pointers into it.
std::vector<Entry> entries (const quillo::ui::FileMenuInput& input)
{
    std::vector<Entry> out;
    collect (quillo::ui::buildFileContextMenu (input), {}, out);
    return out;
}

// Gives the first entry with this id, or null. The pointer leads into the list passed in, so it
// must not be kept when that list is a temporary.
const Entry* find (const std::vector<Entry>& list, int id)
{
    for (const auto& e : list)
        if (e.id == id)
            return &e;
    return nullptr;
}

// Joins path and text in menu order, so comparing the result checks wording, nesting and order
// together.
juce::StringArray texts (const std::vector<Entry>& list)
{
    juce::StringArray out;
    for (const auto& e : list)
        out.add (e.path + e.text);
    return out;
}

// The item carries two genres joined by a semicolon, of which both are enabled, while Jazz is
// enabled but not on the file. That lets a test see ticked and unticked genres side by side.
quillo::ui::FileMenuInput oneFile (juce::int64 dbId, const juce::String& path, bool fromGalaxy = false)
{
    quillo::ui::FileMenuInput input;
    input.items = { { dbId, path, "a.mid", "bass", "House;Techno", 120 } };
    input.fromGalaxy = fromGalaxy;
    input.rowLabels = { "Drums", "Bass", "Chords", "Lead" };
    input.enabledGenres = { "House", "Jazz", "Techno" };
    return input;
}

// Revealing a file is enabled only when it is on disk, so this one is really written. Its content
// is no MIDI data; the menu does not need any.
juce::String existingFile()
{
    auto file = quillo::test::TestHome::folder().getChildFile ("menu/a.mid");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("x");
    return file.getFullPathName();
}

TEST (FileContextMenu, ALibraryFileFromTheList)
{
    const auto list = entries (oneFile (7, existingFile()));
    const juce::StringArray expected {
        "Find Similar/By Melody", "Find Similar/By Rhythm", "Find Similar/By Chords", "Find Similar/By Arpeggios",
        "Find Similar/Combined", "Create Random Set", "Send to MidiStack/Split tracks automatically",
        "Send to MidiStack/Drums", "Send to MidiStack/Bass", "Send to MidiStack/Chords", "Send to MidiStack/Lead",
        "Send Random Set to MidiStack", "Use as ChordFit reference", "Open in File Manager", "Copy path to clipboard",
        "Go to Folder", "Change BPM...", "Change key...", "Rename File...", "Rename with rules...", "Delete File...",
        "Set Type...", "Set Genre/House", "Set Genre/Jazz", "Set Genre/Techno", "Set Genre/Clear Genre"
    };
    EXPECT_EQ (texts (list), expected);
    EXPECT_TRUE (find (list, Id::openInFinder)->enabled);
    // A genre's id is genreFirst plus its place in the enabled genres: House 0, Jazz 1, Techno 2.
    // The file has "House;Techno", so 0 and 2 are ticked. The rows work the same way, with
    // stackRowFirst + 3 for Lead.
    EXPECT_TRUE (find (list, Id::genreFirst)->ticked);
    EXPECT_FALSE (find (list, Id::genreFirst + 1)->ticked);
    EXPECT_TRUE (find (list, Id::genreFirst + 2)->ticked);
    EXPECT_EQ (find (list, Id::stackRowFirst + 3)->text, "Lead");
}

TEST (FileContextMenu, FromTheGalaxyRevealsInTheListAndFindsInTheGalaxy)
{
    const auto list = entries (oneFile (7, existingFile(), true));
    EXPECT_EQ (find (list, Id::revealInList)->text, "Reveal in List View");
    ASSERT_NE (find (list, Id::findSimilarInGalaxy), nullptr);
    EXPECT_EQ (find (list, Id::findSimilarInGalaxy)->text, "Find Similar in Galaxy");
    // The same file opened from the list must not offer the galaxy search.
    EXPECT_EQ (find (entries (oneFile (7, existingFile())), Id::findSimilarInGalaxy), nullptr);
}

TEST (FileContextMenu, AFileOutsideTheLibraryOffersRevealAndCopyOnly)
{
    const auto missing = quillo::test::TestHome::folder().getChildFile ("gone.mid").getFullPathName();
    // The id 0 stands for a file that is not in the library; every entry that needs a library
    // record falls away.
    const auto list = entries (oneFile (0, missing));
    EXPECT_EQ (texts (list), juce::StringArray ({ "Open in File Manager", "Copy path to clipboard" }));
    EXPECT_FALSE (list[0].enabled) << "a missing file cannot be revealed";
    // The folder exists, so existence alone is not enough to enable the entry.
    const auto folder = entries (oneFile (0, quillo::test::TestHome::folder().getFullPathName()));
    EXPECT_FALSE (folder[0].enabled) << "nor a folder";
}

TEST (FileContextMenu, SaveWithTransformationsOnlyWhenTheFileWouldChange)
{
    auto input = oneFile (7, existingFile());
    EXPECT_EQ (find (entries (input), Id::saveChangedCopy), nullptr);
    // The entry follows this flag. The second half of the test checks the function that answers
    // the question for a selection.
    input.wouldSaveChanged = true;
    ASSERT_NE (find (entries (input), Id::saveChangedCopy), nullptr);

    int looked = 0;
    // Counts how often the check is asked, as it must not run more than needed. Of the ids 1, 3
    // and 4 the second is changed, so 4 is never looked at.
    const auto renders = [&] (const FileContextItem& item) { ++looked; return item.dbId == 3; };
    std::vector<FileContextItem> items { item (1), item (3), item (4) };
    EXPECT_TRUE (quillo::ui::selectionWouldSaveChanged (items, renders));
    EXPECT_EQ (looked, 2) << "stops at the first changed file";
    // Id 1 would not change, so the true below comes from the size of the selection alone, without
    // one call of the check.
    items.assign (201, item (1));
    looked = 0;
    EXPECT_TRUE (quillo::ui::selectionWouldSaveChanged (items, renders));
    EXPECT_EQ (looked, 0) << "a selection over 200 counts as changed";
}

TEST (FileContextMenu, TwoFilesCarryTheCountAndNoSingleFileEntries)
{
    auto input = oneFile (7, existingFile());
    // Both files have the genre House, yet no genre is ticked for a selection of two.
    input.items.push_back ({ 8, existingFile(), "b.mid", {}, "House", 0 });
    const auto list = entries (input);
    const juce::StringArray expected { "Change BPM for 2 files...", "Change key for 2 files...", "Set Type for 2 files...",
                                       "Set Genre for 2 files/House", "Set Genre for 2 files/Jazz",
                                       "Set Genre for 2 files/Techno", "Set Genre for 2 files/Clear Genre",
                                       "Rename 2 files...", "Delete 2 files..." };
    EXPECT_EQ (texts (list), expected);
    for (const auto& e : list)
        EXPECT_FALSE (e.ticked) << e.text;
}

TEST (FileContextMenu, NoEnabledGenresLeaveOnlyClearGenre)
{
    auto input = oneFile (7, existingFile());
    // The file still has its genres from oneFile, but they are not offered once they are not
    // enabled.
    input.enabledGenres.clear();
    juce::StringArray genreEntries;
    for (const auto& e : entries (input))
        if (e.path == "Set Genre/")
            genreEntries.add (e.text);
    EXPECT_EQ (genreEntries, juce::StringArray ({ "Clear Genre" }));
}

TEST (FileContextMenu, EntriesWithoutAnActionAreDisabled)
{
    auto input = oneFile (7, existingFile());
    // The entry stays in the menu, greyed out, so its place does not change when an action is
    // missing.
    input.actionAvailable = [] (int id) { return id != Id::deleteFiles; };
    const auto list = entries (input);
    EXPECT_FALSE (find (list, Id::deleteFiles)->enabled);
    EXPECT_TRUE (find (list, Id::changeBpm)->enabled);
}

// Stands in for the real actions and writes each call down as a line of text. The actions capture
// this object by pointer, so it must stay alive and in place while they are used.
struct Recorder
{
    std::vector<juce::String> calls;
    quillo::ui::FileMenuActions actions()
    {
        quillo::ui::FileMenuActions a;
        const auto ids = [] (const std::vector<juce::int64>& list)
        {
            juce::StringArray out;
            for (auto id : list)
                out.add (juce::String (id));
            return out.joinIntoString (",");
        };
        // Takes the ids that have no action of their own below. The list must not be empty, as its
        // first item is read before the id is looked at.
        a.run = [this, ids] (int id, const std::vector<FileContextItem>& list)
        {
            const auto& first = list.front();
            const auto count = [&] (const char* name) { return juce::String (name) + " " + juce::String ((int) list.size()); };
            // push_back returns nothing, so returning its call ends the case without a break.
            switch (id)
            {
                case Id::openInFinder: return calls.push_back ("reveal " + juce::File (first.path).getFileName());
                case Id::copyPath: return calls.push_back ("copy " + juce::File (first.path).getFileName());
                case Id::revealInList: return calls.push_back ("list " + juce::String (first.dbId));
                case Id::findSimilarInGalaxy: return calls.push_back ("galaxy " + juce::String (first.dbId));
                case Id::chordFitReference: return calls.push_back ("chordfit");
                case Id::createRandomSet: return calls.push_back ("random " + juce::String (first.dbId));
                case Id::deleteFiles: return calls.push_back (count ("delete"));
                case Id::renameFile: return calls.push_back (count ("rename"));
                case Id::changeBpm: return calls.push_back (count ("bpm"));
                case Id::changeKey: return calls.push_back (count ("key"));
                case Id::batchRename: return calls.push_back (count ("batch"));
                case Id::setType: return calls.push_back (count ("type"));
                case Id::saveChangedCopy: return calls.push_back ("save " + ids (quillo::ui::fileIdsOf (list)));
                case Id::sendRandomSet: return calls.push_back ("randomset");
                case Id::autoSplit: return calls.push_back ("split " + juce::String (first.dbId));
                // Makes an id that should have been swallowed visible: the cases that expect no
                // call would fail on this text.
                default: return calls.push_back ("unknown " + juce::String (id));
            }
        };
        // The actions from here on get a number or name worked out from the id, such as a mode, a
        // row or a genre, instead of the id itself.
        a.findSimilarInList = [this] (juce::int64 id, int mode) { calls.push_back ("similar " + juce::String (id) + " " + juce::String (mode)); };
        a.clearGenre = [this, ids] (const std::vector<juce::int64>& l) { calls.push_back ("clear " + ids (l)); };
        a.loadStackRow = [this] (int row, juce::int64 id) { calls.push_back ("row " + juce::String (row) + " " + juce::String (id)); };
        a.setGenre = [this, ids] (const std::vector<juce::int64>& l, const juce::String& g) { calls.push_back ("genre " + ids (l) + " " + g); };
        a.transpose = [this, ids] (const std::vector<juce::int64>& l, int action) { calls.push_back ("transpose " + ids (l) + " " + juce::String (action)); };
        return a;
    }
};

TEST (FileContextMenu, EachIdDispatchesItsAction)
{
    const std::vector<FileContextItem> one { item (7, "/x/a.mid") };
    const std::vector<FileContextItem> two { item (7, "/x/a.mid"), item (-1, "/x/b.mid") };
    const juce::StringArray genres { "House", "Jazz" };
    // Ids in a range turn into offsets: 14 is mode 14 - 10 = 4 and 103 is row 103 - 100 = 3. An
    // empty text means that nothing may run: for 104, one past the four rows, for a genre index
    // past the two genres, and for Rename and the automatic split with two files. The id -1 is
    // passed on like any other.
    const std::vector<std::tuple<int, const std::vector<FileContextItem>*, const char*>> cases {
        { Id::openInFinder, &one, "reveal a.mid" }, { Id::copyPath, &one, "copy a.mid" },
        { Id::revealInList, &one, "list 7" }, { Id::findSimilarInGalaxy, &one, "galaxy 7" },
        { 10, &one, "similar 7 0" }, { 14, &one, "similar 7 4" }, { Id::chordFitReference, &one, "chordfit" },
        { Id::createRandomSet, &one, "random 7" }, { Id::deleteFiles, &two, "delete 2" }, { Id::renameFile, &one, "rename 1" },
        { Id::renameFile, &two, "" }, { Id::changeBpm, &two, "bpm 2" }, { Id::changeKey, &two, "key 2" },
        { Id::batchRename, &two, "batch 2" }, { Id::saveChangedCopy, &two, "save 7,-1" }, { Id::sendRandomSet, &one, "randomset" },
        { Id::autoSplit, &one, "split 7" }, { Id::autoSplit, &two, "" }, { 100, &one, "row 0 7" }, { 103, &one, "row 3 7" },
        { Id::clearGenre, &two, "clear 7,-1" }, { Id::genreFirst + 1, &two, "genre 7,-1 Jazz" }, { Id::genreFirst + 2, &one, "" },
        { Id::setType, &two, "type 2" }, { Id::transposeFirst + 5, &two, "transpose 7,-1 5" }, { 0, &one, "" }, { 5, &one, "" },
        { 104, &one, "" }, { 250, &one, "" },
    };
    for (const auto& [id, items, expected] : cases)
    {
        Recorder recorder;
        quillo::ui::dispatchFileMenuResult (id, *items, genres, recorder.actions());
        const juce::String got = recorder.calls.empty() ? juce::String() : recorder.calls.front();
        EXPECT_EQ (got, juce::String (expected)) << "id " << id;
        // The comparison above reads the first call only, so a second one has to be caught here.
        EXPECT_LE (recorder.calls.size(), 1u);
    }
}

TEST (FileContextMenu, EveryOneOf150GenresReachesItsOwnGenre)
{
    auto input = oneFile (7, existingFile());
    input.enabledGenres.clear();
    // Enough genres to make their ids run into another entry's if the ranges lay too close.
    for (int k = 0; k < 150; ++k)
        input.enabledGenres.add ("Genre " + juce::String (k));
    const auto list = entries (input);
    std::map<int, int> seen;
    // Counts over the whole menu and not just the genres, so a clash with any other entry shows up
    // too.
    for (const auto& e : list)
        ++seen[e.id];
    for (const auto& [id, count] : seen)
        EXPECT_EQ (count, 1) << "id " << id << " used twice";
    for (int k = 0; k < 150; ++k)
    {
        const auto* e = find (list, Id::genreFirst + k);
        ASSERT_NE (e, nullptr);
        Recorder recorder;
        // The dispatch must get the same genre list the menu was built from. The id holds only a
        // position, so a list in another order would set a different genre.
        quillo::ui::dispatchFileMenuResult (e->id, input.items, input.enabledGenres, recorder.actions());
        ASSERT_EQ (recorder.calls.size(), 1u);
        EXPECT_EQ (recorder.calls[0], "genre 7 Genre " + juce::String (k));
    }
}
} // namespace
