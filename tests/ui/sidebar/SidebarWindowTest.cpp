// The sidebar of a real window over a real library: folder rows, a click that makes
// a folder the browse source, and the section headers.
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/sidebar/FolderTree.h"

#include "app/settings/QuilloSettings.h"
#include "master/processor/MasterProcessor.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "registry/SessionRegistry.h"
#include "ui/genres/GenreEditorPanel.h"
#include "ui/sidebar/CollectionCounts.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/files/FilesInOut.h"
#include "ui/shell/files/WindowFolderDrop.h"
#include "ui/session/WindowCommands.h"

#include <gtest/gtest.h>

using quillo::ui::OverlayTag;
using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class SidebarWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto base = processor->getDatabaseFile().getParentDirectory();
        for (const char* sub : { "Drums/kicks", "Bass" })
            ASSERT_TRUE (base.getChildFile (sub).createDirectory());
        drums = addFolder (db, base.getChildFile ("Drums").getFullPathName(), "Drums");
        bass = addFolder (db, base.getChildFile ("Bass").getFullPathName(), "Bass");
        drumsPath = base.getChildFile ("Drums").getFullPathName();
    }

    QuilloBrowseEditor& open()
    {
        openWindow();
        pumpMessagesUntil ([this] { return rootRows() == 2; }, quillo::test::failureDeadline);
        // The rebuilt tree places its rows on its own queued update: settled before a row's point is read.
        window->pump();
        return *editor;
    }

    int rootRows() const
    {
        auto* root = editor->getSidebar().getFolderTree().getRootItem();
        return root != nullptr ? root->getNumSubItems() : 0;
    }

    // A point of a component in the window's coordinates.
    juce::Point<int> at (juce::Component& c, juce::Point<int> local) const { return editor->getLocalPoint (&c, local); }

    std::int64_t drums = 0, bass = 0;
    juce::String drumsPath;
};
} // namespace

TEST_F (SidebarWindow, AFolderClickBecomesTheBrowseSource)
{
    auto& e = open();
    ASSERT_EQ (rootRows(), 2);
    auto& tree = e.getSidebar().getFolderTree();
    auto* drumsRow = dynamic_cast<quillo::ui::FolderTreeNode*> (tree.getRootItem()->getSubItem (0));
    ASSERT_NE (drumsRow, nullptr);
    EXPECT_EQ (drumsRow->displayName, "Drums");

    e.getBrowse().getSource().setCollections ({ { 1, {}, 0 } });
    const auto rowArea = drumsRow->getItemPosition (true);
    window->click (at (tree, rowArea.getCentre().withX (60)));
    pumpMessagesUntil ([&e] { return ! e.getBrowse().getLiveState().folderSelection.isEmpty(); }, quillo::test::failureDeadline);
    EXPECT_EQ (e.getBrowse().getLiveState().folderSelection.folderIds, std::vector<juce::int64> ({ drums }));
    EXPECT_TRUE (e.getBrowse().getLiveState().activeCollections.empty()) << "a plain click replaces the source";
    EXPECT_EQ (settings.getBrowseFolderSelectedPaths(), juce::StringArray ({ drumsPath }));
    EXPECT_EQ (e.getSidebar().sourceTitleFor (e.getBrowse().getLiveState().activeCollections, e.getBrowse().getLiveState().folderSelection, false), "Drums");

    // Opening the row lists its subfolder and remembers it.
    drumsRow->setOpen (true);
    EXPECT_EQ (drumsRow->getNumSubItems(), 1);
    EXPECT_EQ (settings.getBrowseFolderExpandedPaths(), juce::StringArray ({ drumsPath }));
}

TEST_F (SidebarWindow, SectionHeadersCollapseOneSectionAtATime)
{
    // Wide enough for the Genres button beside the whole title.
    settings.setValue ("browseLeftPanelWidth", 300);
    auto& e = open();
    auto& collections = e.getSidebar().getCollectionsHeader();
    auto& folders = e.getSidebar().getFoldersHeader();
    ASSERT_TRUE (collections.button->isVisible());
    EXPECT_EQ (collections.button->getButtonText(), "Genres");

    // The button's press is the button's, not the header's: it opens the genre editor.
    window->click (at (*collections.button, collections.button->getLocalBounds().getCentre()));
    EXPECT_TRUE (e.getSidebar().getCollectionsList().isVisible());
    ASSERT_TRUE (e.getOverlays().getOverlayIfOpen<quillo::ui::GenreEditorPanel> (OverlayTag::genreEditor) != nullptr && e.getOverlays().getOverlayIfOpen<quillo::ui::GenreEditorPanel> (OverlayTag::genreEditor)->isShowing());
    window->press (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.getOverlays().getOverlayIfOpen<quillo::ui::GenreEditorPanel> (OverlayTag::genreEditor) == nullptr || ! e.getOverlays().getOverlayIfOpen<quillo::ui::GenreEditorPanel> (OverlayTag::genreEditor)->isShowing(); }, quillo::test::failureDeadline));

    window->click (at (collections, { 30, collections.getHeight() / 2 }));
    EXPECT_FALSE (e.getSidebar().getCollectionsList().isVisible());
    EXPECT_TRUE ((bool) settings.getValue ("browseCollectionsCollapsed", false));
    EXPECT_FALSE ((bool) settings.getValue ("browseFoldersCollapsed", true));

    window->click (at (folders, { 30, folders.getHeight() / 2 }));
    EXPECT_FALSE (e.getSidebar().getFolderTree().isVisible());
    EXPECT_TRUE (e.getSidebar().getCollectionsList().isVisible()) << "collapsing both opens the other";
    EXPECT_FALSE ((bool) settings.getValue ("browseCollectionsCollapsed", true));
    EXPECT_TRUE ((bool) settings.getValue ("browseFoldersCollapsed", false));

    // The collections list lives: a click on Favorites makes it the source.
    auto& list = e.getSidebar().getCollectionsList();
    window->click (at (list, { 40, 1 + 21 + 10 }));
    ASSERT_EQ (e.getBrowse().getLiveState().activeCollections.size(), 1u);
    EXPECT_EQ (e.getBrowse().getLiveState().activeCollections[0].kind, 1);
}

