/*
 * Draws the marks of a running follow from one progress value, without keeping state between
 * paints. The last bar switches both modes to the countdown look, with a hotter colour and one dot
 * per beat. Both modes share the dot painter, which decides for itself whether the dots fit.
 */
#include "ui/midistack/GridFollowMarks.h"

#include "ui/midistack/GridCellPainter.h"
#include "ui/midistack/GridPalette.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace GridFollowMarks
{
void paintNextColumnHead (juce::Graphics& g, juce::Rectangle<float> head, const StackFollow::Progress& progress)
{
    using namespace GridPalette;
    const bool countdown = progress.valid && progress.lastBar;
    if (progress.valid)
    {
        // The rounded clip keeps the fill inside the head's corners. It ends with this block, so
        // the outline and the text are drawn unclipped.
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (head, 4.0f);
        g.reduceClipRegion (clip);
        g.setColour (atAlpha (kFollowAmber, countdown ? 0x73 : 0x38));
        g.fillRect (head.withWidth (std::max (0.0f, progress.fraction * head.getWidth())));
        const int bars = progress.periodBars;
        if (bars >= 2)
        {
            // Up to 8 bars get a tick at each bar line, longer periods one every 4 bars: 16 bars
            // give ticks at 4, 8 and 12, a quarter, half and three quarters across.
            const int step = bars >= 9 ? 4 : 1;
            g.setColour (atAlpha (kFollowAmber, 0x73));
            for (int i = step; i < bars; i += step)
                g.fillRect ((float) std::round (head.getX() + head.getWidth() * (float) i / (float) bars), head.getY(), 1.0f,
                            head.getHeight());
        }
    }
    // The column head's own play triangle, at the same place.
    const float cx = head.getX() + (float) (int) (head.getWidth() / 2.0f), cy = head.getY() + 13.0f;
    juce::Path triangle;
    triangle.addTriangle (cx - 5.0f, cy - 6.0f, cx - 5.0f, cy + 6.0f, cx + 6.0f, cy);
    g.setColour (kFollowAmber);
    g.fillPath (triangle);

    const auto outline = countdown ? kFollowHot : atAlpha (kFollowAmber, 0xd9);
    g.setColour (outline);
    // The half-pixel inset puts the 1-pixel stroke on whole pixels. The colour set above also
    // serves the text below.
    if (countdown)
        g.drawRoundedRectangle (head.reduced (0.5f), 4.0f, 1.0f);
    else
        drawDashedRect (g, head.reduced (0.5f));
    g.setFont (quillo::ui::uiFont (9.0f));
    g.drawText (TRANS ("next"), head.withTrimmedLeft (5.0f).withWidth (std::max (head.getWidth() - 10.0f, 0.0f)),
                juce::Justification::centredLeft, false);
    if (countdown && head.getHeight() >= 5.0f)
        paintCountdownDots (g, head.getRight(), head.getY() + head.getHeight() / 2.0f - 2.5f, head.getWidth(), progress);
}

void paintCountdownDots (juce::Graphics& g, float right, float top, float room, const StackFollow::Progress& progress)
{
    using namespace GridPalette;
    const int n = progress.beatsPerBar;
    if (n < 1 || n > 8)
        return;
    // Dots of 5 with gaps of 3: 4 beats span 29, so with the 4-pixel margin they need a room of at
    // least 82.
    const float span = (float) (5 * n + 3 * (n - 1));
    if (span + 4.0f > room / 2.0f - 8.0f)
        return;
    // With right at 100 and 4 beats the dots start at 67, 75, 83 and 91, and the last ends at 96.
    const float left = right - span - 4.0f;
    for (int i = 0; i < n; ++i)
    {
        // The beat index counts from 0, so the first dot is lit from the start of the bar.
        g.setColour (i <= progress.beatIndex ? kFollowHot : atAlpha (kFollowAmber, 0x8c));
        g.fillEllipse (left + 8.0f * (float) i, top, 5.0f, 5.0f);
    }
}

void paintRandomProgress (juce::Graphics& g, const GridGeometry& geo, const std::array<bool, 4>& playingColumns,
                          const StackFollow::Progress& progress)
{
    using namespace GridPalette;
    if (! progress.valid)
        return;
    const bool countdown = progress.lastBar;
    const float tb = (float) geo.toolbarH();
    for (int c = 0; c < 4; ++c)
    {
        if (! playingColumns[(size_t) c])
            continue;
        const int headW = geo.columnHeadBounds (c).getWidth();
        // One pixel is left free at either side; a head narrower than 3 has nothing left for a
        // bar.
        const float bw = headW < 3 ? 0.0f : (float) (headW - 2);
        const float x = (float) geo.colX (c) + 1.0f;
        g.setColour (countdown ? kFollowHot : kFollowAmber);
        // The head runs from 6 to 32 below the toolbar height, so the bar covers its lowest 3
        // pixels and the dots are centred on its middle at 19.
        g.fillRect (x, tb + 29.0f, bw * progress.fraction, 3.0f);
        if (countdown)
            paintCountdownDots (g, x + bw, tb + 19.0f - 2.5f, bw, progress);
    }
}
} // namespace GridFollowMarks
