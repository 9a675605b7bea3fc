/*
 * Opens and closes the settings overlay of a real editor window and checks what the rest of the
 * editor shows afterwards. Tests write to the stored settings or the live browse state while the
 * overlay is up, close it with Escape, then read the inspector, the tooltips or the sidebar. The
 * import test leaves the overlay through a button instead and follows the dialog and the log.
 * Stored settings have to change between opening and closing, because the close is the step under
 * test.
 */
#include "tests/app/AppTestSupport.h"
#include "tests/support/ComponentTree.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/settings/SettingsMaintenanceTab.h"
#include "ui/settings/SettingsOverlay.h"
#include "ui/settings/SettingsTabBase.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/window/SettingsHost.h"

using quillo::ui::OverlayTag;
using namespace std::chrono_literals;

namespace
{
class SettingsCloseWindow : public quillo::test::EditorWindowFixture
{
protected:
    // Gives null when no settings overlay is up after the pump, so callers assert on the result
    // first. Take a new pointer for each opening; the old one is no use after a close.
    quillo::ui::SettingsOverlay* open()
    {
        editor->getSettingsHost().showSettings();
        window->pump();
        return editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings);
    }

    // The key goes through the window like a user's press, and the pump lets the close finish
    // before the caller reads any state.
    void closeWithEscape()
    {
        window->press (juce::KeyPress (juce::KeyPress::escapeKey));
        window->pump();
    }
};
} // namespace

TEST_F (SettingsCloseWindow, TheOverlayFollowsTheUiScaleCappedAtTheFullLayout)
{
    // The expected size is the window's divided by the scale, rounded up: 1440 / 1.5 = 960 and 920
    // / 1.5 = 613.3, so 614. Scaled back, 614 covers 921 pixels and leaves no open strip at the
    // bottom.
    struct Case
    {
        int w, h;
        float scale;
        int expectedW, expectedH;
        float expectedScale;
    };
    // Smaller windows at this scale are below the window's limits; the rule's table is in UiScale.
    const Case cases[] = { { 1440, 920, 1.5f, 960, 614, 1.5f }, { 1400, 900, 1.25f, 1120, 720, 1.25f } };
    for (const auto& c : cases)
    {
        // The scale is set before the size, and the two asserts below end the test if the window
        // did not keep that size, since the expected bounds are worked out from it.
        editor->applyScale (c.scale);
        editor->setSize (c.w, c.h);
        window->pump();
        ASSERT_EQ (editor->getWidth(), c.w);
        ASSERT_EQ (editor->getHeight(), c.h);
        auto* overlay = open();
        ASSERT_NE (overlay, nullptr);
        // getBounds leaves the component's own transform out, so these are unscaled units and the
        // scale is checked separately.
        EXPECT_EQ (overlay->getBounds(), juce::Rectangle<int> (0, 0, c.expectedW, c.expectedH)) << c.w;
        EXPECT_FLOAT_EQ (overlay->getTransform().mat00, c.expectedScale) << c.w;
        closeWithEscape();
        ASSERT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings), nullptr);
    }
}

TEST_F (SettingsCloseWindow, ClosingRereadsAutoplayAndTooltips)
{
    auto& inspector = editor->getInspectorArea().getInspector();
    ASSERT_FALSE (inspector.getAutoPlayToggle().getToggleState());
    ASSERT_NE (open(), nullptr);
    // Written straight to the store and not through the overlay's controls, so the toggle can only
    // follow by a reread.
    QuilloSettings().setValue ("autoPlayEnabled", true);
    QuilloSettings().setValue ("tooltipsEnabled", false);
    closeWithEscape();
    EXPECT_TRUE (inspector.getAutoPlayToggle().getToggleState());
    EXPECT_TRUE (inspector.model().isTempoHintKnown());
    EXPECT_EQ (inspector.model().getTempoHintSource(), 0);
    EXPECT_TRUE (quillo::test::childrenOf<juce::TooltipWindow> (*editor).empty());

    // The way back: both values flip again, so a close that merely forced one state would fail
    // here. Exactly one tooltip window may exist afterwards, not a second beside an old one.
    ASSERT_NE (open(), nullptr);
    QuilloSettings().setValue ("autoPlayEnabled", false);
    QuilloSettings().setValue ("tooltipsEnabled", true);
    closeWithEscape();
    EXPECT_FALSE (inspector.getAutoPlayToggle().getToggleState());
    EXPECT_EQ (quillo::test::childrenOf<juce::TooltipWindow> (*editor).size(), 1u);
}

TEST_F (SettingsCloseWindow, TheMaintenanceImportClosesTheSettingsAndAsksFirst)
{
    // Starts before the click so that it catches the request line as well as the cancel.
    quillo::test::LogSince log;
    auto* overlay = open();
    ASSERT_NE (overlay, nullptr);
    overlay->getBody().showTab (quillo::ui::kMaintenanceTabIndex);
    window->pump();
    auto pages = quillo::test::childrenOf<quillo::ui::SettingsMaintenanceTab> (*overlay);
    ASSERT_EQ (pages.size(), 1u);
    pages[0]->getButton (quillo::ui::SettingsMaintenanceTab::legacyImport).triggerClick();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return quillo::test::newestDialog (*editor) != nullptr; }, quillo::test::failureDeadline));
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings), nullptr);
    EXPECT_TRUE (quillo::test::newestDialogText (*editor).startsWith ("Import Quillo data?|Importing replaces your current plugin data"));
    EXPECT_TRUE (log.text().contains ("legacy reimport: requested (Settings re-trigger)"));
    // Cancelling ends the import at the question; the last check shows that nothing was started
    // before the answer.
    quillo::test::answerNewestDialog (*editor, "Cancel");
    EXPECT_TRUE (log.text().contains ("legacy reimport: user cancelled"));
    EXPECT_FALSE (log.text().contains ("legacy import: starting"));
}

TEST_F (SettingsCloseWindow, HidingEmptyFoldersDropsASubfolderSelectionWithoutANode)
{
    const auto& live = editor->getBrowse().getLiveState();
    auto& browseSource = editor->getBrowse().getSource();
    ASSERT_NE (open(), nullptr);
    QuilloSettings().setValue ("showEmptyFolders", false);
    // A subfolder the rebuilt tree no longer shows is the only selection.
    {
        // The live state is read-only here, so a copy is edited and handed back through the
        // source. Clearing the ids leaves the path as the only folder entry.
        auto folders = live.folderSelection;
        folders.folderIds.clear();
        folders.folderPathPrefixes = { quillo::test::TestHome::folder().getChildFile ("empty/sub").getFullPathName() };
        browseSource.setFolderSelection (folders);
    }
    browseSource.setCollections ({});
    // The file id only has to differ from 0, so that the 0 after the close proves the selection
    // was dropped.
    browseSource.setSelectedFile (7, live.selectionFromGalaxy);
    closeWithEscape();
    EXPECT_TRUE (live.folderSelection.isEmpty());
    EXPECT_EQ (live.selectedFileId, 0);
    EXPECT_EQ (editor->getSidebar().getCollectionsList().getSelectedRow(), 0);
}