TEST_F (SidebarWindow, CollectionCountsFollowALibraryWrite)
{
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        for (const char* name : { "a.mid", "b.mid" })
            addFile (db, bass, juce::File (drumsPath).getSiblingFile ("Bass").getChildFile (name).getFullPathName());
    }
    auto& e = open();
    auto& cache = e.getSidebar().getSidebarCountCache();
    const auto all = [&cache]
    {
        const auto it = cache.find ("static:all");
        return it != cache.end() ? it->second : -1;
    };
    ASSERT_TRUE (pumpMessagesUntil ([&] { return all() == 2; }, quillo::test::failureDeadline));

    // Another writer adds a file and moves the registry's counter: the window recounts.
    auto* registry = processor->getSessionRegistry();
    if (registry == nullptr || ! registry->isMapped())
        GTEST_SKIP() << "no session registry here";
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        addFile (db, bass, juce::File (drumsPath).getSiblingFile ("Bass").getChildFile ("c.mid").getFullPathName());
    }
    registry->notifyLibraryChanged();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return all() == 3; }, 20s));
}

TEST_F (SidebarWindow, MidiFilesDroppedOnAFolderRowAreCopiedAndScanned)
{
    auto& e = open();
    auto& tree = e.getSidebar().getFolderTree();
    const auto src = freshFolder ("sidebar-drop-src");
    ASSERT_TRUE (src.getChildFile ("groove.mid").replaceWithText ("MThd"));
    const juce::StringArray files { src.getChildFile ("groove.mid").getFullPathName(), src.getChildFile ("notes.txt").getFullPathName() };
    // The rows are in library order: Drums first.
    const int drumsY = tree.getRootItem()->getSubItem (0)->getItemPosition (true).getCentreY();
    tree.filesDropped (files, 20, drumsY);
    EXPECT_TRUE (juce::File (drumsPath).getChildFile ("groove.mid").existsAsFile());
    EXPECT_EQ (e.getReceipt().getText(), "Copied 1 MIDI file");

    const auto unwatched = freshFolder ("sidebar-drop-unwatched");
    e.getFilesInOut().getWindowFolderDrop().importMidiFilesToFolder (files, {}, unwatched, false);
    EXPECT_EQ (e.getReceipt().getText(), "Drop target is not watched");
    EXPECT_FALSE (unwatched.getChildFile ("groove.mid").exists());
}

// What the browse area asks of the sidebar, asked as the browse area asks it: through the
// window's commands. The sidebar shows a source without reporting it as a new one.
TEST_F (SidebarWindow, TheBrowseAreasCommandsShowItsSourceInTheSidebar)
{
    namespace command = quillo::ui::command;
    auto& e = open();
    auto& sidebar = e.getSidebar();
    auto& tree = sidebar.getFolderTree();
    auto& list = sidebar.getCollectionsList();
    auto& commands = e.getWindowCommands();
    const auto selectedRows = [&tree]
    {
        juce::StringArray paths;
        for (int i = 0; i < tree.getNumSelectedItems(); ++i)
            if (auto* node = dynamic_cast<quillo::ui::FolderTreeNode*> (tree.getSelectedItem (i)))
                paths.add (node->path.getFileName());
        return paths;
    };
    auto* drumsRow = dynamic_cast<quillo::ui::FolderTreeNode*> (tree.getRootItem()->getSubItem (0));
    ASSERT_NE (drumsRow, nullptr);
    ASSERT_EQ (drumsRow->displayName, "Drums");

    commands.perform (command::ShowFolderInSidebar { juce::File (drumsPath).getChildFile ("kicks").getFullPathName() });
    EXPECT_EQ (selectedRows(), juce::StringArray ({ "kicks" })) << "the subfolder's row, its root opened to it";
    EXPECT_TRUE (drumsRow->isOpen());
    EXPECT_EQ (list.getSelectedRow(), -1);
    EXPECT_TRUE (e.getBrowse().getLiveState().folderSelection.isEmpty()) << "shown, not made the source";

    drumsRow->setOpen (false);
    commands.perform (command::ShowRootsSelected { { drums, bass } });
    EXPECT_EQ (selectedRows(), juce::StringArray ({ "Drums", "Bass" })) << "both roots, nothing else";
    EXPECT_TRUE (drumsRow->isOpen());

    commands.perform (command::ShowAllFilesInSidebar {});
    EXPECT_TRUE (selectedRows().isEmpty());
    EXPECT_EQ (list.getSelectedRow(), 0) << "All Files";

    e.getBrowse().getLiveState().activeCollections = { { 1, {}, 0 } };
    commands.perform (command::ShowTabSourceInSidebar {});
    EXPECT_GT (sidebar.primaryCollectionRow(), 0);
    EXPECT_EQ (list.getSelectedRow(), sidebar.primaryCollectionRow()) << "the tab's collection";
    EXPECT_TRUE (selectedRows().isEmpty());
}
