/*
 * Runs bulk transpose, delete, tempo, key, rename and batch rename through a real editor window
 * and checks both the overlays and the stored result. Each test seeds rows through the fixture's
 * own library connection, starts an edit through the editor, answers or fills in the overlay, then
 * pumps messages until the row, file or overlay has changed. The pumping is essential, because
 * edits finish after the call that starts them and a direct read could still see the old state.
 * Overlays are looked up by tag and type, and a null result means that none is open.
 */
#include "app/paths/PathProvider.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TestHome.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "master/libraryops/LibraryOperations.h"
#include "ui/fileops/FeedbackOverlays.h"
#include "ui/fileops/FileTextInputOverlay.h"
#include "ui/rename/BatchRenameDialog.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/drawer/BatchRenameHost.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/FileMenuEdits.h"
#include "ui/shell/drawer/ToolDrawer.h"

#include <gtest/gtest.h>

#include <cstdlib>

using quillo::ui::OverlayTag;
using quillo::ui::TransposeAction;

namespace
{
// Shared fixture for every suite here; the aliases below only give the tests separate suite names.
// It holds a second connection to the user's database file, so what the tests read back is what
// the editor has really stored.
class FileEditsWindow : public quillo::test::EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked again
        // here before the library is touched.
        if (IsSkipped())
            return;
        const auto libraryFile = PathProvider::forUser().getDatabaseFile();
        // The folder has to exist before the database file can be created in it. A failed
        // assertion in SetUp also keeps the test body from running.
        ASSERT_TRUE (libraryFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (library.open (libraryFile));
        folder = quillo::test::addFolder (library, "/music/Beats");
    }

    // Adds library rows named 0.mid, 1.mid and so on, and returns their ids in that order, so
    // ids[0] belongs to 0.mid. Tests that need a file on disk create it themselves.
    std::vector<std::int64_t> addFiles (int count)
    {
        std::vector<std::int64_t> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back (quillo::test::addFile (library, folder, "/music/Beats/" + juce::String (i) + ".mid"));
        return ids;
    }

    // A NULL offset counts as 0, the untouched state. A missing row gives -100, which no test
    // expects, so a lost row cannot pass for an unchanged one.
    int octaveOf (std::int64_t id)
    {
        LibraryStatement query (library.connection(), "SELECT COALESCE(octave_offset, 0) FROM midi_files WHERE id = ?1");
        query.bind (1, id);
        return query.stepRow() ? query.columnInt (0) : -100;
    }

    // Returns void because ASSERT_TRUE needs that. A failure ends this helper only, not the test
    // that called it.
    void setOctave (std::int64_t id, int value)
    {
        LibraryStatement update (library.connection(), "UPDATE midi_files SET octave_offset = ?1 WHERE id = ?2");
        update.bind (1, value);
        update.bind (2, id);
        ASSERT_TRUE (update.stepDone());
    }

    // Runs a new query on each pass, since the write happens some time after the request. Gives
    // false if the value has not arrived within five seconds.
    bool octaveBecomes (std::int64_t id, int expected)
    {
        return quillo::test::pumpMessagesUntil ([&] { return octaveOf (id) == expected; }, std::chrono::milliseconds (5000));
    }

    QuilloDatabase library;
    std::int64_t folder = 0;
};

using BulkTransposeWindow = FileEditsWindow;
using FileDeleteWindow = FileEditsWindow;
using FileTempoWindow = FileEditsWindow;
using FileKeyWindow = FileEditsWindow;
using FileRenameWindow = FileEditsWindow;
using BatchRenameHostWindow = FileEditsWindow;
} // namespace

