// The sidebar of a real window shows the browse source it lists: after "Reveal in
// library" and after a switch of tabs, not the source left behind.
#include "tests/ui/editor/LibraryEditorFixture.h"

#include "ui/shell/sidebar/SidebarController.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/shell/browse/BrowseController.h"

using namespace quillo::test;
using namespace std::chrono_literals;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
// Drives a real library window through a reveal and a switch of tabs, then compares the two
// selections of the sidebar, collections list and folder tree, with the source in the browse
// controller's live state. Both tests first pump messages until the tree holds its one top folder.
// The helpers read the widgets anew on each call, so a check sees the selection as it stands after
// the last step.
class SidebarFollowsSourceWindow : public LibraryEditorFixture
{
protected:
    // The cast to a reference throws std::bad_cast when the area found is no list box, so a wrong
    // type cannot pass as an empty selection.
    juce::ListBox& collections() const { return dynamic_cast<juce::ListBox&> (*editor->findArea ("Collections")); }

    // The paths of the selected folder rows.
    juce::StringArray selectedFolders() const
    {
        juce::StringArray out;
        auto& tree = editor->getSidebar().getFolderTree();
        // Selected items that are not folder nodes are skipped.
        for (int i = 0; i < tree.getNumSelectedItems(); ++i)
            if (auto* node = dynamic_cast<quillo::ui::FolderTreeNode*> (tree.getSelectedItem (i)))
                out.add (node->path.getFullPathName());
        return out;
    }

    // Taken from the first file but also expected after revealing ids[1], so the test needs both
    // files in one folder.
    juce::String folder() const { return juce::File (paths[0]).getParentDirectory().getFullPathName(); }
};
} // namespace

TEST_F (SidebarFollowsSourceWindow, ARevealSelectsTheFileFolderAndNoCollection)
{
    auto& e = *editor;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.getSidebar().getFolderTree().getRootItem() != nullptr
                                                 && e.getSidebar().getFolderTree().getRootItem()->getNumSubItems() == 1; }, 20000ms));
    // A collection is selected first, so that the cleared row below is a change made by the
    // reveal.
    e.getSidebar().applyCollectionActivation ({ Kind::Favorites, {}, 0 }, false);
    ASSERT_GE (collections().getSelectedRow(), 0) << "Favorites is selected";

    e.getBrowse().revealFileInList (ids[1]);
    EXPECT_LT (collections().getSelectedRow(), 0);
    EXPECT_EQ (selectedFolders(), juce::StringArray (folder()));
    EXPECT_TRUE (e.getBrowse().getLiveState().activeCollections.empty()) << "the silenced tree changed no source";
    EXPECT_EQ (e.getBrowse().getLiveState().folderSelection.folderIds.size(), 1u);
}

TEST_F (SidebarFollowsSourceWindow, ASwitchOfTabsShowsTheTabsOwnSource)
{
    auto& e = *editor;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.getSidebar().getFolderTree().getRootItem() != nullptr
                                                 && e.getSidebar().getFolderTree().getRootItem()->getNumSubItems() == 1; }, 20000ms));
    e.getBrowse().revealFileInList (ids[0]);
    ASSERT_EQ (selectedFolders(), juce::StringArray (folder()));

    auto favorites = std::make_shared<QuilloBrowseEditor::TabState>();
    favorites->activeCollections = { { Kind::Favorites, {}, 0 } };
    // The new tab has index 1, behind the first tab at 0.
    ASSERT_EQ (e.getBrowse().addTab (favorites, true), 1);
    EXPECT_GE (collections().getSelectedRow(), 0) << "the new tab's collection";
    EXPECT_TRUE (selectedFolders().isEmpty()) << "the first tab's folder is no longer shown";

    // Nothing is revealed again here: the folder has to come back from the first tab's own state.
    e.getBrowse().switchToTab (0);
    EXPECT_LT (collections().getSelectedRow(), 0);
    EXPECT_EQ (selectedFolders(), juce::StringArray (folder()));
    EXPECT_EQ (e.getBrowse().getLiveState().folderSelection.folderIds.size(), 1u);
}
