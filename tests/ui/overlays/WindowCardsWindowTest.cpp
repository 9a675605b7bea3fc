// Every modal card of the window, opened by the area that opens it, each area built alone
// on fake ports over one window: the card covers the window and keeps covering it when the
// window is resized. That the editor's own resize fits its cards again is shown in
// tests/ui/editor/ContentOverlaysWindowTest.cpp.
#include "ui/overlays/OverlayHost.h"

#include "app/settings/QuilloSettings.h"
#include "master/transforms/SplitParts.h"
#include "tests/support/FakeWindowRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "ui/fileops/FeedbackOverlays.h"
#include "ui/session/FileContextItem.h"
#include "ui/shell/drawer/AutoSplitActions.h"
#include "ui/shell/drawer/BatchRenameHost.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/shell/sidebar/CollectionEditing.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/shell/window/FileEditCards.h"
#include "ui/shell/window/SettingsHost.h"
#include "ui/shell/frame/VResizer.h"
#include "ui/toolkit/ToolHelpText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using quillo::ui::OverlayTag;
using namespace std::chrono_literals;

namespace
{
// Builds the card-opening areas around the rig's shared context and listens to the editor
// component, so that a resize runs the same two steps for each card: content bounds first, then
// the overlay layout. The cards themselves live in `rig.overlays`, whichever area opened them.
class WindowCardsWindow : public ::testing::Test, private juce::ComponentListener
{
protected:
    static constexpr int width = 880, height = 620;

    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // Gives the settings an empty object, so the areas built below start without stored
        // values.
        settings.writeObject (juce::var (new juce::DynamicObject()));
        rig.editor.setSize (width, height);
        rig.editor.addAndMakeVisible (content);
        content.setBounds (rig.editor.getLocalBounds());
        // Registered after the first sizing, so the listener hears only later size changes. The
        // content's starting bounds are therefore set by hand on the line before.
        rig.editor.addComponentListener (this);

        // The areas that open cards, as the editor builds them.
        fileCards = std::make_unique<quillo::ui::FileEditCards> (rig.context);
        drawer = std::make_unique<quillo::ui::ToolDrawer> (
            rig.context, rig.model.selection(), content,
            quillo::ui::ToolDrawer::Stored { (int) quillo::ui::ToolHelpText::Tool::MidiStack, quillo::ui::defaultDrawerTabOrder, false, false },
            quillo::ui::ToolDrawer::Window { [] {} });
        drawer->build();
        quillo::ui::SidebarController::Window sidebarWindow;
        // Reports the fixed starting size, also after a test has resized the window.
        sidebarWindow.logicalSize = [] { return juce::Point<int> (width, height); };
        // The handle works on the caller's `w` by reference and shares `panels.dragStartValue`, so
        // `panels` has to outlive the sidebar. TearDown resets the sidebar while the fixture's
        // members are still there.
        sidebarWindow.makeWidthHandle = [this] (int& w)
        { return quillo::ui::VResizer::forWidth (content, w, panels.dragStartValue, 120, 2000, rig.model.scale(), [] {}, {}); };
        sidebar = std::make_unique<quillo::ui::SidebarController> (rig.context, rig.model.browseSource(), content, std::move (sidebarWindow));
        quillo::ui::SidebarStartValues start;
        start.collectionCountsOn = false;
        start.subfolderCountsOn = false;
        sidebar->build (panels, start, false);
        header = std::make_unique<quillo::ui::HeaderController> (content, rig.context, quillo::ui::HeaderController::Window { [] (float) {} });
        settingsHost = std::make_unique<quillo::ui::SettingsHost> (rig.context, false, quillo::ui::SettingsHost::Window {});

        // The window comes last, when the areas have added their components, and the pump lets it
        // settle before a test opens its first card.
        window = std::make_unique<quillo::test::TestWindow> (rig.editor, width, height);
        quillo::test::TestWindow::pump();
    }