TEST_F (BulkTransposeWindow, NinetyNineFilesRunAtOnceAndAHundredAskFirst)
{
    const auto ids = addFiles (100);
    std::vector<std::int64_t> ninetyNine (ids.begin(), ids.begin() + 99);
    // Zero and negative ids name no row. The list now has 101 entries, yet no question may appear,
    // so only usable ids count towards the hundred.
    ninetyNine.push_back (0);
    ninetyNine.push_back (-5);
    editor->getBrowse().requestBulkTranspose (ninetyNine, TransposeAction::OctaveUp, {});
    EXPECT_EQ (quillo::test::newestDialog (*editor), nullptr);
    // ids[98] is the last of the ninety-nine and must go up by one; ids[99] was left out of the
    // list and must stay at 0.
    EXPECT_TRUE (octaveBecomes (ids[98], 1));
    EXPECT_EQ (octaveOf (ids[99]), 0);

    editor->getBrowse().requestBulkTranspose (ids, TransposeAction::ResetOctave, {});
    ASSERT_NE (quillo::test::newestDialog (*editor), nullptr);
    EXPECT_EQ (quillo::test::newestDialogText (*editor),
               "Reset the octave of 100 files to 0?|Quillo changes the stored pitch of 100 files. Playback and drag use the new value.\n\n"
               "The MIDI files themselves stay unchanged.");
    // Cancel must leave the 1 from the first run in place. The queue is drained before the check
    // so that a write posted by the answer would have had its chance to show.
    quillo::test::answerNewestDialog (*editor, "Cancel");
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (octaveOf (ids[0]), 1);
}

TEST_F (BulkTransposeWindow, TheQuestionNamesTheFilesAtTheLimitAndTheWriteSparesThem)
{
    ASSERT_NE (processor->getLibraryOperations().getConnection(), nullptr);
    const auto ids = addFiles (300);
    for (int i = 0; i < 40; ++i)
        setOctave (ids[(size_t) i * 7], -4);
    editor->getBrowse().requestBulkTranspose (ids, TransposeAction::OctaveDown, "Beats");
    // No messages may be pumped between the request and this check, or the count could arrive and
    // the dialog would already be open.
    EXPECT_EQ (quillo::test::newestDialog (*editor), nullptr) << "the files at the limit are counted off the message thread first";
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return quillo::test::newestDialog (*editor) != nullptr; }, quillo::test::failureDeadline));
    const auto text = quillo::test::newestDialogText (*editor);
    EXPECT_TRUE (text.startsWith ("Octave Down for 300 files?|The folder \"Beats\" and its subfolders contain 300 files.")) << text;
    EXPECT_TRUE (text.contains ("\n\nFiles already at the limit stay as they are: 40\n\n")) << text;
    quillo::test::answerNewestDialog (*editor, "Octave Down");
    // ids[1] is not a multiple of seven, so it moves from 0 to -1. Once that write is seen, the
    // files at the limit are read and must still hold -4, not -5.
    EXPECT_TRUE (octaveBecomes (ids[1], -1));
    EXPECT_EQ (octaveOf (ids[0]), -4);
    EXPECT_EQ (octaveOf (ids[7]), -4);
}

TEST_F (BulkTransposeWindow, AFailedWriteIsReported)
{
    const auto ids = addFiles (2);
    // The rows have to be added first, while the library can still be opened. After this the test
    // only looks at the overlay and reads nothing back.
    makeLibraryUnopenable();
    editor->getBrowse().runBulkTranspose (ids, TransposeAction::SemitoneUp);
    // The result of the wait is ignored on purpose: the overlay is fetched again below, and the
    // null assertion there reports a timeout before the pointer is used.
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message) != nullptr; }, quillo::test::failureDeadline);
    auto* message = editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message);
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->title, "Transpose");
    EXPECT_EQ (message->message, "The pitch could not be changed. Please try again.");
}

//==============================================================================
namespace
{

// COUNT(*) yields a row even when nothing matches, so a missing file reads as 0. A failed step
// also gives false and looks the same as a deleted row.
bool rowExists (QuilloDatabase& db, std::int64_t id)
{
    LibraryStatement query (db.connection(), "SELECT COUNT(*) FROM midi_files WHERE id = ?1");
    query.bind (1, id);
    return query.stepRow() && query.columnInt (0) == 1;
}
} // namespace

