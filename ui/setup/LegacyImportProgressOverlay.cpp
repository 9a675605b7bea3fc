/*
 * Covers the window during the import with a card that shows four steps, a clock and a cancel
 * button. setProgress stores the latest counts and phase, and paint draws from them: steps before
 * the phase are done, the one at it is current, later ones wait. A timer repaints about 30 times a
 * second, so the clock and the moving bar go on between reports. Positions start from
 * getCardBounds, which keeps the drawing and the button aligned when the window's size changes.
 */
#include "ui/setup/LegacyImportProgressOverlay.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
    const juce::Colour backdrop (0xb8141414), cardFill (0xff141414), cardOutline (0xff3a3a3a), lightText (0xffe8e8e8),
        greyText (0xff8a8a8a), doneGreen (0xff4caf50), currentOrange (0xffff8c00), barTrack (0x803a3a3a);

    const char* const stepLabels[] = { NEEDS_TRANS ("Copying entries"), NEEDS_TRANS ("Verifying database"), NEEDS_TRANS ("Optimizing database"),
                                       NEEDS_TRANS ("Compacting database") };

    // Phases 1 and 3, verifying and compacting, show no measured progress whatever total comes
    // with them. The test for a total above 0 also keeps a zero divisor out of fraction.
    bool hasUsableTotal (std::int64_t total, int phase) { return phase != 1 && phase != 3 && total > 0; }

    double fraction (std::int64_t done, std::int64_t total)
    {
        return juce::jlimit (0.0, 1.0, (double) done / (double) total);
    }

    // Halves go to even, as the default floating-point rounding does.
    int roundHalfEven (double v) { return (int) std::nearbyint (v); }
} // namespace

LegacyImportProgressOverlay::LegacyImportProgressOverlay()
{
    cancelButton.setName ("legacyImportCancel");
    cancelButton.onClick = [this] {
        if (onCancel)
            onCancel();
    };
    addAndMakeVisible (cancelButton);
    setAlwaysOnTop (true);
    startTimer (33);
}

LegacyImportProgressOverlay::~LegacyImportProgressOverlay()
{
    stopTimer();
}

void LegacyImportProgressOverlay::setProgress (std::int64_t d, std::int64_t t, int p)
{
    done = d;
    total = t;
    phase = p;
    // Cancel is hidden while the database is verified and comes back with the next phase.
    cancelButton.setVisible (phase != 1);
    repaint();
}

juce::Rectangle<int> LegacyImportProgressOverlay::getCardBounds() const
{
    return { (getWidth() - cardWidth) / 2, (getHeight() - cardHeight) / 2, cardWidth, cardHeight };
}

juce::Rectangle<int> LegacyImportProgressOverlay::stepRow (int step) const
{
    const auto card = getCardBounds();
    // Four rows of 40 with a gap of 3 after each use exactly 172, so the rows start 60, 103, 146
    // and 189 below the card's top. The limits in the loop take effect only if these sizes change.
    auto area = juce::Rectangle<int> (card.getX() + 22, card.getY() + 60, 396, 172);
    juce::Rectangle<int> row;
    for (int i = 0; i <= step; ++i)
    {
        row = area.removeFromTop (juce::jmin (40, area.getHeight()));
        area.removeFromTop (juce::jmin (3, area.getHeight()));
    }
    return row;
}

juce::Rectangle<int> LegacyImportProgressOverlay::getBarBounds (int step) const
{
    const auto row = stepRow (step);
    // The label takes the top 18 of the row. In a row 40 high the bar runs from 23 to 33.
    return { row.getX() + 32, row.getY() + 18 + juce::jmin (5, row.getHeight() - 18), barWidth, 10 };
}

int LegacyImportProgressOverlay::barFillWidth (std::int64_t d, std::int64_t t, int p)
{
    // -1 means no usable total and makes paint draw the moving bar; 0 is a known total with
    // nothing done yet and leaves the track bare.
    return hasUsableTotal (t, p) ? roundHalfEven (fraction (d, t) * barWidth) : -1;
}

juce::String LegacyImportProgressOverlay::percentText (std::int64_t d, std::int64_t t, int p)
{
    if (! hasUsableTotal (t, p))
        return {};
    // 1 of 8 is 12.5 and gives "12%"; 3 of 8 is 37.5 and gives "38%".
    return juce::String (roundHalfEven (fraction (d, t) * 100.0)) + "%";
}

juce::String LegacyImportProgressOverlay::elapsedText (std::uint32_t e)
{
    // Minutes run on past an hour: 3725000 ms give "62:05".
    return juce::String::formatted ("%02d:%02d", (int) (e / 60000), (int) ((e / 1000) % 60));
}

void LegacyImportProgressOverlay::resized()
{
    const auto card = getCardBounds();
    // The button's right edge, 268 + 150, matches that of the rows, 22 + 396.
    cancelButton.setBounds (card.getX() + 268, card.getY() + 257, 150, 30);
}

