// The pinned chips of a real window over a real library: chips from the stored pins,
// clicks that set the browse source, unpinning and the "+" menu.
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/sidebar/FolderTree.h"

#include "app/settings/QuilloSettings.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "library/db/WatchedFolderRows.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/shell/browse/BrowseController.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;
using Chip = quillo::ui::PinnedBrowseChipsBar::Chip;

namespace
{
class PinnedChipsWindow : public EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        if (IsSkipped())
            return;
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto base = processor->getDatabaseFile().getParentDirectory();
        ASSERT_TRUE (base.getChildFile ("Drums/kicks").createDirectory());
        drumsPath = base.getChildFile ("Drums").getFullPathName();
        drums = addFolder (db, drumsPath, "Drums");
        settings.setBrowsePinnedItems ({ { "builtIn", "favorites", "" },
                                         { "folderRoot", juce::String (drums), "/was/elsewhere" },
                                         { "subfolder", "", drumsPath + "/kicks" },
                                         { "flexibleCollection", "no_such_collection", "" } });
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EditorWindowFixture::TearDown();
    }

    // A new window that reads the pins and folders written since the fixture's one opened.
    QuilloBrowseEditor& open (int rootRows = 1)
    {
        window.reset();
        editor.reset();
        editor = std::make_unique<QuilloBrowseEditor> (*processor);
        window = std::make_unique<TestWindow> (*editor, editor->getWidth(), editor->getHeight());
        EXPECT_TRUE (pumpMessagesUntil ([this] { return editor->wasShownOnce(); }, quillo::test::failureDeadline)) << "the window shows";
        pumpMessagesUntil ([this, rootRows] { auto* r = editor->getSidebar().getFolderTree().getRootItem(); return r != nullptr && r->getNumSubItems() == rootRows; }, quillo::test::failureDeadline);
        drainQueuedMessages();
        return *editor;
    }

    // Clicks the pinned chip with this label through the bar's own hit areas.
    void clickPinned (const juce::String& label)
    {
        auto& bar = editor->getSidebar().getPinnedChipsBar();
        bar.layoutChips (bar.getWidth(), true);
        for (const auto& hit : bar.hits)
            if (hit.pinned && hit.index >= 0 && bar.pinnedChips[(size_t) hit.index].label == label)
            {
                window->click (editor->getLocalPoint (&bar, hit.bounds.getCentre().translated (-8, 0)));
                drainQueuedMessages();
                return;
            }
        ADD_FAILURE() << "no chip " << label;
    }

    juce::StringArray pinnedLabels() const
    {
        juce::StringArray labels;
        for (const auto& chip : editor->getSidebar().getPinnedChipsBar().pinnedChips)
            labels.add (chip.label);
        return labels;
    }

    QuilloSettings settings;
    std::int64_t drums = 0;
    juce::String drumsPath;
};
} // namespace

TEST_F (PinnedChipsWindow, ChipsSetTheBrowseSourceAndMissingOnesGoOnClick)
{
    auto& e = open();
    auto& bar = e.getSidebar().getPinnedChipsBar();
    ASSERT_EQ (bar.fixedChips.size(), 3u);
    EXPECT_EQ (pinnedLabels(), juce::StringArray ({ "Favorites", "Drums", "kicks", "Missing" })) << "the root is found by id";
    EXPECT_EQ (bar.getHeight(), bar.layoutChips (bar.getWidth(), false));

    // A collection chip makes it the only source and clears both selections.
    e.getBrowse().getLiveState().folderSelection.setSingleRoot (drums);
    clickPinned ("Favorites");
    ASSERT_EQ (e.getBrowse().getLiveState().activeCollections.size(), 1u);
    EXPECT_EQ (e.getBrowse().getLiveState().activeCollections[0].kind, 1);
    EXPECT_TRUE (e.getBrowse().getLiveState().folderSelection.isEmpty());
    EXPECT_EQ (e.getSidebar().getActivePinKey(), "collection:static:favorites");
    EXPECT_EQ (e.getSidebar().getCollectionsList().getSelectedRow(), -1);
    EXPECT_EQ (e.getSidebar().getFolderTree().getNumSelectedItems(), 0);
    EXPECT_TRUE (bar.pinnedChips[0].active);

    // A subfolder chip opens the tree down to it and makes it the source.
    clickPinned ("kicks");
    EXPECT_EQ (e.getBrowse().getLiveState().folderSelection.folderPathPrefixes, std::vector<juce::String> ({ drumsPath + "/kicks" }));
    EXPECT_TRUE (e.getBrowse().getLiveState().activeCollections.empty());
    EXPECT_TRUE (e.getSidebar().getFolderTree().getRootItem()->getSubItem (0)->isOpen());
    EXPECT_EQ (e.getSidebar().getActivePinKey(), "subfolder:" + drumsPath + "/kicks");

    // An unavailable chip is unpinned by a click anywhere on it.
    clickPinned ("Missing");
    EXPECT_EQ (pinnedLabels(), juce::StringArray ({ "Favorites", "Drums", "kicks" }));
    EXPECT_EQ (settings.getBrowsePinnedItems().size(), 3u);
}

TEST_F (PinnedChipsWindow, PinningAddsOnceAndThePlusMenuOffersWhatExists)
{
    auto& e = open();
    e.getSidebar().pinCollectionToTop ({ 4, "C minor", 0 });
    e.getSidebar().pinCollectionToTop ({ 4, "C minor", 0 });
    e.getSidebar().pinCollectionToTop ({ 6, "Deep House", 0 });
    const auto stored = settings.getBrowsePinnedItems();
    ASSERT_EQ (stored.size(), 6u);
    EXPECT_EQ (stored[4].id, "key:C minor");
    EXPECT_EQ (stored[5].id, "genre:Deep House") << "a genre keeps its case";

    // Many chips at a narrow width wrap; the window gives the bar the taller height.
    auto& bar = e.getSidebar().getPinnedChipsBar();
    EXPECT_GT (bar.layoutChips (120, false), 38);

    e.getBrowse().getLiveState().folderSelection.setSingleRoot (drums);
    e.getSidebar().showPinMenu();
    drainQueuedMessages();
    juce::StringArray top;
    for (juce::PopupMenu::MenuItemIterator it (e.getSidebar().getLastPinMenu()); it.next();)
        top.add (it.getItem().text);
    EXPECT_EQ (top[0], "Pin current folder");
    EXPECT_TRUE (top.contains ("Folders"));
    EXPECT_FALSE (top.contains ("Nothing to pin"));
}

TEST_F (PinnedChipsWindow, NothingToPinIsTheOnlyItemWhenNothingExists)
{
    processor->getFlexibleCollectionManager().setCollections ({});
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        ASSERT_TRUE (WatchedFolderRows::removeWatchedFolder (db, drums));
    }
    open (0);
    editor->getBrowse().getSource().setCollections ({});
    editor->getBrowse().getSource().setFolderSelection ({});
    editor->getSidebar().showPinMenu();
    std::vector<std::pair<juce::String, bool>> items;
    for (juce::PopupMenu::MenuItemIterator it (editor->getSidebar().getLastPinMenu()); it.next();)
        items.emplace_back (it.getItem().text, it.getItem().isEnabled);
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].first, "Nothing to pin");
    EXPECT_FALSE (items[0].second);
}
