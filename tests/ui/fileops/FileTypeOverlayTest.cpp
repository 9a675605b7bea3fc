/*
 * Checks the card that sets the types of one or more files, first on its own and then against a
 * library database. The plain tests build the overlay from pairs of file id and
 * semicolon-separated list, toggle its rows and compare the states and lists that come out; two
 * more cover hit testing and painting. The window tests seed three files, open the card through
 * FileEditCards, apply or cancel it and read the stored lists back. A write may finish after the
 * key press or click that started it, so these tests pump messages before they look.
 */
#include "ui/fileops/FeedbackOverlays.h"
#include "ui/fileops/FileTypeOverlay.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/browse/BrowseController.h"

#include "app/paths/PathProvider.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TestHome.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/shell/window/FileEditCards.h"

#include <gtest/gtest.h>

#include <cstdlib>

using quillo::ui::OverlayTag;
using quillo::ui::FileTypeOverlay;

namespace
{
// (state, count) of each row, the None row last.
std::vector<std::pair<int, int>> statesOf (const FileTypeOverlay& overlay)
{
    // On a new card, state 0 means no file has the type, 1 that all of them have it and 2 that
    // only some do. The count is the number of files that have it.
    std::vector<std::pair<int, int>> out;
    for (const auto& row : overlay.rows)
        out.emplace_back (row.state, row.count);
    return out;
}

// Flattens each pair to "id:list" so that a whole result compares at once, order included. A file
// without types gives "3:".
juce::StringArray listsOf (const FileTypeOverlay::TypeList& result)
{
    juce::StringArray out;
    for (const auto& [id, list] : result)
        out.add (juce::String (id) + ":" + list);
    return out;
}

// The files disagree on purpose: drums is on two, melody on one and the third has no type, so
// Drums, Melody and None all start mixed.
const FileTypeOverlay::TypeList threeFiles { { 1, "drums" }, { 2, "drums;melody" }, { 3, "" } };
} // namespace

TEST (FileTypeOverlay, RowsShowHowManyFilesHaveEachType)
{
    FileTypeOverlay one ({ { 7, "drums;bass" } });
    // Eight types, then the None row at index 8 with an empty key. The tests address rows by
    // index: 0 is drums, 1 bass, 3 pad and 4 melody.
    ASSERT_EQ (one.rows.size(), 9u);
    EXPECT_EQ (one.rows[2].key, "chord");
    EXPECT_EQ (one.rows[6].label, "Arp");
    EXPECT_EQ (one.rows[8].key, "");
    EXPECT_EQ (one.rows[8].label, "None (-)");
    EXPECT_EQ (one.rows[0].colour, juce::Colour (0xffcc2222));
    EXPECT_EQ (one.rows[8].colour, juce::Colour (0xff555555));
    const std::vector<std::pair<int, int>> single { { 1, 1 }, { 1, 1 }, { 0, 0 }, { 0, 0 }, { 0, 0 },
                                                    { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } };
    EXPECT_EQ (statesOf (one), single);

    FileTypeOverlay three (threeFiles);
    // Two of the three files have drums, giving (2, 2); one has melody and one has no type, giving
    // (2, 1) for both of those rows.
    const std::vector<std::pair<int, int>> mixed { { 2, 2 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 2, 1 },
                                                   { 0, 0 }, { 0, 0 }, { 0, 0 }, { 2, 1 } };
    EXPECT_EQ (statesOf (three), mixed);
    // Mixed rows keep each file's own membership.
    EXPECT_EQ (listsOf (three.buildResult()), juce::StringArray ({ "1:drums", "2:drums;melody", "3:" }));
}

