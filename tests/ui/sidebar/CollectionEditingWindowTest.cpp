// Deleting and renaming smart collections and genres over a real window: the
// confirmations, the rename card and what each change does to the browse source.
#include "core/collections/FlexibleCollectionManager.h"
#include "core/genres/GenreManager.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/fileops/FeedbackOverlays.h"
#include "ui/sidebar/CollectionRenameOverlay.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/sidebar/CollectionEditing.h"

#include <gtest/gtest.h>

using quillo::ui::OverlayTag;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
using namespace std::chrono_literals;
using quillo::test::drainQueuedMessages;

// Window, editor and processor come from the base fixture. What the tests add is a way to put user
// collections in the manager and to press the confirm button of an open delete card.
class CollectionEditingWindow : public quillo::test::EditorWindowFixture
{
protected:
    FlexibleCollectionManager& manager() { return processor->getFlexibleCollectionManager(); }

    // Registers a collection with the single search term "kick", which goes both in the term list
    // and in its lower-case twin. The id and the name are kept apart because sources refer to the
    // id while cards and log lines show the name.
    void addUser (const juce::String& id, const juce::String& name)
    {
        FlexibleCollection c (id, name, "1", { "kick" });
        c.searchTermsLower.add ("kick");
        manager().addCollection (c);
    }

    // Presses the button of the delete card that must already be open. Smart collections and
    // genres share this overlay type and tag, so it serves both. A failed ASSERT returns from this
    // helper alone, and the calling test carries on.
    void confirm()
    {
        auto* overlay = editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation);
        ASSERT_NE (overlay, nullptr);
        overlay->confirmButton.triggerClick();
        // triggerClick only posts a message, so the deletion has not happened until the queue is
        // drained. Checks made before this would still see the old state.
        drainQueuedMessages();
    }

    quillo::test::ActivityCapture activity;
};
} // namespace

TEST_F (CollectionEditingWindow, DeletingTheActiveUserCollectionRemovesOnlyIt)
{
    addUser ("user_a", "Alpha");
    addUser ("user_b", "Beta");
    // Held by reference, so each later check reads the state as the latest change left it.
    const auto& live = editor->getBrowse().getLiveState();
    auto& browseSource = editor->getBrowse().getSource();
    // Order matters here: with two sources active, the delete request without an id takes the
    // first, Alpha, and Beta is there to prove that the rest of the source survives.
    browseSource.setCollections ({ { Kind::Flexible, "user_a", 0 }, { Kind::Flexible, "user_b", 0 } });
    // A non-zero file id gives the later check for 0 something to detect. The present flag is
    // handed back with it.
    browseSource.setSelectedFile (42, live.selectionFromGalaxy);

    editor->getSidebar().getCollectionEditing().showDeleteSmartCollectionConfirmation();
    ASSERT_NE (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation), nullptr);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation)->title, "Delete Collection");
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation)->name, "Alpha");
    confirm();
    EXPECT_EQ (manager().getCollection ("user_a"), nullptr);
    // Only the deleted entry leaves the source: { user_a, user_b } becomes { user_b }. The
    // selected file is still dropped, from 42 to 0, although a source remains.
    ASSERT_EQ (live.activeCollections.size(), 1u);
    EXPECT_EQ (live.activeCollections[0].param, "user_b");
    EXPECT_EQ (live.selectedFileId, 0);
    EXPECT_TRUE (activity.lines().contains ("collection.delete kind=smart name=Alpha"));

    // "-" on a built-in is inert.
    browseSource.setCollections ({ { Kind::Flexible, "Drums", 0 } });
    EXPECT_FALSE (editor->getSidebar().canDeleteSelectedSmartCollection());
    editor->getSidebar().getCollectionEditing().showDeleteSmartCollectionConfirmation();
    // Null proves two things: the request opened no card for the built-in, and Alpha's card closed
    // after its confirmation.
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation), nullptr);
    ASSERT_NE (manager().getCollection ("drums"), nullptr);
}

