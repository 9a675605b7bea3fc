// Folders dropped from the file manager on the whole window: the drop overlay, the
// processor's new watched folders, the browse area's new tab and the sidebar opened,
// together.
#include "tests/ui/editor/EditorWindowTest.h"

#include "app/settings/QuilloSettings.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/files/FilesInOut.h"
#include "ui/shell/files/WindowFolderDrop.h"
#include "ui/sidebar/FolderDropOverlay.h"
#include "ui/sidebar/SmartImportOffer.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
// Starts from an open window with a settled list over one watched folder, so the tab and folder
// counts in the test change through its drops and not through a first load.
class FolderDropWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        // A skip or fatal failure in the base set-up returns from that function alone, and the
        // processor may not exist then.
        if (! ready())
            return;
        addMidiFolder ({ "Groove 07.mid" });
        openWindow();
        ASSERT_TRUE (settleList());
    }
};
} // namespace

TEST_F (FolderDropWindow, DroppedFoldersBecomeWatchedFoldersInANewTab)
{
    // createTempFile picks a free name and creates nothing; creating the subfolders makes this
    // parent as well.
    const auto outside = juce::File::createTempFile ("drops");
    for (const auto* name : { "Drums", "Keys", "Bass", "Loops" })
        ASSERT_TRUE (outside.getChildFile (name).createDirectory());
    const auto tabsBefore = editor->getBrowse().getTabs().size();

    // The sidebar collapsed: the drop opens it and keeps it open.
    juce::Button* toggle = nullptr;
    for (auto* child : editor->getContent().getChildren())
        if (child->getName() == "Left collapse")
            toggle = dynamic_cast<juce::Button*> (child);
    ASSERT_NE (toggle, nullptr);
    EXPECT_EQ (toggle->getTooltip(), "Collapse folders");
    toggle->triggerClick();
    // triggerClick posts the click, so the collapse is seen after messages have run.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return editor->isLeftSidebarCollapsed(); }, quillo::test::failureDeadline));
    // The fallback is the opposite of the expected value, here and after the drop, so a key that
    // was never written fails the check.
    ASSERT_TRUE ((bool) QuilloSettings().getValue ("browseLeftCollapsed", false));
    EXPECT_EQ (toggle->getTooltip(), "Expand folders");

    auto& drop = editor->getFilesInOut().getWindowFolderDrop();
    const juce::StringArray three { outside.getChildFile ("Drums").getFullPathName(), outside.getChildFile ("Keys").getFullPathName(),
                                    outside.getChildFile ("Bass").getFullPathName() };
    ASSERT_TRUE (editor->isInterestedInFileDrag (three));
    editor->fileDragEnter (three, 10, 10);
    ASSERT_TRUE (drop.getWindowDropOverlay()->isVisible());
    EXPECT_EQ (drop.getWindowDropOverlay()->text, "Drop 3 folders");
    EXPECT_TRUE (drop.getWindowDropOverlay()->accepted);
    // One drop of three folders opens one tab that selects all three, not a tab for each folder.
    editor->filesDropped (three, 10, 10);
    EXPECT_FALSE (drop.getWindowDropOverlay()->isVisible());
    EXPECT_EQ (editor->getReceipt().getText(), "Folders added: 3");
    ASSERT_EQ (editor->getBrowse().getTabs().size(), tabsBefore + 1);
    EXPECT_EQ (editor->getBrowse().getLiveState().folderSelection.folderIds.size(), 3u);
    EXPECT_FALSE ((bool) QuilloSettings().getValue ("browseLeftCollapsed", true));
    EXPECT_FALSE (editor->isLeftSidebarCollapsed());
    EXPECT_EQ (drop.getSmartImportOffer().pendingFolders().size(), 3u);

    // An already watched folder: refused caption, nothing on release.
    editor->fileDragEnter ({ three[0] }, 10, 10);
    EXPECT_EQ (drop.getWindowDropOverlay()->text, "Folder already watched");
    EXPECT_FALSE (drop.getWindowDropOverlay()->accepted);
    // The drop goes through although the overlay refused it, so the refusal has to hold on release
    // too; the counts stay those of the first drop.
    editor->filesDropped ({ three[0] }, 10, 10);
    EXPECT_EQ (editor->getBrowse().getTabs().size(), tabsBefore + 1);
    EXPECT_EQ (editor->getBrowse().getLiveState().folderSelection.folderIds.size(), 3u);

    // The next added folder takes the place of the untouched tab the first drop opened.
    editor->filesDropped ({ outside.getChildFile ("Loops").getFullPathName() }, 10, 10);
    EXPECT_EQ (editor->getReceipt().getText(), "Folder added.");
    // The tab count stays the same while the selection falls from three folders to one: the tab
    // was reused, and its old selection replaced rather than extended.
    EXPECT_EQ (editor->getBrowse().getTabs().size(), tabsBefore + 1);
    EXPECT_EQ (editor->getBrowse().getLiveState().folderSelection.folderIds.size(), 1u);
    // paths[0] is the MIDI file that the set-up added.
    EXPECT_FALSE (editor->isInterestedInFileDrag ({ paths[0] })) << "files alone are left to the tree";
    outside.deleteRecursively();
}
