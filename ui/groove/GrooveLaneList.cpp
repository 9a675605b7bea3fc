/*
 * Shows a strength slider for each lane, with the rows on a scrolling canvas and the header and
 * footer painted by the component around it. Both halves share the owner's lanes vector: a mouse
 * position becomes a row index, then a note number, and only the note number goes out through the
 * callbacks. The list stores no strengths except those a double-click sets aside, so painting asks
 * getStrength again each time. Lanes arrive through setLanes, which also resizes the canvas to fit
 * them. An edit calls setStrength first, then repaints, and runs onCommit last.
 */
#include "ui/groove/GrooveLaneList.h"

#include "app/text/CaseMapping.h"

#include "ui/groove/GrooveViewports.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/TextWrap.h"

#include <cmath>

namespace
{
using quillo::ui::uiFont;

const juce::Colour dimGrey (0xff8a8a8a);
const juce::Colour textColour (0xffe8e8e8);
const juce::Colour fieldColour (0xff141414);
const juce::Colour outlineColour (0xff3a3a3a);
} // namespace

QuilloGroovePanel::GrooveLaneList::RowCanvas::RowCanvas (GrooveLaneList& o) : owner (o) {}

// Hands out the row's width from the left and cuts each column to what remains, so a narrow canvas
// gives empty rectangles rather than negative ones. At width 300 with names shown, the label spans
// 20 to 90, the name 98 to 180, the bar 188 to 240 and the value 248 to 280.
QuilloGroovePanel::GrooveLaneList::RowCanvas::Columns QuilloGroovePanel::GrooveLaneList::RowCanvas::columnsFor (int row) const
{
    Columns c;
    const int top = row * rowHeight + 4;
    const int A = juce::jmax (0, getWidth() - 40);
    int x = 20;
    const int end = 20 + A;
    const int labelW = juce::jmin (A, 70);
    c.label = { x, top, labelW, 18 };
    x += labelW;
    x += juce::jmin (8, juce::jmax (0, end - x));
    if (owner.showNames)
    {
        const int nameW = juce::jmin (82, juce::jmax (0, end - x));
        c.name = { x, top, nameW, 18 };
        x += nameW;
        x += juce::jmin (8, juce::jmax (0, end - x));
    }
    const int valueW = juce::jmin (32, juce::jmax (0, end - x));
    // The value is anchored to the right edge, which leaves the bar to take up whatever lies
    // between it and the columns on the left.
    c.value = { end - valueW, top, valueW, 18 };
    const int barEnd = c.value.getX() - juce::jmin (8, juce::jmax (0, c.value.getX() - x));
    c.bar = { x, top, juce::jmax (0, barEnd - x), 18 };
    // 160 is the label, the gap and the name together (70 + 8 + 82), so hover and double-click
    // treat them as one target.
    c.labelArea = { 20, top, owner.showNames ? juce::jmin (A, 160) : juce::jmin (A, 70), 18 };
    return c;
}

int QuilloGroovePanel::GrooveLaneList::RowCanvas::rowAt (int y) const
{
    // Integer division rounds toward zero, so without this test y = -5 would give row 0.
    if (y < 0)
        return -1;
    const int row = y / rowHeight;
    return row < (int) owner.lanes.size() ? row : -1;
}

// The row is written even when the result is false, for instance over the bar, so callers must
// look at the result before they use it.
bool QuilloGroovePanel::GrooveLaneList::RowCanvas::overLabelOrValue (juce::Point<int> p, int& row) const
{
    row = rowAt (p.y);
    if (row < 0)
        return false;
    const auto c = columnsFor (row);
    return c.labelArea.contains (p) || c.value.contains (p);
}

void QuilloGroovePanel::GrooveLaneList::RowCanvas::mouseMove (const juce::MouseEvent& e)
{
    int row = -1;
    const bool over = overLabelOrValue (e.getPosition(), row);
    const int now = over ? row : -1;
    setMouseCursor (over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    if (now != hoveredRow)
    {
        hoveredRow = now;
        repaint();
    }
}

void QuilloGroovePanel::GrooveLaneList::RowCanvas::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    if (hoveredRow != -1)
    {
        hoveredRow = -1;
        repaint();
    }
}

// A press on the bar only announces the lane; the strength stays as it is until a drag or the
// release.
void QuilloGroovePanel::GrooveLaneList::RowCanvas::mouseDown (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getMouseDownY());
    if (row < 0 || ! columnsFor (row).bar.contains (e.getMouseDownPosition()))
        return;
    if (owner.onLanePressed)
        owner.onLanePressed (owner.lanes[(size_t) row].note);
}

