/*
 * Lays out, draws and handles a vertical column of icon buttons whose look and behaviour come from
 * the configs last given to setButtons. The button list is the shared state: layoutButtons writes
 * the bounds, buttonAt tests the pointer against them, the mouse handlers set hover and press
 * flags, and paint reads it all back. setPlaying and setWaiting run a timer that moves pulsePhase,
 * which the play and stop buttons draw as a ring. Callbacks may call setButtons, so the handlers
 * copy a callback before running it and use no button afterwards.
 */
#include "ui/notes/ThumbnailGutter.h"

#include "ui/toolkit/FeatureIcons.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int pulseIntervalMs = 33;
const juce::Colour accent { 0xffff8c00 };

juce::Path playTriangle (float left, float top, float width, float height)
{
    juce::Path triangle;
    triangle.addTriangle (left, top, left, top + height, left + width, top + height / 2.0f);
    return triangle;
}
} // namespace

ThumbnailGutter::~ThumbnailGutter()
{
    stopTimer();
}

// Builds new buttons, so hover and press marks start cleared and come back only with the next
// mouse event. A press in progress is forgotten, because pressedIndex would otherwise point into
// the old list.
void ThumbnailGutter::setButtons (std::vector<ButtonConfig> configs)
{
    buttons.clear();
    buttons.reserve (configs.size());
    for (auto& config : configs)
        buttons.emplace_back (std::move (config));
    pressedIndex = -1;
    dragStarted = false;
    layoutButtons();
    repaint();
}

void ThumbnailGutter::setPlaying (bool shouldPlay)
{
    if (shouldPlay == playing)
        return;
    playing = shouldPlay;
    updatePulse();
}

void ThumbnailGutter::setWaiting (bool shouldWait)
{
    if (shouldWait == busy)
        return;
    busy = shouldWait;
    updatePulse();
}

// Called on each change of playing or busy. A running timer is left alone, so going from waiting
// to playing carries the phase on instead of restarting it; the phase goes back to 0 once both
// flags are off.
void ThumbnailGutter::updatePulse()
{
    if (playing || busy)
    {
        if (! isTimerRunning())
            startTimer (pulseIntervalMs);
    }
    else
    {
        stopTimer();
        pulsePhase = 0.0f;
    }
    repaint();
}

void ThumbnailGutter::layoutButtons()
{
    // d is the button width that leaves 2 px on each side, and c the height that leaves 4 px at
    // top and bottom. Neither goes below 0.
    const int d = getWidth() >= 5 ? getWidth() - 4 : 0;
    const int c = std::max (0, getHeight() - 8);
    const int n = (int) buttons.size();
    if (n == 0)
        return;

    const bool heroLayout = std::any_of (buttons.begin(), buttons.end(), [] (const Button& b) { return b.hero; });
    if (heroLayout)
    {
        auto sizeOf = [&] (const Button& b) { return b.hero ? std::min (d, 40) : std::min (d, 28); };
        int total = 0;
        for (const auto& b : buttons)
            total += sizeOf (b);
        // Centres the stack, with 10 px between buttons. Width 48 and height 200 with one hero and
        // two plain buttons give total = 40 + 28 + 28 = 96, top = (192 - 30 - 96 + 10) / 2 = 38
        // and a first y of 42, which leaves 42 px below the last button as well. A stack too tall
        // to centre starts at 8.
        const int top = (c - 10 * n - total + 10) / 2;
        int y = top < 5 ? 8 : top + 4;
        for (auto& b : buttons)
        {
            const int size = sizeOf (b);
            b.bounds = { (d - size) / 2 + 2, y, size, size };
            y += size + 10;
        }
        return;
    }

    // Takes the n - 1 gaps of 4 px out of c and shares the rest, limited to the width. Width 30,
    // height 68 and three buttons give d = 26, c = 60 and q = (60 - 12 + 4) / 3 = 17, at y = 4, 25
    // and 46. With no room q becomes 0, and such empty buttons are neither drawn nor hit.
    const int q = juce::jlimit (0, d, (c - 4 * n + 4) / n);
    int y = 4;
    int remaining = c;
    for (auto& b : buttons)
    {
        const int h = std::min (remaining, q);
        b.bounds = { 2 + (d - q) / 2, y + (h - q) / 2, q, q };
        const int gap = std::min (4, remaining - h);
        remaining -= h + gap;
        y += h + gap;
    }
}

