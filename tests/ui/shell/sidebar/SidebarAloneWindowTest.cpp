// The sidebar built alone on fake ports, as the editor builds it: it shows the folders and
// collections the library port answers, and a click on a row makes it the browse source
// through the source's setter, which the browse area follows: the sidebar performs no verb for it.
#include "tests/support/FakeWindowRig.h"

#include "tests/app/AppTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/shell/sidebar/SidebarAloneRig.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/fileops/StoredTranspose.h"
#include "ui/session/BrowseSource.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/CollectionsListModel.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/sidebar/FolderTreeRefresh.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/CardCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using quillo::test::TestWindow;
namespace command = quillo::ui::command;
using quillo::ui::FolderTreeNode;
using Kind = quillo::ui::ActiveCollection::Kind;

class SidebarAloneWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // Two watched roots on disk (the tree lists their subfolders), two genres of which one is off.
        base = quillo::test::freshFolder ("sidebar-alone");
        for (const char* sub : { "Drums/Kicks", "Keys" })
            ASSERT_TRUE (base.getChildFile (sub).createDirectory());
        auto& library = rig.library;
        library.watchedFolders = { { 1, path ("Drums"), "Drums", true, true, true, 3 }, { 2, path ("Keys"), "Keys", true, false, true, 5 } };
        library.filesUnderPath = { { path ("Drums"), 3 }, { path ("Drums/Kicks"), 2 }, { path ("Keys"), 5 } };
        for (const char* name : { "Techno", "Ambient", "Polka" })
        {
            GenreDefinition genre;
            genre.name = name;
            genre.enabled = juce::String (name) != "Polka";
            library.genres.push_back (genre);
        }

        const auto record = [this] (std::string what) { return [this, what] (const auto&) { asked.push_back (what); }; };
        handlers.push_back (rig.events.sourcesChanged.subscribe ([this] (const quillo::ui::SourcesChange& change)
        {
            if (change.what == quillo::ui::SourcesChange::What::content)
                asked.push_back ("refresh files");
        }));
        handlers.push_back (rig.events.layoutChanged.subscribe (record ("layout")));
        // The browse area lists the files of each source chosen; here the test hears the change.
        handlers.push_back (rig.model.browseSource().changed.subscribe ([this] (const quillo::ui::BrowseSourceChange& change)
        {
            if (change.what == quillo::ui::BrowseSourceChange::What::source)
                asked.push_back ("source chosen");
        }));
    }

    // The sidebar built, refreshed and laid out as the window opens, then shown.
    void open()
    {
        panels.collectionsSplitPermille = 700; // every collection row in view
        quillo::ui::SidebarStartValues start;
        start.genreExpanded = true;
        start.collectionCountsOn = false;
        start.subfolderCountsOn = false;
        quillo::test::openSidebarAlone (rig, content, panels, width, height, start, sidebar);
        testWindow = std::make_unique<TestWindow> (rig.editor, width, height);
        TestWindow::pump();
    }

    // The window goes and the sidebar with it; the source is left empty for the next open.
    void close()
    {
        testWindow.reset();
        if (sidebar != nullptr)
            sidebar->windowClosing();
        sidebar.reset();
        content.removeAllChildren();
        TestWindow::pump();
        rig.model.browseSource().setCollections ({});
    }

    void TearDown() override
    {
        close();
        handlers.clear();
    }

    void layout() { quillo::test::layoutSidebarAlone (*sidebar, panels, height); }

    void clickFolderRow (FolderTreeNode& node)
    {
        auto& tree = sidebar->getFolderTree();
        testWindow->click (rig.editor.getLocalPoint (&tree, node.getItemPosition (true).getCentre()));
    }

    void clickCentre (juce::Component& c) { testWindow->click (rig.editor.getLocalPoint (&c, c.getLocalBounds().getCentre())); }

    juce::String path (const char* relative) const { return base.getChildFile (relative).getFullPathName(); }

    // The centre of a row of the collections list, in the window.
    juce::Point<int> collectionRowCentre (int row) const
    {
        auto& list = sidebar->getCollectionsList();
        return rig.editor.getLocalPoint (&list, list.getRowPosition (row, true).getCentre());
    }

    int collectionRow (const juce::String& label) const { return quillo::test::collectionRowOf (*sidebar, label); }

    // The tree's root rows as shown: their names, in order.
    std::vector<juce::String> rootRowNames() const
    {
        std::vector<juce::String> names;
        auto* root = sidebar->getFolderRefresh().rootNode();
        for (int i = 0; root != nullptr && i < root->getNumSubItems(); ++i)
            names.push_back (root->childNode (i)->displayName);
        return names;
    }

    // How many pixels of the area (in the window) differ from its first pixel.
    int drawnPixels (juce::Rectangle<int> area) const
    {
        const auto shot = testWindow->snapshot();
        const auto background = shot.getPixelAt (area.getX(), area.getY());
        int drawn = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                drawn += shot.getPixelAt (x, y) != background ? 1 : 0;
        return drawn;
    }

    static constexpr int width = 700, height = 600;
    juce::File base;
    QuilloSettings settings;
    quillo::test::FakeWindowRig rig { settings };
    quillo::ui::EditorLayout::PanelSizes panels;
    juce::Component content;
    std::vector<std::string> asked;
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<quillo::ui::SidebarController> sidebar;
    std::unique_ptr<TestWindow> testWindow;
};