// Row and bar come from where the button went down and only x from the current position, so a drag
// stays with its lane when the pointer strays over another row. The result is true only if a new
// value went to setStrength, and the callers use it to decide whether to commit.
bool QuilloGroovePanel::GrooveLaneList::RowCanvas::updateStrength (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getMouseDownY());
    if (row < 0 || ! owner.setStrength)
        return false;
    const auto bar = columnsFor (row).bar;
    if (bar.getWidth() <= 0 || ! bar.contains (e.getMouseDownPosition()))
        return false;
    // Positions past either end are held at 0 or 100. With the bar at 188 and 52 wide, x = 201
    // gives 13 * 100 / 52 = 25.
    const int value = juce::jlimit (0, 100, juce::roundToInt ((double) (e.x - bar.getX()) * 100.0 / (double) bar.getWidth()));
    const int note = owner.lanes[(size_t) row].note;
    // Several positions can round to the same percentage, and stopping here spares a commit for
    // each of them.
    if (owner.getStrength && owner.getStrength (note) == value)
        return false;
    owner.setStrength (note, value);
    repaint (0, row * rowHeight, getWidth(), rowHeight);
    return true;
}

// Commits at each step that changes the value, not just at the end of the drag.
void QuilloGroovePanel::GrooveLaneList::RowCanvas::mouseDrag (const juce::MouseEvent& e)
{
    if (updateStrength (e) && owner.onCommit)
        owner.onCommit();
}

// A plain click sets the strength here, since mouseDown leaves it alone. The lane is let go with
// -1 even if the value did not change, and before the commit runs.
void QuilloGroovePanel::GrooveLaneList::RowCanvas::mouseUp (const juce::MouseEvent& e)
{
    const bool changed = updateStrength (e);
    const int row = rowAt (e.getMouseDownY());
    if (row >= 0 && columnsFor (row).bar.contains (e.getMouseDownPosition()) && owner.onLanePressed)
        owner.onLanePressed (-1);
    if (changed && owner.onCommit)
        owner.onCommit();
}

// A lane at 37 goes to 100 with 37 remembered, then to 0, then back to 37. A lane at 0 with
// nothing remembered goes to 100. The bar is left out, so clicks there act on the slider alone.
void QuilloGroovePanel::GrooveLaneList::RowCanvas::mouseDoubleClick (const juce::MouseEvent& e)
{
    int row = -1;
    if (! overLabelOrValue (e.getPosition(), row) || ! owner.getStrength || ! owner.setStrength)
        return;
    const int note = owner.lanes[(size_t) row].note;
    const int u = owner.getStrength (note);
    int next = 100;
    if (u >= 100)
        next = 0;
    else if (u > 0)
    {
        owner.rememberedStrength[note] = u;
        next = 100;
    }
    else if (const auto found = owner.rememberedStrength.find (note); found != owner.rememberedStrength.end())
        next = found->second;
    owner.setStrength (note, next);
    repaint();
    if (owner.onCommit)
        owner.onCommit();
}

// No event is passed in, so the pointer position is asked for; the hint shows only where a
// double-click would land on the label, name or value.
juce::String QuilloGroovePanel::GrooveLaneList::RowCanvas::getTooltip()
{
    int row = -1;
    if (overLabelOrValue (getMouseXYRelative(), row))
        return TRANS ("Double-click to switch between 100 %, 0 % and your own value");
    return {};
}

