// The sidebar built alone on fake ports, with the window's files in and out beside it:
// folder rows, a click that makes a folder the browse source, the section headers, the
// counts after a library change, files dropped on a row and the browse area's commands.
#include "tests/support/FakeWindowRig.h"

#include "library/browse/CollectionCountPass.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/shell/sidebar/SidebarAloneRig.h"
#include "ui/genres/GenreEditorPanel.h"
#include "ui/session/BrowseSource.h"
#include "ui/shell/files/FilesInOut.h"
#include "ui/shell/files/WindowFolderDrop.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/CollectionsListModel.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/sidebar/FolderTreeRefresh.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/CardCommands.h"
#include "ui/session/SidebarCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using quillo::test::TestWindow;
using quillo::test::addFile;
using quillo::test::addFolder;
using quillo::ui::OverlayTag;
using Kind = quillo::ui::ActiveCollection::Kind;
namespace command = quillo::ui::command;

class SidebarWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // Two watched roots on disk, Drums with a subfolder; a real library file behind the
        // counts the port answers.
        base = quillo::test::freshFolder ("sidebar-window");
        for (const char* sub : { "Drums/kicks", "Bass" })
            ASSERT_TRUE (base.getChildFile (sub).createDirectory());
        drumsPath = base.getChildFile ("Drums").getFullPathName();
        bassPath = base.getChildFile ("Bass").getFullPathName();
        auto& library = rig.library;
        library.databaseFile = quillo::test::freshLibraryFile ("sidebar-window-library");
        ASSERT_TRUE (library.databaseFile.getParentDirectory().createDirectory());
        {
            QuilloDatabase db;
            ASSERT_TRUE (db.open (library.databaseFile));
            ASSERT_EQ (addFolder (db, drumsPath, "Drums"), drums);
            ASSERT_EQ (addFolder (db, bassPath, "Bass"), bass);
        }
        library.watchedFolders = { { drums, drumsPath, "Drums", true, false, true, 0 }, { bass, bassPath, "Bass", true, false, true, 0 } };
        // The session's port runs the same pass on its own connection.
        library.countAnswer = [this] (const CollectionCountPass::Input& input, const CollectionCountPass::Sink& sink) { countPass.run (input, sink); };

        handlers.push_back (rig.events.layoutChanged.subscribe ([this] (const auto&) { layout(); }));
        handlers.push_back (rig.commands.handle<command::ShowReceipt> ([this] (const auto& r) { receipt = r.text; }));
    }

    void TearDown() override
    {
        testWindow.reset();
        if (sidebar != nullptr)
        {
            sidebar->windowClosing();
            sidebar->stopPools();
        }
        filesInOut.reset();
        sidebar.reset();
        handlers.clear();
        TestWindow::pump();
    }

    // The sidebar and the files in and out built, refreshed and laid out as the window opens them.
    void open()
    {
        panels.leftPanelWidth = leftWidth;
        quillo::test::openSidebarAlone (rig, content, panels, width, height, quillo::ui::SidebarStartValues {}, sidebar, [this]
        {
            sidebar->followPoll (rig.events);
            filesInOut = std::make_unique<quillo::ui::FilesInOut> (rig.context, [] {});
            filesInOut->attachDrop (content);
        });
        testWindow = std::make_unique<TestWindow> (rig.editor, width, height);
        quillo::test::pumpMessagesUntil ([this] { return rootRows() == 2; }, quillo::test::failureDeadline);
        // The rebuilt tree places its rows on its own queued update: settled before a row's point is read.
        testWindow->pump();
    }

    void layout() { quillo::test::layoutSidebarAlone (*sidebar, panels, height); }

    int rootRows() const
    {
        auto* root = sidebar->getFolderTree().getRootItem();
        return root != nullptr ? root->getNumSubItems() : 0;
    }

    int collectionRow (const juce::String& label) const { return quillo::test::collectionRowOf (*sidebar, label); }

    // A point of a component in the window's coordinates.
    juce::Point<int> at (juce::Component& c, juce::Point<int> local) const { return rig.editor.getLocalPoint (&c, local); }

    void addLibraryFile (const char* name)
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (rig.library.databaseFile));
        addFile (db, bass, juce::File (bassPath).getChildFile (name).getFullPathName());
    }

    static constexpr int width = 700, height = 600;
    // Wide enough for the Genres button beside the whole title.
    int leftWidth = 300;
    const std::int64_t drums = 1, bass = 2;
    juce::File base;
    juce::String drumsPath, bassPath;
    juce::String receipt;
    CollectionCountPass countPass;
    QuilloSettings settings;
    quillo::test::FakeWindowRig rig { settings };
    quillo::ui::EditorLayout::PanelSizes panels;
    juce::Component content;
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<quillo::ui::SidebarController> sidebar;
    std::unique_ptr<quillo::ui::FilesInOut> filesInOut;
    std::unique_ptr<TestWindow> testWindow;
};
} // namespace