TEST_F (FileDeleteWindow, ConfirmDeletesFromDiskAndLibraryAndAFileAlreadyGoneIsDroppedSilently)
{
    const auto dir = quillo::test::TestHome::folder().getChildFile ("delete-files");
    ASSERT_TRUE (dir.createDirectory());
    const auto diskFolder = quillo::test::addFolder (library, dir.getFullPathName());
    std::vector<QuilloBrowseEditor::FileContextItem> items;
    // Each file gets both a real file on disk and a library row with the same path, since the
    // delete has to remove both.
    for (const char* name : { "a.mid", "b.mid" })
    {
        const auto file = dir.getChildFile (name);
        ASSERT_TRUE (file.replaceWithText ("MThd"));
        QuilloBrowseEditor::FileContextItem item;
        item.dbId = quillo::test::addFile (library, diskFolder, file.getFullPathName());
        item.path = file.getFullPathName();
        items.push_back (item);
    }
    // Only the disk file goes; its row stays. The question must therefore still list two files,
    // and the delete must still clear the row of b.mid.
    ASSERT_TRUE (dir.getChildFile ("b.mid").deleteFile()); // gone before the confirmation

    editor->getBrowse().fileEdits().showFileDeleteConfirm (items);
    auto* confirm = editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation);
    ASSERT_NE (confirm, nullptr);
    EXPECT_EQ (confirm->title, "Delete File(s)?");
    EXPECT_EQ (confirm->message, "Delete 2 files from disk and library?\n\na.mid\nb.mid\n");
    editor->getBrowse().fileEdits().showFileDeleteConfirm ({ items[0] }); // dropped while the first one shows
    // Comparing pointers shows that the first overlay is still the open one and was not replaced
    // by a question about a single file.
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation), confirm);

    // The click goes through the window at the button's position, as a user's would. The overlay
    // may close on it, so confirm is not used after this line.
    window->click (centreOf (confirm->confirmButton));
    quillo::test::pumpMessagesUntil ([&] { return ! rowExists (library, items[0].dbId) && ! rowExists (library, items[1].dbId); },
                                     std::chrono::milliseconds (5000));
    EXPECT_FALSE (dir.getChildFile ("a.mid").exists());
    EXPECT_FALSE (rowExists (library, items[0].dbId));
    EXPECT_FALSE (rowExists (library, items[1].dbId));
    // A message about the missing b.mid could still be queued, so the queue is emptied before
    // checking that none is open.
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message), nullptr);
}