TEST (FileTypeOverlay, TogglesAndClearDecideEveryFilesList)
{
    FileTypeOverlay bass (threeFiles);
    // Checking Bass adds it to all three files, while the untouched mixed rows keep each file's
    // own types. Lists are built in row order, so file 2 becomes "drums;bass;melody".
    bass.toggleRow (1);
    EXPECT_EQ (bass.rows[8].state, 0) << "a type unchecks None";
    EXPECT_EQ (listsOf (bass.buildResult()), juce::StringArray ({ "1:drums;bass", "2:drums;bass;melody", "3:bass" }));
    bass.toggleRow (1);
    EXPECT_EQ (bass.rows[1].state, 0);

    FileTypeOverlay none (threeFiles);
    // Toggling None unchecks the eight types, mixed ones included, so no file keeps its own list.
    none.toggleRow (8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (none.rows[(size_t) i].state, 0) << i;
    EXPECT_EQ (listsOf (none.buildResult()), juce::StringArray ({ "1:", "2:", "3:" }));

    FileTypeOverlay cleared (threeFiles);
    // The handler is called directly, so no window is needed. Clear leaves None unchecked too, yet
    // the lists still come out empty.
    cleared.clearButton.onClick();
    EXPECT_EQ (cleared.rows[8].state, 0);
    EXPECT_EQ (listsOf (cleared.buildResult()), juce::StringArray ({ "1:", "2:", "3:" }));
}

TEST (FileTypeOverlay, UnknownAndBlankTokensAreDropped)
{
    FileTypeOverlay overlay ({ { 1, "melody;drums;lead" }, { 2, "drums; bass" }, { 3, "Drums" } });
    EXPECT_EQ (overlay.rows[1].count, 0) << "\" bass\" is not bass";
    EXPECT_EQ (overlay.rows[0].count, 2) << "tokens compare case-sensitively";
    // Unrecognised tokens are lost even though no row was touched. File 1 drops "lead" and is put
    // in row order, file 2 drops " bass" because of its space, and file 3 ends up empty because
    // "Drums" is not "drums".
    EXPECT_EQ (listsOf (overlay.buildResult()), juce::StringArray ({ "1:drums;melody", "2:drums", "3:" }));
}

TEST (FileTypeOverlay, OnlyRowsInsideTheCardAnswerThePointer)
{
    FileTypeOverlay overlay (threeFiles);
    overlay.setSize (880, 620); // card (310, 125) 260 x 370, rows from y 157
    // Rows are 30 high and their lower edge is exclusive: y 186 is row 0, 187 is row 1, and the
    // nine rows end at 157 + 9 * 30 = 427. Across, the card takes x from 310 to 569.
    const std::pair<juce::Point<int>, int> cases[] = {
        { { 400, 140 }, -1 }, { { 400, 157 }, 0 }, { { 310, 186 }, 0 }, { { 569, 187 }, 1 }, { { 570, 187 }, -1 },
        { { 309, 187 }, -1 }, { { 400, 426 }, 8 }, { { 400, 427 }, -1 }, { { 400, 480 }, -1 }, { { 10, 10 }, -1 },
    };
    for (const auto& [point, row] : cases)
        EXPECT_EQ (overlay.rowAt (point), row) << point.toString();
}

TEST (FileTypeOverlay, PaintsTheCardAndItsRows)
{
    // Both files have bass and only one has pad, which gives one checked and one mixed row to
    // sample.
    FileTypeOverlay overlay ({ { 1, "bass" }, { 2, "bass;pad" } });
    overlay.setSize (880, 620);
    const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds());
    const int cx = 310, cy = 125;
    // Outside the card only the translucent backdrop is painted, so the pixel keeps its alpha.
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0x9e000000));
    EXPECT_EQ (image.getPixelAt (cx + 200, cy + 10), juce::Colour (0xff323232));
    // The header is 32 high, and its last pixel row is a separator in a lighter colour.
    EXPECT_EQ (image.getPixelAt (cx + 200, cy + 31), juce::Colour (0xff3a3a3a));
    EXPECT_EQ (image.getPixelAt (cx + 5, cy + 345), juce::Colour (0xff2b2b2b));
    // A row's top is the card's top plus 32 for the header and 30 for each row above it; Bass has
    // one above it and Pad three.
    const int bassY = cy + 32 + 30, padY = cy + 32 + 90;
    EXPECT_EQ (image.getPixelAt (cx + 16, bassY + 21), juce::Colour (0xff4a90d9)) << "checked box";
    EXPECT_EQ (image.getPixelAt (cx + 18, padY + 10), juce::Colour (0xff1e1e1e)) << "mixed box is outlined only";
    EXPECT_EQ (image.getPixelAt (cx + 42, bassY + 22), juce::Colour (0xff3498db)) << "badge";

    // The outer buttons stand 14 pixels in from the card's sides: 310 + 14 = 324, and 506 + 50 =
    // 570 - 14. Cancel and OK are 8 apart.
    EXPECT_EQ (overlay.clearButton.getBounds(), juce::Rectangle<int> (324, 463, 50, 24));
    EXPECT_EQ (overlay.cancelButton.getBounds(), juce::Rectangle<int> (438, 463, 60, 24));
    EXPECT_EQ (overlay.okButton.getBounds(), juce::Rectangle<int> (506, 463, 50, 24));
}

