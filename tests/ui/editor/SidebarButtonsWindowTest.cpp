// The sidebar sections' add and remove buttons and the footer's scan Cancel in a real window.
#include "ui/editor/BrowseEditor.h"

#include "master/libraryops/LibraryOpen.h"
#include "master/libraryops/LibraryOperations.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/sidebar/FolderQuestions.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/shell/browse/BrowseController.h"

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// Adds nothing to the fixture, which supplies the processor, the editor and the window; the name
// only groups the tests.
class SidebarButtonsWindow : public EditorWindowFixture
{
};
} // namespace

TEST_F (SidebarButtonsWindow, TheButtonsSitInTheirHeadersAndHideWithTheSidebar)
{
    auto& e = *editor;
    // Both sections are measured from the folders header's right edge. With a width of 220 the add
    // button spans 158 to 186 and the remove button 190 to 218, a gap of 4 and a margin of 2.
    const int left = e.getSidebar().getFoldersHeader().getWidth();
    ASSERT_GT (left, 0);
    const struct
    {
        // References, so the loop checks the sidebar's own buttons; they end with the editor that
        // holds them.
        quillo::ui::StyledButton& add;
        quillo::ui::StyledButton& remove;
        juce::Component& header;
    } sections[] = { { e.getSidebar().getFolderAddButton(), e.getSidebar().getFolderRemoveButton(), e.getSidebar().getFoldersHeader() },
                     { e.getSidebar().getCollectionAddButton(), e.getSidebar().getCollectionDeleteButton(), e.getSidebar().getCollectionsHeader() } };
    for (const auto& s : sections)
    {
        EXPECT_TRUE (s.add.isVisible());
        EXPECT_EQ (s.add.getBounds(), juce::Rectangle<int> (left - 62, s.header.getY() + 3, 28, 22));
        EXPECT_EQ (s.remove.getBounds(), juce::Rectangle<int> (left - 30, s.header.getY() + 3, 28, 22));
        EXPECT_EQ (s.add.getButtonText(), "+");
        EXPECT_EQ (s.remove.getButtonText(), "-");
    }
    EXPECT_EQ (e.getSidebar().getFolderAddButton().tier, quillo::ui::StyledButton::Secondary);
    EXPECT_EQ (e.getSidebar().getCollectionAddButton().tier, quillo::ui::StyledButton::Quiet);
    EXPECT_EQ (e.getSidebar().getFolderAddButton().getTooltip(), "Add a folder to scan for MIDI files");
    EXPECT_EQ (e.getSidebar().getFoldersHeader().title, "Folders");
    EXPECT_EQ (e.getSidebar().getCollectionsHeader().title, "Collections");
    ASSERT_NE (e.getSidebar().getCollectionsHeader().button, nullptr);
    EXPECT_EQ (e.getSidebar().getCollectionsHeader().button->getButtonText(), "Genres");
    EXPECT_EQ (e.getSidebar().getCollectionsHeader().button->getTooltip(), "Open Genre Editor");

    // A collapsed sidebar hides all four.
    window.reset();
    // From here on e, and the references in sections, point to an editor that is gone; the rest of
    // the test uses the new one.
    editor.reset();
    // Stored before the new editor is built, because that editor has to come up collapsed without
    // any click.
    QuilloSettings().setBrowseLeftCollapsed (true);
    editor = std::make_unique<QuilloBrowseEditor> (*processor);
    auto& sidebar = editor->getSidebar();
    for (auto* b : { &sidebar.getFolderAddButton(), &sidebar.getFolderRemoveButton(), &sidebar.getCollectionAddButton(),
                     &sidebar.getCollectionDeleteButton() })
        EXPECT_FALSE (b->isVisible());
}

