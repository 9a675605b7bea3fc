/*
 * Lays out and paints one settings row, and draws the title block and section headers of a
 * settings page. The text column is what the control, the indent and the margins leave over, and
 * paint, descriptionWidth and heightFor all depend on the same arithmetic for it. A parent asks
 * heightFor for a height at a given width, sets the row's size, and resized then places the
 * control. The control needs its final width before heightFor is called, because the text width is
 * derived from it.
 */
#include "ui/toolkit/SettingRow.h"

#include "app/text/CaseMapping.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/TextWrap.h"

#include <cmath>

namespace quillo::ui
{
SettingRow::SettingRow()
{
    setInterceptsMouseClicks (false, true);
}

SettingRow::~SettingRow() = default;

void SettingRow::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int indent = indented ? 28 : 0;
    const int iw = juce::jmax (juce::jmax (w - 8, 0) - indent, 0);
    if (indented)
    {
        g.setColour (juce::Colour (0xff666666));
        g.fillRect (12, 26, 10, 1);
    }

    // The same sums as in descriptionWidth, and they must stay equal, or lines wrapped for one
    // width are drawn in another.
    const int cw = juce::jmin (control != nullptr ? control->getWidth() + 12 : 0, iw);
    const int th = juce::jmin (h, 22);
    // The flag only dims the row's own text; the control is a separate component and keeps its
    // look.
    const float alpha = enabled ? 1.0f : 0.4f;

    g.setColour (juce::Colour (0xffe0e0e0).withAlpha (alpha));
    g.setFont (uiFont (16.0f));
    g.drawText (title, indent + 4, 6, iw - cw, th, juce::Justification::centredLeft, true);

    if (description.isNotEmpty())
    {
        g.setColour (descriptionColour.withMultipliedAlpha (alpha));
        g.setFont (uiFont (14.0f));
        const juce::Rectangle<int> area (indent + 4, th + 8, iw - cw, juce::jmax (h - th - 8, 0));
        const auto lines = descriptionLines (w, h);
        if (lines.isEmpty())
            g.drawText (description, area, juce::Justification::topLeft, true);
        else
            drawLines (g, lines, area, juce::Justification::topLeft);
    }

    if (showDivider)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (0, h - 1, w, 1);
    }
}

// A 400 px row with a 42 px control leaves 392 - 54 = 338 px, or 310 px when indented.
int SettingRow::descriptionWidth (int width) const
{
    const int iw = juce::jmax (juce::jmax (width - 8, 0) - (indented ? 28 : 0), 0);
    return iw - juce::jmin (control != nullptr ? control->getWidth() + 12 : 0, iw);
}

juce::StringArray SettingRow::descriptionLines (int width, int height) const
{
    const int lineHeight = juce::roundToInt (std::ceil (uiFont (14.0f).getHeight()));
    // The description starts 8 px below a title of at most 22 px, so a 60 px row has 30 px for it;
    // the division below counts whole lines only.
    const int room = juce::jmax (height - juce::jmin (height, 22) - 8, 0);
    return wrapWhole (description, uiFont (14.0f), descriptionWidth (width), room / lineHeight);
}

int SettingRow::heightFor (int width) const
{
    if (description.isEmpty())
        return kHeight;
    const int lineHeight = juce::roundToInt (std::ceil (uiFont (14.0f).getHeight()));
    // At least one line is counted, so an empty wrapping result still gives the basic row height.
    const int lines = juce::jmax (1, wrapWhole (description, uiFont (14.0f), descriptionWidth (width), 100).size());
    // Each further line adds its height, so the last keeps a one-line row's room below it.
    return kHeight + (lines - 1) * lineHeight;
}

void SettingRow::resized()
{
    if (control == nullptr)
        return;
    // A control without a size gets a default one first, since the position below is computed from
    // its size.
    if (control->getWidth() <= 0 || control->getHeight() <= 0)
        control->setSize (42, 24);
    // The control's right edge ends 4 px inside the row: at width 400 a 42 px control spans 354 to
    // 396.
    control->setTopLeftPosition (juce::jmax (getWidth() - 8, 0) - control->getWidth() + 4,
                                 (getHeight() - control->getHeight()) / 2);
}

namespace SettingsLayout
{
    // Title, subtitle and gap take up to 32, 24 and 6 px in that order, each limited to what is
    // left. An area 100 px high returns 38 px starting 62 px down; one 40 px high gives the
    // subtitle 8 px and returns a height of 0.
    juce::Rectangle<int> drawTitle (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title,
                                    const juce::String& subtitle)
    {
        const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const int th = juce::jmin (h, 32);
        g.setColour (juce::Colour (0xffe0e0e0));
        g.setFont (uiFont (22.0f));
        g.drawText (title, x, y, w, th, juce::Justification::topLeft, false);

        const int sh = juce::jmin (h - th, 24);
        g.setColour (juce::Colour (0xff888888));
        g.setFont (uiFont (14.0f));
        g.drawText (subtitle, x, y + th, w, sh, juce::Justification::topLeft, false);

        const int gap = juce::jmin (h - th - sh, 6);
        return { x, y + th + sh + gap, w, h - th - sh - gap };
    }

    void drawSectionHeader (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text)
    {
        const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        // The text's box ends 6 px above the area's bottom, where the rule is drawn. Below 7 px
        // the box has no height, never a negative one.
        const int hh = h >= 7 ? h : 6;
        g.setColour (juce::Colour (0xff888888));
        g.setFont (uiFont (13.0f, juce::Font::bold));
        g.drawText (quillo::text::toUpperCase (text), x, y, w, hh - 6, juce::Justification::bottomLeft, false);
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (x, y + h - 1, w, 1);
    }
} // namespace SettingsLayout
} // namespace quillo::ui