//==============================================================================
TEST_F (FileTempoWindow, TheCheckBoxIsRememberedOnAcceptAndLeftAloneByCancel)
{
    QuilloBrowseEditor::FileContextItem item;
    item.dbId = addFiles (1)[0];
    item.path = "/music/Beats/0.mid";
    // With one file the card starts with its tempo, here 128. With several files the field starts
    // empty, as the second opening shows.
    item.tempo = 128;
    editor->getBrowse().fileEdits().showFileBpmInput ({ item });
    auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput);
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->titleText, "Change BPM");
    EXPECT_EQ (card->messageText, "0.mid\n\nEnter new BPM (20-1000).");
    EXPECT_EQ (card->textEditor.getText(), "128");
    EXPECT_FALSE (card->checkbox.getToggleState());

    // Ticks the box and then leaves by Cancel, after one refused entry. Neither step may store the
    // tick, which is read back from the settings once the card has closed.
    card->checkbox.setOn (true, false);
    card->textEditor.setText ("abc");
    card->submit();
    ASSERT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput), card); // refused: stays open, nothing written
    EXPECT_EQ (card->errorLabel.getText(), "Please enter a whole number between 20 and 1000.");
    card->cancelButton.triggerClick();
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput) == nullptr; }, quillo::test::failureDeadline);
    EXPECT_FALSE (QuilloSettings().getValue ("changeTempoInMidiFile", false));

    // Two other files, the box ticked and accepted: the library-only write is skipped.
    auto two = std::vector<QuilloBrowseEditor::FileContextItem> (2, item);
    // Both entries are copies of one item with the same id, so the card speaks of 2 files while a
    // single row shows the result.
    editor->getBrowse().fileEdits().showFileBpmInput (two);
    card = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput);
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->messageText, "Set BPM for 2 files (20-1000).");
    EXPECT_EQ (card->textEditor.getText(), "");
    // With the box off, the new tempo reaches the library row although there is no such file on
    // disk.
    card->checkbox.setOn (false, false);
    // Spaces around the number and a leading zero are accepted: " 0140 " is stored as 140.
    card->textEditor.setText (" 0140 ");
    card->submit();
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput) == nullptr; }, quillo::test::failureDeadline);
    LibraryStatement query (library.connection(), "SELECT tempo FROM midi_files WHERE id = ?1");
    query.bind (1, item.dbId);
    // The statement is reset before each step so that it runs again and sees the current row;
    // without that it would carry on from its earlier result.
    quillo::test::pumpMessagesUntil ([&] { query.reset(); return query.stepRow() && query.columnInt (0) == 140; }, quillo::test::failureDeadline);
    query.reset();
    ASSERT_TRUE (query.stepRow());
    EXPECT_EQ (query.columnInt (0), 140);

    editor->getBrowse().fileEdits().showFileBpmInput ({ item });
    card = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput);
    ASSERT_NE (card, nullptr);
    card->checkbox.setOn (true, false);
    card->textEditor.setText ("150");
    card->submit();
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput) == nullptr; }, quillo::test::failureDeadline);
    // The tick is stored when the card is accepted, so it is kept even though the file's rewrite
    // fails afterwards.
    EXPECT_TRUE (QuilloSettings().getValue ("changeTempoInMidiFile", false));
    // The file is not on the disk, so its rewrite fails.
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message) != nullptr; }, quillo::test::failureDeadline);
    ASSERT_NE (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message), nullptr);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message)->title, "Change BPM Failed");
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message)->message, "Could not change the tempo in 1 of 1 file.");
    editor->getBrowse().fileEdits().showFileBpmInput ({ item });
    ASSERT_NE (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput), nullptr);
    // A new card starts with the stored tick, unlike the first one in this test, which opened with
    // the box clear.
    EXPECT_TRUE (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput)->checkbox.getToggleState());
}

//==============================================================================
TEST_F (FileKeyWindow, AStoredKeyOpensWithoutItsNoteAndATypedKeyIsStoredInNormalForm)
{
    const auto ids = addFiles (2);
    // Writes the key directly, with a note in brackets after it. The item below carries no key, so
    // the card has to take it from the row and drop the note: "A min (guess)" becomes "A min".
    LibraryStatement set (library.connection(), "UPDATE midi_files SET key = 'A min (guess)' WHERE id = ?1");
    set.bind (1, ids[0]);
    ASSERT_TRUE (set.stepDone());
    QuilloBrowseEditor::FileContextItem item;
    item.dbId = ids[0];
    item.path = "/music/Beats/0.mid";
    // A given display name heads the message. Without one, as in the tempo test, the last part of
    // the path is shown.
    item.fileName = "Groove";
    editor->getBrowse().fileEdits().showFileKeyInput ({ item });
    auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput);
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->titleText, "Change Key");
    EXPECT_TRUE (card->messageText.startsWith ("Groove\n\nEnter a key like C, F# min or Bb maj")) << card->messageText;
    EXPECT_EQ (card->textEditor.getText(), "A min");

    // H is not accepted as a key, so the same card must still be open, and the next text is typed
    // into it.
    card->textEditor.setText ("H");
    card->submit();
    ASSERT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput), card);
    card->textEditor.setText ("c minor");
    card->submit();
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput) == nullptr; }, quillo::test::failureDeadline);
    LibraryStatement query (library.connection(), "SELECT key, key_source FROM midi_files WHERE id = ?1");
    query.bind (1, ids[0]);
    // The typed "c minor" is stored as "C min", with a capital note and the short mode name. The
    // source becomes "manual" in the same row.
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { query.reset(); return query.stepRow() && query.columnText (0) == "C min"; },
                                                  std::chrono::milliseconds (5000)));
    query.reset();
    ASSERT_TRUE (query.stepRow());
    EXPECT_EQ (query.columnText (1), "manual");
}

