/*
 * Draws a small icon button that shows an arrow and a coloured 4 x 4 grid, and turns green with a
 * tick for a while when told that a send succeeded. showSentConfirmation sets the shared
 * confirmation level to 1 and starts the timer; timerCallback first counts down the hold, then
 * fades the level, and paintButton reads the level to blend the two looks. The click itself does
 * not start the confirmation: the owner has to call showSentConfirmation.
 */
#include "ui/toolkit/SendToStackButton.h"

namespace quillo::ui
{
SendToStackButton::SendToStackButton() : juce::Button ("SendToStack")
{
    setTooltip (juce::translate ("Send to MidiStack"));
}

SendToStackButton::~SendToStackButton() = default;

// Calling this during a running confirmation restarts it at full strength with a full hold.
void SendToStackButton::showSentConfirmation (const juce::String& confirmationTooltip)
{
    setTooltip (confirmationTooltip);
    confirmation = 1.0f;
    // 27 ticks of 33 ms hold the full green for about 0.9 s; the fade then takes about 20 ticks of
    // 0.05, some 0.66 s more.
    holdTicks = 27;
    startTimer (33);
    repaint();
}

void SendToStackButton::timerCallback()
{
    if (holdTicks > 0)
    {
        --holdTicks;
        return;
    }
    confirmation -= 0.05f;
    // The subtraction can end slightly below 0, so the level is clamped before paintButton uses
    // it, and the normal tooltip returns with the normal look.
    if (confirmation <= 0.0f)
    {
        confirmation = 0.0f;
        setTooltip (juce::translate ("Send to MidiStack"));
        stopTimer();
    }
    repaint();
}

void SendToStackButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool enabled = isEnabled();
    const float aw = static_cast<float> (juce::jmax (getWidth() - 4, 0));
    const float ah = static_cast<float> (juce::jmax (getHeight() - 4, 0));
    const float cx = aw / 2.0f + 2.0f, cy = ah / 2.0f + 2.0f;

    const juce::uint8 grey = down ? 0x58 : highlighted ? 0x50 : 0x48;
    auto background = juce::Colour (grey, grey, grey, (juce::uint8) (enabled ? 0xff : 0x66));
    if (confirmation > 0.0f)
        background = background.interpolatedWith (juce::Colour (0xff2e7d32), confirmation);
    g.setColour (background);
    g.fillRoundedRectangle (2.0f, 2.0f, aw, ah, 3.0f);

    if (confirmation > 0.0f)
    {
        juce::Path tick;
        tick.startNewSubPath (cx - 5.0f, cy);
        tick.lineTo (cx - 1.0f, cy + 4.0f);
        tick.lineTo (cx + 6.0f, cy - 4.0f);
        g.setColour (juce::Colours::white.withAlpha (confirmation));
        g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }

    const float alpha = enabled ? 1.0f : 0.4f;
    const float gs = juce::jmin (14.0f, ah - 4.0f);
    const float x0 = cx - (13.0f + gs) / 2.0f;

    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.drawLine (x0, cy, x0 + 6.0f, cy, 1.6f);
    juce::Path head;
    head.addTriangle (x0 + 9.0f, cy, x0 + 5.0f, cy - 3.0f, x0 + 5.0f, cy + 3.0f);
    g.fillPath (head);

    // Four cells and three 1 px gaps fill gs: 14 gives cells of 2.75 px. At a button height of 11
    // px or less no cell is left, and the arrow stands alone.
    const float c = (gs - 3.0f) / 4.0f;
    if (c <= 0.0f)
        return;
    const juce::uint32 rows[] = { 0xffe84040, 0xff4080e8, 0xff9050d8, 0xff40c880 };
    for (int row = 0; row < 4; ++row)
    {
        g.setColour (juce::Colour (rows[row]).withAlpha (alpha));
        for (int column = 0; column < 4; ++column)
            g.fillRect (x0 + 12.0f + static_cast<float> (column) * (c + 1.0f),
                        cy - gs / 2.0f + static_cast<float> (row) * (c + 1.0f), c, c);
    }
}
} // namespace quillo::ui
