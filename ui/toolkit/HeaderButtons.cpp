/*
 * Paints and animates the small buttons of the window frame. The two square toggles share one
 * colour computation and one frame painter, and their attention pulse is worked out at paint time
 * from the time since it began. The collapsed flags are plain fields, so whoever changes one must
 * also ask for a repaint. The stop control is a bare component that tracks its own hover and
 * press, with a single timer whose rate depends on whether it is animating or merely hovered.
 */
#include "ui/toolkit/HeaderButtons.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
    struct FrameColours
    {
        juce::Colour fill, border, glyph, pulse;
        float p = 0.0f;
    };

    // The shared face of the square frame toggles, with the attention pulse applied.
    FrameColours frameColours (bool highlighted, bool down, bool collapsed, float pulse)
    {
        const juce::Colour accent (0xffff8c00);
        FrameColours c;
        // Pressed wins over hover, and hover over the resting look. The collapsed state shows in
        // the last two only.
        if (down)
        {
            c.fill = juce::Colour (0xff2e2e2e).interpolatedWith (accent, 0.18f);
            c.border = c.glyph = accent;
        }
        else if (highlighted)
        {
            c.fill = juce::Colour (0xff444444);
            c.border = collapsed ? accent : juce::Colour (0xff6d6d6d);
            c.glyph = accent;
        }
        else
        {
            c.fill = juce::Colour (0xff2e2e2e);
            c.border = collapsed ? accent : juce::Colour (0xff3a3a3a);
            c.glyph = collapsed ? accent : juce::Colour (0xffe8e8e8);
        }
        c.p = pulse;
        // A collapsed button already wears the accent, so it pulses towards light grey to be
        // noticed; an open one pulses towards the accent.
        c.pulse = collapsed ? juce::Colour (0xffe8e8e8) : accent;
        // At a pulse of 1 the border and glyph reach the target colour entirely, while the fill
        // goes only 45 percent of the way, which keeps the glyph readable against it.
        c.fill = c.fill.interpolatedWith (accent, 0.45f * pulse);
        c.border = c.border.interpolatedWith (c.pulse, pulse);
        c.glyph = c.glyph.interpolatedWith (c.pulse, pulse);
        return c;
    }

    void paintFrame (juce::Graphics& g, const juce::Component& button, const FrameColours& c)
    {
        // Half a pixel in and one pixel smaller, so the 1 pixel outline covers whole pixels: a
        // width of 24 gives a face from 0.5 to 23.5 and a stroke from 0 to 24.
        const juce::Rectangle<float> face (0.5f, 0.5f, static_cast<float> (juce::jmax (button.getWidth() - 1, 0)),
                                           static_cast<float> (juce::jmax (button.getHeight() - 1, 0)));
        g.setColour (c.fill);
        g.fillRoundedRectangle (face, 4.0f);
        g.setColour (c.border);
        g.drawRoundedRectangle (face, 4.0f, 1.0f);
    }

    double nowMs()
    {
        return juce::Time::getMillisecondCounterHiRes();
    }
} // namespace

ChevronToggleButton::ChevronToggleButton (const juce::String& name, AnimatedChevron::Direction direction)
    : juce::Button (name), chevron (this, direction)
{
    setButtonText (name);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

ChevronToggleButton::~ChevronToggleButton() = default;

void ChevronToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    // The base class keeps the hover state that reaches paintButton as highlighted; the chevron is
    // told separately because it tracks its own.
    juce::Button::mouseEnter (e);
    chevron.setHovered (true);
}

void ChevronToggleButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    chevron.setHovered (false);
}

void ChevronToggleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float pulse = chevron.attention ? attentionPulse (nowMs() - chevron.attentionStartMs) : 0.0f;
    const auto colours = frameColours (highlighted, down, collapsed, pulse);
    paintFrame (g, *this, colours);
    chevron.paint (g, { 3.0f, 3.0f, static_cast<float> (juce::jmax (getWidth() - 6, 0)),
                        static_cast<float> (juce::jmax (getHeight() - 6, 0)) }, colours.glyph);
}