//==============================================================================
namespace
{
// Seeds the library with three files and keeps its own connection to it, so that stored lists can
// be checked independently of the editor.
class FileTypeWindow : public quillo::test::EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested here
        // before the library is touched.
        if (IsSkipped())
            return;
        // This has to be the file the editor writes to, because the tests read the editor's
        // changes back through it.
        const auto libraryFile = PathProvider::forUser().getDatabaseFile();
        ASSERT_TRUE (libraryFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (library.open (libraryFile));
        const auto folder = quillo::test::addFolder (library, "/music/lib");
        for (const char* types : { "drums", "drums;melody", "" })
        {
            // The size of ids grows with each pass, which names the files 0.mid, 1.mid and 2.mid.
            const auto id = quillo::test::addFile (library, folder, "/music/lib/" + juce::String (ids.size()) + ".mid");
            setTypes (id, types);
            ids.push_back (id);
        }
    }

    // Writes the column directly, without the card. A failed ASSERT leaves only this helper, which
    // must return void for it to compile.
    void setTypes (std::int64_t id, const juce::String& types)
    {
        LibraryStatement update (library.connection(), "UPDATE midi_files SET midi_classification = ?1 WHERE id = ?2");
        update.bind (1, types);
        update.bind (2, id);
        ASSERT_TRUE (update.stepDone());
    }

    // Queries the database on each call, so it sees writes made since the last one. A missing row
    // gives "<no row>", which cannot be confused with an empty list.
    juce::String typesOf (std::int64_t id)
    {
        LibraryStatement query (library.connection(), "SELECT midi_classification FROM midi_files WHERE id = ?1");
        query.bind (1, id);
        return query.stepRow() ? query.columnText (0) : juce::String ("<no row>");
    }

    static QuilloBrowseEditor::FileContextItem item (std::int64_t id, const juce::String& types)
    {
        QuilloBrowseEditor::FileContextItem made;
        made.dbId = id;
        made.classification = types;
        return made;
    }

    // Builds the card's input from what is stored now, so the card starts with the database's own
    // lists.
    std::vector<QuilloBrowseEditor::FileContextItem> items()
    {
        std::vector<QuilloBrowseEditor::FileContextItem> out;
        for (const auto id : ids)
            out.push_back (item (id, typesOf (id)));
        return out;
    }

    // Pumps messages until the stored list matches, for at most five seconds, and returns whether
    // it did.
    bool settled (std::int64_t id, const juce::String& expected)
    {
        return quillo::test::pumpMessagesUntil ([&] { return typesOf (id) == expected; }, std::chrono::milliseconds (5000));
    }

    QuilloDatabase library;
    std::vector<std::int64_t> ids;
};
} // namespace