//==============================================================================
// The rename card's title, message and confirm button read in English whatever the language.
TEST_F (FileRenameWindow, TheCardsOwnTextsAreNotTranslated)
{
    // Has to be a named variable: an unnamed temporary would be destroyed at the end of this line,
    // before the card is opened.
    const quillo::test::UiLanguageScope german ("de", true);
    QuilloBrowseEditor::FileContextItem item;
    // No file row is added for this id. The card is only opened and never submitted, so the item
    // alone is enough.
    item.dbId = 7;
    item.path = "/music/Groove.mid";
    editor->getBrowse().fileEdits().showFileRenameInput (item);
    auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput);
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->titleText, "Rename File");
    EXPECT_EQ (card->messageText, "Renames the file on disk and in the Quillo library.");
    EXPECT_EQ (card->okButton.getButtonText(), "Rename");
    // Proves that the German table is active. Without it, the English texts above would match even
    // if the card did translate them.
    EXPECT_NE (juce::translate ("Rename"), "Rename") << "the table translates the word elsewhere";
}

//==============================================================================
TEST_F (FileRenameWindow, TypedNamesOnARealFolder)
{
    const auto dir = quillo::test::TestHome::folder().getChildFile ("rename-files");
    ASSERT_TRUE (dir.createDirectory());
    const auto diskFolder = quillo::test::addFolder (library, dir.getFullPathName());
    ASSERT_TRUE (dir.getChildFile ("Groove.mid").replaceWithText ("MThd"));
    ASSERT_TRUE (dir.getChildFile ("Taken.mid").replaceWithText ("MThd"));
    QuilloBrowseEditor::FileContextItem item;
    item.dbId = quillo::test::addFile (library, diskFolder, dir.getChildFile ("Groove.mid").getFullPathName());
    item.path = dir.getChildFile ("Groove.mid").getFullPathName();

    // Prepares a new statement on each call, so every poll reads the current path. An empty string
    // means that the row is missing.
    const auto pathInLibrary = [&]
    {
        LibraryStatement query (library.connection(), "SELECT file_path FROM midi_files WHERE id = ?1");
        query.bind (1, item.dbId);
        return query.stepRow() ? query.columnText (0) : juce::String();
    };
    // The cases build on each other and must keep their order. The file goes from Groove.mid to
    // Fill.mid, Fill.mid.mid and "a_b_ c.mid", and the three refused names leave it there. The
    // extension is always added, even to a typed ".mid". Outer spaces are trimmed first, then
    // slash and colon become underscores, so "  a/b: c " turns into "a_b_ c".
    const struct
    {
        const char* typed;
        const char* fileName; // the file's name afterwards
        const char* failure;  // the message shown, or null
    } cases[] = {
        { "Fill", "Fill.mid", nullptr },
        { "Fill.mid", "Fill.mid.mid", nullptr },
        { "  a/b: c ", "a_b_ c.mid", nullptr },
        { "   ", "a_b_ c.mid", "Please enter a file name." },
        { "Taken", "a_b_ c.mid", "A file named \"Taken.mid\" already exists in this folder." },
        { " .Groove", "a_b_ c.mid", "A name must not start with \".\" (that makes a hidden file)." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        editor->getBrowse().fileEdits().showFileRenameInput (item);
        auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput);
        ASSERT_NE (card, nullptr);
        EXPECT_EQ (card->titleText, "Rename File");
        // The field leaves out the last extension only, so Fill.mid.mid is offered as "Fill.mid".
        EXPECT_EQ (card->textEditor.getText(), juce::File (item.path).getFileNameWithoutExtension());
        card->textEditor.setText (c.typed);
        card->submit();
        const auto expected = dir.getChildFile (c.fileName).getFullPathName();
        if (c.failure == nullptr)
        {
            EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return pathInLibrary() == expected; }, quillo::test::failureDeadline));
            EXPECT_TRUE (juce::File (expected).existsAsFile());
            // The item is the test's own copy, so the new path is entered by hand; the next card
            // would otherwise start from a file that has moved.
            item.path = expected;
            continue;
        }
        // Waits for this case's exact text, not just for an open message, because the one from the
        // case before may still be showing.
        quillo::test::pumpMessagesUntil ([&] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message) != nullptr && editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message)->message == c.failure; },
                                         std::chrono::milliseconds (5000));
        ASSERT_NE (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message), nullptr);
        EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message)->title, "Rename Failed");
        EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message)->message, c.failure);
        // For a refused name, expected is the last good path, so this checks that the row was left
        // alone.
        EXPECT_EQ (pathInLibrary(), expected);
    }
    // An item without a library id cannot be renamed, so no card may open for it.
    item.dbId = 0;
    editor->getBrowse().fileEdits().showFileRenameInput (item);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTextInputOverlay> (OverlayTag::fileTextInput), nullptr);
}

