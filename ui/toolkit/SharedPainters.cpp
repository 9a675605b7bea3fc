/*
 * Holds the drawing and measuring helpers that the panels and buttons share, so that equal states
 * look equal everywhere. Each painter takes its state as arguments and keeps none between calls;
 * the colours come from the state flags, with brightened deriving the hover shades of an active
 * pill. The veil and the toggle depend on each other: widthIn gives the toggle's width, and
 * paintDisabledVeil leaves out a rectangle of that same width.
 */
#include "ui/toolkit/SharedPainters.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
// Rounding up matters to callers that reserve whole pixels: a text 40.2 px wide needs 41.
int textWidth (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}

// Moves each channel part of the way to 255, so white stays white and an amount of 0 changes
// nothing. With 0.06 a channel of 140 becomes 255 - 115 / 1.06 = 146.5, cut to 146. The amount
// must not be negative, since a dark channel would then fall below 0 and no longer fit its type.
juce::Colour brightened (juce::Colour colour, float amount)
{
    const auto channel = [amount] (juce::uint8 c) {
        return static_cast<juce::uint8> (255.0f - (255.0f - static_cast<float> (c)) / (1.0f + amount));
    };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                         colour.getAlpha());
}

// The ends are handled before the conversion, so a fraction outside 0 to 1 cannot wrap round in
// the 8-bit result; 0.5 gives 128.
juce::uint8 alphaFromFraction (float fraction)
{
    if (fraction <= 0.0f)
        return 0;
    if (fraction >= 1.0f)
        return 255;
    return static_cast<juce::uint8> (std::lround (fraction * 255.0f));
}

void paintQuilloTab (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& label, bool selected, bool hovered)
{
    // The fill below covers this base line, so it is seen only on a tab that is neither selected
    // nor hovered.
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (area.getX(), area.getBottom() - 1, area.getWidth(), 1);

    if (selected || hovered)
    {
        g.setColour (selected ? juce::Colour (0xff2c2c2c) : juce::Colour (0xff202020));
        g.fillRect (area);
    }

    g.setFont (uiFont (11.0f, juce::Font::bold));
    g.setColour (selected ? juce::Colour (0xffe8e8e8) : hovered ? juce::Colour (0xffcccccc) : juce::Colour (0xff8a8a8a));
    g.drawText (label, area, juce::Justification::centred, true);

    if (selected)
    {
        g.setColour (juce::Colour (0xffff8c00));
        g.fillRect (area.getX(), area.getBottom() - 2, area.getWidth(), 2);
    }
}

void paintQuilloPill (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& label, bool active,
                      bool hovered, bool disabled, bool strongHover)
{
    juce::Graphics::ScopedSaveState saved (g);
    // A disabled pill is drawn in its plain idle look and faded as a whole. The layer blends fill,
    // border and text together at 0.4, so they do not show through one another; it has to be
    // closed at the end, before the saved state is restored.
    if (disabled)
    {
        active = false;
        hovered = false;
        g.beginTransparencyLayer (0.4f);
    }

    const auto x = static_cast<float> (area.getX());
    const auto y = static_cast<float> (area.getY());
    const auto w = static_cast<float> (area.getWidth());
    const auto h = static_cast<float> (area.getHeight());

    juce::Colour top (0xff2c2c2c), bottom (0xff262626);
    if (active)
    {
        top = juce::Colour (0xffffa12e);
        bottom = juce::Colour (0xffff8c00);
        if (hovered)
        {
            const float amount = strongHover ? 0.16f : 0.06f;
            top = brightened (top, amount);
            bottom = brightened (bottom, amount);
        }
    }
    else if (hovered)
    {
        top = strongHover ? juce::Colour (0xff4c4c4c) : juce::Colour (0xff333333);
        bottom = strongHover ? juce::Colour (0xff404040) : juce::Colour (0xff2c2c2c);
    }

    g.setGradientFill (juce::ColourGradient (top, 0.0f, y, bottom, 0.0f, y + h, false));
    g.fillRoundedRectangle (area.toFloat(), h / 2.0f);

    g.setColour (active ? juce::Colour (0xffa85c00) : juce::Colour (0xff1c1c1c));
    // Insetting by half a pixel centres the 1 px stroke on pixel centres, which keeps the border
    // sharp and inside the area.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f),
                            juce::jmax (h - 1.0f, 0.0f) / 2.0f, 1.0f);

    g.setFont (uiFont (11.0f, active ? juce::Font::bold : juce::Font::plain));
    g.setColour (active ? juce::Colour (0xff241200) : juce::Colour (0xffcccccc));
    g.drawText (label, juce::Rectangle<int> (area.getX() + 8, area.getY(), juce::jmax (area.getWidth() - 16, 0),
                                             juce::jmax (area.getHeight(), 0)),
                juce::Justification::centred, true);

    if (disabled)
        g.endTransparencyLayer();
}