    // Closes the cards first, while the areas that opened them and their callbacks still exist,
    // then takes down the window and the areas in the reverse order of their building. The final
    // drain runs messages still queued while the settings, rig and content are alive.
    void TearDown() override
    {
        rig.overlays->closeAll();
        window.reset();
        settingsHost.reset();
        header.reset();
        // SetUp can stop at the display check before the sidebar is built. The other pointers are
        // only reset, which is fine on null, but this one is called through.
        if (sidebar != nullptr)
            sidebar->windowClosing();
        sidebar.reset();
        drawer.reset();
        fileCards.reset();
        rig.editor.removeComponentListener (this);
        quillo::test::drainQueuedMessages();
    }

    // The editor's part on a resize: the content fills the window and the cards are fitted again.
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        // A plain move leaves the editor's local bounds as they were, so there is nothing to fit.
        if (! wasResized)
            return;
        content.setBounds (rig.editor.getLocalBounds());
        rig.overlays->layout();
    }

    // The area the card covers in the window, through its transform.
    juce::Rectangle<int> coveredBy (juce::Component& card) { return rig.editor.getLocalArea (&card, card.getLocalBounds()); }

    // Sets the size and pumps until the editor has it, at most five seconds. The result is false
    // if the size never holds, for example because the desktop refuses it, so callers assert on it
    // before they compare bounds.
    bool resizeTo (int w, int h)
    {
        rig.editor.setSize (w, h);
        return quillo::test::pumpMessagesUntil ([&] { return rig.editor.getWidth() == w && rig.editor.getHeight() == h; }, 5000ms);
    }

    QuilloSettings settings;
    // Built from `settings`, which must stay declared above it. `content` follows the rig, so it
    // is destroyed before the editor that is its parent.
    quillo::test::FakeWindowRig rig { settings };
    juce::Component content;
    quillo::ui::EditorLayout::PanelSizes panels;
    std::unique_ptr<quillo::ui::FileEditCards> fileCards;
    std::unique_ptr<quillo::ui::ToolDrawer> drawer;
    std::unique_ptr<quillo::ui::SidebarController> sidebar;
    std::unique_ptr<quillo::ui::HeaderController> header;
    std::unique_ptr<quillo::ui::SettingsHost> settingsHost;
    std::unique_ptr<quillo::test::TestWindow> window;
};
} // namespace

TEST_F (WindowCardsWindow, EveryCardKeepsCoveringTheWindowWhenTheWindowIsResized)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Beats");
    // The smallest proposal with something to show: one part and one row that refers to it by
    // index 0. The part's file is only a path; the test doesn't create it.
    quillo::master::AutoSplitProposal proposal;
    quillo::master::SplitPartDto part;
    part.name = "Part 1";
    part.file = folder.getChildFile ("missing.mid");
    proposal.parts.push_back (part);
    proposal.rows.push_back (0);
    quillo::ui::FileContextItem item;
    item.dbId = 1;
    item.path = "/music/a.mid";

    // One card to try. `name` is printed when a check fails, since all cards share the same lines
    // in the loop, and `open` captures the test's locals by reference, so it must run inside this
    // test.
    struct Case
    {
        const char* name;
        OverlayTag tag;
        std::function<void()> open;
    };
    const Case cases[] = {
        { "message", OverlayTag::message, [&] { fileCards->showMessage ("Title", "Text"); } },
        { "confirmation", OverlayTag::confirmation, [&] { fileCards->showConfirmation ("", "Title", "Text", "OK", [] {}); } },
        { "fileTextInput", OverlayTag::fileTextInput, [&] { drawer->showDrumMapSaveAsInput ("Map", [] (juce::String) {}); } },
        { "fileType", OverlayTag::fileType, [&] { fileCards->showFileTypeOverlay ({ item }, false); } },
        { "autoSplit", OverlayTag::autoSplit, [&] { drawer->getAutoSplit().showOverlay ({}, proposal, false); } },
        { "collectionRename", OverlayTag::collectionRename, [&] { sidebar->getCollectionEditing().showCollectionRename ({}, "Rock", true); } },
        { "pinFolderToGenre", OverlayTag::pinFolderToGenre, [&] { sidebar->showPinFolderToGenreOverlay (folder, "Rock"); } },
        { "batchRename", OverlayTag::batchRename, [&] { drawer->getBatchRename().openBatchRenameDialog (2, {}); } },
        { "genreEditor", OverlayTag::genreEditor, [&] { sidebar->getCollectionEditing().showGenreEditor ({}); } },
        { "smartCollectionEditor", OverlayTag::smartCollectionEditor, [&] { sidebar->getCollectionEditing().showSmartCollectionEditor ({}); } },
        { "settings", OverlayTag::settings, [&] { settingsHost->showSettings(); } },
        { "help", OverlayTag::help, [&] { header->showHelp(); } },
    };
    auto& host = *rig.overlays;
    for (const auto& c : cases)
    {
        const auto* name = c.name;
        c.open();
        // The host owns the card, so this pointer is good only until `closeOverlay` below.
        auto* card = host.getOverlayIfOpen (c.tag);
        ASSERT_NE (card, nullptr) << name;
        // Compared before the resize too, so a card that opens at a wrong size is told apart from
        // one that only fails to follow.
        EXPECT_EQ (coveredBy (*card), rig.editor.getLocalBounds()) << name;
        ASSERT_TRUE (resizeTo (1000, 700));
        EXPECT_EQ (coveredBy (*card), rig.editor.getLocalBounds()) << name;
        host.closeOverlay (c.tag);
        // Back to 880 by 620, so the next card also opens at the starting size and the step to
        // 1000 by 700 is a real change again.
        ASSERT_TRUE (resizeTo (width, height));
    }
}

