/*
 * Draws the rows and column heads of the preview and turns clicks, edits and divider drags into
 * callbacks or new column widths. Rows come in through setRows; the row painter, the heads, the
 * dividers and the editor's placement all take their positions from columnsFor, so they line up.
 * Those positions are in row coordinates, and code drawing on the pane itself adds listX. editRow
 * marks the open edit, with -1 for none. Ticks and new names are only reported through onToggleRow
 * and onNameEdited, and nothing here writes them into rows.
 */
#include "ui/rename/BatchRenamePreviewList.h"

#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>

namespace quillo::ui
{
namespace
{
const juce::Colour grey { 0xff8a8a8a };
// The same grey at 60 percent opacity (0x99 is 153 of 255), for the texts of excluded rows.
const juce::Colour dimmed { 0x998a8a8a };
const juce::Colour accent { 0xffff8c00 };
const juce::Colour red { 0xffe04040 };
const juce::Colour bright { 0xffe8e8e8 };
const juce::String arrowText = juce::String::fromUTF8 ("\xe2\x86\x92");
const juce::String tickText = juce::String::fromUTF8 ("\xe2\x9c\x93");
constexpr int headerHeight = 40;
constexpr int listX = 8;
constexpr int listY = 44;
constexpr int minNewColumn = 206; // tick 24 + arrow 22 + 160 for the new name
constexpr int minDragWidth = 60;
// dividerAt compares with less than, so a divider can be grabbed up to 4 pixels to either side.
constexpr int dividerSlack = 5;

// Kinds without a case of their own, plain and excluded among them, get grey. paintListBoxItem
// uses the colour for both the glyph and the remark's text.
juce::Colour glyphColour (int kind)
{
    using Row = BatchRenamePreviewList::Row;
    switch (kind)
    {
        case Row::note: return juce::Colour (kNoteText);
        case Row::conflict:
        case Row::failed: return red;
        case Row::renamed: return juce::Colour (0xff4caf50);
        default: return grey;
    }
}
} // namespace

BatchRenamePreviewList::BatchRenamePreviewList()
{
    listBox.setModel (this);
    listBox.setRowHeight (rowHeight);
    // The list stays see-through so that the new-name column, which paint draws behind it over the
    // full height, shows through the rows.
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    listBox.setOutlineThickness (0);
    addAndMakeVisible (listBox);

    editor.setFont (uiFont (12.0f, juce::Font::plain));
    // Return and a lost focus both commit, while Escape drops the text. Hiding the editor can
    // itself cause a focus loss, so one edit may arrive here twice; editRow lets only the first
    // call through.
    editor.onReturnKey = [this] { finishEditing(); };
    editor.onFocusLost = [this] { finishEditing(); };
    editor.onEscapeKey = [this] { discardEditing(); };
    addChildComponent (editor);
}

BatchRenamePreviewList::~BatchRenamePreviewList()
{
    // The list holds a plain pointer to this object as its model, so it is detached before the
    // members go.
    listBox.setModel (nullptr);
    listBox.updateContent();
}

// The repaint is needed besides updateContent because the new rows may differ in text or tick
// while their count stays the same. An open edit keeps its index across the swap, which is why
// finishEditing checks it against the new size.
void BatchRenamePreviewList::setRows (std::vector<Row> newRows)
{
    rows = std::move (newRows);
    listBox.updateContent();
    listBox.repaint();
}

void BatchRenamePreviewList::finishEditing()
{
    if (editRow < 0)
        return;
    const auto r = editRow;
    // Cleared before the editor is hidden: a focus loss during hiding then finds no open edit and
    // does not report the name a second time.
    editRow = -1;
    const auto text = editor.getText();
    editor.setVisible (false);
    // Unchanged text is not reported. The callback comes last because it may lead to setRows,
    // which replaces the rows compared here.
    if (onNameEdited && r < (int) rows.size() && text != rows[(size_t) r].newName)
        onNameEdited (r, text);
}

void BatchRenamePreviewList::discardEditing()
{
    if (editRow < 0)
        return;
    editRow = -1;
    editor.setVisible (false);
}

// Splits a row's width so that the five columns always add up to it. With w 800 and no dragged
// widths, old is (20800 - 624) / 100 = 201 and note is min (240, 190) = 190; after 24 for the tick
// and 22 for the arrow, 363 remain for the new name.
BatchRenamePreviewList::Columns BatchRenamePreviewList::columnsFor (int w) const
{
    auto old = oldColumnWidth >= 0 ? oldColumnWidth : (26 * w - 624) / 100;
    auto note = noteColumnWidth >= 0 ? noteColumnWidth : std::min (30 * w / 100, 190);
    // What the old name and the remarks may share once the new name has its 160. The old name is
    // limited first and the remarks get the rest, so the upper limit spare - old cannot fall below
    // zero. At w 206 both shrink to 0 and the new name has exactly 160.
    const auto spare = std::max (w - minNewColumn, 0);
    old = juce::jlimit (0, spare, old);
    note = juce::jlimit (0, spare - old, note);

    Columns c;
    c.tick = std::min (w, 24);
    // Below 206 pixels the columns are served from left to right out of what is left, so none
    // becomes negative.
    auto left = w - c.tick;
    c.oldName = std::min (old, left);
    left -= c.oldName;
    c.arrow = std::min (left, 22);
    left -= c.arrow;
    c.remarks = std::min (note, left);
    c.newName = left - c.remarks;
    return c;
}

BatchRenamePreviewList::Columns BatchRenamePreviewList::visibleColumns() const
{
    // The visible row width leaves out a vertical scroll bar, so the heads and dividers match the
    // width the rows are painted with.
    return columnsFor (listBox.getVisibleRowWidth());
}

int BatchRenamePreviewList::getNumRows()
{
    return (int) rows.size();
}

void BatchRenamePreviewList::paintListBoxItem (int index, juce::Graphics& g, int w, int h, bool)
{
    if (index < 0 || index >= (int) rows.size())
        return;
    const auto& row = rows[(size_t) index];
    const auto c = columnsFor (w);

    // The fill of these rows covers the column drawn behind the list, so its tint is laid over
    // again at about half opacity, together with its left line.
    if (row.kind == Row::note || row.kind == Row::conflict)
    {
        g.fillAll (juce::Colour (row.kind == Row::note ? kNoteBg : kConflictBg));
        g.setColour (juce::Colour (kNewColumnBg).withAlpha ((juce::uint8) 0x80));
        g.fillRect (c.newX(), 0, c.newName, h);
        g.setColour (juce::Colour (kNewColumnLine));
        g.fillRect (c.newX(), 0, std::min (1, c.newName), h);
    }

    const auto y = (float) (h - 14) * 0.5f;
    if (row.included)
    {
        g.setColour (juce::Colour (kTickOn));
        g.fillRoundedRectangle (6.0f, y, 14.0f, 14.0f, 3.0f);
        g.setColour (juce::Colours::white);
        g.setFont (uiFont (11.0f, juce::Font::bold));
        g.drawText (tickText, 6, juce::roundToInt (y), 14, 14, juce::Justification::centred, false);
    }
    else
    {
        g.setColour (grey);
        // The half-pixel inset centres the 1-pixel stroke on whole pixels, so the empty box covers
        // the same 14 by 14 area as the filled one.
        g.drawRoundedRectangle (6.5f, y + 0.5f, 13.0f, 13.0f, 3.0f, 1.0f);
    }

    const auto excluded = row.kind == Row::excluded;
    g.setFont (uiFont (12.0f, juce::Font::plain));
    g.setColour (excluded ? dimmed : grey);
    g.drawText (row.oldName, c.tick + 4, 0, std::max (c.oldName - 4, 0), h, juce::Justification::centredLeft, true);
    g.setColour (excluded ? dimmed : accent);
    g.drawText (arrowText, c.arrowX(), 0, c.arrow, h, juce::Justification::centred, false);

    const auto redName = row.kind == Row::conflict || row.kind == Row::failed;
    g.setColour (excluded ? dimmed : (redName ? red : juce::Colours::white));
    g.drawText (excluded ? juce::translate ("stays as it is") : row.newName, c.newX() + 6, 0, std::max (c.newName - 8, 0), h,
                juce::Justification::centredLeft, true);

    if (row.remark.isEmpty() || h <= 0 || c.remarks <= 0)
        return;
    // Fits the glyph and text into a narrow column. With 190 pixels cw is 20, the circle starts 6
    // in and the text gets 160; with 12 pixels cw is 12, the circle moves 4 to the left and the
    // text width is 0.
    const auto n = c.remarks < 7 ? 6 : c.remarks;
    const auto cw = std::min (n, 20);
    const juce::Rectangle<int> box (c.remarksX() + 6 - (20 - cw) / 2, (h - 14) / 2, 14, 14);
    const auto colour = glyphColour (row.kind);
    g.setColour (colour);
    g.setFont (uiFont (10.0f, juce::Font::bold));
    if (row.kind == Row::renamed)
    {
        g.fillEllipse (box.toFloat());
        g.setColour (juce::Colour (0xff141414));
        g.drawText (tickText, box, juce::Justification::centred, false);
    }
    else
    {
        g.drawEllipse (box.toFloat().getX() + 0.75f, box.toFloat().getY() + 0.75f, 12.5f, 12.5f, 1.5f);
        const auto warns = row.kind == Row::note || row.kind == Row::conflict || row.kind == Row::failed;
        g.drawText (warns ? "!" : "i", box, juce::Justification::centred, false);
    }
    g.setColour (colour);
    g.setFont (uiFont (12.0f, juce::Font::plain));
    g.drawText (row.remark, c.remarksX() + cw + 6, 0, std::max (n - cw, 10) - 10, h, juce::Justification::centredLeft, true);
}

void BatchRenamePreviewList::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // Pixels 0 to 23 are the tick column of columnsFor. The row's tick is left alone here; it
    // changes when new rows arrive.
    if (editable && e.x <= 23 && onToggleRow)
        onToggleRow (row);
}