// The tree lists the watched roots the port answers, and the collections list the fixed
// collections and the enabled genres, each row drawn on screen.
TEST_F (SidebarAloneWindow, ShowsTheWatchedFoldersAndEnabledGenresThePortAnswers)
{
    open();
    EXPECT_EQ (rootRowNames(), (std::vector<juce::String> { "Drums", "Keys" }));
    for (const char* label : { "All Files", "Favorites", "Recent", "Unrated", "By Genre", "Techno", "Ambient" })
    {
        const int row = collectionRow (label);
        ASSERT_GE (row, 0) << label;
        auto& list = sidebar->getCollectionsList();
        const auto rowArea = rig.editor.getLocalArea (&list, list.getRowPosition (row, true));
        ASSERT_TRUE (rig.editor.getLocalBounds().contains (rowArea)) << label << " is on screen";
        EXPECT_GT (drawnPixels (rowArea), 20) << label << " is drawn";
    }
    EXPECT_EQ (collectionRow ("Polka"), -1) << "a disabled genre is not listed";
    EXPECT_EQ (sidebar->getCollectionsList().getSelectedRow(), -1) << "no collection is the source";
}

// The window opens on the collection browsed last when the library still has it: the
// list selects its row and the files are asked for; one gone from the library is
// forgotten and the source stays empty.
TEST_F (SidebarAloneWindow, OpensOnTheCollectionBrowsedLastWhileTheLibraryHasIt)
{
    struct Case
    {
        const char* what;
        Kind kind;
        const char* param;
        const char* shownRow; // null: none
    };
    for (const auto& c : { Case { "a genre", Kind::Genre, "Ambient", "Ambient" }, Case { "the favourites", Kind::Favorites, "", "Favorites" },
                           Case { "a smart collection the library lost", Kind::Flexible, "gone", nullptr } })
    {
        SCOPED_TRACE (c.what);
        auto* stored = new juce::DynamicObject();
        stored->setProperty ("kind", quillo::ui::ActiveCollection::storedKind (c.kind));
        stored->setProperty ("param", c.param);
        settings.setValue ("lastBrowseCollection", juce::var (stored));
        asked.clear();
        open();
        const auto& collections = rig.model.browseSource().get().activeCollections;
        if (c.shownRow != nullptr)
        {
            ASSERT_EQ (collections.size(), 1u);
            EXPECT_EQ (collections.front().kind, c.kind);
            EXPECT_EQ (sidebar->getCollectionsList().getSelectedRow(), collectionRow (c.shownRow));
            EXPECT_EQ (std::count (asked.begin(), asked.end(), "source chosen"), 1);
            EXPECT_EQ (std::count (asked.begin(), asked.end(), "refresh files"), 0) << "the browse area follows the source";
        }
        else
        {
            EXPECT_TRUE (collections.empty());
            EXPECT_EQ (sidebar->getCollectionsList().getSelectedRow(), -1);
            EXPECT_TRUE (settings.getValue ("lastBrowseCollection", {}).isVoid()) << "the stored collection is forgotten";
        }
        close();
    }
}

