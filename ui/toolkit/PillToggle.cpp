/*
 * Draws and animates an on/off button in three styles. The button's toggle state is the truth;
 * position (0 off, 1 on) and pulse (1 fading to 0) only say how far the picture has caught up with
 * it. clicked() and setOn() set target and pulse and start the timer, timerCallback() moves the
 * two values and stops itself once both are at rest, and the paint methods read them. A chip skips
 * the animation and jumps to its new state.
 */
#include "ui/toolkit/PillToggle.h"

#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"

#include <cmath>

namespace quillo::ui
{
PillToggle::PillToggle (const juce::String& text, Style s) : juce::Button (text), style (s), label (text)
{
    setButtonText (text);
    // The base class flips the toggle state before it calls clicked(), which therefore reads the
    // new value.
    setClickingTogglesState (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    if (style == Switch)
        setSize (42, 24);
}

PillToggle::~PillToggle() = default;

void PillToggle::setLabel (const juce::String& text)
{
    if (text == label)
        return;
    label = text;
    setButtonText (text);
    repaint();
}

void PillToggle::startAnimation()
{
    // Starting a running timer again would put off its next tick, so repeated clicks leave it
    // alone.
    if (! isTimerRunning())
        startTimer (16);
}

void PillToggle::setOn (bool on, bool animate)
{
    const float onTarget = on ? 1.0f : 0.0f;
    // A chip has no moving part: it takes its end state at once, and nothing is left for the
    // timer.
    if (style == Chip)
    {
        setToggleState (on, juce::dontSendNotification);
        target = position = onTarget;
        pulse = 0.0f;
        stopTimer();
        repaint();
        return;
    }

    // Only a real change gives the knob a new target. Without a notification clicked() does not
    // run, so onChange stays silent.
    if (getToggleState() != on)
    {
        setToggleState (on, juce::dontSendNotification);
        target = onTarget;
        if (animate)
            pulse = 1.0f;
        else
        {
            // Already at its end, the knob has nothing to slide; the timer started below finds it
            // at rest and stops itself.
            position = target;
            pulse = 0.0f;
        }
        if (style == Switch)
        {
            // The slide is computed from this moment and place, so it must be recorded after
            // position has its final value above.
            animStartMs = juce::Time::currentTimeMillis();
            animStartPosition = position;
        }
        startAnimation();
    }
    else if (animate)
    {
        pulse = 1.0f;
        startAnimation();
    }
    else
    {
        // No change and no animation wanted: a slide or pulse still under way is cut short at its
        // end.
        target = position = onTarget;
        pulse = 0.0f;
        stopTimer();
    }
    repaint();
}

int PillToggle::preferredChipWidth() const
{
    // The badge wins over the icon, as in paintChip(). A 40 px label with an icon needs 40 + 24 +
    // 12 + 6 = 82 px: two margins of 12, the icon and a gap of 6. The label is measured in bold,
    // the face of the on state, so the chip can keep its width when toggled.
    const int extra = aiBadge ? aiBadgeWidth() : iconPath != nullptr ? 12 : 0;
    return textWidth (uiFont (12.0f, juce::Font::bold), label) + 24 + (extra > 0 ? extra + 6 : 0);
}

void PillToggle::enablementChanged()
{
    setMouseCursor (isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void PillToggle::clicked()
{
    const bool on = getToggleState();
    target = on ? 1.0f : 0.0f;
    if (style == Switch)
    {
        animStartMs = juce::Time::currentTimeMillis();
        // Starts from where the knob is now, so a click in the middle of a slide turns it round
        // without a jump.
        animStartPosition = position;
    }
    if (style == Chip)
        position = target;
    else
    {
        pulse = 1.0f;
        startAnimation();
    }
    repaint();
    // Comes last, so the callback finds the control already in its new state.
    if (onChange)
        onChange (on);
}

void PillToggle::timerCallback()
{
    if (style == Switch)
    {
        // The large switch slides by the clock, not by ticks: late ticks make the slide coarser
        // but not longer.
        const auto e = static_cast<float> (juce::Time::currentTimeMillis() - animStartMs);
        if (e >= 180.0f)
            position = target;
        else
            position = animStartPosition + (target - animStartPosition) * (1.0f - std::pow (1.0f - e / 180.0f, 3.0f));
        // The pulse fades over about 27 ticks, some 430 ms, and so outlasts the slide; the timer
        // may stop only when both are done.
        pulse = juce::jmax (0.0f, pulse - 1.0f / 27.0f);
        if (e >= 180.0f && pulse <= 0.0f)
            stopTimer();
        repaint();
        return;
    }

    // The labelled switch moves a fixed ninth per tick, about 144 ms from end to end. Within one
    // step of the target it snaps, so it can't swing back and forth around it.
    const float step = 1.0f / 9.0f;
    if (std::abs (target - position) < step)
        position = target;
    else
        position += target > position ? step : -step;
    pulse = juce::jmax (0.0f, pulse - 1.0f / 27.0f);
    repaint();
    if (std::abs (position - target) < 1.0e-6f && pulse <= 0.0f)
        stopTimer();
}

void PillToggle::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool enabled = isEnabled();
    // Hover, press and keyboard focus look the same. The large switch shows none of them, so it
    // isn't told.
    const bool active = highlighted || down || hasKeyboardFocus (true);
    switch (style)
    {
        case Switch: paintSwitch (g, enabled); break;
        case LabelledSwitch: paintLabelledSwitch (g, enabled, active); break;
        case Chip: paintChip (g, enabled, active); break;
    }
}

void PillToggle::paintSwitch (juce::Graphics& g, bool enabled)
{
    // The 4 px left free on each side give the pulse room to spread beyond the track.
    const float tw = static_cast<float> (juce::jmax (getWidth() - 8, 0));
    const float th = static_cast<float> (juce::jmax (getHeight() - 8, 0));
    if (tw <= 0.0f || th <= 0.0f)
        return;

    // Blended by position rather than by toggle state, so the colour travels with the knob.
    auto track = juce::Colour (0xff5a5a5a).interpolatedWith (juce::Colour (0xffff8c00), position);
    if (! enabled)
        track = track.withAlpha ((juce::uint8) 59);
    g.setColour (track);
    g.fillRoundedRectangle (4.0f, 4.0f, tw, th, th / 2.0f);

    const float d = th - 4.0f;
    // At the standard 42 x 24 the track is 34 x 16 and the knob 12 wide, so x runs from 6 to 24, 2
    // px inside the track at both ends.
    const float x = 6.0f + position * (tw - d - 4.0f);
    if (enabled && pulse > 0.0f)
    {
        // The halo grows as it fades: from the knob's own radius at pulse 1 to 4 px more at pulse
        // 0. It is drawn before the knob, which covers its middle.
        const float radius = d / 2.0f + 4.0f * (1.0f - pulse);
        g.setColour (juce::Colours::white.withAlpha (0.9f * juce::jmin (pulse, 1.0f)));
        g.fillEllipse (x + d / 2.0f - radius, 6.0f + d / 2.0f - radius, radius * 2.0f, radius * 2.0f);
    }
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (enabled ? 0x3c : 0x1e)));
    // The shadow is the knob's own circle, one pixel lower.
    g.fillEllipse (x, 7.0f, d, d);
    g.setColour (juce::Colour (0xffe8e8e8).withAlpha (enabled ? 1.0f : 0.5f));
    g.fillEllipse (x, 6.0f, d, d);
}

void PillToggle::paintLabelledSwitch (juce::Graphics& g, bool enabled, bool active)
{
    const int w = getWidth(), h = getHeight();
    const int s = juce::jmin (w, 28);
    // In less than 28 px the switch keeps its size and is cut evenly at both sides: 20 px wide
    // gives x0 = -4.
    const float x0 = static_cast<float> ((s - 28) / 2);
    const float y0 = static_cast<float> ((h - 16) / 2);

    g.setColour (getToggleState() ? juce::Colour (0xffff8c00) : juce::Colour (0xff3a3a3a));
    g.fillRoundedRectangle (x0, y0, 28.0f, 16.0f, 8.0f);
    if (active)
    {
        g.setColour (juce::Colour (0xb2ff8c00));
        g.drawRoundedRectangle (x0, y0, 28.0f, 16.0f, 8.0f, 1.0f);
    }

    // The knob travels 12 px: the track's 28 less its own 12 and 2 px of margin at each end.
    const float kx = x0 + 2.0f + 12.0f * juce::jlimit (0.0f, 1.0f, position);
    const float ky = y0 + 2.0f;
    if (pulse > 0.0f)
    {
        const float radius = 6.0f + 7.0f * (1.0f - pulse);
        g.setColour (juce::Colours::white.withAlpha (0.9f * juce::jmin (pulse, 1.0f)));
        g.fillEllipse (kx + 6.0f - radius, ky + 6.0f - radius, radius * 2.0f, radius * 2.0f);
    }
    g.setColour (juce::Colour (0xffe8e8e8));
    g.fillEllipse (kx, ky, 12.0f, 12.0f);

    // What is left beside the switch is shared out from left to right. Each part takes at most
    // what remains, so width can't go below 0. At 100 px the text starts at 32 with 68 left; a 12
    // px icon and its gap move that to 48 with 52 left.
    const int rest = w - s;
    const int gap = juce::jmin (4, rest);
    int x = s + gap;
    int width = rest - gap;
    const auto colour = active ? juce::Colour (0xffe8e8e8) : enabled ? juce::Colour (0xff8a8a8a) : juce::Colour (0xff3a3a3a);

    if (iconPath != nullptr)
    {
        const int size = juce::jmin (juce::jmax (h - 6, 0), 12);
        const int slot = juce::jmin (size, width);
        g.setColour (colour);
        // When the slot is narrower than the icon, the icon stays centred on it.
        g.fillPath (iconPath (juce::Rectangle<int> (x + (slot - size) / 2, (h - size) / 2, size, size).toFloat()));
        x += slot;
        width -= slot;
        if (! iconOnly && width > 0)
        {
            const int iconGap = juce::jmin (4, width);
            x += iconGap;
            width -= iconGap;
        }
    }
    if (iconOnly)
        return;

    g.setColour (colour);
    g.setFont (uiFont (11.0f));
    g.drawText (label, x, 0, width, h, juce::Justification::centredLeft, false);
}

void PillToggle::paintChip (juce::Graphics& g, bool enabled, bool active)
{
    const int w = getWidth(), h = getHeight();
    const bool on = getToggleState();
    const float fw = static_cast<float> (juce::jmax (w - 1, 0)), fh = static_cast<float> (juce::jmax (h - 1, 0));
    // The half-pixel inset puts the 1 px outline on whole pixels, which keeps it sharp.
    const juce::Rectangle<float> pill (0.5f, 0.5f, fw, fh);
    const float corner = static_cast<float> (h - 1) / 2.0f;

    const auto textColour = aiBadge ? juce::Colour (0xff2e2100) : juce::Colour (0xff241300);
    const auto onColour = aiBadge ? juce::Colour (0xffffc24b) : juce::Colour (0xffff8c00);
    const float fillAlpha = enabled ? 1.0f : 0.4f;
    const float lineAlpha = enabled ? 1.0f : 0.45f;

    if (on)
    {
        g.setColour (onColour.withAlpha (fillAlpha));
        g.fillRoundedRectangle (pill, corner);
        g.setColour (onColour.withAlpha (lineAlpha));
        g.drawRoundedRectangle (pill, corner, 1.0f);
    }
    else
    {
        if (raised)
        {
            const bool lit = enabled && active;
            const auto topC = juce::Colour ((juce::uint8) (lit ? 0x3d : 0x34), (juce::uint8) (lit ? 0x3d : 0x34),
                                            (juce::uint8) (lit ? 0x3d : 0x34), fillAlpha);
            const auto bottomC = juce::Colour ((juce::uint8) (lit ? 0x2e : 0x26), (juce::uint8) (lit ? 0x2e : 0x26),
                                               (juce::uint8) (lit ? 0x2e : 0x26), fillAlpha);
            g.setGradientFill (juce::ColourGradient (topC, 0.0f, 0.5f, bottomC, 0.0f, static_cast<float> (h - 1) + 0.5f, false));
            g.fillRoundedRectangle (pill, corner);
            if (enabled)
            {
                // The gloss covers at most the top 9 px, one pixel inside the pill, and its corner
                // is smaller by the same pixel to stay parallel.
                const juce::Rectangle<float> gloss (1.5f, 1.5f, static_cast<float> (juce::jmax (w - 3, 0)),
                                                    static_cast<float> (juce::jmax (juce::jmin (h - 3, 9), 0)));
                g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x0f), 0.0f, 1.5f,
                                                         juce::Colours::transparentWhite, 0.0f, gloss.getBottom(), false));
                g.fillRoundedRectangle (gloss, corner - 1.0f);
            }
            // With a badge the dashed outline below takes the place of this border.
            if (! aiBadge)
            {
                g.setColour (juce::Colour (0xff1c1c1c).withAlpha (lineAlpha));
                g.drawRoundedRectangle (pill, corner, 1.0f);
            }
        }
        else
        {
            // A flat chip that is off has no fill until it is hovered, pressed or focused.
            if (enabled && active)
            {
                g.setColour (juce::Colour (0xff242424));
                g.fillRoundedRectangle (pill, corner);
            }
            if (! aiBadge)
            {
                const auto grey = (juce::uint8) (enabled && active ? 0x8a : 0x3a);
                g.setColour (juce::Colour (grey, grey, grey, lineAlpha));
                g.drawRoundedRectangle (pill, corner, 1.0f);
            }
        }
        if (aiBadge)
        {
            juce::Path outline;
            outline.addRoundedRectangle (1.0f, 1.0f, static_cast<float> (juce::jmax (w - 2, 0)),
                                         static_cast<float> (juce::jmax (h - 2, 0)), corner);
            juce::Path dashed;
            const float dashes[] = { 3.0f, 2.0f };
            // Dashes of 3 px with gaps of 2 px; the result is a shape to fill, not a line to
            // stroke.
            juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
            g.setColour (juce::Colour (0xffffc24b).withAlpha (lineAlpha));
            g.fillPath (dashed);
        }
    }

    const auto iconColour = on ? textColour : ! enabled ? juce::Colour (0xff3a3a3a)
                                            : active ? juce::Colour (0xffe8e8e8) : juce::Colour (0xff8a8a8a);
    if (iconOnly && iconPath != nullptr && ! aiBadge)
    {
        // Icon-sized: the icon alone, centred, with no clipped label beside it.
        g.setColour (iconColour);
        g.fillPath (iconPath (juce::Rectangle<int> ((w - 12) / 2, (h - 12) / 2, 12, 12).toFloat()));
        return;
    }

    // Lays out badge or icon, gap and label between margins of 12 px, the sums
    // preferredChipWidth() adds up. At its 82 px example 58 are available, and the label gets 58 -
    // 12 - 6 = 40.
    int x = 12;
    int available = juce::jmax (w - 24, 0);
    bool content = false;
    if (aiBadge)
    {
        const int bw = juce::jmin (aiBadgeWidth(), available);
        drawAiBadge (g, { 12, 0, bw, h }, (on ? textColour : onColour).withAlpha (lineAlpha));
        x = 12 + bw;
        available -= bw;
        content = true;
    }
    else if (iconPath != nullptr)
    {
        const int iw = juce::jmin (available, 12);
        g.setColour (iconColour);
        g.fillPath (iconPath (juce::Rectangle<int> (12 - (12 - iw) / 2, (h - 12) / 2, 12, 12).toFloat()));
        x = 12 + iw;
        available -= iw;
        content = true;
    }
    if (content)
    {
        const int gap = juce::jmin (available, 6);
        x += gap;
        available -= gap;
    }

    // A raised chip's label is bright even at rest, while its icon stays grey until the chip is
    // active.
    const auto labelColour = on ? textColour : ! enabled ? juce::Colour (0xff3a3a3a)
                                             : (active || raised) ? juce::Colour (0xffe8e8e8) : juce::Colour (0xff8a8a8a);
    g.setColour (labelColour);
    g.setFont (uiFont (12.0f, on ? juce::Font::bold : juce::Font::plain));
    g.drawText (label, x, 0, available, h, juce::Justification::centred, false);
}
} // namespace quillo::ui
