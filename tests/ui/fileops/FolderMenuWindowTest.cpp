// The folder tree's menu and clicks in a real window over a real library: the badge
// click, the bulk genre confirmation, the genre pin card, restores, the drum mark,
// the clipboard, and adding folders with a receipt per result.
#include "app/platform/UserFolders.h"
#include "core/genres/GenreManager.h"
#include "library/db/WatchedFolderRows.h"
#include "master/libraryops/LibraryOperations.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "ui/browse/BrowseTabStrip.h"
#include "ui/fileops/FeedbackOverlays.h"
#include "ui/fileops/PinFolderToGenreOverlay.h"
#include "ui/sidebar/FolderQuestions.h"
#include "ui/sidebar/FolderRelocate.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/fileops/FileTypeOverlay.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/shell/browse/BrowseController.h"

#include <gtest/gtest.h>

using quillo::ui::OverlayTag;
using namespace quillo::test;
using namespace std::chrono_literals;
namespace Id = quillo::ui::FolderMenuId;

namespace
{
// Chooser answers the test gives; the dialogs are only counted.
struct TestQuestions : quillo::ui::FolderQuestions
{
    // The sidebar takes ownership of this object, so the test can follow it only through these
    // pointers into the fixture. All three must be set before the object is handed over, because
    // chooseFolder writes through them without a check.
    int* choosers = nullptr;
    juce::File* chooserStart = nullptr;
    std::function<void (juce::File)>* pending = nullptr;
    void tell (const juce::String&, const juce::String&) override {}
    void askOkCancel (const juce::String&, const juce::String&, const juce::String&, const juce::String&, std::function<void (bool)>) override {}
    void askThree (const juce::String&, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                   std::function<void (int)>) override {}
    void askWithCheckbox (const juce::String&, const juce::String&, const juce::String&, const juce::String&, const juce::String&, bool,
                          std::function<juce::String (bool)>, std::function<void (bool, bool)>) override {}
    // Counts the request, keeps the start folder and parks the callback, so the chooser counts as
    // open until the test calls the parked function. A default File passed to that function is a
    // cancelled dialog. A second request would overwrite the first callback.
    void chooseFolder (const juce::String&, const juce::File& start, std::function<void (juce::File)> done) override
    {
        ++*choosers;
        *chooserStart = start;
        *pending = std::move (done);
    }
};

// The library member is a handle of its own on the database file that the processor uses. Rows
// written through it appear in the tree after a refresh, so tests add their rows first and call
// showRoots or refreshFolders next.
class FolderMenuWindow : public EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this check the lines
        // below would go on to use the processor and the editor in a test that is already skipped.
        if (IsSkipped())
            return;
        ASSERT_TRUE (library.open (processor->getDatabaseFile()));
        // Two steps up from the database file, so the music folder sits beside the folder that
        // holds the database: /h/data/x.db gives /h/music.
        base = processor->getDatabaseFile().getParentDirectory().getParentDirectory().getChildFile ("music");
        // Creates the missing parents as well. Kicks has to exist on disk because it is the one
        // child the drum test finds under Beats, and the path inside a watched folder in the
        // adding test.
        ASSERT_TRUE (base.getChildFile ("Beats").getChildFile ("Kicks").createDirectory());
        beats = addFolder (library, base.getChildFile ("Beats").getFullPathName(), "Beats");
        auto questions = std::make_unique<TestQuestions>();
        questions->choosers = &choosers;
        questions->chooserStart = &chooserStart;
        questions->pending = &chooserAnswer;
        editor->getSidebar().setFolderQuestions (std::move (questions));
    }

    // Waits for the exact number of roots, since the refreshed rows arrive through the message
    // queue. A failed ASSERT here leaves this helper but not the calling test.
    void showRoots (int count)
    {
        editor->getSidebar().refreshFolders (true);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return rootCount() == count; }, quillo::test::failureDeadline));
        drainQueuedMessages();
    }

    // A tree that has no root item yet counts as zero rows, so this can be polled while the tree
    // is being filled.
    int rootCount() const
    {
        auto* root = editor->getSidebar().getFolderTree().getRootItem();
        return root != nullptr ? root->getNumSubItems() : 0;
    }

    // Takes a position among the roots, not a folder id, and gives null when there is no such row.
    // The tree must already have its root item, so wait on rootCount first.
    quillo::ui::FolderTreeNode* row (int index) const
    {
        return dynamic_cast<quillo::ui::FolderTreeNode*> (editor->getSidebar().getFolderTree().getRootItem()->getSubItem (index));
    }

    // Writes the whole batch in one transaction. Names start at f0 in each call, so a second batch
    // for the same folder needs another path, as the "/more" below does.
    void addFiles (std::int64_t folder, const juce::String& folderPath, int count)
    {
        ASSERT_TRUE (library.execute ("BEGIN"));
        for (int i = 0; i < count; ++i)
            addFile (library, folder, folderPath + "/f" + juce::String (i) + ".mid");
        ASSERT_TRUE (library.execute ("COMMIT"));
    }

    // Counts files whose genre text contains the name anywhere. The -1 keeps a query that yields
    // no row apart from a true count of 0, which is what clearing a genre is expected to reach.
    int filesWithGenre (const juce::String& genre)
    {
        LibraryStatement q (library.connection(), "SELECT COUNT(*) FROM midi_files WHERE genre LIKE ?1");
        q.bind (1, "%" + genre + "%");
        return q.stepRow() ? q.columnInt (0) : -1;
    }

    // An empty string means that no genre is enabled. Tests that depend on a genre assert that it
    // isn't empty before they go on.
    juce::String firstGenre() const
    {
        const auto genres = processor->getGenreManager().getEnabledGenres();
        return genres.empty() ? juce::String() : genres.front().name;
    }

    QuilloDatabase library;
    juce::File base;
    std::int64_t beats = 0;
    int choosers = 0;
    juce::File chooserStart;
    // Empty until a chooser has been requested, and calling an empty std::function throws. Tests
    // therefore check the chooser count or the open flag, or ask for the dialog, before they
    // answer.
    std::function<void (juce::File)> chooserAnswer;
};
} // namespace