// A click on a collection row makes it the one browse source, in one change the browse
// area follows; a click on a folder row makes the folder the source instead.
TEST_F (SidebarAloneWindow, AClickOnARowMakesItTheBrowseSourceAndAsksForTheFiles)
{
    open();
    asked.clear();
    auto& source = rig.model.browseSource();
    struct Case
    {
        const char* label;
        Kind kind;
        juce::String param;
    };
    for (const auto& c : { Case { "Techno", Kind::Genre, "Techno" }, Case { "Favorites", Kind::Favorites, {} }, Case { "Ambient", Kind::Genre, "Ambient" } })
    {
        asked.clear();
        const int row = collectionRow (c.label);
        ASSERT_GE (row, 0) << c.label;
        testWindow->click (collectionRowCentre (row));
        const auto& collections = source.get().activeCollections;
        ASSERT_EQ (collections.size(), 1u) << c.label;
        EXPECT_EQ (collections.front().kind, c.kind) << c.label;
        EXPECT_EQ (collections.front().param, c.param) << c.label;
        EXPECT_EQ (sidebar->getCollectionsList().getSelectedRow(), row) << c.label;
        EXPECT_EQ (std::count (asked.begin(), asked.end(), "source chosen"), 1) << c.label;
        EXPECT_EQ (std::count (asked.begin(), asked.end(), "refresh files"), 0) << c.label << ": the browse area follows the source";
    }

    // A watched root is chosen by its id, a subfolder by its path.
    struct FolderCase
    {
        const char* what;
        std::function<FolderTreeNode*()> row;
        std::vector<juce::int64> ids;
        std::vector<juce::String> paths;
    };
    auto* root = sidebar->getFolderRefresh().rootNode();
    const std::vector<FolderCase> folderCases {
        { "a root", [root] { return root->childNode (1); }, { 2 }, {} },
        { "a subfolder", [root]
          {
              root->childNode (0)->setOpen (true);
              return root->childNode (0)->childNode (0);
          },
          {}, { path ("Drums/Kicks") } },
    };
    for (const auto& c : folderCases)
    {
        source.setCollections ({ { Kind::Genre, "Techno", 0 } });
        auto* node = c.row();
        ASSERT_NE (node, nullptr) << c.what;
        TestWindow::pump();
        asked.clear();
        clickFolderRow (*node);
        EXPECT_TRUE (node->isSelected()) << c.what;
        const auto& folders = source.get().folderSelection;
        EXPECT_EQ (folders.folderIds, c.ids) << c.what;
        EXPECT_EQ (folders.folderPathPrefixes, c.paths) << c.what;
        EXPECT_TRUE (source.get().activeCollections.empty()) << c.what << ": the collection leaves the source";
        EXPECT_EQ (std::count (asked.begin(), asked.end(), "source chosen"), 1) << c.what;
        EXPECT_EQ (std::count (asked.begin(), asked.end(), "refresh files"), 0) << c.what << ": the browse area follows the source";
    }
}

// A click on the Collections header folds that section, opens the other, stores both and
// asks the window for a layout.
TEST_F (SidebarAloneWindow, AClickOnASectionHeaderFoldsItAndAsksForALayout)
{
    open();
    asked.clear();
    auto& header = sidebar->getCollectionsHeader();
    testWindow->click (rig.editor.getLocalPoint (&header, juce::Point<int> (header.getWidth() / 3, header.getHeight() / 2)));
    EXPECT_TRUE (panels.collectionsCollapsed);
    EXPECT_FALSE (panels.foldersCollapsed);
    EXPECT_TRUE ((bool) settings.getValue ("browseCollectionsCollapsed", false));
    EXPECT_EQ (asked, (std::vector<std::string> { "layout" }));
}

