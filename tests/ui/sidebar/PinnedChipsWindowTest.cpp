// The pinned chips of the sidebar built alone on fake ports, in a window of its own: chips
// from the stored pins and the watched folders the library port answers, clicks that set
// the browse source, unpinning and the "+" menu. That the port answers the library's
// watched folders and smart collections is in tests/ui/session/ProcessorLibraryPortTest.cpp.
#include "ui/shell/sidebar/SidebarController.h"

#include "app/settings/QuilloSettings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FakeWindowRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/shell/sidebar/SidebarAloneRig.h"
#include "ui/session/BrowseSource.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillo::test;
using Chip = quillo::ui::PinnedBrowseChipsBar::Chip;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
class PinnedChipsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        const auto base = freshFolder ("pinned-chips");
        ASSERT_TRUE (base.getChildFile ("Drums/kicks").createDirectory());
        drumsPath = base.getChildFile ("Drums").getFullPathName();
        rig.library.watchedFolders = { { drums, drumsPath, "Drums", true, false, true, 0 } };
        settings.setBrowsePinnedItems ({ { "builtIn", "favorites", "" },
                                         { "folderRoot", juce::String (drums), "/was/elsewhere" },
                                         { "subfolder", "", drumsPath + "/kicks" },
                                         { "flexibleCollection", "no_such_collection", "" } });
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        window.reset();
        if (sidebar != nullptr)
            sidebar->windowClosing();
        sidebar.reset();
        drainQueuedMessages();
    }

    // The sidebar as the window opens it, reading the pins and folders set since SetUp.
    quillo::ui::SidebarController& open (int rootRows = 1)
    {
        quillo::ui::SidebarStartValues start;
        start.collectionCountsOn = false;
        start.subfolderCountsOn = false;
        openSidebarAlone (rig, content, panels, width, height, start, sidebar);
        window = std::make_unique<TestWindow> (rig.editor, width, height);
        pumpMessagesUntil ([this, rootRows] { auto* r = sidebar->getFolderTree().getRootItem(); return r != nullptr && r->getNumSubItems() == rootRows; },
                           failureDeadline);
        drainQueuedMessages();
        return *sidebar;
    }

    // Clicks the pinned chip with this label through the bar's own hit areas.
    void clickPinned (const juce::String& label)
    {
        auto& bar = sidebar->getPinnedChipsBar();
        bar.layoutChips (bar.getWidth(), true);
        for (const auto& hit : bar.hits)
            if (hit.pinned && hit.index >= 0 && bar.pinnedChips[(size_t) hit.index].label == label)
            {
                window->click (rig.editor.getLocalPoint (&bar, hit.bounds.getCentre().translated (-8, 0)));
                drainQueuedMessages();
                return;
            }
        ADD_FAILURE() << "no chip " << label;
    }

    juce::StringArray pinnedLabels() const
    {
        juce::StringArray labels;
        for (const auto& chip : sidebar->getPinnedChipsBar().pinnedChips)
            labels.add (chip.label);
        return labels;
    }

    const quillo::ui::BrowseLiveState& source() { return rig.model.browseSource().get(); }

    static constexpr int width = 880, height = 620;
    static constexpr std::int64_t drums = 4;
    QuilloSettings settings;
    FakeWindowRig rig { settings };
    quillo::ui::EditorLayout::PanelSizes panels;
    juce::Component content;
    std::unique_ptr<quillo::ui::SidebarController> sidebar;
    std::unique_ptr<TestWindow> window;
    juce::String drumsPath;
};
} // namespace

