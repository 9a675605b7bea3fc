/*
 * Keeps hover and pressed flags in each small table widget, changes them in the mouse handlers and
 * repaints from them. The two play widgets share one glyph painter and a timed release, because
 * their pressed look must outlast a quick click. The drag grip instead follows the mouse button
 * and reports at most one drag for each press.
 */
#include "ui/drummap/DrumMapCellWidgets.h"

#include "app/threads/CallAfterAtLeast.h"
#include "ui/toolkit/SharedPainters.h"

namespace quillo::ui
{
namespace
{
    // Clears a pressed look after the sound had time to start, if the component still exists.
    template <typename C>
    void releaseLater (C& component)
    {
        // The component may be deleted before the delay is over. The SafePointer then reads as
        // null and the callback does nothing.
        juce::Component::SafePointer<C> safe (&component);
        callAfterAtLeast (500, [safe]
                                     {
                                         if (safe != nullptr)
                                         {
                                             safe->pressed = false;
                                             safe->repaint();
                                         }
                                     });
    }
} // namespace

void DrumMapPlayIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool hover, bool pressed)
{
    // Pressed wins over hover when both are set, with the stronger brightening.
    if (hover || pressed)
        colour = brightened (colour, pressed ? 0.6f : 0.3f);
    const auto centre = area.getCentre();
    g.setColour (colour);
    g.fillEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (centre));
    if (pressed)
    {
        // The ring reaches 22.5 px across with its stroke, so a smaller component cuts it off.
        g.setColour (juce::Colours::white);
        g.drawEllipse (juce::Rectangle<float> (21.0f, 21.0f).withCentre (centre), 1.5f);
    }
    juce::Path triangle;
    triangle.addTriangle (centre.x - 2.5f, centre.y - 3.0f, centre.x - 2.5f, centre.y + 3.0f, centre.x + 3.5f, centre.y);
    g.setColour (juce::Colours::black);
    g.strokePath (triangle, juce::PathStrokeType (1.0f));
}

//==============================================================================
void DrumMapStatusIndicator::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void DrumMapStatusIndicator::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void DrumMapStatusIndicator::mouseDown (const juce::MouseEvent&)
{
    // Without a note (-1) or a handler the press is ignored entirely: no pressed look and no
    // timer.
    if (note < 0 || ! onPlay)
        return;
    pressed = true;
    repaint();
    releaseLater (*this);
    // Called last, so nothing here reads a member after the handler has run.
    onPlay (note);
}

void DrumMapStatusIndicator::paint (juce::Graphics& g)
{
    DrumMapPlayIcon::paint (g, getLocalBounds().toFloat(), statusColour, hover, pressed);
}

//==============================================================================
void DrumMapTargetPlayButton::mouseEnter (const juce::MouseEvent&)
{
    // Hover follows hasTarget, so a button without a target does not light up under the mouse.
    hover = hasTarget;
    repaint();
}

void DrumMapTargetPlayButton::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void DrumMapTargetPlayButton::mouseDown (const juce::MouseEvent&)
{
    if (! hasTarget)
        return;
    pressed = true;
    repaint();
    releaseLater (*this);
    if (onClick)
        onClick();
}

void DrumMapTargetPlayButton::paint (juce::Graphics& g)
{
    DrumMapPlayIcon::paint (g, getLocalBounds().toFloat(), juce::Colour (hasTarget ? 0xffff8c00 : 0xff4a4a4a), hover, pressed);
}

//==============================================================================
void DrumMapDragIconButton::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void DrumMapDragIconButton::mouseExit (const juce::MouseEvent&)
{
    // dragStarted is left alone here; it is reset by the next press or release.
    hover = false;
    pressed = false;
    repaint();
}

void DrumMapDragIconButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    dragStarted = false;
    repaint();
}

void DrumMapDragIconButton::mouseDrag (const juce::MouseEvent& e)
{
    // A distance of 5 px still counts as a click and 6 px starts the drag.
    if (dragStarted || juce::roundToInt (e.getDistanceFromDragStart()) < 6 || ! onDragStart)
        return;
    // Set before the call, so drag events that arrive while the handler is running cannot start a
    // second drag.
    dragStarted = true;
    onDragStart();
}

void DrumMapDragIconButton::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    dragStarted = false;
    repaint();
}

void DrumMapDragIconButton::paint (juce::Graphics& g)
{
    const auto orange = juce::Colours::orange;
    // Dividing by 1.2 darkens the pressed grip: orange (255, 165, 0) becomes (212, 137, 0).
    const auto colour = pressed ? juce::Colour::fromRGBA ((juce::uint8) (orange.getRed() / 1.2f), (juce::uint8) (orange.getGreen() / 1.2f),
                                                          (juce::uint8) (orange.getBlue() / 1.2f), orange.getAlpha())
                                : hover ? orange
                                        : juce::Colours::lightgrey;
    g.setColour (colour);
    // Two columns of three 4 px dots around the centre, 10 by 16 px in all.
    const int cx = getWidth() / 2, cy = getHeight() / 2;
    for (int dy : { -6, 0, 6 })
        for (int dx : { -3, 3 })
            g.fillEllipse ((float) (cx + dx) - 2.0f, (float) (cy + dy) - 2.0f, 4.0f, 4.0f);
}
} // namespace quillo::ui
