/*
 * Lays out and draws the groove library: factory grooves as wrapping chips, the user's grooves as
 * rows below them. rebuild takes both lists, marks the applied entry and creates one child
 * component per user groove, while the chips are only rectangles that this component paints and
 * hit-tests itself. layoutContent is the one place that computes positions, and the component sets
 * its own height from the result. Clicks leave through onLoad, onRename and onDelete, each with
 * the entry concerned.
 */
#include "ui/groove/GrooveLibraryList.h"

#include "app/text/CaseMapping.h"

#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"

#include <cmath>

namespace
{
using quillo::ui::textWidth;
using quillo::ui::uiFont;

const juce::Colour primaryText (0xffe8e8e8);
const juce::Colour secondaryText (0xff8a8a8a);

// Layout measures with this font and paint draws with it, so a change here keeps chip widths and
// text in agreement.
juce::Font chipFont()
{
    return uiFont (11.5f, juce::Font::bold);
}

// Insets the box by 30 percent of its width on each side, so a 24 pixel button leaves 9.6 for the
// drawing. The outline is one closed, slanted shape.
juce::Path pencilGlyph (juce::Rectangle<float> r)
{
    juce::Path p;
    const auto b = r.reduced (r.getWidth() * 0.3f);
    p.startNewSubPath (b.getX(), b.getBottom());
    p.lineTo (b.getX() + 1.0f, b.getBottom() - 3.0f);
    p.lineTo (b.getRight() - 2.0f, b.getY());
    p.lineTo (b.getRight(), b.getY() + 2.0f);
    p.lineTo (b.getX() + 3.0f, b.getBottom() - 1.0f);
    p.closeSubPath();
    return p;
}

// Three separate strokes: the rim, the tapering body below it and the short handle on top. The
// paths stay open because they are stroked, not filled.
juce::Path binGlyph (juce::Rectangle<float> r)
{
    juce::Path p;
    const auto b = r.reduced (r.getWidth() * 0.3f);
    p.startNewSubPath (b.getX(), b.getY() + 2.0f);
    p.lineTo (b.getRight(), b.getY() + 2.0f);
    p.startNewSubPath (b.getX() + 1.5f, b.getY() + 2.0f);
    p.lineTo (b.getX() + 2.5f, b.getBottom());
    p.lineTo (b.getRight() - 2.5f, b.getBottom());
    p.lineTo (b.getRight() - 1.5f, b.getY() + 2.0f);
    p.startNewSubPath (b.getCentreX() - 2.0f, b.getY());
    p.lineTo (b.getCentreX() + 2.0f, b.getY());
    return p;
}
} // namespace

QuilloGroovePanel::GrooveLibraryList::GrooveLibraryList() = default;
QuilloGroovePanel::GrooveLibraryList::~GrooveLibraryList() = default;

juce::String QuilloGroovePanel::GrooveLibraryList::metaForTemplate (const GrooveTemplate& t, const juce::String& sourceLabel)
{
    static constexpr int stepsPerBar[] { 8, 16, 12, 32, 24 };
    const int b = (int) t.base;
    // The base is an index into the table, and a value outside it counts as 16 steps per bar.
    const int perBar = b >= 0 && b <= 4 ? stepsPerBar[b] : 16;
    const double bars = (double) t.lengthSteps / (double) perBar;
    const double whole = std::round (bars);
    // Whole bar counts lose their decimals. With 8 steps per bar, 16 steps give "2" and 20 steps
    // give "2.5".
    const auto barsText = std::abs (bars - whole) <= 0.01 ? juce::String ((juce::int64) whole) : juce::String (bars, 1);
    auto text = TRANS ("{bars} Bars ({steps} Steps)").replace ("{bars}", barsText).replace ("{steps}", juce::String (t.lengthSteps));
    if (sourceLabel.isNotEmpty())
        text = sourceLabel + juce::String::fromUTF8 (" \xc2\xb7 ") + text;
    return text;
}

