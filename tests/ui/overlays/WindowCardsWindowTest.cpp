#include "ui/overlays/OverlayHost.h"

#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/session/FileContextItem.h"
#include "ui/shell/drawer/AutoSplitActions.h"
#include "ui/shell/drawer/BatchRenameHost.h"
#include "ui/shell/sidebar/CollectionEditing.h"
#include "ui/shell/window/FileEditCards.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/shell/window/SettingsHost.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/shell/drawer/ToolDrawer.h"

#include <gtest/gtest.h>

using quillo::ui::OverlayTag;
using namespace std::chrono_literals;

namespace
{
class WindowCardsWindow : public quillo::test::EditorWindowFixture
{
protected:
    // The area the card covers in the window, through its transform.
    juce::Rectangle<int> coveredBy (juce::Component& card) const { return editor->getLocalArea (&card, card.getLocalBounds()); }

    bool resizeTo (int w, int h)
    {
        editor->setSize (w, h);
        return quillo::test::pumpMessagesUntil ([&] { return editor->getWidth() == w && editor->getHeight() == h; }, 5000ms);
    }
};
} // namespace

TEST_F (WindowCardsWindow, EveryCardKeepsCoveringTheWindowWhenTheWindowIsResized)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Beats");
    QuilloMasterProcessor::AutoSplitProposal proposal;
    QuilloMasterProcessor::SplitPartDto part;
    part.name = "Part 1";
    part.file = folder.getChildFile ("missing.mid");
    proposal.parts.push_back (part);
    proposal.rowForPart.push_back (0);
    quillo::ui::FileContextItem item;
    item.dbId = 1;
    item.path = "/music/a.mid";

    struct Case
    {
        const char* name;
        OverlayTag tag;
        std::function<void()> open;
    };
    const Case cases[] = {
        { "message", OverlayTag::message, [&] { editor->getFileEditCards().showMessage ("Title", "Text"); } },
        { "confirmation", OverlayTag::confirmation, [&] { editor->getFileEditCards().showConfirmation ("", "Title", "Text", "OK", [] {}); } },
        { "fileTextInput", OverlayTag::fileTextInput, [&] { editor->getToolDrawer().showDrumMapSaveAsInput ("Map", [] (juce::String) {}); } },
        { "fileType", OverlayTag::fileType, [&] { editor->getFileEditCards().showFileTypeOverlay ({ item }, false); } },
        { "autoSplit", OverlayTag::autoSplit, [&] { editor->getToolDrawer().getAutoSplit().showOverlay ({}, proposal, false); } },
        { "collectionRename", OverlayTag::collectionRename, [&] { editor->getSidebar().getCollectionEditing().showCollectionRename ({}, "Rock", true); } },
        { "pinFolderToGenre", OverlayTag::pinFolderToGenre, [&] { editor->getSidebar().showPinFolderToGenreOverlay (folder, "Rock"); } },
        { "batchRename", OverlayTag::batchRename, [&] { editor->getToolDrawer().getBatchRename().openBatchRenameDialog (2, {}); } },
        { "genreEditor", OverlayTag::genreEditor, [&] { editor->getSidebar().getCollectionEditing().showGenreEditor ({}); } },
        { "smartCollectionEditor", OverlayTag::smartCollectionEditor, [&] { editor->getSidebar().getCollectionEditing().showSmartCollectionEditor ({}); } },
        { "settings", OverlayTag::settings, [&] { editor->getSettingsHost().showSettings(); } },
        { "help", OverlayTag::help, [&] { editor->getHeader().showHelp(); } },
    };
    auto& host = editor->getOverlays();
    for (const auto& c : cases)
    {
        const auto* name = c.name;
        c.open();
        auto* card = host.getOverlayIfOpen (c.tag);
        ASSERT_NE (card, nullptr) << name;
        EXPECT_EQ (coveredBy (*card), editor->getLocalBounds()) << name;
        ASSERT_TRUE (resizeTo (1000, 700));
        EXPECT_EQ (coveredBy (*card), editor->getLocalBounds()) << name;
        host.closeOverlay (c.tag);
        ASSERT_TRUE (resizeTo (880, 620));
    }
}