void LegacyImportProgressOverlay::timerCallback()
{
    animationPhase += 0.012f;
    // Subtracting 1 keeps the remainder, so the sweep stays even. At 0.012 a tick, one pass takes
    // about 84 ticks, or 2.8 seconds.
    if (animationPhase >= 1.0f)
        animationPhase -= 1.0f;
    repaint();
}

void LegacyImportProgressOverlay::paint (juce::Graphics& g)
{
    g.fillAll (backdrop);
    const auto card = getCardBounds();
    const int x0 = card.getX(), y0 = card.getY();
    g.setColour (cardFill);
    g.fillRoundedRectangle (card.toFloat(), 8.0f);
    g.setColour (cardOutline);
    g.drawRoundedRectangle (card.toFloat(), 8.0f, 1.0f);

    // Unsigned subtraction stays right when the millisecond counter wraps round to 0.
    const std::uint32_t elapsed = juce::Time::getMillisecondCounter() - startMs;
    g.setColour (greyText);
    g.setFont (uiFont (12.0f));
    g.drawFittedText (elapsedText (elapsed), x0 + 346, y0 + 18, 72, 34, juce::Justification::centredRight, 1);

    g.setColour (lightText);
    g.setFont (uiFont (16.0f));
    g.drawFittedText (TRANS ("Importing Quillo data..."), x0 + 22, y0 + 18, 324, 34, juce::Justification::centredLeft, 1);

    for (int i = 0; i < 4; ++i)
    {
        const auto row = stepRow (i);
        const int x = row.getX(), y = row.getY(), rh = row.getHeight();

        g.setColour (i > phase ? greyText : lightText);
        g.setFont (uiFont (13.0f));
        g.drawFittedText (TRANS (stepLabels[i]), x + 32, y, 318, 18, juce::Justification::centredLeft, 1);

        // The marker sits in an 18 px box centred in the row's height; the tick and both dots
        // share the centre of that box.
        const float bx = (float) (x + 3), by = (float) (y + (rh - 18) / 2);
        if (i < phase)
        {
            juce::Path tick;
            tick.startNewSubPath (bx + 3, by + 9);
            tick.lineTo (bx + 7, by + 14);
            tick.lineTo (bx + 15, by + 4);
            g.setColour (doneGreen);
            g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        else if (i == phase)
        {
            g.setColour (currentOrange);
            g.fillEllipse (bx + 5, by + 5, 8, 8);
        }
        else
        {
            g.setColour (greyText);
            g.fillEllipse (bx + 6, by + 6, 6, 6);
        }

        if (i == phase)
        {
            const auto percent = percentText (done, total, phase);
            if (percent.isNotEmpty())
            {
                g.setColour (greyText);
                g.setFont (uiFont (12.0f));
                g.drawFittedText (percent, x + 350, y, 46, 18, juce::Justification::centredRight, 1);
            }
        }

        const auto bar = getBarBounds (i).toFloat();
        g.setColour (barTrack);
        g.fillRoundedRectangle (bar, 5.0f);
        if (i < phase)
        {
            g.setColour (doneGreen);
            g.fillRoundedRectangle (bar, 5.0f);
        }
        else if (i == phase)
        {
            const int fill = barFillWidth (done, total, phase);
            if (fill > 0)
            {
                g.setColour (currentOrange);
                g.fillRoundedRectangle (bar.withWidth ((float) fill), 5.0f);
            }
            else if (fill < 0)
            {
                const float s = 0.38f * (float) barWidth;
                // The highlight lies wholly left of the bar at phase 0 and wholly right of it at
                // 1, so its jump back is not seen. At 0.5 it is centred, with left at 0.31 of the
                // bar's width.
                const float left = bar.getX() + (s + (float) barWidth) * animationPhase - s;
                // The clip holds the highlight inside the rounded bar. The saved state comes back
                // at the end of this block, so later rows and the footer are not cut off.
                juce::Graphics::ScopedSaveState save (g);
                juce::Path shape;
                shape.addRoundedRectangle (bar, 5.0f);
                g.reduceClipRegion (shape);
                // Both ends are the same orange with zero alpha, so the highlight fades without a
                // change of hue.
                juce::ColourGradient gradient (juce::Colour (0x00ff8c00), left, bar.getY(), juce::Colour (0x00ff8c00), left + s, bar.getY(), false);
                gradient.addColour (0.5, currentOrange);
                g.setGradientFill (gradient);
                g.fillRect (juce::Rectangle<float> (left, bar.getY(), s, bar.getHeight()));
            }
        }
    }

    g.setColour (greyText);
    g.setFont (uiFont (12.0f));
    g.drawFittedText (TRANS ("This can take a while for large libraries."), x0 + 22, y0 + 232, 396, 22, juce::Justification::centred, 1);
}
} // namespace quillo::ui