int ThumbnailGutter::buttonAt (juce::Point<int> position) const
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].bounds.contains (position))
            return (int) i;
    return -1;
}

void ThumbnailGutter::mouseMove (const juce::MouseEvent& e)
{
    const int hit = buttonAt (e.getPosition());
    bool changed = false;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const bool hovered = (int) i == hit;
        changed = changed || buttons[i].hovered != hovered;
        buttons[i].hovered = hovered;
    }
    if (changed)
        repaint();
}

void ThumbnailGutter::mouseExit (const juce::MouseEvent&)
{
    for (auto& b : buttons)
        b.hovered = false;
    pressedIndex = -1;
    repaint();
}

// Fires onClick on press, but only for a button without onDrag; one with onDrag waits for
// mouseDrag. A disabled button is remembered in pressedIndex yet not marked pressed, and mouseDrag
// checks enabled again.
void ThumbnailGutter::mouseDown (const juce::MouseEvent& e)
{
    pressedIndex = buttonAt (e.getPosition());
    dragStarted = false;
    if (pressedIndex < 0)
        return;
    auto& b = buttons[(size_t) pressedIndex];
    if (! b.enabled)
        return;
    b.pressed = true;
    repaint();
    if (! b.onDrag && b.onClick)
    {
        auto onClick = b.onClick; // the click may replace the button list
        onClick();
    }
}

// Starts at most one drag per press: dragStarted stays set until the next press, release or button
// list.
void ThumbnailGutter::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || pressedIndex < 0 || pressedIndex >= (int) buttons.size())
        return;
    auto& b = buttons[(size_t) pressedIndex];
    if (! b.enabled || ! b.onDrag)
        return;
    // The distance is rounded first, so 5.4 px counts as 5 and does nothing, while 5.6 px counts
    // as 6 and starts the drag.
    if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) <= 5)
        return;
    dragStarted = true;
    b.pressed = false;
    repaint();
    auto onDrag = b.onDrag; // the drag may rebuild the buttons
    onDrag();
}

// Clears the mark on every button instead of using pressedIndex, which may already be -1 after
// mouseExit or a new button list.
void ThumbnailGutter::mouseUp (const juce::MouseEvent&)
{
    bool wasPressed = false;
    for (auto& b : buttons)
    {
        wasPressed = wasPressed || b.pressed;
        b.pressed = false;
    }
    if (wasPressed)
        repaint();
    pressedIndex = -1;
    dragStarted = false;
}

juce::String ThumbnailGutter::getTooltip()
{
    const int hit = buttonAt (getMouseXYRelative());
    if (hit < 0 || ! buttons[(size_t) hit].enabled)
        return {};
    return buttons[(size_t) hit].label;
}

void ThumbnailGutter::resized()
{
    layoutButtons();
}

void ThumbnailGutter::timerCallback()
{
    // One step is 1/33, so a pulse takes 33 ticks of 33 ms, about 1.1 seconds. Subtracting 1
    // instead of setting 0 keeps the overshoot, and the phase stays from 0 to below 1.
    pulsePhase += 0.03030303f;
    if (pulsePhase >= 1.0f)
        pulsePhase -= 1.0f;
    repaint();
}

void ThumbnailGutter::paint (juce::Graphics& g)
{
    for (const auto& b : buttons)
        if (! b.bounds.isEmpty())
            paintButton (g, b);
}