SidebarToggleButton::SidebarToggleButton (const juce::String& name, Side s) : juce::Button (name), side (s)
{
    setButtonText (name);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

SidebarToggleButton::~SidebarToggleButton() = default;

void SidebarToggleButton::startAttention()
{
    // Calling this during a running pulse just moves the start time, so the pulse begins again.
    attentionStartMs = nowMs();
    startTimer (16);
}

void SidebarToggleButton::timerCallback()
{
    if (nowMs() - attentionStartMs >= AnimatedChevron::attentionMs)
    {
        // Zero is the idle mark that paintButton tests, so the repaint below draws the final frame
        // without any pulse tint.
        attentionStartMs = 0.0;
        stopTimer();
    }
    repaint();
}

void SidebarToggleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float pulse = attentionStartMs > 0.0 ? attentionPulse (nowMs() - attentionStartMs) : 0.0f;
    const auto colours = frameColours (highlighted, down, collapsed, pulse);
    paintFrame (g, *this, colours);

    const float iw = static_cast<float> (juce::jmax (getWidth() - 6, 0));
    const float ih = static_cast<float> (juce::jmax (getHeight() - 6, 0));
    const float s = juce::jmin (iw, ih);
    if (s <= 0.0f)
        return;

    // The box is one stroke thickness smaller and moved in by half of it, so the outline stays
    // within the inset area. A 26 by 26 button gives s = 20, t = 1.8 and a box of 18.2 by 13.8 at
    // (3.9, 6.1).
    const float t = juce::jmax (0.09f * s, 1.0f);
    const float bw = juce::jmax (s - t, 0.0f);
    const float bh = juce::jmax (0.78f * s - t, 0.0f);
    const float bx = (iw - s) / 2.0f + 3.0f + t / 2.0f;
    const float by = (ih - 0.78f * s) / 2.0f + 3.0f + t / 2.0f;
    const float corner = 0.16f * s;

    g.setColour (colours.glyph);
    g.drawRoundedRectangle (bx, by, bw, bh, corner, t);

    const float pw = 0.38f * bw;
    // The divider lies 38 percent in from the side the panel is on; for the right side it is also
    // the panel's left edge.
    const float dx = side == Left ? bx + pw : bx + bw - pw;
    g.drawLine (dx, by, dx, by + bh, t);

    // Only the two outer corners of the panel are rounded, to follow the outline; the edge at the
    // divider stays square.
    juce::Path panel;
    if (side == Left)
        panel.addRoundedRectangle (bx, by, pw, bh, corner, corner, true, false, true, false);
    else
        panel.addRoundedRectangle (dx, by, pw, bh, corner, corner, false, true, false, true);
    g.fillPath (panel);
}

EkgStopButton::EkgStopButton() = default;
EkgStopButton::~EkgStopButton() = default;

void EkgStopButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    // While animating, the faster timer already runs and must not be slowed to the hover rate.
    if (! animating)
        startTimer (83);
    repaint();
}

void EkgStopButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    if (! animating)
        stopTimer();
    wobble = 0.0f;
    repaint();
}

void EkgStopButton::setAnimating (bool shouldAnimate)
{
    // Repeating the current state must do nothing: restarting the timer at each call would put off
    // its next tick.
    if (shouldAnimate == animating)
        return;
    animating = shouldAnimate;
    if (animating)
    {
        startTimer (33);
    }
    else
    {
        phase = 0.0f;
        // A pointer still over the button keeps the slower hover timer going after the animation
        // ends.
        if (hovered)
            startTimer (83);
        else
            stopTimer();
    }
    repaint();
}

void EkgStopButton::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown() || ! isEnabled())
        return;
    pressed = true;
    repaint();
}

