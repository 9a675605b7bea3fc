/*
 * Builds two window parts, a folder tree row and the smart collection editor, on a FakeLibraryPort
 * and compares what they show or store with what the fake was given. For the tree, real folders on
 * disk are combined with exclusions, drum marks and file counts put into the fake's maps. For the
 * editor, the fake's collections are seeded first, and its recorded calls and open-editor count
 * are read afterwards.
 */
#include "tests/support/FakeLibraryPort.h"

#include "tests/app/AppTestSupport.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/smartcollections/SmartCollectionEditorModal.h"
#include "ui/toolkit/PillToggle.h"

#include <gtest/gtest.h>

// Window parts built on the fake library port: what they show and store is what the
// port answers and is asked, with no processor behind it.
namespace
{
// Lists the children in the node's own order with drum folders marked, so one comparison covers
// which subfolders are shown, their order and their marks.
juce::StringArray childNames (quillo::ui::FolderTreeNode& node)
{
    juce::StringArray names;
    for (int i = 0; i < node.getNumSubItems(); ++i)
        names.add (node.childNode (i)->displayName + (node.childNode (i)->isDrum ? " (drum)" : ""));
    return names;
}
} // namespace

TEST (FakeLibraryPort, AFolderRowShowsTheSubfoldersTheLibraryKeepsForThatFolder)
{
    const auto root = quillo::test::freshFolder ("fake-port-tree");
    for (const char* name : { "kept", "excluded", "drums" })
    {
        ASSERT_TRUE (root.getChildFile (name).createDirectory());
        ASSERT_TRUE (root.getChildFile (name).getChildFile ("x.mid").replaceWithText ("MThd"));
    }
    // This folder stays empty on disk. With showEmptyFolders off, it is the count of 2 filed under
    // its path below that earns it a row.
    ASSERT_TRUE (root.getChildFile ("libraryOnly").createDirectory());

    quillo::test::FakeLibraryPort library;
    const juce::int64 folderId = 7;
    library.excludedSubfolders[folderId] = { root.getChildFile ("excluded").getFullPathName() };
    library.drumSubfolderPaths[folderId] = { root.getChildFile ("drums").getFullPathName() };
    library.filesUnderPath[root.getChildFile ("libraryOnly").getFullPathName()] = 2;

    bool suppress = false;
    quillo::ui::FolderTreeContext context { suppress };
    context.library = &library;
    context.showEmptyFolders = false;
    context.folders.isNetworkPath = [] (const juce::String&) { return false; };
    context.enqueueFolderCounts = [] (const juce::StringArray&) {};

    // The exclusions and drum marks belong to their watched folder: the same disk under
    // another folder's row shows everything, unmarked.
    const struct
    {
        juce::int64 rowFolderId;
        juce::StringArray shown;
    } cases[] = {
        { folderId, { "drums (drum)", "kept", "libraryOnly" } },
        { folderId + 1, { "drums", "excluded", "kept", "libraryOnly" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rowFolderId);
        quillo::ui::FolderTreeNode row (context);
        row.path = root;
        row.folderId = c.rowFolderId;
        row.loadSubItems();
        EXPECT_EQ (childNames (row), c.shown);
    }
}

TEST (FakeLibraryPort, TheSmartCollectionEditorHandsItsListBackToTheLibraryAndSavesIt)
{
    quillo::test::FakeLibraryPort library;
    quillo::ui::WindowWorkers workers;
    library.collections.setCollections ({ FlexibleCollection ("pads_user_defined", "Pads", "P", { "pad" }) });
    {
        // The inner block ends the editor's life before the last check: the open-editor count is 1
        // while it exists and 0 once it is destroyed.
        quillo::ui::SmartCollectionEditorModal editor (library, workers);
        EXPECT_EQ (library.openDefinitionEditorCount, 1);
        EXPECT_EQ (editor.model().rowOf ("pads_user_defined"), 0) << "the editor starts from the library's collections";

        editor.handleAddClicked();
        editor.getNameField().setText ("Kicks", false);
        editor.model().setSearchTerms ({ "kick" });
        editor.getUseTermsToggle().setOn (true, false);
        ASSERT_TRUE (editor.handleSaveClicked (false));
        // The 2 is the seeded collection plus the added one, since the editor hands over the full
        // list and not just the new entry.
        EXPECT_EQ (library.calls, juce::StringArray ({ "setSmartCollections 2", "saveFlexibleCollections" }))
            << "the whole working list, then kept";
        // The id follows from the typed name: Kicks is found under kicks_user_defined.
        const auto saved = library.findSmartCollection ("kicks_user_defined");
        ASSERT_TRUE (saved.has_value());
        EXPECT_EQ (saved->searchTerms, juce::StringArray ("kick"));
        EXPECT_TRUE (library.smartCollectionExists ("pads_user_defined"));
    }
    EXPECT_EQ (library.openDefinitionEditorCount, 0);
}