void BatchRenamePreviewList::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    if (! editable || row < 0 || row >= (int) rows.size() || rows[(size_t) row].kind == Row::excluded)
        return;
    const auto c = visibleColumns();
    // Only a double click inside the new-name column opens the editor.
    if (e.x < c.newX() || e.x >= std::max (c.remarksX(), c.newX()))
        return;
    // Committing the earlier edit can make the owner replace the rows, so the index is checked
    // again afterwards.
    finishEditing();
    if (row >= (int) rows.size())
        return;
    editRow = row;
    editor.setText (rows[(size_t) row].newName, false);
    auto* viewport = listBox.getViewport();
    // The editor is a child of the pane, not of the row, so the row's place is worked out with the
    // scroll offset. Row 5 with the view scrolled by 84 gives 140 - 84 + 2 = 58 below the
    // viewport's top.
    editor.setBounds (listBox.getX() + viewport->getX() + c.newX(),
                      listBox.getY() + viewport->getY() + row * rowHeight - viewport->getViewPositionY() + 2, c.newName,
                      std::max (rowHeight - 4, 0));
    editor.setVisible (true);
    editor.toFront (false);
    editor.grabKeyboardFocus();
    editor.selectAll();
}

juce::String BatchRenamePreviewList::getTooltipForRow (int row)
{
    return row >= 0 && row < (int) rows.size() ? rows[(size_t) row].remark : juce::String();
}