TEST_F (FolderMenuWindow, ARightClickOpensTheMenuAndAClickOnTheMissingBadgeRelocates)
{
    // This folder is not created on disk, and its row is set offline by hand below, so the second
    // root has the missing badge without a drive being removed.
    const auto gone = base.getChildFile ("Gone");
    const auto goneId = addFolder (library, gone.getFullPathName(), "Gone");
    ASSERT_TRUE (WatchedFolderRows::setWatchedFolderOnline (library, goneId, false));
    showRoots (2);
    // The badge's bounds come from painting the row: painted now, not when the peer's repaint timer fires.
    editor->repaint();
    window->pump();

    auto& tree = editor->getSidebar().getFolderTree();
    auto* missing = row (1);
    ASSERT_NE (missing, nullptr);
    // Row 1 is taken by position, so the id is compared before anything is concluded from its
    // badge.
    ASSERT_EQ (missing->folderId, goneId);
    ASSERT_FALSE (missing->isOnline);
    ASSERT_FALSE (missing->missingChipBounds.isEmpty()) << "the badge is painted";
    const auto rowOrigin = missing->getItemPosition (false).getPosition();
    // Adds a point inside the row to the row's origin and converts the sum to editor coordinates,
    // which the click expects. With false, the origin is measured from the topmost item and
    // ignores scrolling, so the result fits a tree that is not scrolled.
    const auto onRow = [&] (juce::Point<int> local) { return editor->getLocalPoint (&tree, rowOrigin + local); };

    // A click on the name selects and does not relocate.
    window->click (onRow ({ 30, 10 }));
    drainQueuedMessages();
    EXPECT_EQ (choosers, 0);
    EXPECT_EQ (editor->getSidebar().getLastFolderMenu().getNumItems(), 0) << "no menu for a plain click";

    // Command-click keeps selecting here; only the popup button opens the menu.
    window->click (onRow ({ 30, 10 }), juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    drainQueuedMessages();
    EXPECT_EQ (editor->getSidebar().getLastFolderMenu().getNumItems(), 0);
    window->click (onRow ({ 30, 10 }), juce::ModifierKeys::rightButtonModifier);
    drainQueuedMessages();
    // A loose lower bound tells a filled menu from an empty one and still holds when an entry is
    // added or taken away.
    EXPECT_GT (editor->getSidebar().getLastFolderMenu().getNumItems(), 5);
    // An open popup is modal and would take the next click for itself, so it has to be gone before
    // the badge is clicked.
    juce::PopupMenu::dismissAllActiveMenus();
    drainQueuedMessages();

    window->click (onRow (missing->missingChipBounds.getCentre()));
    // The search runs before the chooser is requested, so draining the queue once would not be
    // enough. The wait ends as soon as the count reaches 1.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return choosers == 1; }, 12000ms)) << "the volume search ends in the chooser";
    EXPECT_TRUE (editor->getSidebar().getFolderRelocator().isChooserOpen());
    // The empty answer is a cancel. It runs the relocator's callback within this call, so the open
    // flag can be checked without pumping messages.
    chooserAnswer ({});
    EXPECT_FALSE (editor->getSidebar().getFolderRelocator().isChooserOpen());

    // The same click on an online root does nothing.
    auto* online = row (0);
    // Borrows the badge's place from the missing row and applies it to the online row, so the
    // click falls exactly where a badge would be. The count staying at 1 shows that the place
    // alone does not start a relocation.
    window->click (editor->getLocalPoint (&tree, online->getItemPosition (false).getPosition() + missing->missingChipBounds.getCentre()));
    drainQueuedMessages();
    EXPECT_EQ (choosers, 1);
}

// The menu of a right-clicked row leaves the tab's source and the tree's selection as
// they were, for a selected row and an unselected one alike.
TEST_F (FolderMenuWindow, ARightClickKeepsTheBrowseSource)
{
    ASSERT_TRUE (base.getChildFile ("Keys").createDirectory());
    const auto keys = addFolder (library, base.getChildFile ("Keys").getFullPathName(), "Keys");
    editor->getSidebar().refreshFolders (true);
    // Finds a row by folder id on each use instead of keeping a pointer, because a refresh may
    // replace the nodes. It also frees the test from knowing the order of the roots.
    const auto rowOf = [&] (std::int64_t id) -> quillo::ui::FolderTreeNode* {
        for (int i = 0; i < rootCount(); ++i)
            if (row (i)->folderId == id)
                return row (i);
        return nullptr;
    };
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rowOf (beats) != nullptr && rowOf (keys) != nullptr; }, quillo::test::failureDeadline));
    // The rebuilt tree places its rows on its own queued update (until then they sit a row
    // lower, where the hidden root was): settled before a row's point is read.
    window->pump();
    auto& tree = editor->getSidebar().getFolderTree();
    // Dereferences the row without a check, so it may be used only after the wait above has found
    // both folders.
    const auto onRow = [&] (std::int64_t id) { return editor->getLocalPoint (&tree, tree.rowOrigin (*rowOf (id)) + juce::Point<int> (30, 10)); };
    // The point lands on the row once the window and the tree are laid out.
    const auto laidOut = [&] (std::int64_t id) {
        return pumpMessagesUntil ([&] {
            // The point is worked out again on each try because the layout may still move. First
            // the component under it must be the tree or lie inside it, so nothing covers the row.
            // Then the item at that height must be the wanted one.
            const auto at = onRow (id);
            auto* hit = editor->getComponentAt (at);
            return hit != nullptr && (hit == &tree || tree.isParentOf (hit))
                   && tree.getItemAt (tree.getLocalPoint (editor.get(), at).y) == rowOf (id);
        }, 20000ms);
    };
    // Messages run in order: one posted after a click runs after everything the click posted.
    const auto drain = [] {
        // The flag is shared with the posted message. If the wait times out, the message may still
        // run later, and a reference to a local would then be dangling.
        auto done = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        return pumpMessagesUntil ([done] { return *done; }, 5000ms);
    };

    // The tab browses Beats, chosen by a click.
    ASSERT_TRUE (laidOut (beats));
    window->click (onRow (beats));
    // Compares the whole list, so the wait ends when Beats is the one and only selected folder.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getBrowse().getLiveState().folderSelection.folderIds == std::vector<juce::int64> { beats }; }, 20000ms));
    const auto title = editor->getBrowse().getBrowseTabStrip().getTitle (editor->getBrowse().getActiveTabIndex());
    EXPECT_EQ (title, "Beats");

    // Keys comes first, while Beats is selected, and Beats itself second. The expectations are the
    // same in both rounds: the source, the selection and the title stay with Beats.
    for (const auto clicked : { keys, beats })
    {
        SCOPED_TRACE (clicked == keys ? "unselected row" : "selected row");
        ASSERT_TRUE (laidOut (clicked));
        window->click (onRow (clicked), juce::ModifierKeys::rightButtonModifier);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getSidebar().getLastFolderMenu().getNumItems() > 5; }, quillo::test::failureDeadline));
        // A menu being there does not prove that the click is finished. A selection change it had
        // posted would still be queued, and the checks below would pass too early.
        ASSERT_TRUE (drain());
        EXPECT_EQ (editor->getBrowse().getLiveState().folderSelection.folderIds, std::vector<juce::int64> { beats });
        EXPECT_TRUE (rowOf (beats)->isSelected());
        EXPECT_FALSE (rowOf (keys)->isSelected());
        EXPECT_EQ (editor->getBrowse().getBrowseTabStrip().getTitle (editor->getBrowse().getActiveTabIndex()), title);
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (drain());
    }
}

