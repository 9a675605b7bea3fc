// The genre editor's rules apart from its controls: proposed names, the name checks
// in list order, the created names, the preview's folder labels, the pin chip's text
// and the pin check against real folders.
#include "ui/genres/GenreEditorRules.h"

#include "library/records/WatchedFolder.h"
#include "tests/support/TestHome.h"
#include "ui/genres/GenreEditorChips.h"
#include "ui/genres/GenreMatchingPreview.h"

#include <gtest/gtest.h>

namespace
{
using quillo::ui::GenreEditorPanel;
using quillo::ui::GenreEditorRules;
using Outcome = GenreEditorRules::PinCheck::Outcome;

// Every genre made here carries a name and nothing else of its own; the other members keep their
// defaults. A result in the tests below can therefore depend only on the names and their order.
std::vector<GenreDefinition> named (const juce::StringArray& names)
{
    std::vector<GenreDefinition> genres;
    for (const auto& name : names)
    {
        GenreDefinition genre;
        genre.name = name;
        genres.push_back (genre);
    }
    return genres;
}
} // namespace

TEST (GenreEditorRulesTest, NewGenreNamesTakeTheFirstFreeNumber)
{
    // With the bare name and the numbers 2 to 99 all taken, the last case finds nothing free and
    // must fall back on the number passed as the second argument, 1234.
    juce::StringArray taken;
    for (int n = 2; n <= 99; ++n)
        taken.add ("New Genre " + juce::String (n));
    taken.add ("New Genre");
    // The taken names are compared with case, so "new genre" does not block "New Genre". The
    // lowest gap wins over the next higher number: with the bare name and 3 taken, the answer is
    // 2, not 4.
    const struct
    {
        juce::StringArray names;
        const char* expected;
    } cases[] = {
        { {}, "New Genre" },
        { { "new genre" }, "New Genre" },
        { { "New Genre", "New Genre 2" }, "New Genre 3" },
        { { "New Genre", "New Genre 3" }, "New Genre 2" },
        { taken, "New Genre 1234" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GenreEditorRules::proposeNewGenreName (named (c.names), 1234), c.expected) << c.names.joinIntoString (",");
}

TEST (GenreEditorRulesTest, TheFirstFailingGenreInListOrderNamesTheProblem)
{
    // The rows hold several faults each, so the message shows which is met first. In the second
    // row the blank third name is reported before the semicolon in the fifth; in the last the
    // repeated "A" comes before the empty name. A name of spaces counts as empty, and "Rock"
    // beside "rock" is no duplicate.
    const struct
    {
        juce::StringArray names;
        const char* message;
    } cases[] = {
        { { "Rock", "rock" }, "" },
        { { "A", "B", "  ", "C", "D;E" }, "Genre name cannot be empty." },
        { { "A", "B", "D;E", "C", "" }, "Genre name cannot contain ';' (used as separator for multi-genre)." },
        { { "A", "A", "", "C", "D;E" }, "Duplicate genre name: A" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GenreEditorRules::firstNameProblem (named (c.names)), c.message) << c.names.joinIntoString (",");
}

TEST (GenreEditorRulesTest, CreatedNamesAreTheWorkingNamesTheSavedListLacks)
{
    // The working list comes first, the saved one second. "X" is new, and so is "a", because the
    // saved "A" differs in case; "B", which is saved but no longer in the working list, is not
    // reported. The result keeps the working order.
    EXPECT_EQ (GenreEditorRules::createdNames (named ({ "A", "X", "C", "a" }), named ({ "A", "B", "C" })), juce::StringArray ({ "X", "a" }));
}

TEST (GenreEditorRulesTest, PreviewLabelsAndPinChipsShortenPaths)
{
    using Preview = GenreEditorPanel::MatchingFoldersPreview;
    // The label keeps at most the last three folders, so /Volumes/Library is cut here. The leading
    // dots stay even when nothing was cut, as for /Deep, and backslashes come out as forward
    // slashes.
    EXPECT_EQ (Preview::shortFolderLabel ("/Volumes/Library/MIDI/House/Deep"), ".../MIDI/House/Deep/");
    EXPECT_EQ (Preview::shortFolderLabel ("/Deep"), ".../Deep/");
    EXPECT_EQ (Preview::shortFolderLabel ("C:\\Lib\\House\\Deep"), ".../Lib/House/Deep/");

    // 1 slash + 30 letters + 7 for /Parent + 7 for /Folder make 45, the longest text the chip
    // still shows whole. One more letter makes 46 and cuts it to the last two folders.
    const juce::String exact45 = "/" + juce::String::repeatedString ("a", 30) + "/Parent/Folder"; // 45 characters
    ASSERT_EQ (exact45.length(), 45);
    EXPECT_EQ (GenreEditorPanel::PinnedFolderChip::displayText (exact45), exact45);
    EXPECT_EQ (GenreEditorPanel::PinnedFolderChip::displayText (exact45 + "s"), ".../Parent/Folders/");
}

TEST (GenreEditorRulesTest, PinsMustExistLieInsideAnEnabledLibraryFolderAndAreAddedOnce)
{
    const auto library = quillo::test::TestHome::folder().getChildFile ("PinLib");
    const auto drums = library.getChildFile ("Drums");
    ASSERT_TRUE (drums.createDirectory());
    // Where the file system ignores case this is the folder made just above, and creating it again
    // succeeds; elsewhere it is a second folder. Either way the DRUMS path exists, so its row
    // below is decided by the pin list and not by a missing folder.
    ASSERT_TRUE (library.getChildFile ("DRUMS").createDirectory());
    const auto outside = quillo::test::TestHome::folder().getChildFile ("Elsewhere");
    ASSERT_TRUE (outside.createDirectory());

    // The folder outside exists and is even listed, but switched off. A pin there has to be
    // refused because of the switch.
    LibraryBrowse::WatchedFolder enabled, disabled;
    enabled.folderPath = library.getFullPathName();
    disabled.folderPath = outside.getFullPathName();
    disabled.enabled = false;
    const std::vector<LibraryBrowse::WatchedFolder> folders { enabled, disabled };

    // A trailing slash is trimmed before the check, so "///" leaves nothing to add. The library
    // folder itself counts as inside. A path that differs from a pin only in case is already
    // pinned. A list with nothing but disabled folders counts as no library. The path is filled
    // for accepted pins and stays empty otherwise.
    const struct
    {
        juce::String text;
        std::vector<LibraryBrowse::WatchedFolder> libraryFolders;
        juce::StringArray pinned;
        Outcome outcome;
        juce::String path;
    } cases[] = {
        { drums.getFullPathName() + "/", folders, {}, Outcome::accepted, drums.getFullPathName() },
        { library.getFullPathName(), folders, {}, Outcome::accepted, library.getFullPathName() },
        { "///", folders, {}, Outcome::nothing, {} },
        { library.getFullPathName() + "/DRUMS", folders, { drums.getFullPathName() }, Outcome::nothing, {} },
        { library.getFullPathName() + "/Missing", folders, {}, Outcome::missing, {} },
        { outside.getFullPathName(), folders, {}, Outcome::notInLibrary, {} },
        { drums.getFullPathName(), { disabled }, {}, Outcome::noLibraryFolders, {} },
    };
    for (const auto& c : cases)
    {
        const auto check = GenreEditorRules::checkPinnedFolder (c.text, c.libraryFolders, c.pinned);
        EXPECT_EQ ((int) check.outcome, (int) c.outcome) << c.text;
        EXPECT_EQ (check.path, c.path) << c.text;
    }

    // The message lists the enabled folder alone; the disabled one must not appear among the
    // library folders.
    const auto notInside = GenreEditorRules::checkPinnedFolder (outside.getFullPathName(), folders, {});
    EXPECT_EQ (notInside.title, "Folder Not In Library");
    EXPECT_EQ (notInside.message, "This folder is not inside any of your library folders:\n" + outside.getFullPathName()
                                      + "\n\nYour library folders:\n  " + library.getFullPathName());
    // The two trailing slashes are gone from the path in the message, so trimming comes before the
    // existence check.
    const auto missing = GenreEditorRules::checkPinnedFolder (library.getFullPathName() + "/Missing//", folders, {});
    EXPECT_EQ (missing.title, "Invalid Folder");
    EXPECT_EQ (missing.message, "The folder does not exist:\n" + library.getFullPathName() + "/Missing");
    const auto none = GenreEditorRules::checkPinnedFolder (drums.getFullPathName(), {}, {});
    EXPECT_EQ (none.title, "No Library Folders");
    EXPECT_EQ (none.message, "No library folders are configured. Add a folder in the main menu first.");
}