// Starts from nothing each time: old rows are destroyed, and hover and selection are worked out
// anew from appliedId. The entries are copied, so the caller's vectors need not outlive the call.
void QuilloGroovePanel::GrooveLibraryList::rebuild (const std::vector<GrooveEntry>& factory, const std::vector<GrooveEntry>& user,
                                                    const juce::String& appliedId)
{
    factoryEntries = factory;
    chipBounds.clear();
    rows.clear();
    rowTops.clear();
    removeAllChildren();
    selectedChip = hoveredChip = -1;

    for (int i = 0; i < (int) factoryEntries.size(); ++i)
        if (GroovePanelModel::presetIdFor (factoryEntries[(size_t) i]) == appliedId)
            selectedChip = i;

    for (const auto& entry : user)
    {
        auto row = std::make_unique<GrooveRow> (entry);
        row->selected = GroovePanelModel::presetIdFor (entry) == appliedId;
        // Loading rebuilds this list and destroys the row, so the load is posted.
        row->onLoad = [safe = juce::Component::SafePointer<GrooveLibraryList> (this), entry]
        {
            // By the time the posted call runs, the list may be gone too, so the pointer is tested
            // again; the entry travels as a copy because the row that held it may no longer exist.
            quillo::ui::WindowWorkers::postIfAlive ({}, [safe, entry]
            {
                if (safe != nullptr && safe->onLoad)
                    safe->onLoad (entry);
            });
        };
        // Capturing this directly works for rename and delete because the list owns the row that
        // holds the callback.
        row->onRename = [this, entry]
        {
            if (onRename)
                onRename (entry);
        };
        row->onDelete = [this, entry]
        {
            if (onDelete)
                onDelete (entry);
        };
        addAndMakeVisible (*row);
        rows.push_back (std::move (row));
    }

    const int height = layoutContent (getWidth());
    setBounds (getX(), getY(), getWidth(), height);
    // setBounds triggers resized only if the size changes. The new rows need their bounds even
    // when the height stays the same, hence the direct call.
    resized();
    repaint();
}

// Computes chip rectangles and row positions for a width and returns the total height. It moves no
// component, so rebuild and resized can both call it to learn the height. One line of chips puts
// the user header at 53 and the first row at 71; with two rows the height is 131.
int QuilloGroovePanel::GrooveLibraryList::layoutContent (int width)
{
    const int W = juce::jmax (width, 17);
    const int widest = juce::jmax (36, W - 16);
    const auto font = chipFont();
    chipBounds.clear();
    int x = 8, y = 23;
    for (const auto& entry : factoryEntries)
    {
        // At least 36 wide, and never wider than a full line, so a long name is shortened instead
        // of running past the edge.
        const int chipW = juce::jmin (widest, juce::jmax (36, textWidth (font, entry.name) + 22));
        // x is 8 only at the start of a line, so the first chip there never wraps and no line
        // stays empty. At width 200, a chip of 100 leaves x at 113; one of 80 would end at 193,
        // past 192, and moves down.
        if (x >= 9 && x + chipW > W - 8)
        {
            x = 8;
            y += 26;
        }
        chipBounds.push_back ({ x, y, chipW, 21 });
        x += chipW + 5;
    }
    factoryHeaderY = 0;
    // With no chips the user header sits right below the factory header.
    userHeaderY = factoryEntries.empty() ? 18 : y + 30;
    rowTops.clear();
    for (size_t i = 0; i < rows.size(); ++i)
        rowTops.push_back (userHeaderY + 18 + 30 * (int) i);
    return juce::jmax (1, userHeaderY + 18 + 30 * (int) rows.size());
}

void QuilloGroovePanel::GrooveLibraryList::resized()
{
    const int height = layoutContent (getWidth());
    // This setBounds calls resized again from within. That ends after one round, since the height
    // depends only on width and content, and the inner call finds it already matching.
    if (height != getHeight())
        setBounds (getX(), getY(), getWidth(), height);
    for (size_t i = 0; i < rows.size() && i < rowTops.size(); ++i)
        rows[i]->setBounds (0, rowTops[i], getWidth(), 30);
}