// The bulk confirmation's title, message and button read in English in any language.
TEST_F (FolderMenuWindow, TheBulkConfirmationIsNotTranslated)
{
    // Held for the whole test, because the texts are built when a menu entry is chosen and not
    // when the window opens.
    const quillo::test::UiLanguageScope german ("de", true);
    const auto beatsPath = base.getChildFile ("Beats").getFullPathName();
    // 51 is the smallest number that asks for confirmation; 50 files are written at once, as the
    // next test shows.
    addFiles (beats, beatsPath, 51);
    showRoots (1);
    const auto snapshot = editor->getSidebar().folderMenuSnapshotFor (*row (0));
    struct Case { int id; const char* title; const char* message; };
    for (const auto& c : { Case { Id::clearGenre, "Change Genre", "This will clear genre for 51 files in 'Beats'. Continue?" },
                           Case { Id::setType, "Set Type", "This will change types for 51 files in 'Beats'. Continue?" } })
    {
        editor->getSidebar().folderMenuChosen (c.id, snapshot);
        auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation);
        ASSERT_NE (card, nullptr) << c.title;
        EXPECT_EQ (card->title, c.title);
        EXPECT_EQ (card->message, c.message);
        EXPECT_EQ (card->confirmButton.getButtonText(), "Confirm");
        // Each card is closed before the next choice, since a request made while one is open is
        // dropped.
        card->cancelButton.triggerClick();
        drainQueuedMessages();
    }
    // Without a genre in the snapshot there is no entry for genreFirst to pick, so the last part
    // is left out and the test does not fail.
    if (snapshot.genres.isEmpty())
        return;
    // The first genre id stands for genres[0], which is the name the message has to contain.
    editor->getSidebar().folderMenuChosen (Id::genreFirst, snapshot);
    auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation);
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->message, "This will set genre to '" + snapshot.genres[0] + "' for 51 files in 'Beats'. Continue?");
    card->cancelButton.triggerClick();
    drainQueuedMessages();
}