void EkgStopButton::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed || ! isEnabled())
        return;
    // The press is cleared before onClick runs, so the callback finds the button released. A
    // release outside the bounds ends the press without a click.
    pressed = false;
    repaint();
    const auto x = e.position.x, y = e.position.y;
    if (x >= 0.0f && x < static_cast<float> (getWidth()) && y >= 0.0f && y < static_cast<float> (getHeight()) && onClick)
        onClick();
}

void EkgStopButton::enablementChanged()
{
    // mouseUp returns early on a disabled button, so a press held while it is disabled has to be
    // dropped here or it would stay set.
    if (! isEnabled())
        pressed = false;
    repaint();
}

void EkgStopButton::timerCallback()
{
    // One full wave takes about 18 ticks (2 pi / 0.35): some 0.6 s at 33 ms and 1.5 s at 83 ms.
    // The offset stays within 0.7 pixels either way.
    phase += 0.35f;
    wobble = 0.7f * std::sin (phase);
    repaint();
}

void EkgStopButton::paint (juce::Graphics& g)
{
    const bool enabled = isEnabled();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());

    g.setColour (! enabled || pressed ? juce::Colour (0xff141414) : hovered ? juce::Colour (0xff3b3b3b) : juce::Colour (0xff242424));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, 4.0f, 1.0f);

    const auto font = uiFont (11.0f, juce::Font::bold);
    const float tw = text.isEmpty() ? 0.0f : font.getStringWidthFloat (text);
    // The icon takes a square as wide as the button is high, then come a 2 pixel gap and the text.
    // With w = 120, h = 30 and tw = 50 the content is 82 wide and starts at 19; content wider than
    // the button starts at 0.
    const float contentWidth = h + (tw > 0.0f ? tw + 2.0f : 0.0f);
    const float x0 = juce::jmax ((w - contentWidth) / 2.0f, 0.0f);
    // The icon is drawn in units of a 30 high button, so all its offsets grow with the height.
    const float u = h / 30.0f;

    const float cx = x0 + h / 2.0f;
    const float cy = h / 2.0f + 2.0f * u + (hovered ? wobble : 0.0f);

    juce::Path trace;
    trace.startNewSubPath (cx - 8.0f * u, cy);
    trace.lineTo (cx - 4.0f * u, cy);
    trace.lineTo (cx - 2.0f * u, cy - 6.0f * u);
    trace.lineTo (cx, cy + 4.0f * u);
    trace.lineTo (cx + 2.0f * u, cy);
    trace.lineTo (cx + 4.0f * u, cy);
    g.setColour (pressed ? juce::Colour (0xffff0000) : juce::Colour (0xff4a7aaa));
    g.strokePath (trace, juce::PathStrokeType (juce::jmax (1.7f * u, 1.2f), juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (0xffff0000).withAlpha ((juce::uint8) (pressed ? 0xff : hovered ? 0xf2 : 0xd9)));
    g.fillRoundedRectangle (cx + 4.0f * u, cy - 4.0f * u, 6.0f * u, 8.0f * u, 1.5f * u);

    if (text.isNotEmpty())
    {
        g.setFont (font);
        g.setColour (enabled ? juce::Colour (0xffe8e8e8) : juce::Colour (0xff8a8a8a));
        g.drawText (text, juce::Rectangle<float> (x0 + h + 2.0f, 0.0f, tw, h), juce::Justification::centred, true);
    }
}

HelpChipButton::HelpChipButton (const juce::String& name) : juce::Button (name) {}

HelpChipButton::~HelpChipButton() = default;

// The pressed state is left unused, so only hovering changes the look.
void HelpChipButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto colour = highlighted ? juce::Colour (0xffff8c00) : juce::Colour (0xff8a8a8a);
    g.setColour (colour);
    g.drawEllipse (2.0f, 2.0f, static_cast<float> (juce::jmax (getWidth() - 4, 0)),
                   static_cast<float> (juce::jmax (getHeight() - 4, 0)), 1.0f);
    g.setFont (diagramFont (12.0f, true));
    g.drawText ("?", getLocalBounds(), juce::Justification::centred, false);
}
} // namespace quillo::ui
