// The folder removal's choice of roots and subfolders, its confirmation texts and receipts.
#include "ui/fileops/FolderRemovalPrompt.h"

#include "library/db/QuilloDatabase.h"

#include "tests/support/ScopedTranslation.h"

#include <gtest/gtest.h>

namespace
{
// Alpha has no display name, so texts fall back to the last part of its path. Beta has one and is
// shown as B.
std::vector<LibraryBrowse::WatchedFolder> watched()
{
    LibraryBrowse::WatchedFolder a, b;
    a.id = 1;
    a.folderPath = "/music/Alpha";
    b.id = 2;
    b.folderPath = "/music/Beta";
    b.displayName = "B";
    return { a, b };
}

TEST (FolderRemovalPrompt, NothingToRemoveGivesNoPrompt)
{
    // None of the ids 0, -1 and 9 belongs to a watched folder, so they are ignored and not
    // counted.
    EXPECT_EQ (quillo::ui::buildFolderRemovalPrompt (watched(), { 0, -1, 9 }, {}).total, 0);
    EXPECT_EQ (quillo::ui::buildFolderRemovalPrompt (watched(), {}, { "/music/Alpha", "/elsewhere/x", "/music/alpha/x" }).total, 0)
        << "a root's own path, paths outside and other letter case are not under a root";
}

TEST (FolderRemovalPrompt, OneRootCoversItsSubfolders)
{
    // Removing root 1 already takes its subfolder along, so the total is 1 and the text is the one
    // for a root.
    const auto p = quillo::ui::buildFolderRemovalPrompt (watched(), { 1 }, { "/music/Alpha/Sub" });
    EXPECT_EQ (p.total, 1);
    EXPECT_EQ (p.title, "Remove Folder");
    EXPECT_EQ (p.message, "Remove folder 'Alpha' from library?\n\nThis will remove the folder and its MIDI files from the "
                          "library.\nPath: /music/Alpha");
}

TEST (FolderRemovalPrompt, OneSubfolderNamesItsRoot)
{
    const auto p = quillo::ui::buildFolderRemovalPrompt (watched(), {}, { "/music/Beta/Drums" });
    ASSERT_EQ (p.subfolders.size(), 1u);
    EXPECT_TRUE (p.message.startsWith ("Remove folder 'Drums' from library?"));
    // The hint on how to bring the subfolder back names the root by its display name, B, not by
    // its path.
    EXPECT_TRUE (p.message.endsWith ("right-click menu of 'B'."));
}

TEST (FolderRemovalPrompt, FiveFoldersListThreeAndTheRest)
{
    // Both roots are chosen. Other/x lies under neither, while Beta/c and Alpha/in are covered by
    // their roots, which leaves 2.
    const auto p = quillo::ui::buildFolderRemovalPrompt (
        watched(), { 1, 2 }, { "/music/Other/x", "/music/Beta/c" , "/music/Alpha/in" });
    EXPECT_EQ (p.total, 2) << "paths under chosen roots and outside every root are dropped";

    // Adds F3 to F5 without display names, 2 + 3 = 5 folders. The message lists the first three
    // names and counts the rest: 5 - 3 = 2 more.
    auto more = watched();
    for (int i = 3; i <= 5; ++i)
    {
        LibraryBrowse::WatchedFolder f;
        f.id = i;
        f.folderPath = "/m/F" + juce::String (i);
        more.push_back (f);
    }
    const auto five = quillo::ui::buildFolderRemovalPrompt (more, { 1, 2, 3, 4, 5 }, {});
    EXPECT_EQ (five.title, "Remove Folders");
    EXPECT_EQ (five.message, "Remove 5 folders from library?\n\nThis will remove them and their MIDI files from the "
                             "library.\n\nAlpha, B, F3 and 2 more");
}

TEST (FolderRemovalPrompt, Receipts)
{
    // The arguments are the number removed, the number requested and a name. A partial result
    // takes precedence, and the name is used only when one of one was removed.
    EXPECT_EQ (quillo::ui::folderRemovalReceipt (1, 2, "x"), "Removed 1 of 2 folders");
    EXPECT_EQ (quillo::ui::folderRemovalReceipt (1, 1, "Drums"), "Removed folder: Drums");
    EXPECT_EQ (quillo::ui::folderRemovalReceipt (2, 2, "x"), "Removed 2 folders");
}

// A language may put the names anywhere in the question, so they are part of its template.
TEST (FolderRemovalPrompt, TheManyFoldersQuestionIsTranslatedWholeWithItsNames)
{
    // Each key is the complete English template with its placeholders and must match it exactly to
    // be found. The doubled backslashes leave \n for the table's own parser. The first translation
    // puts the names before the count, which a text joined from pieces could not do.
    const quillo::test::ScopedTranslation table (
        "language: Test\n"
        "\"Remove {count} folders from library?\\n\\nThis will remove them and their MIDI files from the library.\\n\\n{names}\" = "
        "\"{names}: {count} weg?\"\n"
        "\"Remove {count} folders from library?\\n\\nTheir MIDI files are removed from the library. Files on disk stay.\\nYou can "
        "bring them back from the right-click menu of their watched folders.\\n\\n{names}\" = \"{count} Unterordner weg: {names}\"\n");
    EXPECT_EQ (quillo::ui::buildFolderRemovalPrompt (watched(), { 1, 2 }, {}).message, "Alpha, B: 2 weg?");
    EXPECT_EQ (quillo::ui::buildFolderRemovalPrompt (watched(), {}, { "/music/Alpha/X", "/music/Beta/Y" }).message,
               "2 Unterordner weg: X, Y");
}
} // namespace
