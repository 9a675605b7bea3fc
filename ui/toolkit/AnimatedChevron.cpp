/*
 * Animates a chevron from three states: a timed flip, a hover amount that eases towards its
 * target, and an attention period. The setters record the change and call updateDriving, which
 * starts a clock when something is in motion and stops it when nothing is. Each tick advances the
 * states, repaints the owner and calls updateDriving again, so the clock ends by itself. The owner
 * calls paint, which works out a running flip from the current time.
 */
#include "ui/toolkit/AnimatedChevron.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    double nowMs()
    {
        return juce::Time::getMillisecondCounterHiRes();
    }

    float directionAngle (AnimatedChevron::Direction direction)
    {
        // Angles turn clockwise on screen because y grows downwards, so a quarter turn from right
        // points down.
        switch (direction)
        {
            case AnimatedChevron::Down: return pi / 2.0f;
            case AnimatedChevron::Left: return pi;
            case AnimatedChevron::Up: return -pi / 2.0f;
            case AnimatedChevron::Right: break;
        }
        return 0.0f;
    }
} // namespace

float attentionPulse (double elapsedMs)
{
    if (elapsedMs < 0.0 || elapsedMs >= AnimatedChevron::attentionMs)
        return 0.0f;
    // Starts at 0, reaches 1 at 375 ms and is back at 0 at 750 ms. The 3750 ms limit is five whole
    // periods, so the pulse ends without a jump.
    return 0.5f - 0.5f * std::cos (2.0f * pi * static_cast<float> (std::fmod (elapsedMs, 750.0) / 750.0));
}

AnimatedChevron::AnimatedChevron (juce::Component* ownerComponent, Direction d) : owner (ownerComponent), direction (d) {}

AnimatedChevron::~AnimatedChevron()
{
    // Both clocks stop before the members they use go away.
    vblank.reset();
    stopTimer();
}

float AnimatedChevron::flipEase (float t)
{
    // At t = 0 this gives 1 - 2.70158 + 1.70158 = 0, and at t = 1 exactly 1. It peaks at about 1.1
    // near t = 0.58, some 18 degrees past the half turn.
    const float u = t - 1.0f;
    return 1.0f + 2.70158f * u * u * u + 1.70158f * u * u;
}

float AnimatedChevron::flipProgress (double now) const
{
    // Not limited above: callers take 1 or more as the end of the flip.
    return static_cast<float> (juce::jmax (0.0, (now - flipStartMs) / flipMs));
}

void AnimatedChevron::repaintOwner() const
{
    if (owner != nullptr)
        owner->repaint();
}

void AnimatedChevron::setFlipped (bool value, bool animate)
{
    // During a bounce even the same value goes on, so a call without animation can snap a running
    // flip to its end.
    if (value == flipped && ! bouncing)
        return;
    if (animate)
    {
        flipped = value;
        // Starting from the present position lets a flip reversed halfway turn back without
        // jumping to an end.
        flipFrom = flip;
        flipTo = value ? 1.0f : 0.0f;
        flipStartMs = nowMs();
        bouncing = true;
        updateDriving();
        repaintOwner();
    }
    else
    {
        flipped = value;
        flip = flipTo = value ? 1.0f : 0.0f;
        bouncing = false;
        repaintOwner();
        updateDriving();
    }
}

void AnimatedChevron::setHovered (bool value)
{
    hovered = value;
    updateDriving();
}

void AnimatedChevron::startAttention()
{
    attentionStartMs = nowMs();
    attention = true;
    updateDriving();
}