TEST_F (FolderMenuWindow, FiftyFilesChangeAtOnceFiftyOneAskAndCancelWritesNothing)
{
    const auto genre = firstGenre();
    ASSERT_TRUE (genre.isNotEmpty()) << "the processor has enabled genres";
    const auto beatsPath = base.getChildFile ("Beats").getFullPathName();
    addFiles (beats, beatsPath, 50);
    showRoots (1);

    // The snapshot is taken once and serves each choice below, including those made after another
    // file has been added.
    auto snapshot = editor->getSidebar().folderMenuSnapshotFor (*row (0));
    ASSERT_EQ (snapshot.genres[0], genre);
    editor->getSidebar().folderMenuChosen (Id::genreFirst, snapshot);
    // The card opens within the call that asks for it, as the 51-file case below shows, so its
    // absence can be checked here without pumping.
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation), nullptr) << "50 files write without asking";
    EXPECT_TRUE (pumpMessagesUntil ([&] { return filesWithGenre (genre) == 50; }, quillo::test::failureDeadline));

    // One more file gives 50 + 1 = 51. The snapshot is older than this file, yet the message says
    // 51, so the count is made when the entry is chosen. The file lies in a deeper path and is
    // still counted for the folder.
    addFiles (beats, beatsPath + "/more", 1);
    editor->getSidebar().folderMenuChosen (Id::clearGenre, snapshot);
    auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation);
    ASSERT_NE (card, nullptr) << "51 files ask first";
    EXPECT_EQ (card->title, "Change Genre");
    EXPECT_EQ (card->message, "This will clear genre for 51 files in 'Beats'. Continue?");
    EXPECT_EQ (card->confirmButton.getButtonText(), "Confirm");

    // A second request while the card is open is dropped, also after the card closes.
    editor->getSidebar().folderMenuChosen (Id::setType, snapshot);
    // Compares the card's address, so replacing the card with a new one would fail as well.
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation), card);
    card->cancelButton.triggerClick();
    drainQueuedMessages();
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation), nullptr);
    // If the second request had been kept for later, closing the card would have opened the type
    // overlay by now.
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType), nullptr);
    EXPECT_EQ (filesWithGenre (genre), 50) << "Cancel writes nothing";

    editor->getSidebar().folderMenuChosen (Id::clearGenre, snapshot);
    ASSERT_NE (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation), nullptr);
    // Looks the card up again, because the earlier pointer belongs to the card that was cancelled.
    editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation)->confirmButton.triggerClick();
    // The count has to fall from 50 to 0. The write finishes after the click returns, hence the
    // wait.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return filesWithGenre (genre) == 0; }, quillo::test::failureDeadline));
}