void QuilloGroovePanel::GrooveLaneList::RowCanvas::paint (juce::Graphics& g)
{
    const auto font = uiFont (11.5f);
    g.setFont (font);
    for (int r = 0; r < (int) owner.lanes.size(); ++r)
    {
        const auto& lane = owner.lanes[(size_t) r];
        const auto c = columnsFor (r);
        // A Lane's colour is transparent unless set, and such a lane is drawn in the normal text
        // colour.
        const auto labelColour = lane.colour.isTransparent() ? textColour : lane.colour;
        if (r == hoveredRow)
        {
            g.setColour (juce::Colour (0x1affffff));
            g.fillRoundedRectangle (c.labelArea.toFloat(), 3.0f);
            g.fillRoundedRectangle (c.value.toFloat(), 3.0f);
        }
        g.setColour (labelColour);
        g.drawText (noteLabel (lane.note), c.label, juce::Justification::centredLeft, true);
        if (owner.showNames && ! c.name.isEmpty())
        {
            g.setColour (dimGrey);
            g.drawText (lane.name, c.name, juce::Justification::centredLeft, true);
        }
        // The clamp affects the drawing only. Without a getStrength callback the lanes show 100.
        const int strength = owner.getStrength ? juce::jlimit (0, 100, owner.getStrength (lane.note)) : 100;
        if (c.bar.getWidth() > 0)
        {
            const auto track = juce::Rectangle<float> ((float) c.bar.getX(), (float) c.bar.getY() + 3.0f, (float) c.bar.getWidth(), 12.0f);
            g.setColour (fieldColour);
            g.fillRoundedRectangle (track, 4.0f);
            g.setColour (outlineColour);
            g.drawRoundedRectangle (track.reduced (0.5f), 4.0f, 1.0f);
            if (strength > 0)
            {
                g.setColour (labelColour);
                // The fill is inset by 2 pixels on each side, so a track 52 wide has 48 to fill
                // and draws 24 at strength 50.
                g.fillRoundedRectangle (track.getX() + 2.0f, track.getY() + 2.0f, (track.getWidth() - 4.0f) * (float) strength / 100.0f,
                                        8.0f, 3.0f);
            }
        }
        g.setColour (r == hoveredRow ? textColour : dimGrey.brighter (0.2f));
        g.drawText (juce::String (strength) + "%", c.value, juce::Justification::centredRight, false);
    }
}

QuilloGroovePanel::GrooveLaneList::GrooveLaneList() : viewport (std::make_unique<GreedyViewport>())
{
    // Passing false keeps the viewport from deleting the canvas, which is a member of this object.
    viewport->setViewedComponent (&rowCanvas, false);
    viewport->setScrollBarsShown (true, false);
    addAndMakeVisible (*viewport);
}

QuilloGroovePanel::GrooveLaneList::~GrooveLaneList()
{
    viewport->setViewedComponent (nullptr, false);
}

// Remembered strengths belong to the previous set of lanes and hoveredRow is an index into it, so
// both are dropped. The call to resized has to come after the new lanes are stored, because the
// canvas height follows their count.
void QuilloGroovePanel::GrooveLaneList::setLanes (std::vector<Lane> newLanes, bool names)
{
    lanes = std::move (newLanes);
    showNames = names;
    rememberedStrength.clear();
    rowCanvas.hoveredRow = -1;
    resized();
    repaint();
    rowCanvas.repaint();
}

// Middle C counts as octave 3, so note 60 reads "C3 (60)" and note 36 reads "C1 (36)".
juce::String QuilloGroovePanel::GrooveLaneList::noteLabel (int note)
{
    return juce::MidiMessage::getMidiNoteName (note, true, true, 3) + " (" + juce::String (note) + ")";
}

void QuilloGroovePanel::GrooveLaneList::resized()
{
    const int w = getWidth(), h = getHeight();
    const int hh = juce::jmin (h, headerHeight);
    // The English widths, wider where a translation of All or None needs it.
    const auto font = uiFont (11.0f, juce::Font::bold);
    const auto wanted = [&font] (const juce::String& text, int least) { return juce::jmax (least, (int) std::ceil (font.getStringWidthFloat (text)) + 10); };
    const int noneW = juce::jmin (w, wanted (TRANS ("None"), 48));
    noneBounds = juce::Rectangle<int> (w - noneW, 0, noneW, hh).reduced (2, 3);
    // None claims its width first and All gets what is left. At w = 300 with the least widths,
    // None takes 252 to 300 and All 214 to 252, before the inset.
    const int allW = juce::jmin (wanted (TRANS ("All"), 38), w - noneW);
    allBounds = juce::Rectangle<int> (w - noneW - allW, 0, juce::jmax (0, allW), hh).reduced (2, 3);
    viewport->setVisible (! collapsed);
    if (! collapsed)
        viewport->setBounds (0, hh, w, juce::jmax (0, h - footerHeight - hh));
    // Comes after the viewport is placed, since the width is read from it. The old x and y are
    // kept so that the scroll position is not reset.
    rowCanvas.setBounds (rowCanvas.getX(), rowCanvas.getY(), juce::jmax (1, viewport->getMaximumVisibleWidth()),
                         juce::jmax (1, rowHeight * (int) lanes.size()));
}