TEST_F (SidebarButtonsWindow, EnablingFollowsTheDatabaseTheSelectionAndTheChooser)
{
    auto& e = *editor;
    // The add button needs an open library, so without a connection the checks below would fail
    // for another reason.
    ASSERT_NE (processor->getLibraryOperations().getConnection(), nullptr);
    // Called by hand after each change of state, so the checks do not depend on when the editor
    // refreshes its buttons itself.
    e.updateLeftButtons();
    EXPECT_TRUE (e.getSidebar().getFolderAddButton().isEnabled());
    EXPECT_FALSE (e.getSidebar().getFolderRemoveButton().isEnabled());
    EXPECT_EQ (e.getSidebar().getFolderRemoveButton().getTooltip(), "Remove the selected folder");
    // "All Files" is no smart collection of the user's.
    EXPECT_FALSE (e.getSidebar().getCollectionDeleteButton().isEnabled());

    {
        // The live state is read-only here; a changed copy goes back through the source.
        auto folders = e.getBrowse().getLiveState().folderSelection;
        folders.addRoot (7);
        e.getBrowse().getSource().setFolderSelection (folders);
    }
    e.updateLeftButtons();
    EXPECT_TRUE (e.getSidebar().getFolderRemoveButton().isEnabled());
    EXPECT_EQ (e.getSidebar().getFolderRemoveButton().getTooltip(), "Remove the selected folder");
    {
        auto folders = e.getBrowse().getLiveState().folderSelection;
        // A root and a subfolder path count together: one root alone keeps the singular tooltip,
        // the added path makes two and turns it plural.
        folders.folderPathPrefixes.push_back ("/music/sub");
        e.getBrowse().getSource().setFolderSelection (folders);
    }
    e.updateLeftButtons();
    EXPECT_EQ (e.getSidebar().getFolderRemoveButton().getTooltip(), "Remove the selected folders");

    // The Folders "+" opens the folder chooser; while it is open the button rests.
    struct HeldChooser : quillo::ui::FolderQuestions
    {
        // The other questions do nothing and never call back; this test only needs the folder
        // chooser.
        void tell (const juce::String&, const juce::String&) override {}
        void askOkCancel (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                          std::function<void (bool)>) override {}
        void askThree (const juce::String&, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                       std::function<void (int)>) override {}
        void askWithCheckbox (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                              const juce::String&, bool, std::function<juce::String (bool)>, std::function<void (bool, bool)>) override {}
        void chooseFolder (const juce::String&, const juce::File&, std::function<void (juce::File)> onChosen) override
        {
            ++asked;
            // Keeping the callback instead of calling it is what holds the chooser open until the
            // test answers.
            pending = std::move (onChosen);
        }
        int asked = 0;
        std::function<void (juce::File)> pending;
    };
    auto questions = std::make_unique<HeldChooser>();
    // Taken before the move, since the sidebar owns the object afterwards. The reference is good
    // only while the sidebar keeps these questions.
    auto& chooser = *questions;
    e.getSidebar().setFolderQuestions (std::move (questions));
    e.getSidebar().getFolderAddButton().triggerClick();
    // triggerClick posts its click to the message loop, so nothing has happened until the queue is
    // drained.
    drainQueuedMessages();
    EXPECT_EQ (chooser.asked, 1);
    EXPECT_FALSE (e.getSidebar().getFolderAddButton().isEnabled());
    // A second click during the open question must not ask again, so the count stays at 1.
    e.getSidebar().getFolderAddButton().triggerClick();
    drainQueuedMessages();
    EXPECT_EQ (chooser.asked, 1);
    // Calling an empty std::function throws, so the test stops here if no callback was handed
    // over.
    ASSERT_TRUE (chooser.pending);
    // An empty file stands for a chooser closed without a choice. The button has to come back in
    // that case too, and does so within the call, with no messages drained.
    chooser.pending (juce::File());
    EXPECT_TRUE (e.getSidebar().getFolderAddButton().isEnabled());
}

TEST_F (SidebarButtonsWindow, NoDatabaseRestsTheFolderButtons)
{
    // Taken down from the outside in: the editor was built on the processor and must not outlive
    // it.
    window.reset();
    editor.reset();
    processor.reset();
    // Has to come before the new processor, which is the one that must find the library
    // unopenable.
    makeLibraryUnopenable();
    processor = std::make_unique<QuilloMasterProcessor>();
    editor = std::make_unique<QuilloBrowseEditor> (*processor);
    {
        // With a folder selected the remove button would be enabled if there were a library, so
        // the missing database is the only reason left for it to rest.
        auto folders = editor->getBrowse().getLiveState().folderSelection;
        folders.addRoot (3);
        editor->getBrowse().getSource().setFolderSelection (folders);
    }
    editor->updateLeftButtons();
    EXPECT_FALSE (editor->getSidebar().getFolderAddButton().isEnabled());
    EXPECT_FALSE (editor->getSidebar().getFolderRemoveButton().isEnabled());
}

TEST_F (SidebarButtonsWindow, TheFooterCancelStopsTheScanAndTheBackfill)
{
    auto& open = processor->getLibraryOperations().libraryOpen();
    // Cleared first, so a true afterwards can only come from the click.
    open.backfillProgress->cancelRequested.store (false);
    // Created before the click so that the event falls into its time.
    EventLog events;
    editor->getScanCancelButton().triggerClick();
    drainQueuedMessages();
    EXPECT_TRUE (open.backfillProgress->cancelRequested.load());
    // One click logs one event. The assert also makes sure that the loop below finds something to
    // check and does not pass on an empty log.
    ASSERT_EQ (events.count ("scan.cancel"), 1);
    // The list is guarded by its own lock, held for the whole walk so that it cannot change under
    // the loop.
    const juce::ScopedLock hold (events.lock);
    // Other events may be in the log as well, so only the cancel is picked out by its name.
    for (const auto& event : events.events)
        if (event.name == "scan.cancel")
        {
            EXPECT_EQ (event.category, ActivityCategory::Library);
            EXPECT_EQ (event.message, "User cancelled library scan");
            EXPECT_EQ (event.details.size(), 0);
        }
}
