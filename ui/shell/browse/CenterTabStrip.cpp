/*
 * Draws the two fixed tabs over the centre area, List and Galaxy, and reports clicks on them. The
 * strip does not store which tab is active: it asks getActiveIndex on each paint and passes clicks
 * to onSelect. Painting and clicking share tabBounds, so what is drawn is what can be hit. In the
 * compact form the tabs show icons only, and the label moves to the tooltip.
 */
#include "ui/shell/browse/CenterTabStrip.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
juce::String labelOf (int index) { return index == 0 ? TRANS ("List") : TRANS ("Galaxy"); }

void paintListIcon (juce::Graphics& g, juce::Rectangle<float> box)
{
    // Three bars inside a 13 by 13 box; the corner radius is half the bar height, which makes the
    // ends round.
    for (const float top : { 1.82f, 6.11f, 10.40f })
        g.fillRoundedRectangle (box.getX(), box.getY() + top, 13.0f, 2.21f, 1.105f);
}

void paintGalaxyIcon (juce::Graphics& g, juce::Rectangle<float> box)
{
    // Each entry is a centre x, a centre y and a radius within the 13 by 13 box. The first dot
    // spans 4.81 to 8.19 on both axes.
    const float dots[][3] = { { 6.5f, 6.5f, 1.69f },    { 2.08f, 2.6f, 1.105f }, { 10.92f, 2.86f, 0.975f }, { 11.18f, 10.14f, 1.235f },
                              { 2.34f, 10.4f, 0.91f }, { 10.14f, 6.76f, 0.78f }, { 3.38f, 6.24f, 0.78f } };
    for (const auto& d : dots)
        g.fillEllipse (box.getX() + d[0] - d[2], box.getY() + d[1] - d[2], d[2] * 2.0f, d[2] * 2.0f);
}
} // namespace

CenterTabStrip::CenterTabStrip() = default;

CenterTabStrip::~CenterTabStrip() = default;

int CenterTabStrip::tabWidth (bool compactStrip, int index)
{
    if (compactStrip)
        return 33;
    // Always measured in bold, the active tab's font, so the widths do not change with the
    // selection. The 39 is 10 px of padding on each side, the 13 px icon and the 6 px gap that
    // paint uses.
    return (int) std::ceil (uiFont (11.0f, juce::Font::bold).getStringWidthFloat (labelOf (index))) + 39;
}

juce::Rectangle<int> CenterTabStrip::tabBounds (int index) const
{
    // Leaves 8 px at each side and 4 px above and below, and never goes negative on a tiny strip.
    const int iw = getWidth() < 17 ? 0 : getWidth() - 16;
    const int ih = getHeight() < 9 ? 0 : getHeight() - 8;
    const int first = tabWidth (compact, 0);
    if (index == 0)
        return { 8, 4, juce::jmax (0, juce::jmin (iw, first)), ih };
    // The second tab starts 2 px after the first and takes only the width that is left. In a
    // compact strip 400 px wide the tabs start at 8 and 43, each 33 px wide.
    const int offset = juce::jmin (iw, first + 2);
    return { 8 + offset, 4, juce::jmax (0, juce::jmin (iw - offset, tabWidth (compact, 1))), ih };
}

juce::String CenterTabStrip::tooltipAt (juce::Point<int> p) const
{
    // The full form already draws its labels, so it has no tooltip.
    if (! compact)
        return {};
    const int iw = getWidth() < 17 ? 0 : getWidth() - 16;
    const bool overList = p.x >= 8 && p.x <= 8 + juce::jmin (iw, 33) && p.y >= 4 && p.y <= getHeight() - 5;
    return labelOf (overList ? 0 : 1);
}

juce::String CenterTabStrip::getTooltip()
{
    return tooltipAt (getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition()).roundToInt());
}

void CenterTabStrip::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    for (int index = 0; index < 2; ++index)
        if (tabBounds (index).contains (p))
        {
            // The callback is copied before the call, so it stays valid even if the handler
            // replaces onSelect. Clicks in the margins or the gap reach no tab and do nothing.
            if (auto callback = onSelect)
                callback (index);
            return;
        }
}

void CenterTabStrip::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);
    // With no callback set, the first tab counts as active; any index above 0 means the second.
    const int active = getActiveIndex && getActiveIndex() > 0 ? 1 : 0;

    for (int index = 0; index < 2; ++index)
    {
        const auto tab = tabBounds (index);
        const bool isActive = index == active;
        if (isActive)
        {
            g.setColour (juce::Colour (0x24ff8c00));
            g.fillRoundedRectangle (tab.toFloat(), 4.0f);
            g.setColour (juce::Colour (0x8cff8c00));
            // Moved by half a pixel and made one smaller, so the 1 px outline falls on whole
            // pixels inside the tab.
            const auto outline = tab.toFloat().translated (0.5f, 0.5f);
            g.drawRoundedRectangle (outline.withSize (juce::jmax (0.0f, outline.getWidth() - 1.0f), juce::jmax (0.0f, outline.getHeight() - 1.0f)),
                                    4.0f, 1.0f);
        }
        // The width inside the padding. When it is under 13, the shift keeps the icon centred: a
        // 25 px tab leaves 5, shifts by 4 and puts the icon 6 px from each edge.
        const int d = tab.getWidth() < 21 ? 0 : tab.getWidth() - 20;
        const float shift = d < 13 ? (float) (13 - d) / 2.0f : 0.0f;
        const juce::Rectangle<float> icon ((float) tab.getX() + 10.0f - shift, (float) tab.getY() + (float) (tab.getHeight() - 13) / 2.0f, 13.0f, 13.0f);
        g.setColour (juce::Colour (isActive ? 0xffff8c00 : 0xff8a8a8a));
        if (index == 0)
            paintListIcon (g, icon);
        else
            paintGalaxyIcon (g, icon);

        if (! compact)
        {
            // As the tab narrows, the text loses its room first, then the gap, and no width goes
            // below zero.
            const int iconW = juce::jmin (d, 13);
            const int gap = juce::jmin (d - iconW, 6);
            g.setFont (uiFont (11.0f, isActive ? juce::Font::bold : juce::Font::plain));
            g.setColour (juce::Colour (isActive ? 0xffe8e8e8 : 0xff8a8a8a));
            g.drawText (labelOf (index), juce::Rectangle<int> (tab.getX() + 10 + iconW + gap, tab.getY(), d - iconW - gap, tab.getHeight()),
                        juce::Justification::centredLeft, false);
        }
    }
}
} // namespace quillo::ui