TEST_F (SidebarWindow, AFolderClickBecomesTheBrowseSource)
{
    open();
    ASSERT_EQ (rootRows(), 2);
    auto& tree = sidebar->getFolderTree();
    auto* drumsRow = dynamic_cast<quillo::ui::FolderTreeNode*> (tree.getRootItem()->getSubItem (0));
    ASSERT_NE (drumsRow, nullptr);
    EXPECT_EQ (drumsRow->displayName, "Drums");

    auto& source = rig.model.browseSource();
    source.setCollections ({ { Kind::Favorites, {}, 0 } });
    const auto rowArea = drumsRow->getItemPosition (true);
    rig.library.calls.clear();
    testWindow->click (at (tree, rowArea.getCentre().withX (60)));
    quillo::test::pumpMessagesUntil ([&source] { return ! source.get().folderSelection.isEmpty(); }, quillo::test::failureDeadline);
    EXPECT_TRUE (rig.library.calls.contains ("stampActivity")) << "a chosen folder holds the background scan back";
    EXPECT_EQ (source.get().folderSelection.folderIds, std::vector<juce::int64> ({ drums }));
    EXPECT_TRUE (source.get().activeCollections.empty()) << "a plain click replaces the source";
    EXPECT_EQ (settings.getBrowseFolderSelectedPaths(), juce::StringArray ({ drumsPath }));
    EXPECT_EQ (sidebar->sourceTitleFor (source.get().activeCollections, source.get().folderSelection, false), "Drums");

    // Opening the row lists its subfolder and remembers it.
    drumsRow->setOpen (true);
    EXPECT_EQ (drumsRow->getNumSubItems(), 1);
    EXPECT_EQ (settings.getBrowseFolderExpandedPaths(), juce::StringArray ({ drumsPath }));
}

TEST_F (SidebarWindow, SectionHeadersCollapseOneSectionAtATime)
{
    open();
    auto& collections = sidebar->getCollectionsHeader();
    auto& folders = sidebar->getFoldersHeader();
    ASSERT_TRUE (collections.button->isVisible());
    EXPECT_EQ (collections.button->getButtonText(), "Genres");

    // The button's press is the button's, not the header's: it opens the genre editor.
    const auto genreEditor = [this] { return rig.overlays->getOverlayIfOpen<quillo::ui::GenreEditorPanel> (OverlayTag::genreEditor); };
    testWindow->click (at (*collections.button, collections.button->getLocalBounds().getCentre()));
    EXPECT_TRUE (sidebar->getCollectionsList().isVisible());
    ASSERT_TRUE (genreEditor() != nullptr && genreEditor()->isShowing());
    testWindow->press (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return genreEditor() == nullptr || ! genreEditor()->isShowing(); }, quillo::test::failureDeadline));

    testWindow->click (at (collections, { 30, collections.getHeight() / 2 }));
    EXPECT_FALSE (sidebar->getCollectionsList().isVisible());
    EXPECT_TRUE ((bool) settings.getValue ("browseCollectionsCollapsed", false));
    EXPECT_FALSE ((bool) settings.getValue ("browseFoldersCollapsed", true));

    testWindow->click (at (folders, { 30, folders.getHeight() / 2 }));
    EXPECT_FALSE (sidebar->getFolderTree().isVisible());
    EXPECT_TRUE (sidebar->getCollectionsList().isVisible()) << "collapsing both opens the other";
    EXPECT_FALSE ((bool) settings.getValue ("browseCollectionsCollapsed", true));
    EXPECT_TRUE ((bool) settings.getValue ("browseFoldersCollapsed", false));

    // The collections list lives: a click on Favorites makes it the source.
    auto& list = sidebar->getCollectionsList();
    const int favorites = collectionRow ("Favorites");
    ASSERT_GE (favorites, 0);
    testWindow->click (at (list, list.getRowPosition (favorites, true).getCentre()));
    const auto& active = rig.model.browseSource().get().activeCollections;
    ASSERT_EQ (active.size(), 1u);
    EXPECT_EQ (active[0].kind, Kind::Favorites);
}

