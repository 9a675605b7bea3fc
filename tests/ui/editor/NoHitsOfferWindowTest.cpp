// The offer to search all files in a real window: over an empty search of a folder it
// shows, over an empty search of the whole library it does not, and its button makes the
// whole library the source, in the list and in the sidebar alike.
#include "tests/ui/editor/LibraryEditorFixture.h"

#include "ui/browse/BrowseTabStrip.h"
#include "ui/browse/StatusBanner.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/SearchRowController.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/toolkit/StyledButton.h"

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class NoHitsOfferWindow : public LibraryEditorFixture
{
protected:
    juce::ListBox& collections() const { return dynamic_cast<juce::ListBox&> (*editor->findArea ("Collections")); }
    quillo::ui::SearchRowController& searchRow() const { return editor->getBrowse().getSearchRow(); }
    bool offerShown() const { return searchRow().getAllFilesButton().isShowing() && searchRow().getNoResultsLabel().isShowing(); }

    // Types the search into the field and runs it with Return, as a person does; true once
    // the list has its answer.
    bool searchFor (const juce::String& text)
    {
        auto& field = searchRow().getSearchField();
        if (! window->focus (field))
            return false;
        field.setText ({}, juce::dontSendNotification);
        typeAtEnd (field, text);
        window->press (juce::KeyPress (juce::KeyPress::returnKey));
        return listAnswered();
    }

    bool listAnswered()
    {
        return pumpMessagesUntil ([this] { return ! editor->getBrowse().getLiveEngine()->isRunning(); }, failureDeadline);
    }

    juce::Point<int> inWindow (juce::Component& c, juce::Point<int> p) const { return editor->getLocalPoint (&c, p); }
};
} // namespace

TEST_F (NoHitsOfferWindow, OnlyALimitedSearchOffersAllFilesAndItsButtonShowsAllFiles)
{
    auto& e = *editor;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.getSidebar().getFolderTree().getRootItem() != nullptr
                                                 && e.getSidebar().getFolderTree().getRootItem()->getNumSubItems() == 1; }, 20000ms));
    // The folder of the files is the first tab's source.
    e.getBrowse().revealFileInList (ids[0]);
    ASSERT_TRUE (listAnswered());
    ASSERT_FALSE (e.getBrowse().getLiveState().folderSelection.isEmpty());

    ASSERT_TRUE (searchFor ("zzqx"));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return offerShown(); }, failureDeadline)) << "a folder's empty search offers all files";

    // A new tab lists the whole library: the same empty search offers nothing.
    auto& strip = e.getBrowse().getBrowseTabStrip();
    window->click (inWindow (strip, strip.newTabBounds().getCentre()));
    ASSERT_EQ (e.getBrowse().getActiveTabIndex(), 1);
    ASSERT_TRUE (e.getBrowse().getLiveState().folderSelection.isEmpty());
    ASSERT_TRUE (searchFor ("zzqx"));
    TestWindow::pump();
    EXPECT_FALSE (offerShown()) << "an empty search of every file offers every file";
    EXPECT_TRUE (e.getBrowse().getStatusBanner().global);

    // Back in the folder's tab the offer is there again; its button searches every file.
    window->click (inWindow (strip, strip.tabLayout()[0].getCentre()));
    ASSERT_EQ (e.getBrowse().getActiveTabIndex(), 0);
    ASSERT_TRUE (listAnswered());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return offerShown(); }, failureDeadline));
    auto& button = searchRow().getAllFilesButton();
    window->click (inWindow (button, button.getLocalBounds().getCentre()));
    ASSERT_TRUE (listAnswered());
    TestWindow::pump();

    const auto& live = e.getBrowse().getLiveState();
    EXPECT_TRUE (live.folderSelection.isEmpty());
    EXPECT_TRUE (live.activeCollections.empty());
    EXPECT_EQ (live.search, "zzqx") << "the same search";
    EXPECT_TRUE (e.getBrowse().getStatusBanner().global);
    EXPECT_FALSE (offerShown());
    // The sidebar shows the new source: no folder, the all-files row.
    EXPECT_EQ (e.getSidebar().getFolderTree().getNumSelectedItems(), 0);
    EXPECT_EQ (collections().getSelectedRow(), 0);
}