void BatchRenamePreviewList::paintColumnHead (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& title,
                                              const juce::String& subtitle, juce::Colour colour) const
{
    if (r.isEmpty())
        return;
    const auto w = std::max (r.getWidth() - 8, 0);
    g.setColour (colour);
    g.setFont (uiFont (11.0f, juce::Font::bold));
    // Result heads have one centred line; preview heads put the subtitle under the title.
    if (showsResult)
    {
        g.drawText (title, r.getX() + 4, r.getY(), w, r.getHeight(), juce::Justification::centredLeft, true);
        return;
    }
    g.drawText (title, r.getX() + 4, r.getY() + 6, w, 15, juce::Justification::bottomLeft, true);
    g.setColour (grey);
    g.setFont (uiFont (10.0f, juce::Font::plain));
    g.drawText (subtitle, r.getX() + 4, r.getY() + 21, w, 13, juce::Justification::topLeft, true);
}

void BatchRenamePreviewList::paint (juce::Graphics& g)
{
    const auto c = visibleColumns();
    const auto W = getWidth();
    const auto newX = listX + c.newX();
    g.setColour (juce::Colour (kNewColumnBg));
    g.fillRect (newX, 0, c.newName, getHeight());
    g.setColour (juce::Colour (kNewColumnLine));
    g.fillRect (newX, 0, std::min (1, c.newName), getHeight());
    if (W > 0)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (0, headerHeight - 1, W, 1);
    }

    paintColumnHead (g, { listX + c.oldX(), 0, c.oldName, headerHeight },
                     showsResult ? juce::translate ("Before") : juce::translate ("Now"), juce::translate ("current file name"), bright);
    paintColumnHead (g, { newX + 6, 0, std::max (c.newName - 6, 0), headerHeight },
                     showsResult ? juce::translate ("After") : juce::translate ("After renaming"),
                     juce::translate ("how the file will be named"), accent);
    paintColumnHead (g, { listX + c.remarksX() + 6, 0, std::max (c.remarks - 6, 0), headerHeight }, juce::translate ("Remarks"),
                     juce::translate ("hover for details"), bright);
    g.setColour (accent);
    g.setFont (uiFont (12.0f, juce::Font::plain));
    g.drawText (arrowText, listX + c.arrowX(), 0, c.arrow, headerHeight, juce::Justification::centred, false);

    if (hotDivider == 1 || hotDivider == 2)
    {
        const auto x = listX + (hotDivider == 1 ? c.newX() : c.remarksX());
        g.setColour (accent);
        g.fillRect (x - 1, 2, 2, 39);
    }
}