//==============================================================================
TEST_F (BatchRenameHostWindow, TheDialogGetsItsInputsAndSavesItsStateOnClose)
{
    // The stored state must be in place before the dialog opens, because the dialog takes its left
    // width of 300 from it.
    QuilloSettings().setValue ("batchRename", juce::JSON::parse (R"({"card":"oneName","oneName":"Kick","leftWidth":300})"));
    const auto ids = addFiles (2);
    std::vector<QuilloBrowseEditor::FileContextItem> items (2);
    for (size_t i = 0; i < 2; ++i)
    {
        items[i].dbId = ids[i];
        // These paths match the names that addFiles gave the rows, so each item agrees with its
        // id.
        items[i].path = "/music/Beats/" + juce::String ((int) i) + ".mid";
    }
    editor->getToolDrawer().getBatchRename().showBatchRenameDialog (items);
    auto* dialog = editor->getOverlays().getOverlayIfOpen<quillo::ui::BatchRenameDialog> (OverlayTag::batchRename);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (0, 0, editor->getWidth(), editor->getHeight()));
    EXPECT_EQ (dialog->model().getLeftWidth(), 300);
    // The dialog opens in its loading state. The folder text is checked only once that is over,
    // while the width is there from the start.
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return dialog->model().getState() != quillo::ui::BatchRenameDialog::State::loading; },
                                                  std::chrono::milliseconds (5000)));
    EXPECT_EQ (dialog->model().getFolderText(), "Folder: Beats");

    editor->getToolDrawer().getBatchRename().showBatchRenameDialog (items); // one dialog at a time, silently
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::BatchRenameDialog> (OverlayTag::batchRename), dialog);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message), nullptr);

    // Closing takes effect through the message queue, so the test waits until the overlay is gone
    // before it reads the settings. The dialog pointer must not be used from here on.
    dialog->exitModalState (0);
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::BatchRenameDialog> (OverlayTag::batchRename) == nullptr; }, quillo::test::failureDeadline);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::BatchRenameDialog> (OverlayTag::batchRename), nullptr);
    // Read through a new settings object after the close. All three values must match those stored
    // at the start, so a round trip through the dialog loses none of them.
    const auto saved = QuilloSettings().getBatchRename();
    ASSERT_TRUE (saved.isObject());
    EXPECT_EQ (saved.getProperty ("card", {}).toString(), "oneName");
    EXPECT_EQ (saved.getProperty ("oneName", {}).toString(), "Kick");
    EXPECT_EQ ((int) saved.getProperty ("leftWidth", {}), 300);
}
