// The sidebar sections' add and remove buttons and the footer's scan Cancel in a real window.
#include "ui/editor/BrowseEditor.h"

#include "master/libraryops/LibraryOpen.h"
#include "master/libraryops/LibraryOperations.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/toolkit/StyledButton.h"

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class SidebarButtonsWindow : public EditorWindowFixture
{
};
} // namespace

TEST_F (SidebarButtonsWindow, TheButtonsSitInTheirHeadersAndHideWithTheSidebar)
{
    auto& e = *editor;
    const int left = e.getFoldersHeader().getWidth();
    ASSERT_GT (left, 0);
    const struct
    {
        quillo::ui::StyledButton& add;
        quillo::ui::StyledButton& remove;
        juce::Component& header;
    } sections[] = { { e.getFolderAddButton(), e.getFolderRemoveButton(), e.getFoldersHeader() },
                     { e.getCollectionAddButton(), e.getCollectionDeleteButton(), e.getCollectionsHeader() } };
    for (const auto& s : sections)
    {
        EXPECT_TRUE (s.add.isVisible());
        EXPECT_EQ (s.add.getBounds(), juce::Rectangle<int> (left - 62, s.header.getY() + 3, 28, 22));
        EXPECT_EQ (s.remove.getBounds(), juce::Rectangle<int> (left - 30, s.header.getY() + 3, 28, 22));
        EXPECT_EQ (s.add.getButtonText(), "+");
        EXPECT_EQ (s.remove.getButtonText(), "-");
    }
    EXPECT_EQ (e.getFolderAddButton().tier, quillo::ui::StyledButton::Secondary);
    EXPECT_EQ (e.getCollectionAddButton().tier, quillo::ui::StyledButton::Quiet);
    EXPECT_EQ (e.getFolderAddButton().getTooltip(), "Add a folder to scan for MIDI files");

    // A collapsed sidebar hides all four.
    window.reset();
    editor.reset();
    QuilloSettings().setBrowseLeftCollapsed (true);
    editor = std::make_unique<QuilloBrowseEditor> (*processor);
    for (auto* b : { &editor->getFolderAddButton(), &editor->getFolderRemoveButton(), &editor->getCollectionAddButton(),
                     &editor->getCollectionDeleteButton() })
        EXPECT_FALSE (b->isVisible());
}

TEST_F (SidebarButtonsWindow, EnablingFollowsTheDatabaseTheSelectionAndTheChooser)
{
    auto& e = *editor;
    ASSERT_NE (processor->getLibraryOperations().getConnection(), nullptr);
    e.updateLeftButtons();
    EXPECT_TRUE (e.getFolderAddButton().isEnabled());
    EXPECT_FALSE (e.getFolderRemoveButton().isEnabled());
    EXPECT_EQ (e.getFolderRemoveButton().getTooltip(), "Remove the selected folder");
    // "All Files" is no smart collection of the user's.
    EXPECT_FALSE (e.getCollectionDeleteButton().isEnabled());

    e.getLiveState().folderSelection.addRoot (7);
    e.updateLeftButtons();
    EXPECT_TRUE (e.getFolderRemoveButton().isEnabled());
    EXPECT_EQ (e.getFolderRemoveButton().getTooltip(), "Remove the selected folder");
    e.getLiveState().folderSelection.folderPathPrefixes.push_back ("/music/sub");
    e.updateLeftButtons();
    EXPECT_EQ (e.getFolderRemoveButton().getTooltip(), "Remove the selected folders");

    // The Folders "+" asks the folder flow; while its chooser is open the button rests.
    int asked = 0;
    bool chooserOpen = false;
    e.onAddFolderRequested = [&]
    {
        ++asked;
        chooserOpen = true;
    };
    e.isAddFolderChooserShowing = [&] { return chooserOpen; };
    e.getFolderAddButton().triggerClick();
    pumpMessagesFor (20ms);
    EXPECT_EQ (asked, 1);
    e.updateLeftButtons();
    EXPECT_FALSE (e.getFolderAddButton().isEnabled());
    chooserOpen = false;
    e.updateLeftButtons();
    EXPECT_TRUE (e.getFolderAddButton().isEnabled());
    e.onAddFolderRequested = nullptr;
    e.isAddFolderChooserShowing = nullptr;
}

TEST_F (SidebarButtonsWindow, NoDatabaseRestsTheFolderButtons)
{
    window.reset();
    editor.reset();
    processor.reset();
    makeLibraryUnopenable();
    processor = std::make_unique<QuilloMasterProcessor>();
    editor = std::make_unique<QuilloBrowseEditor> (*processor);
    editor->getLiveState().folderSelection.addRoot (3);
    editor->updateLeftButtons();
    EXPECT_FALSE (editor->getFolderAddButton().isEnabled());
    EXPECT_FALSE (editor->getFolderRemoveButton().isEnabled());
}

TEST_F (SidebarButtonsWindow, TheFooterCancelStopsTheScanAndTheBackfill)
{
    auto& open = processor->getLibraryOperations().libraryOpen();
    open.backfillProgress->cancelRequested.store (false);
    EventLog events;
    editor->getScanCancelButton().triggerClick();
    pumpMessagesFor (20ms);
    EXPECT_TRUE (open.backfillProgress->cancelRequested.load());
    ASSERT_EQ (events.count ("scan.cancel"), 1);
    const juce::ScopedLock hold (events.lock);
    for (const auto& event : events.events)
        if (event.name == "scan.cancel")
        {
            EXPECT_EQ (event.category, ActivityCategory::Library);
            EXPECT_EQ (event.message, "User cancelled library scan");
            EXPECT_EQ (event.details.size(), 0);
        }
}