TEST_F (PinnedChipsWindow, ChipsSetTheBrowseSourceAndMissingOnesGoOnClick)
{
    auto& s = open();
    auto& bar = s.getPinnedChipsBar();
    ASSERT_EQ (bar.fixedChips.size(), 3u);
    EXPECT_EQ (pinnedLabels(), juce::StringArray ({ "Favorites", "Drums", "kicks", "Missing" })) << "the root is found by id";
    EXPECT_EQ (bar.getHeight(), bar.layoutChips (bar.getWidth(), false));

    // A collection chip makes it the only source and clears both selections.
    {
        FolderSelection folders;
        folders.setSingleRoot (drums);
        rig.model.browseSource().setFolderSelection (folders);
    }
    clickPinned ("Favorites");
    ASSERT_EQ (source().activeCollections.size(), 1u);
    EXPECT_EQ (source().activeCollections[0].kind, Kind::Favorites);
    EXPECT_TRUE (source().folderSelection.isEmpty());
    EXPECT_EQ (s.getActivePinKey(), "collection:static:favorites");
    EXPECT_EQ (s.getCollectionsList().getSelectedRow(), -1);
    EXPECT_EQ (s.getFolderTree().getNumSelectedItems(), 0);
    EXPECT_TRUE (bar.pinnedChips[0].active);

    // A subfolder chip opens the tree down to it and makes it the source.
    clickPinned ("kicks");
    EXPECT_EQ (source().folderSelection.folderPathPrefixes, std::vector<juce::String> ({ drumsPath + "/kicks" }));
    EXPECT_TRUE (source().activeCollections.empty());
    EXPECT_TRUE (s.getFolderTree().getRootItem()->getSubItem (0)->isOpen());
    EXPECT_EQ (s.getActivePinKey(), "subfolder:" + drumsPath + "/kicks");

    // An unavailable chip is unpinned by a click anywhere on it.
    clickPinned ("Missing");
    EXPECT_EQ (pinnedLabels(), juce::StringArray ({ "Favorites", "Drums", "kicks" }));
    EXPECT_EQ (settings.getBrowsePinnedItems().size(), 3u);
}

TEST_F (PinnedChipsWindow, PinningAddsOnceAndThePlusMenuOffersWhatExists)
{
    auto& s = open();
    s.pinCollectionToTop ({ Kind::Key, "C minor", 0 });
    s.pinCollectionToTop ({ Kind::Key, "C minor", 0 });
    s.pinCollectionToTop ({ Kind::Genre, "Deep House", 0 });
    const auto stored = settings.getBrowsePinnedItems();
    ASSERT_EQ (stored.size(), 6u);
    EXPECT_EQ (stored[4].id, "key:C minor");
    EXPECT_EQ (stored[5].id, "genre:Deep House") << "a genre keeps its case";

    // Many chips at a narrow width wrap; the window gives the bar the taller height.
    auto& bar = s.getPinnedChipsBar();
    EXPECT_GT (bar.layoutChips (120, false), 38);

    {
        FolderSelection folders;
        folders.setSingleRoot (drums);
        rig.model.browseSource().setFolderSelection (folders);
    }
    s.showPinMenu();
    drainQueuedMessages();
    juce::StringArray top;
    for (juce::PopupMenu::MenuItemIterator it (s.getLastPinMenu()); it.next();)
        top.add (it.getItem().text);
    EXPECT_EQ (top[0], "Pin current folder");
    EXPECT_TRUE (top.contains ("Folders"));
    EXPECT_FALSE (top.contains ("Nothing to pin"));
}

TEST_F (PinnedChipsWindow, NothingToPinIsTheOnlyItemWhenNothingExists)
{
    rig.library.collections.setCollections ({});
    rig.library.watchedFolders.clear();
    auto& s = open (0);
    rig.model.browseSource().setCollections ({});
    rig.model.browseSource().setFolderSelection ({});
    s.showPinMenu();
    std::vector<std::pair<juce::String, bool>> items;
    for (juce::PopupMenu::MenuItemIterator it (s.getLastPinMenu()); it.next();)
        items.emplace_back (it.getItem().text, it.getItem().isEnabled);
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].first, "Nothing to pin");
    EXPECT_FALSE (items[0].second);
}