// The counts come from the library port's count pass; a library change the window
// follows (the session's poll raises it, tests/ui/session/SessionPollTest.cpp) recounts.
TEST_F (SidebarWindow, CollectionCountsFollowALibraryWrite)
{
    addLibraryFile ("a.mid");
    addLibraryFile ("b.mid");
    open();
    auto& cache = sidebar->getSidebarCountCache();
    const auto all = [&cache]
    {
        const auto it = cache.find ("static:all");
        return it != cache.end() ? it->second : -1;
    };
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return all() == 2; }, quillo::test::failureDeadline));

    // Another writer adds a file and moves the library's counter: the sidebar recounts.
    addLibraryFile ("c.mid");
    ++rig.library.changeCounter;
    sidebar->followLibraryChange();
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return all() == 3; }, quillo::test::failureDeadline));
}

TEST_F (SidebarWindow, MidiFilesDroppedOnAFolderRowAreCopiedAndScanned)
{
    open();
    auto& tree = sidebar->getFolderTree();
    const auto src = quillo::test::freshFolder ("sidebar-drop-src");
    ASSERT_TRUE (src.getChildFile ("groove.mid").replaceWithText ("MThd"));
    const juce::StringArray files { src.getChildFile ("groove.mid").getFullPathName(), src.getChildFile ("notes.txt").getFullPathName() };
    // The rows are in library order: Drums first.
    const int drumsY = tree.getRootItem()->getSubItem (0)->getItemPosition (true).getCentreY();
    rig.library.calls.clear();
    tree.filesDropped (files, 20, drumsY);
    EXPECT_TRUE (juce::File (drumsPath).getChildFile ("groove.mid").existsAsFile());
    EXPECT_EQ (receipt, "Copied 1 MIDI file");
    EXPECT_TRUE (rig.library.calls.contains ("requestFolderScan " + drumsPath + " " + juce::String (drums))) << rig.library.calls.joinIntoString ("; ");

    const auto unwatched = quillo::test::freshFolder ("sidebar-drop-unwatched");
    rig.library.calls.clear();
    filesInOut->getWindowFolderDrop().importMidiFilesToFolder (files, {}, unwatched, false);
    EXPECT_EQ (receipt, "Drop target is not watched");
    EXPECT_FALSE (unwatched.getChildFile ("groove.mid").exists());
    EXPECT_FALSE (rig.library.calls.joinIntoString ("; ").contains ("requestFolderScan"));
}

// What the browse area asks of the sidebar, asked as the browse area asks it: through the
// window's commands. The sidebar shows a source without reporting it as a new one.
TEST_F (SidebarWindow, TheBrowseAreasCommandsShowItsSourceInTheSidebar)
{
    open();
    auto& tree = sidebar->getFolderTree();
    auto& list = sidebar->getCollectionsList();
    auto& commands = rig.commands;
    auto& source = rig.model.browseSource();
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
    EXPECT_TRUE (source.get().folderSelection.isEmpty()) << "shown, not made the source";

    drumsRow->setOpen (false);
    commands.perform (command::ShowRootsSelected { { drums, bass } });
    EXPECT_EQ (selectedRows(), juce::StringArray ({ "Drums", "Bass" })) << "both roots, nothing else";
    EXPECT_TRUE (drumsRow->isOpen());

    commands.perform (command::ShowAllFilesInSidebar {});
    EXPECT_TRUE (selectedRows().isEmpty());
    EXPECT_EQ (list.getSelectedRow(), 0) << "All Files";

    source.setCollections ({ { Kind::Favorites, {}, 0 } });
    commands.perform (command::ShowTabSourceInSidebar {});
    EXPECT_GT (sidebar->primaryCollectionRow(), 0);
    EXPECT_EQ (list.getSelectedRow(), sidebar->primaryCollectionRow()) << "the tab's collection";
    EXPECT_TRUE (selectedRows().isEmpty());
}