// The id picks the drawing; a button with any other id stays blank but still takes clicks and
// drags.
void ThumbnailGutter::paintButton (juce::Graphics& g, const Button& b) const
{
    const auto r = b.bounds;
    const auto rf = r.toFloat();
    const int cx = r.getCentreX();
    const int cy = r.getCentreY();
    const bool hot = b.enabled && b.hovered;

    if (b.id == "play" || b.id == "stop")
    {
        if (b.hero)
        {
            paintHeroDisc (g, r, b.id == "stop", b.enabled, hot, b.enabled && b.pressed, playing, busy, pulsePhase);
            return;
        }
        const float c = (float) std::min ({ r.getWidth(), r.getHeight(), 26 });
        const auto disc = juce::Rectangle<float> (c, c).withCentre (rf.getCentre());
        g.setColour (juce::Colour (0xff141414));
        g.fillEllipse (disc);
        g.setColour (hot ? accent : juce::Colour (0xff3a3a3a));
        g.drawEllipse (disc, 1.0f);
        // On the plain disc the ring shows for playing alone, not for busy. It grows by up to 6 px
        // while its alpha falls from 0.55 towards 0.
        if (playing)
        {
            g.setColour (accent.withAlpha ((1.0f - pulsePhase) * 0.55f));
            g.drawEllipse (disc.expanded (6.0f * pulsePhase), 1.5f);
        }
        g.setColour (b.enabled ? accent : juce::Colour (0xff8a8a8a));
        if (b.id == "play")
        {
            const float m = 0.3f * c;
            const float k = std::max (0.0f, c - 2.0f * m);
            g.fillPath (playTriangle (disc.getX() + m + 1.5f, disc.getY() + m, k, k));
        }
        else
        {
            g.fillRoundedRectangle (juce::Rectangle<float> (0.4f * c, 0.4f * c).withCentre (disc.getCentre()), 2.0f);
        }
        return;
    }

    if (b.id == "drag" || b.id == "export")
    {
        const auto base = b.enabled ? juce::Colours::lightgrey : juce::Colour (0xff555555);
        g.setColour (base.overlaidWith (juce::Colour (0x00ffa500).withAlpha ((juce::uint8) (hot ? 0x99 : 0x00))));
        for (const int dx : { -5, 1 })
            for (const int dy : { -8, -2, 4 })
                g.fillRect (cx + dx, cy + dy, 4, 4);
        return;
    }

    if (b.id == "donor")
    {
        const auto inner = r.reduced (4).toFloat();
        juce::Colour glyph;
        if (b.enabled && b.active)
        {
            g.setColour (juce::Colour (0x33ff8c00));
            g.fillRoundedRectangle (inner, 3.0f);
            glyph = accent;
        }
        else
            glyph = ! b.enabled ? juce::Colour (0x598a8a8a) : (b.hovered ? juce::Colour (0xffe8e8e8) : juce::Colour (0xff8a8a8a));
        const float h = 0.55f * inner.getHeight();
        const float ix = inner.getCentreX();
        const float yb = inner.getCentreY() + h / 2.0f;
        g.setColour (glyph);
        g.fillRect (juce::Rectangle<float> (ix - 6.9f, yb - h / 2.0f, 3.0f, h / 2.0f));
        g.fillRect (juce::Rectangle<float> (ix - 1.5f, yb - h, 3.0f, h));
        g.fillRect (juce::Rectangle<float> (ix + 3.9f, yb - 0.7f * h, 3.0f, 0.7f * h));
        return;
    }

    if (b.id == "expand")
    {
        const float side = (float) std::min ({ r.getWidth(), r.getHeight(), 24 });
        const auto square = juce::Rectangle<float> (side, side).withCentre (rf.getCentre());
        const auto line = ! b.enabled ? juce::Colour (0xff8a8a8a) : (b.hovered ? accent : juce::Colour (0xffe8e8e8));
        const auto fill = ! b.enabled ? juce::Colour (0x248a8a8a) : (b.hovered ? juce::Colour (0x38ff8c00) : juce::Colour (0x2a000000));
        FeatureIcons::paintMagnifier (g, square, line, fill);
    }
}

