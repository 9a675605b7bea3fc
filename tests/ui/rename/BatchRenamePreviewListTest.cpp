/*
 * Checks the preview list's column layout, its painting and its mouse and keyboard handling.
 * columnsFor divides a row's width into five columns, and the tests use its result to find where
 * to click and which pixels to read. Row and column positions are relative to the row, which
 * starts 8 pixels inside the list, so list coordinates add 8. Divider drags store a width in the
 * list that later calls to columnsFor use, while ticks and name edits are reported through
 * callbacks. The in-place editing test needs a real window for keyboard focus.
 */
#include "ui/rename/BatchRenamePreviewList.h"

#include "tests/support/MouseEvents.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

using quillo::test::mouseEventAt;
using quillo::test::mouseEventFrom;
using quillo::test::TestWindow;
using quillo::test::paintedImage;
using quillo::ui::BatchRenamePreviewList;
using Row = BatchRenamePreviewList::Row;

namespace
{
std::vector<Row> sampleRows()
{
    return { { "a.mid", "A_001.mid", "", Row::plain, true },
             { "b.mid", "B_002.mid", "Key unsure", Row::note, true },
             { "c.mid", "A_001.mid", "Name already used", Row::conflict, true },
             { "d.mid", "d.mid", "", Row::excluded, false } };
}

// A width of -1 stands for a column the user has not sized, which is laid out automatically.
struct ColumnCase
{
    int w, oldWidth, noteWidth;
    BatchRenamePreviewList::Columns expected;
};

// The row width is added to each message to tell which case of the table failed.
void expectColumns (const BatchRenamePreviewList::Columns& a, const BatchRenamePreviewList::Columns& b, int w)
{
    EXPECT_EQ (a.tick, b.tick) << w;
    EXPECT_EQ (a.oldName, b.oldName) << w;
    EXPECT_EQ (a.arrow, b.arrow) << w;
    EXPECT_EQ (a.newName, b.newName) << w;
    EXPECT_EQ (a.remarks, b.remarks) << w;
}

} // namespace

