/*
 * Lays out, paints and hit-tests ten tabs, and reports clicks to its owner through callbacks. Two
 * numberings run through the code: a position is a slot on the strip, a tool is what the order
 * array holds for that slot. Painting and mouse handling share one geometry function, so what is
 * drawn and what reacts to the mouse stay aligned. Active tool and order are asked for at each
 * use; only the hovered position is kept here.
 */
#include "ui/editor/DrawerTabStrip.h"

#include "ui/editor/EditorSettings.h"
#include "ui/toolkit/QuilloFonts.h"

QuilloBrowseEditor::DrawerTabStrip::DrawerTabStrip() = default;

// The names are translation keys looked up on each call. The range check comes before the array
// access, so an unknown tool gives an empty string.
juce::String QuilloBrowseEditor::DrawerTabStrip::toolName (int tool)
{
    static const char* const names[] = { "MidiStack", "Variations", "Split", "Key Shift", "Chord Fit",
                                         "Drum Map", "Groove", "Analysis", "Hooks", "Rhythm" };
    return juce::isPositiveAndBelow (tool, 10) ? TRANS (names[tool]) : juce::String();
}

juce::Rectangle<int> QuilloBrowseEditor::DrawerTabStrip::tabBounds (int i) const
{
    const int W = getWidth(), H = getHeight();
    if (! juce::isPositiveAndBelow (i, 10))
        return {};

    if (vertical)
    {
        const int top = juce::jmin (22, H);
        const int avail = H - top;
        if (avail < 10)
            return {};
        // Tabs stop growing at 26 pixels each. With H = 300, avail is 278 and c is 26, so position
        // 3 starts at y = 22 + 78 + 2 = 102 and is 22 high.
        const int c = juce::jmin (avail, 260) / 10;
        return { 2, top + i * c + 2, juce::jmax (0, W - 4), juce::jmax (4, c) - 4 };
    }

    const int usable = juce::jmax (0, juce::jmax (0, W - 16) - 18);
    if (H > 0 && H < 70)
    {
        const int lead = juce::jmin (usable, 18);
        if (usable - lead < 10)
            return {};
        const int w = (usable - lead) / 10;
        const int x0 = 8 + lead + i * w;
        // The last tab absorbs the division remainder. With W = 400, usable is 366 and w is 34, so
        // tabs are 30 wide but position 9 is 38.
        const int x1 = i == 9 ? 8 + usable : 8 + lead + (i + 1) * w;
        return { x0 + 2, 2, x1 - x0 - 4, juce::jmax (4, H) - 4 };
    }

    // Two rows of five: position 7 is column 2 of the lower row. That row takes the odd pixel, so
    // H = 81 splits into 40 and 41.
    const int w = usable / 5;
    const int k = i < 5 ? i : i - 5;
    const int rowTop = i < 5 ? 0 : H / 2;
    const int rowH = i < 5 ? H / 2 : H - H / 2;
    const int width = juce::jmax (0, (k == 4 ? usable : (k + 1) * w) - k * w - 4);
    return { 10 + k * w, rowTop + 4, width, juce::jmax (0, rowH - 8) };
}

int QuilloBrowseEditor::DrawerTabStrip::posAtPoint (juce::Point<int> p) const
{
    for (int i = 0; i < 10; ++i)
    {
        const auto r = tabBounds (i);
        // Tabs squeezed to nothing never match, and the gaps between tabs give -1.
        if (r.getWidth() != 0 && r.getHeight() != 0 && r.contains (p))
            return i;
    }
    return -1;
}

void QuilloBrowseEditor::DrawerTabStrip::refreshHoverFromMouse()
{
    // Reads the live mouse position instead of an event's, so it works without one. Cursor and
    // repaint are touched only when the position changes.
    if (isMouseOver (true))
    {
        const auto pos = posAtPoint (getMouseXYRelative());
        if (pos != hoveredPos)
        {
            hoveredPos = pos;
            setMouseCursor (pos >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
            repaint();
        }
    }
    else if (hoveredPos != -1)
    {
        hoveredPos = -1;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint();
    }
}

std::array<int, 10> QuilloBrowseEditor::DrawerTabStrip::currentOrder() const
{
    // Without a callback the default order applies, so callers can always index ten entries.
    return tabOrder ? tabOrder() : quillo::ui::EditorSettings::defaultDrawerOrder;
}

void QuilloBrowseEditor::DrawerTabStrip::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1a1a1a));
    g.setColour (juce::Colour (0xff3a3a3a));
    if (vertical)
        g.fillRect (0, 0, 1, getHeight());
    else
        g.fillRect (0, getHeight() - 1, getWidth(), 1);

    const auto order = currentOrder();
    const int active = activeTab ? activeTab() : 0;
    g.setFont (quillo::ui::uiFont (11.0f));
    for (int pos = 0; pos < 10; ++pos)
    {
        const auto r = tabBounds (pos);
        if (r.isEmpty())
            continue;
        const int tool = order[(size_t) pos];
        // Active compares tools while hover compares positions: if order[0] is 4 and tool 4 is
        // active, position 0 gets the marker.
        const bool isActive = tool == active;
        g.setColour (juce::Colour (pos == hoveredPos ? 0xff2a2a2a : 0xff242424));
        g.fillRoundedRectangle (r.toFloat(), 3.0f);
        if (isActive)
        {
            g.setColour (juce::Colour (0xffff8c00));
            if (vertical)
                g.fillRect (r.getX(), r.getY(), 2, r.getHeight());
            else
                g.fillRect (r.getX(), r.getBottom() - 2, r.getWidth(), 2);
        }
        // The column shows no names, only backgrounds and the marker.
        if (! vertical)
        {
            g.setColour (juce::Colour (isActive ? 0xffe8e8e8 : (pos == hoveredPos ? 0xffcccccc : 0xff8a8a8a)));
            g.drawFittedText (toolName (tool), r.reduced (3, 0), juce::Justification::centred, 1, 0.8f);
        }
    }
}

void QuilloBrowseEditor::DrawerTabStrip::mouseMove (const juce::MouseEvent&)
{
    refreshHoverFromMouse();
}

void QuilloBrowseEditor::DrawerTabStrip::mouseExit (const juce::MouseEvent&)
{
    refreshHoverFromMouse();
}

void QuilloBrowseEditor::DrawerTabStrip::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, even when the pointer has left it;
    // the lookup then gives -1 and nothing is selected.
    const auto pos = posAtPoint (e.getPosition());
    if (pos >= 0 && selectTab)
        selectTab (currentOrder()[(size_t) pos]);
}