TEST_F (FolderMenuWindow, EscapePinsNothingAndLaterPinsOnce)
{
    const auto genre = firstGenre();
    ASSERT_TRUE (genre.isNotEmpty());
    const auto folder = base.getChildFile ("Beats");
    // Reads the genre anew on each call and counts the matches instead of stopping at the first,
    // so a folder pinned twice would show as 2.
    const auto pinned = [&]
    {
        const auto g = processor->getGenreManager().getGenre (genre);
        int n = 0;
        for (const auto& p : g->pinnedFolders)
            n += p == folder.getFullPathName() ? 1 : 0;
        return n;
    };

    editor->getSidebar().showPinFolderToGenreOverlay (folder, genre);
    auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::PinFolderToGenreOverlay> (OverlayTag::pinFolderToGenre);
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getBounds(), editor->getLocalBounds());
    // Another genre makes this a different request, yet the card from the first one must stay, and
    // neither may leave a pin behind.
    editor->getSidebar().showPinFolderToGenreOverlay (folder, "Other");
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::PinFolderToGenreOverlay> (OverlayTag::pinFolderToGenre), card) << "one card at a time";
    // Calls the handler directly, so the result does not depend on which component has the
    // keyboard focus. True means that the card used the key.
    EXPECT_TRUE (card->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    drainQueuedMessages();
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::PinFolderToGenreOverlay> (OverlayTag::pinFolderToGenre), nullptr);
    EXPECT_EQ (pinned(), 0);

    editor->getSidebar().showPinFolderToGenreOverlay (folder, genre);
    ASSERT_NE (editor->getOverlays().getOverlayIfOpen<quillo::ui::PinFolderToGenreOverlay> (OverlayTag::pinFolderToGenre), nullptr);
    editor->getOverlays().getOverlayIfOpen<quillo::ui::PinFolderToGenreOverlay> (OverlayTag::pinFolderToGenre)->laterButton.triggerClick();
    drainQueuedMessages();
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::PinFolderToGenreOverlay> (OverlayTag::pinFolderToGenre), nullptr);
    // Later pins the folder too, which sets it apart from Escape. The count is exactly 1, so
    // neither the escaped card nor the dropped request added a pin.
    EXPECT_EQ (pinned(), 1);
}