TEST (BatchRenamePreviewList, ColumnsTable)
{
    // The expected columns add up to the row width in each case. Tick 24, arrow 22 and at least
    // 160 for the new name make the 206 that the old name and the remarks must leave free. At 600
    // with an old name of 60, remarks of 300 fit and leave 194 for the new name; remarks of 400
    // are cut to 600 - 206 - 60 = 334. Below 206 the new name shrinks first, then the arrow, then
    // the tick.
    const std::vector<ColumnCase> cases {
        { 1000, -1, -1, { 24, 253, 22, 511, 190 } },
        { 400, -1, -1, { 24, 97, 22, 160, 97 } },  // (10400 - 624) / 100; note limited to 194 - 97
        { 400, 500, -1, { 24, 194, 22, 160, 0 } }, // old limited to w - 206, no room for remarks
        { 600, 60, 300, { 24, 60, 22, 194, 300 } },
        { 600, 60, 400, { 24, 60, 22, 160, 334 } }, // remarks limited to the room left
        { 150, -1, -1, { 24, 0, 22, 104, 0 } },    // narrower than 206
        { 30, -1, -1, { 24, 0, 6, 0, 0 } },
        { 10, -1, -1, { 10, 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        BatchRenamePreviewList list;
        list.oldColumnWidth = c.oldWidth;
        list.noteColumnWidth = c.noteWidth;
        expectColumns (list.columnsFor (c.w), c.expected, c.w);
    }
}

TEST (BatchRenamePreviewList, DividersClampAndResetByDoubleClick)
{
    BatchRenamePreviewList list;
    list.setSize (616, 300); // row width 600
    ASSERT_EQ (list.listBox.getVisibleRowWidth(), 600);
    const auto c = list.columnsFor (600);
    const auto divider1 = juce::Point<float> ((float) (8 + c.newX()), 20.0f);
    // Two pixels beside the line, so a press need not hit the divider exactly.
    const auto divider2 = juce::Point<float> ((float) (8 + c.remarksX() + 2), 20.0f);

    list.mouseMove (mouseEventAt (list, divider1));
    EXPECT_EQ (list.hotDivider, 1);
    const auto marked = paintedImage (list);
    EXPECT_EQ (marked.getPixelAt (8 + c.newX(), 20), juce::Colour (0xffff8c00));
    list.mouseMove (mouseEventAt (list, { divider1.x, 60.0f })); // below the header
    EXPECT_EQ (list.hotDivider, 0);

    // Dragging far left stops at the smallest width, 60, and far right at 600 - 206 = 394.
    for (auto [to, expected] : { std::pair { -500.0f, 60 }, std::pair { 900.0f, 394 } })
    {
        list.mouseDown (mouseEventAt (list, divider1));
        list.mouseDrag (mouseEventFrom (list, divider1, { to, 20.0f }));
        list.mouseUp (mouseEventFrom (list, divider1, { to, 20.0f }));
        EXPECT_EQ (list.oldColumnWidth, expected);
        // Back to the automatic width, since divider1 and divider2 were worked out from that
        // layout and would miss the moved dividers.
        list.oldColumnWidth = -1;
    }

    list.mouseDown (mouseEventAt (list, divider2));
    list.mouseDrag (mouseEventFrom (list, divider2, { divider2.x - 40.4f, 20.0f }));
    // The remarks lie right of this divider, so dragging left widens them. The width grows by the
    // rounded distance, 40.4 to 40, and the 2 pixels between press and line do not enter into it.
    EXPECT_EQ (list.noteColumnWidth, c.remarks + 40);
    list.mouseUp (mouseEventFrom (list, divider2, { divider2.x - 40.4f, 20.0f }));

    // The divider has moved with the drag, so the double click needs its new place.
    const auto moved = list.columnsFor (600);
    list.mouseDoubleClick (mouseEventAt (list, { (float) (8 + moved.remarksX()), 20.0f }));
    EXPECT_EQ (list.noteColumnWidth, -1);
}

TEST (BatchRenamePreviewList, RowsAtTheirPixels)
{
    BatchRenamePreviewList list;
    list.setSize (616, 300);
    auto rows = sampleRows();
    rows.push_back ({ "e.mid", "E.mid", "Renamed", Row::renamed, true });
    list.setRows (rows);
    const auto image = paintedImage (list);
    const auto c = list.columnsFor (600);
    // Rows start at y = 44 and are 28 high, so row 4 begins at 156. The row samples are taken 2
    // pixels below a row's top, above its text.
    const auto rowY = [] (int r) { return 44 + r * 28; };

    EXPECT_EQ (image.getPixelAt (300, 39), juce::Colour (0xff3a3a3a));                      // header line
    EXPECT_EQ (image.getPixelAt (8 + c.newX() + 20, 10), juce::Colour (quillo::ui::kNewColumnBg)); // column tint
    EXPECT_EQ (image.getPixelAt (8 + c.newX(), 10), juce::Colour (quillo::ui::kNewColumnLine));
    // A plain row shows the tint of the new-name column, while note and conflict rows have a
    // background of their own.
    EXPECT_EQ (image.getPixelAt (8 + c.newX() + 20, rowY (0) + 2), juce::Colour (quillo::ui::kNewColumnBg));
    EXPECT_EQ (image.getPixelAt (8 + 40, rowY (1) + 2), juce::Colour (quillo::ui::kNoteBg));
    EXPECT_EQ (image.getPixelAt (8 + 40, rowY (2) + 2), juce::Colour (quillo::ui::kConflictBg));
    EXPECT_EQ (image.getPixelAt (8 + 8, rowY (0) + 8), juce::Colour (quillo::ui::kTickOn));  // ticked box
    EXPECT_NE (image.getPixelAt (8 + 8, rowY (3) + 8), juce::Colour (quillo::ui::kTickOn));  // excluded, unticked
    // The renamed row's disc (14 px at remarks x + 6) is green around its tick.
    EXPECT_EQ (image.getPixelAt (8 + c.remarksX() + 6 + 2, rowY (4) + 14), juce::Colour (0xff4caf50));
    EXPECT_EQ (list.getTooltipForRow (1), "Key unsure");
    // There are five rows, so index 9 is past the end and gives an empty tooltip.
    EXPECT_EQ (list.getTooltipForRow (9), "");
}

TEST (BatchRenamePreviewList, TickClicksReportOnlyWhileEditable)
{
    BatchRenamePreviewList list;
    list.setSize (616, 300);
    list.setRows (sampleRows());
    std::vector<int> toggled;
    list.onToggleRow = [&] (int r) { toggled.push_back (r); };
    // The x here counts from the row's left edge. The tick column is 24 wide, so 23 is its last
    // pixel and 24 already belongs to the old name.
    list.listBoxItemClicked (2, mouseEventAt (list, { 23.0f, 5.0f }));
    list.listBoxItemClicked (2, mouseEventAt (list, { 24.0f, 5.0f }));
    list.editable = false;
    list.listBoxItemClicked (1, mouseEventAt (list, { 5.0f, 5.0f }));
    EXPECT_EQ (toggled, std::vector<int> { 2 });
}

TEST (BatchRenamePreviewListWindow, InPlaceEditCommitsOrDiscards)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    BatchRenamePreviewList list;
    juce::TextEditor elsewhere;
    juce::Component root;
    root.addAndMakeVisible (list);
    root.addAndMakeVisible (elsewhere);
    list.setBounds (0, 0, 616, 300);
    elsewhere.setBounds (0, 310, 200, 24);
    // Declared after root and its children, so the window is destroyed before the components it
    // shows.
    TestWindow window (root, 616, 340);
    list.setRows (sampleRows());
    std::vector<std::pair<int, juce::String>> edits;
    list.onNameEdited = [&] (int r, juce::String text) { edits.emplace_back (r, text); };
    const auto c = list.columnsFor (list.listBox.getVisibleRowWidth());
    // Takes x relative to the row, as columnsFor gives it.
    const auto open = [&] (int row, int x) { list.listBoxItemDoubleClicked (row, mouseEventAt (list, { (float) x, 5.0f })); };

    // Not the old-name or remarks column, nor an excluded row.
    open (0, c.oldX() + 5);
    open (0, c.remarksX() + 2);
    open (3, c.newX() + 5);
    EXPECT_EQ (list.editRow, -1);

    open (1, c.newX() + 5);
    ASSERT_EQ (list.editRow, 1);
    EXPECT_TRUE (list.editor.isVisible());
    // The editor sits in the new-name column of row 1, 2 pixels below the row's top at 72, and its
    // height of 24 leaves 2 pixels below it too.
    EXPECT_EQ (list.editor.getBounds(), juce::Rectangle<int> (8 + c.newX(), 44 + 28 + 2, c.newName, 24));
    EXPECT_TRUE (list.editor.hasKeyboardFocus (false));
    window.press (juce::KeyPress (juce::KeyPress::returnKey)); // unchanged: nothing
    EXPECT_TRUE (edits.empty());
    EXPECT_FALSE (list.editor.isVisible());

    open (1, c.newX() + 5);
    list.editor.insertTextAtCaret ("Mine");
    window.press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (edits.empty());
    EXPECT_EQ (list.editRow, -1);

    open (1, c.newX() + 5);
    list.editor.insertTextAtCaret ("Mine");
    window.press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_EQ (edits.size(), 1u);
    // The text is just "Mine", so what is typed first replaces the name the editor opened with
    // instead of joining it.
    EXPECT_EQ (edits[0], std::make_pair (1, juce::String ("Mine")));

    // Focus moving away commits as well.
    open (0, c.newX() + 5);
    list.editor.insertTextAtCaret ("Other");
    elsewhere.grabKeyboardFocus();
    // JUCE's text editor announces the loss of focus through a posted message, which has to be
    // delivered before the edits are checked.
    TestWindow::pump();
    ASSERT_EQ (edits.size(), 2u);
    EXPECT_EQ (edits[1], std::make_pair (0, juce::String ("Other")));

    // Rows replaced by fewer: the open edit's row is gone and nothing is reported.
    open (2, c.newX() + 5);
    list.editor.insertTextAtCaret ("Gone");
    list.setRows ({ sampleRows()[0] });
    // Row 2 no longer exists once one row is left, so finishing must drop "Gone" and not report an
    // index past the end.
    list.finishEditing();
    EXPECT_EQ (edits.size(), 2u);
}