void ThumbnailGutter::paintHeroDisc (juce::Graphics& g, juce::Rectangle<int> bounds, bool isStop, bool enabled,
                                     bool hovered, bool pressed, bool playing, bool busy, float phase)
{
    const float s = (float) std::min (bounds.getWidth(), bounds.getHeight());
    if (s <= 0.0f)
        return;
    // Scales offsets and line widths from a 40 px disc: at 20 px k is 0.5 and the 3 px ring
    // becomes 1.5 px, while the lower limits of 1 keep thin strokes visible.
    const float k = s / 40.0f;
    auto disc = juce::Rectangle<float> (s, s).withCentre (bounds.toFloat().getCentre());
    if (pressed)
        disc = disc.withSizeKeepingCentre (s * 0.96f, s * 0.96f);

    juce::Colour glyph { 0xff1a1a1a };
    if (! enabled)
    {
        g.setColour (juce::Colour (0xff141414));
        g.fillEllipse (disc);
        g.setColour (juce::Colour (0xff3a3a3a));
        g.drawEllipse (disc, 1.0f);
        glyph = juce::Colour (0xff8a8a8a);
    }
    else
    {
        juce::Path circle;
        circle.addEllipse (disc);
        if (! pressed)
        {
            juce::DropShadow shadow (juce::Colours::black.withAlpha ((juce::uint8) (hovered ? 0x8c : 0x80)),
                                     std::max (1, juce::roundToInt (k * (hovered ? 7.0f : 6.0f))),
                                     { 0, std::max (1, juce::roundToInt (k * (hovered ? 3.0f : 2.0f))) });
            shadow.drawForPath (g, circle);
        }
        const auto top = pressed ? juce::Colour (0xffe07800) : hovered ? juce::Colour (0xffffb54d) : juce::Colour (0xffffa733);
        const auto bottom = pressed ? juce::Colour (0xffcc6d00) : hovered ? juce::Colour (0xffff9614) : juce::Colour (0xfff08000);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, disc.getY(), bottom, 0.0f, disc.getBottom(), false));
        g.fillPath (circle);

        juce::Path arc;
        const auto centre = disc.getCentre();
        const float radius = (s - 2.0f) / 2.0f;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, -0.95f, 0.95f, true);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (pressed ? 0x2e : hovered ? 0x66 : 0x59)));
        g.strokePath (arc, juce::PathStrokeType (1.0f));

        const auto ring = disc.expanded (1.5f * k);
        const float ringWidth = std::max (1.0f, 3.0f * k);
        if (pressed)
        {
            g.setColour (juce::Colour (0x40ff8c00));
            g.drawEllipse (ring, ringWidth);
            glyph = juce::Colour (0xff141414);
        }
        else if (busy || playing)
        {
            g.setColour (juce::Colour (0x4cff8c00));
            g.drawEllipse (ring, ringWidth);
            // Waiting sends a ring outwards from 2 to 12 px (times k) as it fades from 0.55
            // towards 0. Playing keeps the ring at 6 px and lets its alpha swing between 0.6 at
            // phase 0 and 0.15 at phase 0.5. Waiting wins when both flags are set.
            const float alpha = busy ? (1.0f - phase) * 0.55f
                                     : 0.375f + 0.225f * std::cos (juce::MathConstants<float>::twoPi * phase);
            g.setColour (accent.withAlpha (alpha));
            g.drawEllipse (disc.expanded (busy ? 2.0f * k + 10.0f * k * phase : 6.0f * k), std::max (1.0f, 2.0f * k));
        }
    }

    g.setColour (glyph);
    // While busy, even a stop button shows the triangle.
    if (isStop && ! busy)
    {
        const float side = 0.36f * s;
        g.fillRoundedRectangle (juce::Rectangle<float> (side, side).withCentre (disc.getCentre()), std::max (1.0f, 3.0f * k));
        return;
    }
    // At 40 px the triangle is 40 - 24 = 16 px wide. A pressed disc is 38.4 px but m still comes
    // from s, so the triangle shrinks to 14.4 px.
    const float m = 0.3f * s;
    g.fillPath (playTriangle (disc.getX() + m + 2.0f, disc.getY() + m, std::max (0.0f, disc.getWidth() - 2.0f * m),
                              std::max (0.0f, disc.getHeight() - 2.0f * m)));
}

// play serves both states, so the callback itself must start or stop as the state requires. drag
// goes into onDrag alone, so a plain press on that button does nothing.
std::vector<ThumbnailGutter::ButtonConfig> ThumbnailGutter::playExpandDragButtons (bool playing, bool enabled,
                                                                                  std::function<void()> play,
                                                                                  std::function<void()> expand,
                                                                                  std::function<void()> drag)
{
    ButtonConfig playButton, expandButton, dragButton;
    playButton.id = playing ? "stop" : "play";
    playButton.tooltip = playing ? TRANS ("Stop") : TRANS ("Play");
    playButton.onClick = std::move (play);
    expandButton.id = "expand";
    expandButton.tooltip = TRANS ("Open detailed piano roll");
    expandButton.onClick = std::move (expand);
    dragButton.id = "drag";
    dragButton.tooltip = TRANS ("Drag MIDI file to DAW or desktop");
    dragButton.onDrag = std::move (drag);
    for (auto* b : { &playButton, &expandButton, &dragButton })
        b->enabled = enabled;
    return { playButton, expandButton, dragButton };
}