void AnimatedChevron::tick()
{
    const double now = nowMs();
    bool moved = false;

    if (bouncing)
    {
        const float t = flipProgress (now);
        if (t >= 1.0f)
        {
            flip = flipTo;
            bouncing = false;
        }
        else
            flip = flipFrom + (flipTo - flipFrom) * flipEase (t);
        moved = true;
    }

    const float hoverTarget = hovered ? 1.0f : 0.0f;
    if (std::abs (hoverAmount - hoverTarget) > 0.001f)
    {
        // Each step covers elapsed/200 of the remaining distance, so 16 ms closes 8% of it. The
        // first tick has no earlier time and takes a twelfth, roughly one 60 Hz frame.
        const double step = lastTickMs > 0.0 ? (now - lastTickMs) / 200.0 : 1.0 / 12.0;
        lastTickMs = now;
        hoverAmount += (hoverTarget - hoverAmount) * static_cast<float> (juce::jlimit (0.0, 1.0, step));
        if (std::abs (hoverAmount - hoverTarget) <= 0.001f)
            hoverAmount = hoverTarget;
        moved = true;
    }
    else
        lastTickMs = 0.0;

    // Kept from before the expiry check so that the tick which ends the period still repaints,
    // clearing the last pulse.
    const bool hadAttention = attention;
    if (attention && now - attentionStartMs >= attentionMs)
        attention = false;

    if (hadAttention || moved)
        repaintOwner();
    updateDriving();
}

void AnimatedChevron::updateDriving()
{
    const bool idle = ! bouncing && ! attention && std::abs (hoverAmount - (hovered ? 1.0f : 0.0f)) <= 0.001f;
    if (idle)
    {
        vblank.reset();
        stopTimer();
        return;
    }
    // A running clock is kept, so the choice between display refresh and timer is made anew only
    // after an idle spell.
    if (vblank != nullptr || isTimerRunning())
        return;
    if (owner != nullptr && owner->getPeer() != nullptr)
        vblank = std::make_unique<juce::VBlankAttachment> (owner, [this] { tick(); });
    else
        startTimer (16);
}

void AnimatedChevron::timerCallback()
{
    tick();
}

void AnimatedChevron::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    const float s = juce::jmin (area.getWidth(), area.getHeight());
    const auto centre = area.getCentre();

    float f = flip;
    float squash = 0.0f;
    if (bouncing)
    {
        const float t = flipProgress (nowMs());
        f = t >= 1.0f ? flipTo : flipFrom + (flipTo - flipFrom) * flipEase (t);
        // Zero at both ends of the flip and 1 halfway, where the shape is 0.75 times as long and
        // 1.1 times as wide.
        squash = std::sin (pi * juce::jmin (t, 1.0f));
    }

    // Scaling comes first, along the chevron's own axes, so the squash turns with it.
    const auto transform = juce::AffineTransform::scale (1.0f - 0.25f * squash, 1.0f + 0.1f * squash)
                               .rotated (f * pi + directionAngle (direction))
                               .translated (centre.x, centre.y);

    // Built around the origin and pointing right; shift moves it along its pointing direction
    // before rotation.
    const auto shape = [] (float a, float b, float shift) {
        juce::Path path;
        path.startNewSubPath (-a / 2.0f + shift, -b / 2.0f);
        path.lineTo (a / 2.0f + shift, 0.0f);
        path.lineTo (-a / 2.0f + shift, b / 2.0f);
        return path;
    };

    // The 1.2 floor applies below a size of 10 and keeps small chevrons visible.
    const juce::PathStrokeType stroke (juce::jmax (0.12f * s, 1.2f), juce::PathStrokeType::curved,
                                       juce::PathStrokeType::rounded);

    // On hover the echo slides from 0.2 s ahead of the main chevron to 0.08 s behind it, while its
    // opacity factor rises from 0.18 to 0.7.
    auto echo = shape (0.92f * 0.58f * s, 0.92f * 0.76f * s, 0.2f * s - 0.28f * s * hoverAmount);
    echo.applyTransform (transform);
    g.setColour (colour.withMultipliedAlpha (juce::jmin (1.0f, 0.18f + 0.52f * hoverAmount)));
    g.strokePath (echo, stroke);

    auto main = shape (0.58f * s, 0.76f * s, 0.0f);
    main.applyTransform (transform);
    g.setColour (colour);
    g.strokePath (main, stroke);
}
} // namespace quillo::ui