TEST_F (CollectionEditingWindow, GenreRenameAndDeleteFollowTheActiveSource)
{
    auto genres = processor->getGenreManager().getAllGenres();
    // Two genres are needed: the first is renamed, and the second supplies a name that is already
    // taken.
    ASSERT_GE (genres.size(), 2u);
    const auto first = genres[0].name;
    const auto second = genres[1].name;
    const auto& live = editor->getBrowse().getLiveState();
    auto& browseSource = editor->getBrowse().getSource();
    browseSource.setCollections ({ { Kind::Genre, first, 0 } });

    // A genre has no id of its own, so the id is left empty, the current name identifies it, and
    // the last argument marks it as a genre.
    editor->getSidebar().getCollectionEditing().showCollectionRename ({}, first, true);
    auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::CollectionRenameOverlay> (OverlayTag::collectionRename);
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getBounds(), editor->getLocalBounds());
    // A refused name leaves the card open with its error shown, which is why the same pointer can
    // be used for three submits in a row.
    card->nameField.setText ("a;b");
    card->submit();
    EXPECT_EQ (card->errorLabel.getText(), "Genre names cannot contain ';'.");
    card->nameField.setText (second);
    card->submit();
    EXPECT_EQ (card->errorLabel.getText(), "Genre already exists.");
    // The outer spaces are trimmed before the rename, so the genre, the source and the log line
    // all carry "Renamed Genre".
    card->nameField.setText ("  Renamed Genre  ");
    card->submit();
    // The accepted rename closes the card, so the pointer must not be used from here on; the
    // overlay is looked up afresh instead.
    drainQueuedMessages();
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::CollectionRenameOverlay> (OverlayTag::collectionRename), nullptr);
    ASSERT_EQ (live.activeCollections.size(), 1u);
    // A genre source stores the name itself, so it has to be rewritten on a rename, or it would
    // point at a genre that no longer exists.
    EXPECT_EQ (live.activeCollections[0].param, "Renamed Genre");
    EXPECT_TRUE (processor->getGenreManager().isGenre ("Renamed Genre"));
    EXPECT_TRUE (activity.lines().contains ("collection.rename kind=genre name=Renamed Genre"));

    editor->getSidebar().getCollectionEditing().showGenreDeleteConfirmation ("Renamed Genre");
    ASSERT_NE (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation), nullptr);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation)->message,
               "Delete the genre \"Renamed Genre\"? This will also remove the genre tag from all files.");
    confirm();
    // The deleted genre was the sole source, so nothing is left active.
    EXPECT_TRUE (live.activeCollections.empty());
    EXPECT_FALSE (processor->getGenreManager().isGenre ("Renamed Genre"));
    EXPECT_TRUE (activity.lines().contains ("collection.delete kind=genre name=Renamed Genre"));
}

TEST_F (CollectionEditingWindow, SmartCollectionRenameKeepsTheIdAndASecondCardWaits)
{
    addUser ("user_a", "Alpha");
    editor->getBrowse().getSource().setCollections ({ { Kind::Flexible, "user_a", 0 } });
    editor->getSidebar().getCollectionEditing().showCollectionRename ("user_a", "Alpha", false);
    auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::CollectionRenameOverlay> (OverlayTag::collectionRename);
    ASSERT_NE (card, nullptr);
    // Asks again with another name while the first card is open. Comparing pointers shows that the
    // open card is kept, not replaced by a new one.
    editor->getSidebar().getCollectionEditing().showCollectionRename ("user_a", "Other", false);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::CollectionRenameOverlay> (OverlayTag::collectionRename), card) << "one rename card at a time";
    card->nameField.setText ("Gamma");
    card->submit();
    drainQueuedMessages();
    ASSERT_NE (manager().getCollection ("user_a"), nullptr);
    EXPECT_EQ (manager().getCollection ("user_a")->name, "Gamma");
    // The source refers to a smart collection by id, so the rename to Gamma leaves it untouched,
    // unlike a genre source.
    EXPECT_EQ (editor->getBrowse().getLiveState().activeCollections[0].param, "user_a");

    // A collection removed before its rename: nothing changes, the card still closes.
    editor->getSidebar().getCollectionEditing().showCollectionRename ("user_gone", "Gone", false);
    card = editor->getOverlays().getOverlayIfOpen<quillo::ui::CollectionRenameOverlay> (OverlayTag::collectionRename);
    ASSERT_NE (card, nullptr);
    // The new name must differ from "Gone": an unchanged name closes the card without a rename,
    // and the missing collection would then not be exercised.
    card->nameField.setText ("Back");
    card->submit();
    drainQueuedMessages();
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::CollectionRenameOverlay> (OverlayTag::collectionRename), nullptr);
    EXPECT_FALSE (activity.lines().contains ("collection.rename kind=smart name=Back"));
}

TEST_F (CollectionEditingWindow, ARightClickOpensTheRowMenuAndClosingTheWindowUnderItIsSafe)
{
    auto& list = editor->getSidebar().getCollectionsList();
    const auto before = juce::Desktop::getInstance().getNumComponents();
    // A copy, not a reference, since it is compared with the live state after the click.
    const auto activeBefore = editor->getBrowse().getLiveState().activeCollections;
    // The "Recent" row, by the right button.
    window->click (editor->getLocalPoint (&list, juce::Point<int> (40, 1 + 2 * 21 + 10)), juce::ModifierKeys::rightButtonModifier);
    drainQueuedMessages();
    EXPECT_GT (juce::Desktop::getInstance().getNumComponents(), before) << "a menu window opened";
    EXPECT_EQ (editor->getBrowse().getLiveState().activeCollections, activeBefore) << "a menu never activates its row";

    // The order is the point of the test: window and editor go first while the menu is still open,
    // and only then is the menu dismissed. Its result therefore arrives with nothing left to act
    // on, and the drain lets it run.
    window.reset();
    editor.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    drainQueuedMessages();
    SUCCEED() << "the late menu found the window gone";
}