TEST_F (FolderMenuWindow, RestoresShowTheirReceipts)
{
    const auto beatsPath = base.getChildFile ("Beats").getFullPathName();
    for (const char* sub : { "Old", "Older" })
        ASSERT_TRUE (base.getChildFile ("Beats").getChildFile (sub).createDirectory());
    showRoots (1);
    auto& removal = processor->getLibraryOperations().removal();
    // Refused (0) while the scanner works on the new folder.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return removal.excludeSubfolders ({ beatsPath + "/Old", beatsPath + "/Older" }) == 2; }, quillo::test::failureDeadline));

    // Taken after the exclusion, because the restore entries work from the list of excluded
    // subfolders that the snapshot carries.
    auto snapshot = editor->getSidebar().folderMenuSnapshotFor (*row (0));
    ASSERT_EQ (snapshot.excludedSubfolders.size(), 2);
    editor->getSidebar().folderMenuChosen (Id::restoreAll, snapshot);
    EXPECT_EQ (editor->getReceipt().getText(), "2 folders are back in the library");

    // The restore above emptied the list, so one folder is excluded again. A single restore names
    // its folder in the receipt, where several are counted.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return removal.excludeSubfolders ({ beatsPath + "/Old" }) == 1; }, quillo::test::failureDeadline));
    // The earlier snapshot still lists two folders, so a new one is needed for restoreFirst to
    // mean Old.
    snapshot = editor->getSidebar().folderMenuSnapshotFor (*row (0));
    editor->getSidebar().folderMenuChosen (Id::restoreFirst, snapshot);
    EXPECT_EQ (editor->getReceipt().getText(), "Back in the library: Old");

    // The marker replaces the earlier receipt; otherwise an unchanged text and the same text shown
    // again would look alike. The snapshot still lists Old, which is already back, so this restore
    // finds nothing to do.
    editor->showReceipt ("-", false);
    editor->getSidebar().folderMenuChosen (Id::restoreFirst, snapshot);
    EXPECT_EQ (editor->getReceipt().getText(), "-") << "nothing to restore shows nothing";
}

TEST_F (FolderMenuWindow, MarkAsDrumsMarksEveryCreatedChildAtOnce)
{
    showRoots (1);
    auto* root = row (0);
    // Opening the root creates its child nodes. The test needs the Kicks node to exist before the
    // mark is set, as it checks the mark on the node itself.
    root->setOpen (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return root->getNumSubItems() == 1; }, quillo::test::failureDeadline));
    auto* kicks = dynamic_cast<quillo::ui::FolderTreeNode*> (root->getSubItem (0));
    ASSERT_NE (kicks, nullptr);
    ASSERT_FALSE (root->isDrum);
    ASSERT_FALSE (kicks->isDrum);

    // No messages are pumped between this choice and the checks, so the marks must be set on the
    // nodes within the call.
    editor->getSidebar().folderMenuChosen (Id::rootDrum, editor->getSidebar().folderMenuSnapshotFor (*root));
    EXPECT_TRUE (root->isDrum);
    EXPECT_TRUE (kicks->isDrum) << "before the write lands";
    EXPECT_TRUE (editor->getSidebar().folderMenuSnapshotFor (*root).isDrum) << "the menu then offers Unmark as Drums";
}