void QuilloGroovePanel::GrooveLaneList::mouseMove (const juce::MouseEvent& e)
{
    // 0 stands for All, 1 for None and -1 for neither; paint reads the same values.
    const int now = allBounds.contains (e.getPosition()) ? 0 : noneBounds.contains (e.getPosition()) ? 1 : -1;
    setMouseCursor (now >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    if (now != headerHover)
    {
        headerHover = now;
        repaint (0, 0, getWidth(), headerHeight);
    }
}

void QuilloGroovePanel::GrooveLaneList::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    if (headerHover != -1)
    {
        headerHover = -1;
        repaint (0, 0, getWidth(), headerHeight);
    }
}

// Touches only the notes that have a lane and commits once for the whole set, not once per lane.
void QuilloGroovePanel::GrooveLaneList::setAll (int percent)
{
    if (setStrength)
        for (const auto& lane : lanes)
            setStrength (lane.note, percent);
    rowCanvas.repaint();
    repaint();
    if (onCommit)
        onCommit();
}

void QuilloGroovePanel::GrooveLaneList::mouseUp (const juce::MouseEvent& e)
{
    // While collapsed, the words are not drawn, so a click on their place falls through and
    // expands the list.
    if (! collapsed && allBounds.contains (e.getPosition()))
        return setAll (100);
    if (! collapsed && noneBounds.contains (e.getPosition()))
        return setAll (0);
    // The header is 29 pixels high, so y from 0 to 28 toggles the list and anything lower is
    // ignored.
    if (e.y > 28)
        return;
    collapsed = ! collapsed;
    chevron.setFlipped (collapsed, true);
    resized();
    repaint();
    if (onCollapsedChanged)
        onCollapsedChanged (collapsed);
}

// The transform warning outranks the count. A strength of 100 counts as no setting, so with lanes
// 36 and 38, a strength of 60 on note 49 gives one unmatched setting.
juce::String QuilloGroovePanel::GrooveLaneList::footerText() const
{
    if (transformWarning)
        return TRANS ("Lane controls use source notes; disable Transpose, Key Shift and ChordFit for an exact match.");
    int unmatched = 0;
    if (getStrength)
        for (int note = 0; note < 128; ++note)
            if (getStrength (note) != 100
                && std::none_of (lanes.begin(), lanes.end(), [note] (const Lane& lane) { return lane.note == note; }))
                ++unmatched;
    if (unmatched == 1)
        return TRANS ("One strength setting matches no note in this file and does nothing here.");
    if (unmatched == 0)
        return TRANS ("All the way left leaves that note exactly where it was. The note number is what Quillo moves; a name beside it is only a guess and can be wrong for your kit.");
    return TRANS ("NUM strength settings match no note in this file and do nothing here.").replace ("NUM", juce::String (unmatched));
}

void QuilloGroovePanel::GrooveLaneList::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int hh = juce::jmin (h, headerHeight);
    g.setColour (fieldColour);
    g.fillRect (0, 0, w, hh);
    g.setColour (outlineColour);
    g.fillRect (0, hh - 1, w, 1);
    chevron.paint (g, juce::Rectangle<float> (4.0f, 8.0f, 10.0f, (float) juce::jmax (0, hh - 16)), dimGrey);
    g.setFont (uiFont (10.0f, juce::Font::bold));
    g.setColour (dimGrey);
    g.drawText (quillo::text::toUpperCase (TRANS ("Moves")), 18, 0, juce::jmax (0, allBounds.getX() - 18), hh, juce::Justification::centredLeft, true);
    if (! collapsed)
    {
        g.setFont (uiFont (11.0f, juce::Font::bold));
        g.setColour (headerHover == 0 ? textColour : dimGrey);
        g.drawText (TRANS ("All"), allBounds, juce::Justification::centred, false);
        g.setColour (headerHover == 1 ? textColour : dimGrey);
        g.drawText (TRANS ("None"), noneBounds, juce::Justification::centred, false);

        const int fh = juce::jmin (h, footerHeight);
        const auto font = uiFont (10.5f);
        const juce::Rectangle<int> area (8, h - fh + 5, w - 16, fh - 10);
        g.setFont (font);
        g.setColour (dimGrey);
        // As many whole lines as the footer holds; shortened only where even they are too few.
        const auto text = footerText();
        // At full size the area is 42 pixels high, so a font height that rounds up to 13 allows 42
        // / 13 = 3 lines; the limit never drops below one.
        const auto lines = quillo::ui::wrapWhole (text, font, area.getWidth(), juce::jmax (1, area.getHeight() / (int) std::ceil (font.getHeight())));
        if (lines.isEmpty())
            g.drawFittedText (text, area, juce::Justification::centredLeft, 2, 0.9f);
        else
            quillo::ui::drawLines (g, lines, area, juce::Justification::centredLeft);
    }
}