// The folder "-" asks before it removes the selected root: Cancel leaves the library and
// the source as they are, Remove asks the port and the root leaves the source with a
// receipt naming it; a removal the library refuses keeps the source and says so; while a
// scan runs the button is off and a click asks nothing.
TEST_F (SidebarAloneWindow, RemovingAFolderAsksFirstAndRemovesOnlyWhenConfirmed)
{
    struct Case
    {
        const char* what;
        bool scanning;
        bool libraryRemoves;
        const char* answer; // null: no question
        juce::StringArray calls;
        std::vector<juce::int64> selectedAfter;
        juce::String receipt;
    };
    const std::vector<Case> cases {
        { "cancelled", false, true, "Cancel", {}, { 2 }, {} },
        { "confirmed", false, true, "Remove", { "removeWatchedFolder 2" }, {}, "Removed folder: Keys" },
        { "refused by the library", false, false, "Remove", { "removeWatchedFolder 2" }, { 2 }, "Folder remove failed" },
        { "while a scan runs", true, true, nullptr, {}, { 2 }, {} },
    };
    auto receipt = std::make_shared<juce::String>();
    handlers.push_back (rig.commands.handle<command::ShowReceipt> ([receipt] (const auto& r) { *receipt = r.text; }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        rig.library.scanning = false;
        rig.library.accepts = c.libraryRemoves;
        receipt->clear();
        open();
        clickFolderRow (*sidebar->getFolderRefresh().rootNode()->childNode (1));
        ASSERT_EQ (rig.model.browseSource().get().folderSelection.folderIds, (std::vector<juce::int64> { 2 }));
        rig.library.scanning = c.scanning;
        sidebar->updateSectionButtons();
        auto& remove = sidebar->getFolderRemoveButton();
        ASSERT_TRUE (remove.isShowing());
        EXPECT_EQ (remove.isEnabled(), ! c.scanning);
        rig.library.calls.clear();
        clickCentre (remove);
        auto* dialog = quillo::test::newestDialog (rig.editor);
        if (c.answer == nullptr)
        {
            EXPECT_EQ (dialog, nullptr);
        }
        else
        {
            ASSERT_NE (dialog, nullptr);
            EXPECT_TRUE (quillo::test::newestDialogText (rig.editor).contains ("Keys")) << quillo::test::newestDialogText (rig.editor);
            quillo::ui::StyledButton* answer = nullptr;
            for (auto* button : quillo::test::childrenOf<quillo::ui::StyledButton> (*dialog))
                if (button->getButtonText() == c.answer)
                    answer = button;
            ASSERT_NE (answer, nullptr);
            clickCentre (*answer);
            EXPECT_EQ (quillo::test::newestDialog (rig.editor), nullptr) << "the answer closes the question";
        }
        // The port's writes; the stamp of browsing activity the new selection leaves is none.
        auto writes = rig.library.calls;
        writes.removeString ("stampActivity");
        EXPECT_EQ (writes, c.calls);
        EXPECT_EQ (rig.model.browseSource().get().folderSelection.folderIds, c.selectedAfter);
        EXPECT_EQ (*receipt, c.receipt);
        close();
        rig.model.browseSource().setFolderSelection ({});
    }
}
} // namespace

TEST_F (SidebarAloneWindow, AFoldersTransposeListsItsFilesOffTheMessageThreadThenAsks)
{
    std::vector<command::RequestBulkTranspose> requested;
    handlers.push_back (rig.commands.handle<command::RequestBulkTranspose> ([&] (const auto& v) { requested.push_back (v); }));
    rig.library.fileIdsUnderPath[path ("Keys")] = { 4, 5, 6 };
    open();
    const auto snapshot = sidebar->folderMenuSnapshotFor (*sidebar->getFolderRefresh().rootNode()->childNode (1));
    const auto action = (int) quillo::ui::TransposeAction::OctaveDown;
    sidebar->folderMenuChosen (quillo::ui::FolderMenuId::transposeFirst + action, snapshot);
    EXPECT_TRUE (rig.library.calls.contains ("getFileIdsUnderPath " + path ("Keys"))) << rig.library.calls.joinIntoString ("; ");
    EXPECT_TRUE (requested.empty()) << "the ids come back from a worker";
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ! requested.empty(); }, quillo::test::failureDeadline));
    ASSERT_EQ (requested.size(), 1u);
    EXPECT_EQ (requested[0].fileIds, (std::vector<std::int64_t> { 4, 5, 6 }));
    EXPECT_EQ (requested[0].action, action);
    EXPECT_EQ (requested[0].folderName, snapshot.name);
}