TEST_F (CollectionEditingWindow, DeletingWhatIsNotTheSourceLeavesTheSourceAndDeletingTheActiveGenreForgetsTheFile)
{
    addUser ("user_a", "Alpha");
    addUser ("user_c", "Gamma");
    const auto& live = editor->getBrowse().getLiveState();
    auto& browseSource = editor->getBrowse().getSource();
    auto& editing = editor->getSidebar().getCollectionEditing();
    browseSource.setCollections ({ { Kind::Flexible, "user_a", 0 } });

    // The row menu's delete names the clicked collection, not the active one.
    editing.showDeleteSmartCollectionConfirmation ("user_c");
    auto* overlay = editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation);
    ASSERT_NE (overlay, nullptr);
    // Alpha is the active source, yet the card names Gamma: an id passed in takes precedence over
    // the source.
    EXPECT_EQ (overlay->name, "Gamma");
    confirm();
    EXPECT_EQ (manager().getCollection ("user_c"), nullptr);
    ASSERT_NE (manager().getCollection ("user_a"), nullptr);
    EXPECT_EQ (live.activeCollections, (std::vector<quillo::ui::ActiveCollection> { { Kind::Flexible, "user_a", 0 } }));
    EXPECT_TRUE (activity.lines().contains ("collection.delete kind=smart name=Gamma"));

    const auto genres = processor->getGenreManager().getAllGenres();
    ASSERT_GE (genres.size(), 2u);
    // Names are copied before any deletion, because they are still needed for the checks after the
    // genres are gone.
    const auto first = genres[0].name;
    const auto second = genres[1].name;
    browseSource.setCollections ({ { Kind::Genre, first, 0 } });
    // The second genre is not in the source, so deleting it must leave the first one active.
    editing.showGenreDeleteConfirmation (second);
    confirm();
    EXPECT_FALSE (processor->getGenreManager().isGenre (second));
    EXPECT_EQ (live.activeCollections, (std::vector<quillo::ui::ActiveCollection> { { Kind::Genre, first, 0 } }));
    EXPECT_TRUE (activity.lines().contains ("collection.delete kind=genre name=" + second));

    // Set just before the last deletion, so the final 0 can only come from losing the active
    // genre.
    browseSource.setSelectedFile (42, live.selectionFromGalaxy);
    editing.showGenreDeleteConfirmation (first);
    confirm();
    EXPECT_TRUE (live.activeCollections.empty());
    EXPECT_EQ (live.selectedFileId, 0);
}

TEST_F (CollectionEditingWindow, ClearRecentFilesFromTheRecentRowsMenuAsksFirst)
{
    auto& list = editor->getSidebar().getCollectionsList();
    // Rows are 21 pixels high below a 1 pixel offset, and Recent is row 2 counted from zero: 1 +
    // 42 + 10 = 53 falls in the middle of it.
    const auto recentRow = editor->getLocalPoint (&list, juce::Point<int> (40, 1 + 2 * 21 + 10));
    // The row's menu by the right button, its third item chosen with the keys.
    const auto chooseClearRecent = [&]
    {
        auto& desktop = juce::Desktop::getInstance();
        const auto before = desktop.getNumComponents();
        window->click (recentRow, juce::ModifierKeys::rightButtonModifier);
        drainQueuedMessages();
        ASSERT_EQ (desktop.getNumComponents(), before + 1) << "the menu opened";
        // The component count has just grown by one, and the last desktop component is taken as
        // the new menu.
        auto* menu = desktop.getComponent (desktop.getNumComponents() - 1);
        // The down key skips separators, so three presses go through "Open in new tab" and "Pin to
        // top" to "Clear Recent Files...". Adding an item above it would change the count.
        for (int i = 0; i < 3; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        drainQueuedMessages();
    };

    chooseClearRecent();
    // The probe joins title and message with "|", so one comparison covers both.
    EXPECT_EQ (quillo::test::newestDialogText (*editor),
               "Clear Recent Files|This will clear all recently played MIDI files from the 'Recent' collection.\n\nAre you sure you want to continue?");
    quillo::test::answerNewestDialog (*editor, "Cancel");
    EXPECT_FALSE (activity.lines().contains ("db.clearRecent")) << "cancel clears nothing";

    // The menu is opened again from the start, because the cancelled round closed both menu and
    // dialog.
    chooseClearRecent();
    quillo::test::answerNewestDialog (*editor, "Clear");
    EXPECT_TRUE (activity.lines().contains ("db.clearRecent"));
}