void BatchRenamePreviewList::resized()
{
    listBox.setBounds (listX, listY, std::max (getWidth() - 16, 0), std::max (getHeight() - 48, 0));
}

// Returns 1 for the divider left of the new name, 2 for the one left of the remarks and 0 for
// none. Where both are in reach, the first wins; a remarks column without width offers no divider.
int BatchRenamePreviewList::dividerAt (juce::Point<int> p) const
{
    if (p.y > headerHeight - 1)
        return 0;
    const auto c = visibleColumns();
    if (std::abs (p.x - (listX + c.newX())) < dividerSlack)
        return 1;
    if (c.remarks > 0 && std::abs (p.x - (listX + c.remarksX())) < dividerSlack)
        return 2;
    return 0;
}

void BatchRenamePreviewList::setHotDivider (int divider)
{
    if (divider == hotDivider)
        return;
    hotDivider = divider;
    setMouseCursor (divider != 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    repaint (0, 0, getWidth(), std::min (getHeight(), headerHeight));
}

void BatchRenamePreviewList::mouseMove (const juce::MouseEvent& e)
{
    setHotDivider (dividerAt (e.getPosition()));
}

void BatchRenamePreviewList::mouseExit (const juce::MouseEvent&)
{
    // During a drag the pointer may leave the pane, and the divider keeps its highlight.
    if (dragDivider == 0)
        setHotDivider (0);
}

void BatchRenamePreviewList::mouseDown (const juce::MouseEvent& e)
{
    dragDivider = e.mods.isLeftButtonDown() ? dividerAt (e.getPosition()) : 0;
    if (dragDivider == 0)
        return;
    // The open editor was placed for the old column widths, so it is closed before they change.
    finishEditing();
    const auto c = visibleColumns();
    // Takes the width as shown, since the stored one may be -1 or larger than what fits.
    dragStartWidth = dragDivider == 1 ? c.oldName : c.remarks;
}

void BatchRenamePreviewList::mouseDrag (const juce::MouseEvent& e)
{
    if (dragDivider == 0)
        return;
    // Measured from the press and not from the last event, so rounding does not add up over the
    // drag.
    const auto d = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    const auto w = listBox.getVisibleRowWidth();
    // At a row width of 800 the old name can grow to 594. The remarks lie to the right of their
    // divider, so moving right makes them narrower, hence the minus. The outer limit of 60 wins in
    // a narrow pane, and columnsFor then cuts the width shown.
    if (dragDivider == 1)
        oldColumnWidth = std::max (minDragWidth, std::min (dragStartWidth + d, std::max (w - minNewColumn, minDragWidth)));
    else
        noteColumnWidth = std::max (minDragWidth, std::min (dragStartWidth - d, std::max (w - minNewColumn - visibleColumns().oldName, minDragWidth)));
    listBox.repaint();
    repaint();
}

void BatchRenamePreviewList::mouseUp (const juce::MouseEvent& e)
{
    dragDivider = 0;
    // Works out the highlight again for the place where the button was released.
    mouseMove (e);
}

void BatchRenamePreviewList::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto divider = dividerAt (e.getPosition());
    // Back to -1, so the column follows the pane's width again.
    if (divider == 1)
        oldColumnWidth = -1;
    else if (divider == 2)
        noteColumnWidth = -1;
    else
        return;
    listBox.repaint();
    repaint();
}
} // namespace quillo::ui
