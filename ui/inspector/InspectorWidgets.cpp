/*
 * Two small inspector buttons: a chip that routes popup-menu releases to a callback instead of a
 * click, and an icon button painted entirely from vector shapes.
 */
#include "ui/inspector/InspectorWidgets.h"

namespace quillo::ui
{
SpeedCycleChip::SpeedCycleChip() : StyledButton ({}, StyledButton::Secondary) {}
SpeedCycleChip::~SpeedCycleChip() = default;

void SpeedCycleChip::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        // Skipping the button's own release keeps this from counting as a click.
        if (onRightClick)
            onRightClick();
        return;
    }
    StyledButton::mouseUp (e);
}

MidiLearnIconButton::MidiLearnIconButton() : juce::Button ("midiLearnIcon")
{
    // Opening the panel leaves a field being typed in with the focus.
    setMouseClickGrabsKeyboardFocus (false);
}
MidiLearnIconButton::~MidiLearnIconButton() = default;

void MidiLearnIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool lit = highlighted || down;
    const int w = getWidth(), h = getHeight();
    g.setColour (juce::Colour (lit ? 0xff616161 : 0xff3a3a3a));
    // The half-pixel inset puts the 1 px stroke on whole pixels; jmax keeps the sizes from going
    // negative in a tiny button.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0), 3.0f, 1.0f);
    g.setColour (juce::Colour (0xff242424));
    g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (w - 2, 0), (float) juce::jmax (h - 2, 0), 3.0f);

    // Integer division puts the 15 px socket on a whole pixel: a width of 24 gives x = 4.
    const juce::Point<float> o ((float) ((w - 15) / 2), (float) ((h - 15) / 2));
    g.setColour (juce::Colour (lit ? 0xffff9b21 : 0xffff8c00));
    g.drawEllipse (o.x, o.y, 15.0f, 15.0f, 1.4f);
    auto dot = [&g, o] (float cx, float cy, float diameter)
    { g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (o + juce::Point<float> (cx, cy))); };
    // Pin centres are relative to the socket's corner and lie about 4 px from its centre (7.5,
    // 7.5), along the upper half.
    for (auto pin : { juce::Point<float> (3.48f, 7.5f), { 4.65f, 4.65f }, { 7.5f, 3.465f }, { 10.35f, 4.65f }, { 11.52f, 7.5f } })
        dot (pin.x, pin.y, 1.95f);
    dot (7.5f, 13.95f, 1.8f);
}
} // namespace quillo::ui