// While the library's rename still runs, asking for a new batch rename explains itself
// instead of opening a second dialog; once it is done the dialog opens.
TEST_F (WindowCardsWindow, ARunningRenameRefusesTheBatchRenameDialogWithAMessage)
{
    quillo::ui::FileContextItem item;
    item.dbId = 1;
    item.path = "/music/a.mid";
    auto& host = *rig.overlays;
    // The fake library reports a rename in progress, which is all the request has to go by here;
    // no rename is started.
    rig.library.renameRunning = true;
    drawer->getBatchRename().showBatchRenameDialog ({ item });
    EXPECT_EQ (host.getOverlayIfOpen (OverlayTag::batchRename), nullptr);
    auto* message = host.getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message);
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->title, "Rename Files");
    EXPECT_EQ (message->message, "A rename is still running. Try again when it is done.");
    // Takes the first message away, so the empty message slot checked at the end proves that the
    // second request raised none.
    host.closeOverlay (OverlayTag::message);

    rig.library.renameRunning = false;
    drawer->getBatchRename().showBatchRenameDialog ({ item });
    EXPECT_NE (host.getOverlayIfOpen (OverlayTag::batchRename), nullptr);
    EXPECT_EQ (host.getOverlayIfOpen (OverlayTag::message), nullptr);
}

// One auto-split card at a time: a second request while one is open leaves the first.
TEST_F (WindowCardsWindow, ASecondAutoSplitRequestLeavesTheOpenCard)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    quillo::master::AutoSplitProposal proposal;
    quillo::master::SplitPartDto part;
    part.name = "Part 1";
    part.file = folder.getChildFile ("missing.mid");
    proposal.parts.push_back (part);
    proposal.rows.push_back (0);
    auto& host = *rig.overlays;
    drawer->getAutoSplit().showOverlay ({}, proposal, false);
    auto* first = host.getOverlayIfOpen (OverlayTag::autoSplit);
    ASSERT_NE (first, nullptr);
    // The last argument differs from the first call, so even a request with another setting must
    // not replace the open card. The same pointer in the slot shows that it was left alone.
    drawer->getAutoSplit().showOverlay ({}, proposal, true);
    EXPECT_EQ (host.getOverlayIfOpen (OverlayTag::autoSplit), first);
}
