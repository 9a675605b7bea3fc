/*
 * Draws the settings window's page list and turns a press on an item into a page index. Sidebar
 * makes one SidebarItem per settings page and passes its onClick on to onSelect, while resized()
 * places the items in kDisplayOrder and records the group headings that paint() then draws. A
 * press leaves the selected flags as they are.
 */
#include "ui/settings/SettingsSidebar.h"

#include "app/text/CaseMapping.h"

#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
SidebarItem::SidebarItem (juce::String labelText) : label (std::move (labelText))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SidebarItem::~SidebarItem() = default;

void SidebarItem::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SidebarItem::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

// Acts on the press, without waiting for the release.
void SidebarItem::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void SidebarItem::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const juce::Rectangle<float> box (2.0f, 2.0f, (float) juce::jmax (0, w - 4), (float) juce::jmax (0, h - 4));
    // Selection wins over hover: an item that is both gets the orange fill.
    if (selected || hovered)
    {
        g.setColour (selected ? juce::Colour (0xffff8c00) : juce::Colour (0xff303030));
        g.fillRoundedRectangle (box, 5.0f);
    }
    g.setFont (uiFont (15.0f, selected ? juce::Font::bold : juce::Font::plain));
    g.setColour (selected ? juce::Colour (0xff000000) : juce::Colour (0xffd0d0d0));
    g.drawText (label, 16, 6, juce::jmax (0, w - 32), juce::jmax (0, h - 12), juce::Justification::centredLeft, true);
}

//==============================================================================
Sidebar::Sidebar()
{
    for (int i = 0; i < kSettingsTabCount; ++i)
    {
        items[(size_t) i] = std::make_unique<SidebarItem> (trTab (kTabs[(size_t) i].name));
        items[(size_t) i]->onClick = [this, i] {
            // This is the page index, not the place on screen: a press on the sixth item from the
            // top reports 7.
            if (onSelect)
                onSelect (i);
        };
        addAndMakeVisible (*items[(size_t) i]);
    }
}

Sidebar::~Sidebar() = default;

void Sidebar::resized()
{
    // Headings are gathered anew on each layout; without the clear, old ones would pile up and be
    // painted too.
    groupHeaders.clear();
    auto area = getLocalBounds();
    area.removeFromLeft (juce::jmin (8, area.getWidth()));
    area.removeFromRight (juce::jmin (8, area.getWidth()));
    area.removeFromTop (juce::jmin (12, area.getHeight()));
    area.removeFromBottom (juce::jmin (12, area.getHeight()));

    for (const int d : kDisplayOrder)
    {
        // A page with an empty group name gets no heading and follows the item above directly.
        const juce::String group (kTabs[(size_t) d].group);
        if (group.isNotEmpty())
        {
            // Each slice is capped by the height left: with 50 remaining, a heading takes 22, its
            // item 28 and later items 0.
            const int h = juce::jmin (22, area.getHeight());
            groupHeaders.emplace_back (quillo::text::toUpperCase (trTab (group)),
                                       juce::Rectangle<int> (area.getX() + 4, area.getY(), juce::jmax (0, area.getWidth() - 8), h));
            area.removeFromTop (h);
        }
        items[(size_t) d]->setBounds (area.removeFromTop (juce::jmin (32, area.getHeight())));
    }
}

void Sidebar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1d1d1d));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (getWidth() - 1, 0, 1, getHeight());
    g.setFont (uiFont (11.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xff666666));
    for (const auto& [text, area] : groupHeaders)
        g.drawText (text, area, juce::Justification::centredLeft, false);
}
} // namespace quillo::ui