int aiBadgeWidth()
{
    return textWidth (uiFont (9.0f, juce::Font::bold), juce::translate ("AI")) + 6;
}

void drawAiBadge (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
{
    // The badge shrinks with a narrow area but keeps its height of 13 px: an outline 12 px high
    // plus half a stroke above and below.
    const int bw = juce::jmin (area.getWidth(), aiBadgeWidth());
    const int left = area.getX() + (area.getWidth() - bw) / 2;
    const int top = area.getY() + (area.getHeight() - 13) / 2;

    g.setColour (colour);
    g.drawRoundedRectangle (static_cast<float> (left) + 0.5f, static_cast<float> (top) + 0.5f,
                            static_cast<float> (juce::jmax (bw - 1, 0)), 12.0f, 3.0f, 1.0f);
    g.setFont (uiFont (9.0f, juce::Font::bold));
    g.drawText (juce::translate ("AI"), left, top, bw, 13, juce::Justification::centred, false);
}

namespace ToolEnableToggle
{
    // The widest of all four translated labels decides, so each tool's toggle gets the same width
    // whichever label it shows. Half the panel's width less 54 is the limit: a 300 px panel allows
    // at most 123 px.
    int widthIn (const juce::Component& panel)
    {
        const auto font = uiFont (11.0f, juce::Font::plain);
        int widest = 0;
        for (const char* text : { NEEDS_TRANS ("Enable KeyShift"), NEEDS_TRANS ("Enable ChordFit"), NEEDS_TRANS ("Enable DrumMap"), NEEDS_TRANS ("Enable Groove") })
            widest = juce::jmax (widest, textWidth (font, juce::translate (text)));
        return juce::jmin (widest + 44, juce::jmax (0, panel.getWidth() - 54) / 2);
    }

    void paintDisabledVeil (juce::Graphics& g, const juce::Component& panel, bool toolEnabled)
    {
        if (toolEnabled || panel.getWidth() <= 0 || panel.getHeight() <= 0)
            return;

        juce::RectangleList<int> veil (panel.getLocalBounds());
        // These two holes must match where a panel places its toggle and help button, or the veil
        // dims part of them. In a 300 px panel the help button's hole spans x from 272 to 294.
        veil.subtract ({ 10, 8, widthIn (panel), 28 });
        veil.subtract ({ juce::jmax (panel.getWidth(), 28) - 28, 6, 22, 22 });
        g.setColour (juce::Colour (0x8c242424));
        g.fillRectList (veil);
    }
} // namespace ToolEnableToggle

namespace QuilloScreenInfo
{
    // Gives one line such as "main: total 0 0 1920 1080 | usable 0 0 1920 1040 | scale 1.00 | dpi
    // 96", with each area as x, y, width and height.
    juce::String formatDisplayLine (const juce::Displays::Display& display)
    {
        return juce::String (display.isMain ? "main" : "aux")
             + ": total " + display.totalArea.toString()
             + " | usable " + display.userArea.toString()
             + " | scale " + juce::String (display.scale, 2)
             + " | dpi " + juce::String (juce::roundToInt (display.dpi));
    }
} // namespace QuilloScreenInfo
} // namespace quillo::ui