// Returns -1 in the gaps between chips and over the headers.
int QuilloGroovePanel::GrooveLibraryList::chipAt (juce::Point<int> p) const
{
    for (int i = 0; i < (int) chipBounds.size(); ++i)
        if (chipBounds[(size_t) i].contains (p))
            return i;
    return -1;
}

void QuilloGroovePanel::GrooveLibraryList::mouseMove (const juce::MouseEvent& e)
{
    const int chip = chipAt (e.getPosition());
    if (chip != hoveredChip)
    {
        hoveredChip = chip;
        setMouseCursor (chip >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void QuilloGroovePanel::GrooveLibraryList::mouseExit (const juce::MouseEvent&)
{
    if (hoveredChip >= 0)
    {
        hoveredChip = -1;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint();
    }
}

// Acts on the chip under the pointer at release. The selection moves at once, before the load, and
// the user rows are cleared so that only one groove looks applied.
void QuilloGroovePanel::GrooveLibraryList::mouseUp (const juce::MouseEvent& e)
{
    const int chip = chipAt (e.getPosition());
    if (chip < 0 || chip >= (int) factoryEntries.size())
        return;
    selectedChip = chip;
    for (auto& row : rows)
    {
        row->selected = false;
        row->repaint();
    }
    repaint();
    // A copy, because the handler may lead to rebuild, which replaces factoryEntries.
    const auto entry = factoryEntries[(size_t) chip];
    if (onLoad)
        onLoad (entry);
}

void QuilloGroovePanel::GrooveLibraryList::paint (juce::Graphics& g)
{
    g.setFont (uiFont (10.0f, juce::Font::bold));
    g.setColour (secondaryText);
    const int headerW = juce::jmax (getWidth() - 16, 0);
    g.drawText (quillo::text::toUpperCase (TRANS ("Factory")), 8, factoryHeaderY, headerW, 18, juce::Justification::centredLeft, false);
    g.drawText (quillo::text::toUpperCase (TRANS ("Your Grooves")), 8, userHeaderY, headerW, 18, juce::Justification::centredLeft, false);

    g.setFont (chipFont());
    for (int i = 0; i < (int) chipBounds.size() && i < (int) factoryEntries.size(); ++i)
    {
        const auto r = chipBounds[(size_t) i].toFloat();
        const bool applied = i == selectedChip;
        // The applied look wins over hover, so pointing at the selected chip does not change it.
        const auto fill = applied ? juce::Colour (0xff24435f) : juce::Colour (i == hoveredChip ? 0xff2d3642 : 0xff1d2733);
        const auto outline = applied ? juce::Colour (kBlue) : juce::Colour (0xff2c3a4a);
        g.setColour (fill);
        g.fillRoundedRectangle (r, r.getHeight() / 2.0f);
        g.setColour (outline);
        g.drawRoundedRectangle (r.reduced (0.5f), r.getHeight() / 2.0f, 1.0f);
        g.setColour (applied ? juce::Colour (0xffcfe4fb) : juce::Colour (0xff9fc0e0));
        g.drawText (factoryEntries[(size_t) i].name, chipBounds[(size_t) i].reduced (11, 0), juce::Justification::centred, true);
    }
}

QuilloGroovePanel::GrooveRow::GrooveRow (GrooveEntry e) : entry (std::move (e)) {}

// A square at the right end, as tall as the row less 6 pixels. A row 300 by 30 gives x from 272 to
// 296. Width is limited to what the row has, so it never goes negative.
juce::Rectangle<int> QuilloGroovePanel::GrooveRow::deleteBounds() const
{
    const int A = juce::jmax (getWidth() - 8, 0), S = juce::jmax (getHeight() - 6, 0);
    const int B = juce::jmin (A, S);
    return { 4 + A - B, 3, B, S };
}

// Repeats the sums of deleteBounds, then steps 2 pixels to the left of that button: 246 to 270 in
// a row 300 wide. In a very narrow row it becomes empty and can no longer be hit, while delete
// keeps the space.
juce::Rectangle<int> QuilloGroovePanel::GrooveRow::renameBounds() const
{
    const int A = juce::jmax (getWidth() - 8, 0), S = juce::jmax (getHeight() - 6, 0);
    const int B = juce::jmin (A, S);
    const int G = juce::jmin (A - B, 2);
    const int R = juce::jmin (A - B - G, S);
    return { 4 + (A - B - G) - R, 3, R, S };
}

void QuilloGroovePanel::GrooveRow::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void QuilloGroovePanel::GrooveRow::mouseMove (const juce::MouseEvent& e)
{
    hovered = true;
    // 1 is rename, 2 is delete and 0 the rest of the row; paint compares against the same numbers.
    const int part = renameBounds().contains (e.getPosition()) ? 1 : deleteBounds().contains (e.getPosition()) ? 2 : 0;
    if (part != hoverPart)
    {
        hoverPart = part;
        repaint();
    }
}

void QuilloGroovePanel::GrooveRow::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    hoverPart = 0;
    repaint();
}

// The buttons are tested first, so a click on one of them does not also load the groove.
void QuilloGroovePanel::GrooveRow::mouseUp (const juce::MouseEvent& e)
{
    if (renameBounds().contains (e.getPosition()))
    {
        if (onRename)
            onRename();
    }
    else if (deleteBounds().contains (e.getPosition()))
    {
        if (onDelete)
            onDelete();
    }
    else if (onLoad)
        onLoad();
}

void QuilloGroovePanel::GrooveRow::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (selected || hovered)
    {
        // Selection takes precedence over hover for the background.
        g.setColour (selected ? juce::Colour (0x2eff8c00) : juce::Colour (0xff252525));
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 4.0f);
    }
    g.setColour (juce::Colour (kGreen));
    g.fillEllipse (8.0f + 2.0f, (float) h / 2.0f - 3.0f, 6.0f, 6.0f);

    int right = w - 8;
    // The text gives way to the buttons only while they are shown, so hovering can shorten it.
    if (hovered)
        right = juce::jmin (right, renameBounds().getX() - 8);
    const int room = juce::jmax (0, right - 23);
    const auto nameFont = uiFont (13.0f);
    // The name is served first and the summary gets the rest. In a hovered row 300 wide, right is
    // 238; a name measuring 100 takes 104, and the summary starts at 131 with 107 pixels left.
    const int nameW = juce::jmin (room, textWidth (nameFont, entry.name) + 4);
    g.setFont (nameFont);
    g.setColour (primaryText);
    g.drawText (entry.name, 23, 0, nameW, h, juce::Justification::centredLeft, true);
    const auto summary = GrooveLibraryList::metaForTemplate (entry.grooveTemplate, entry.sourceExt);
    const int summaryX = 23 + nameW + 4;
    if (summary.isNotEmpty() && right - summaryX > 0)
    {
        g.setFont (uiFont (11.0f));
        g.setColour (secondaryText);
        g.drawText (summary, summaryX, 0, right - summaryX, h, juce::Justification::centredLeft, true);
    }

    if (! hovered)
        return;
    // The numbers match the hoverPart values, so each button lights up on its own.
    const std::pair<juce::Rectangle<int>, int> buttons[] { { renameBounds(), 1 }, { deleteBounds(), 2 } };
    for (const auto& [bounds, part] : buttons)
    {
        const bool over = hoverPart == part;
        if (over)
        {
            const auto tint = part == 1 ? juce::Colour (kBlue) : juce::Colour (0xffcd5c5c);
            g.setColour (tint.withAlpha ((juce::uint8) 0x29));
            g.fillRoundedRectangle (bounds.toFloat(), 4.0f);
            g.setColour (tint.withAlpha ((juce::uint8) 0x61));
            g.drawRoundedRectangle (bounds.toFloat().reduced (0.5f), 4.0f, 1.0f);
        }
        g.setColour (over ? primaryText : secondaryText);
        g.strokePath (part == 1 ? pencilGlyph (bounds.toFloat()) : binGlyph (bounds.toFloat()), juce::PathStrokeType (1.2f));
    }
}