TEST_F (FolderMenuWindow, ANonAsciiPathGoesThroughTheClipboardExactly)
{
    showRoots (1);
    auto snapshot = editor->getSidebar().folderMenuSnapshotFor (*row (0));
    // The bytes are written as escapes, so the test does not depend on the encoding of the source
    // file. The UTF-8 pointer type is needed because a JUCE String made from a plain char pointer
    // expects ASCII. The path need not exist, since only its text is copied.
    snapshot.path = juce::String (juce::CharPointer_UTF8 ("/music/K\xc3\xb6rper \xe3\x83\x89\xe3\x83\xa9\xe3\x83\xa0"));
    editor->getSidebar().folderMenuChosen (Id::copyPath, snapshot);
    drainQueuedMessages();
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), snapshot.path);
}

TEST_F (FolderMenuWindow, AddingAFolderReceiptsByCode)
{
    const auto fresh = base.getChildFile ("Fresh");
    const auto inside = base.getChildFile ("Beats").getChildFile ("Kicks");
    const auto outer = base;
    ASSERT_TRUE (fresh.createDirectory());
    showRoots (1);
    // The baseline for two checks: refused folders leave the number of tabs as it is, and the
    // accepted one raises it by exactly one.
    const int tabsBefore = (int) editor->getBrowse().getTabs().size();

    editor->getSidebar().showAddFolderDialog();
    EXPECT_EQ (choosers, 1);
    EXPECT_EQ (chooserStart, quillo::platform::userMusicFolder());
    EXPECT_TRUE (editor->getSidebar().isAddFolderChooserOpen());
    // The first chooser has not been answered yet, so this request must be dropped, and the count
    // stays at 1.
    editor->getSidebar().showAddFolderDialog();
    EXPECT_EQ (choosers, 1) << "one chooser at a time";
    chooserAnswer ({});
    EXPECT_FALSE (editor->getSidebar().isAddFolderChooserOpen());
    EXPECT_EQ (rootCount(), 1) << "cancelling changes nothing";

    struct Case
    {
        juce::File folder;
        const char* receipt;
    };
    // Beats is the watched folder. The cases are the same path, a path below it (Beats/Kicks), the
    // path above it (base) and a folder that is not on disk. Each refusal has its own text.
    const Case cases[] = {
        { base.getChildFile ("Beats"), "This folder is already watched." },
        { inside, "This folder is already inside a watched folder." },
        { outer, "This folder contains an existing watched folder." },
        { base.getChildFile ("NoSuchFolder"), "The folder could not be added." },
    };
    for (const auto& c : cases)
    {
        // Skips the chooser and hands the folder over directly. The receipt is ready when the call
        // returns.
        editor->getSidebar().addFolderFromPath (c.folder);
        EXPECT_EQ (editor->getReceipt().getText(), c.receipt) << c.folder.getFullPathName();
    }
    EXPECT_EQ ((int) editor->getBrowse().getTabs().size(), tabsBefore) << "no tab for a refused folder";

    editor->getSidebar().showAddFolderDialog();
    // The receipt is there at once, while the new root reaches the tree through the queue and has
    // to be waited for.
    chooserAnswer (fresh);
    EXPECT_EQ (editor->getReceipt().getText(), "Folder added.");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return rootCount() == 2; }, quillo::test::failureDeadline));
    EXPECT_EQ ((int) editor->getBrowse().getTabs().size(), tabsBefore + 1) << "the new folder opens in a tab";
}