TEST_F (FileTypeWindow, OneCardAtATimeAndAClickedRowIsWrittenOnReturn)
{
    editor->getFileEditCards().showFileTypeOverlay ({}, true);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType), nullptr) << "no files, no card";

    editor->getFileEditCards().showFileTypeOverlay (items(), true);
    auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType);
    ASSERT_NE (card, nullptr);
    // This request differs in files and types, so the same pointer and a count of three show that
    // the open card was left as it was.
    editor->getFileEditCards().showFileTypeOverlay ({ item (ids[0], "bass") }, false);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType), card);
    EXPECT_EQ (card->fileCount, 3);
    EXPECT_EQ (card->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (card->isCurrentlyModal());

    // The Bass row through the real pointer; then a click in the header changes nothing.
    const int cx = card->getWidth() / 2 - 130, cy = card->getHeight() / 2 - 185;
    // The y offset is 32 for the header, 30 for the Drums row and 15 to reach the middle of Bass.
    window->click ({ cx + 100, cy + 32 + 30 + 15 });
    window->click ({ cx + 100, cy + 10 });
    EXPECT_EQ (card->rows[1].state, 1);
    EXPECT_EQ (card->rows[8].state, 0);
    EXPECT_FALSE (window->press (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));

    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::returnKey)));
    // The key press pumps messages, so the write may already have finished and cleared the flag.
    if (typesOf (ids[2]) != "bass")
    {
        EXPECT_TRUE (editor->getFileEditCards().isPatchingTypesInPlace());
    }
    // This file had no type, so "bass" can only come from the clicked row; the other two show that
    // existing types are kept.
    EXPECT_TRUE (settled (ids[2], "bass"));
    EXPECT_EQ (typesOf (ids[0]), "drums;bass");
    EXPECT_EQ (typesOf (ids[1]), "drums;bass;melody");
    // The flag and the card may clear at different moments, so the wait covers both.
    quillo::test::pumpMessagesUntil ([this] { return ! editor->getFileEditCards().isPatchingTypesInPlace() && editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType) == nullptr; },
                                     std::chrono::milliseconds (3000));
    EXPECT_FALSE (editor->getFileEditCards().isPatchingTypesInPlace());
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType), nullptr);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message), nullptr);
}

TEST_F (FileTypeWindow, EscapeAndCancelLeaveTheLibraryAlone)
{
    editor->getFileEditCards().showFileTypeOverlay (items(), false);
    // Gives Escape a change to discard; if it were applied, the stored lists would be emptied.
    editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType)->toggleRow (8);
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType) == nullptr; }, quillo::test::failureDeadline);
    ASSERT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType), nullptr);

    editor->getFileEditCards().showFileTypeOverlay (items(), false);
    auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType);
    ASSERT_NE (card, nullptr);
    card->clearButton.onClick();
    window->click (centreOf (card->cancelButton));
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType) == nullptr; }, quillo::test::failureDeadline);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType), nullptr);
    // Lets work that is still queued run first, so that a write started by mistake would have a
    // chance to show.
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (typesOf (ids[0]), "drums");
    EXPECT_EQ (typesOf (ids[1]), "drums;melody");
}

TEST_F (FileTypeWindow, AFailedWriteIsReportedUnderItsTitle)
{
    editor->getFileEditCards().showFileTypeOverlay (items(), true);
    // Must come after items() has read the lists, so that the failure hits the write and not the
    // setup.
    makeLibraryUnopenable();
    window->click (centreOf (editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType)->okButton));
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message) != nullptr; }, quillo::test::failureDeadline);
    auto* message = editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message);
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->title, "Set Type Failed");
    EXPECT_EQ (message->message, "Could not open the Quillo database.");
    // A failed write has to clear the flag as well.
    EXPECT_FALSE (editor->getFileEditCards().isPatchingTypesInPlace());
}

TEST_F (FileTypeWindow, AnApplyAfterTheWindowClosedWritesNothing)
{
    editor->getFileEditCards().showFileTypeOverlay (items(), true);
    auto* card = editor->getOverlays().getOverlayIfOpen<quillo::ui::FileTypeOverlay> (OverlayTag::fileType);
    card->toggleRow (8);
    // Handler and result are copied because the card does not outlive the window. None was
    // toggled, so a write would empty the first file's list; finding "drums" there shows that
    // nothing was written.
    const auto apply = card->onApply;
    const auto result = card->buildResult();
    window.reset();
    editor.reset();
    apply (result);
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (typesOf (ids[0]), "drums");
}
