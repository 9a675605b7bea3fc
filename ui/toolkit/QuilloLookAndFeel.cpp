/*
 * Gives the stock widgets a dark palette with orange accents and draws table headers and call-out
 * boxes itself. For a header, the table asks for the background first and then for each column's
 * title and marks. titleMargins() is the link between measuring and drawing: widthForWholeTitle()
 * adds the same margins that drawTableHeaderColumn() takes off, so a change to a mark's size or
 * place must be made in both the margins and the drawing.
 */
#include "ui/toolkit/QuilloLookAndFeel.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
QuilloLookAndFeel::QuilloLookAndFeel()
{
    // Widgets look these colours up by id when they have none of their own set.
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff1a1a1a));
    setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffe8e8e8));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff141414));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff3a3a3a));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffff8c00));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff242424));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffff8c00));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe8e8e8));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xff1a1a1a));
    setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xff141414));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xffe8e8e8));
    setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xff3a3a3a));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff141414));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffe8e8e8));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff8a8a8a));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0x33ff8c00));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffe8e8e8));
    // Scroll bars in the palette's greys, not the framework's blue.
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff5a5a5a));
    // Fully transparent, so the bar's track shows what lies behind it.
    setColour (juce::ScrollBar::trackColourId, juce::Colour (0x00000000));
}

QuilloLookAndFeel::~QuilloLookAndFeel() = default;

bool QuilloLookAndFeel::showsFilterFunnel (int columnId)
{
    // Both the measured width and the drawn marks depend on this list; a column added here also
    // becomes wider.
    switch (columnId)
    {
        case 4: case 5: case 6: case 7: case 8: case 11: case 12: case 18:
            return true;
        default:
            return false;
    }
}

void QuilloLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const auto w = header.getWidth();
    const auto h = header.getHeight();
    g.setColour (juce::Colour (0xff242424));
    g.fillRect (0, 0, w, h);

    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (0, h - 1, w, 1);

    int right = 0;
    std::vector<int> separators;
    for (int i = 0; i < header.getNumColumns (true); ++i)
    {
        // Sums the visible columns' widths; each separator takes its column's last pixel. Widths
        // of 50 and 80 put them at 49 and 129.
        right += header.getColumnWidth (header.getColumnIdOfIndex (i, true));
        separators.push_back (right - 1);
    }
    for (auto it = separators.rbegin(); it != separators.rend(); ++it)
        g.fillRect (*it, 2, 1, juce::jmax (0, h - 4));
}

int QuilloLookAndFeel::titleMargins (bool funnel, bool sorted)
{
    // 4 px before the title, 16 for the sort mark and 20 for the funnel: 40 with both.
    return 4 + (sorted ? 16 : 0) + (funnel ? 20 : 0);
}

int QuilloLookAndFeel::widthForWholeTitle (const juce::String& title, int columnId, bool sorted)
{
    // A few pixels more than the title's area, so that its last letter stays clear of the marks.
    const bool funnel = showsFilterFunnel (columnId);
    // A title 61.3 px wide in a sorted column with a funnel needs 62 + 40 + 4 = 106 px.
    return (int) std::ceil (tableHeaderFont().getStringWidthFloat (title)) + titleMargins (funnel, sorted) + (funnel || sorted ? 4 : 0);
}

bool QuilloLookAndFeel::titleShowsWhole (const juce::String& title, int room)
{
    // Uses the same squeeze limit as the drawing, so a title counts as whole as long as narrowing
    // alone can fit it.
    return tableHeaderFont().getStringWidthFloat (title) * titleSqueeze <= (float) room;
}

void QuilloLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                               const juce::String& columnName, int columnId, int w, int h,
                                               bool, bool, int columnFlags)
{
    const bool funnel = showColumnMarkers && showsFilterFunnel (columnId);
    const bool sortedForwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool sorted = sortedForwards || (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;

    // The marks stand right of the title's area. A sorted 120 px column with a funnel has tw = 80:
    // the title covers 4 to 84, the sort mark 86 to 98 and the funnel 102 to 114.
    const int tw = w - titleMargins (funnel, sorted);
    const int band = h - headerBottomInset - 4;

    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (tableHeaderFont());
    g.drawFittedText (columnName, 4, 2, juce::jmax (0, tw), juce::jmax (0, band),
                      centredTitleColumnIds.count (columnId) > 0 ? juce::Justification::centred : juce::Justification::centredLeft,
                      1, titleSqueeze);

    if (sorted)
    {
        // Centres the 8 px high mark on the title's band, which starts at y = 2; a band of 20
        // gives top = 8.
        const auto top = static_cast<float> (2 + (band - 8) / 2);
        const auto left = static_cast<float> (tw + 6);
        juce::Path arrow;
        if (columnId == relevanceColumnId)
        {
            // Best matches first: three bars, longest at the top, where the arrow would be.
            for (int i = 0; i < 3; ++i)
                arrow.addRectangle (left, top + 3.0f * (float) i, 12.0f - 4.0f * (float) i, 2.0f);
        }
        else if (sortedForwards)
            arrow.addTriangle (left + 6.0f, top, left, top + 8.0f, left + 12.0f, top + 8.0f);
        else
            arrow.addTriangle (left, top, left + 12.0f, top, left + 6.0f, top + 8.0f);
        g.setColour (juce::Colour (0xffff8c00));
        g.fillPath (arrow);
    }

    if (funnel)
    {
        const auto fw = static_cast<float> (w);
        // The funnel is 12 px high and centred on the full header height, not on the title's band.
        const auto y0 = static_cast<float> (h - 12) * 0.5f;
        juce::Path path;
        path.addTriangle (fw - 18.0f, y0, fw - 6.0f, y0, fw - 12.0f, y0 + 7.2f);
        // The stem starts slightly above the cone's tip, so the two shapes join without a gap.
        path.addRectangle (fw - 13.0f, y0 + 6.6f, 2.0f, 5.4f);
        // Orange marks a column listed in filteredColumnIds, grey one that is not.
        g.setColour (filteredColumnIds.count (columnId) > 0 ? juce::Colour (0xffff8c00) : juce::Colour (0xff8a8a8a));
        g.fillPath (path);
    }
}

void QuilloLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g,
                                                  const juce::Path& path, juce::Image& cachedImage)
{
    // The blurred shadow is costly, so it is made once and kept in the caller's image; a null
    // image asks for a new one. The size is at least 1 x 1 because an image can't be empty and
    // still be drawn into.
    if (cachedImage.isNull())
    {
        cachedImage = juce::Image (juce::Image::ARGB, juce::jmax (1, box.getWidth()), juce::jmax (1, box.getHeight()), true);
        juce::Graphics shadowGraphics (cachedImage);
        juce::DropShadow (juce::Colour (0xb2000000), 8, { 0, 2 }).drawForPath (shadowGraphics, path);
    }

    // An image is drawn with the current colour's opacity, so an opaque colour has to be set
    // first.
    g.setColour (juce::Colours::black);
    g.drawImageAt (cachedImage, 0, 0);

    g.setColour (juce::Colour (0xff141414));
    // Covers the part of the shadow inside the box, leaving only its rim visible.
    g.fillPath (path);

    g.setColour (juce::Colour (0xff3a3a3a));
    g.strokePath (path, juce::PathStrokeType (2.0f));
}
} // namespace quillo::ui
