// The cell controls of GridCellPainter: play, drag handle, remove, large preview,
// similar file and the bottom bar with octave arrows and the key-shift toggle.
#include "ui/midistack/GridCellPainter.h"

#include "ui/midistack/GridPalette.h"
#include "ui/midistack/MidiStackGridModel.h"
#include "ui/toolkit/FeatureIcons.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

using namespace GridPalette;
using quillo::ui::uiFont;

namespace
{
using Grid = MidiStackGridModel;

// An empty rectangle means that the control is not shown; the painters below are skipped for it.
bool empty (juce::Rectangle<int> r) { return r.getWidth() < 1 || r.getHeight() < 1; }

juce::Rectangle<float> insetHalf (juce::Rectangle<int> a)
{
    // A 1 px stroke is centred on its path, so half a pixel inwards makes it cover the edge pixels
    // exactly: 20 px at x = 10 becomes 19 px at 10.5. The maximum keeps an empty rectangle from
    // getting a negative size.
    return { (float) a.getX() + 0.5f, (float) a.getY() + 0.5f, (float) std::max (a.getWidth() - 1, 0),
             (float) std::max (a.getHeight() - 1, 0) };
}

// 255 - (255 - c) / 1.35 per channel, truncated.
juce::Colour brightRow (juce::Colour c)
{
    // Lightens without overflow: 0 becomes 66, 100 becomes 140 and 255 stays 255. Alpha is passed
    // through unchanged.
    const auto up = [] (juce::uint8 v) { return (juce::uint8) (255.0 - (255.0 - v) / 1.35); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

// kCellBg, then the colour's tint, then its outline: the common button background.
void buttonBackground (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour, int fillAlpha, int lineAlpha)
{
    // The tint is translucent, so this base goes under it and the two fills have to stay in this
    // order.
    g.setColour (kCellBg);
    g.fillRoundedRectangle (r.toFloat(), 4.0f);
    g.setColour (atAlpha (colour, fillAlpha));
    g.fillRoundedRectangle (r.toFloat(), 4.0f);
    g.setColour (atAlpha (colour, lineAlpha));
    g.drawRoundedRectangle (insetHalf (r), 4.0f, 1.0f);
}

void playTriangle (juce::Graphics& g, float cx, float cy, juce::Colour colour)
{
    juce::Path t;
    t.addTriangle (cx - 4.0f, cy - 5.0f, cx - 4.0f, cy + 5.0f, cx + 5.0f, cy);
    g.setColour (colour);
    g.fillPath (t);
}

void drawOctaveArrowButton (juce::Graphics& g, juce::Rectangle<int> r, bool up, bool hovered, juce::Colour c)
{
    // paintBottomBar calls this for both arrows without testing them, so the test is made here.
    if (empty (r))
        return;
    if (hovered)
    {
        g.setColour (atAlpha (c, 0x4c));
        g.fillRoundedRectangle (insetHalf (r), 3.0f);
        g.setColour (atAlpha (c, 0xd9));
        g.drawRoundedRectangle (insetHalf (r), 3.0f, 1.0f);
    }
    // Integer halves put the centre on a whole pixel; a 15 px button has it 7 px from the left.
    const float cx = (float) (r.getX() + r.getWidth() / 2), cy = (float) (r.getY() + r.getHeight() / 2);
    juce::Path t;
    // y grows downwards, so the tip of the up arrow is at cy - 4.
    if (up)
        t.addTriangle (cx - 4.0f, cy + 3.0f, cx + 4.0f, cy + 3.0f, cx, cy - 4.0f);
    else
        t.addTriangle (cx - 4.0f, cy - 3.0f, cx + 4.0f, cy - 3.0f, cx, cy + 4.0f);
    g.setColour (atAlpha (c, hovered ? 0xff : 0xd9));
    g.fillPath (t);
}

void paintSuggestionControls (juce::Graphics& g, const GridCellPainter::Inputs& in)
{
    const auto c = in.controls.suggestionCycle.toFloat();
    // The two suggestion controls are independent; either may be absent.
    if (! c.isEmpty())
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
        g.fillEllipse (c);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
        // Inset by 0.75, more than half of the 1.2 stroke, so the ring stays inside the filled
        // disc.
        g.drawEllipse (c.getX() + 0.75f, c.getY() + 0.75f, c.getWidth() - 1.5f, c.getHeight() - 1.5f, 1.2f);
        const float cx = c.getCentreX(), cy = c.getCentreY();
        juce::Path chevrons;
        chevrons.startNewSubPath (cx - 5.75f, cy - 5.0f);
        chevrons.lineTo (cx - 2.25f, cy);
        chevrons.lineTo (cx - 5.75f, cy + 5.0f);
        // The second chevron is the first one moved 5 px to the right; both are open strokes in a
        // single path.
        chevrons.startNewSubPath (cx - 0.75f, cy - 5.0f);
        chevrons.lineTo (cx + 2.75f, cy);
        chevrons.lineTo (cx - 0.75f, cy + 5.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xe0));
        g.strokePath (chevrons, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    const auto d = in.controls.suggestionDelete;
    if (! empty (d))
    {
        g.setColour (atAlpha (kWarn, 0x29));
        g.fillRoundedRectangle (d.toFloat(), 4.0f);
        g.setColour (atAlpha (kWarn, 0xa6));
        g.drawRoundedRectangle (insetHalf (d), 4.0f, 1.0f);
        g.setFont (uiFont (13.0f, juce::Font::bold));
        // The letter is drawn in the outline's colour, which is still set from above.
        g.drawText ("x", d, juce::Justification::centred, false);
    }
}

// The cell's own key-shift toggle in the bottom bar: arrows, struck through when off.
void paintKeyShiftToggle (juce::Graphics& g, const GridCellPainter::Inputs& in)
{
    const auto& k = in.controls;
    const bool hot = in.hoverPart == Grid::keyShift;
    if (hot)
    {
        g.setColour (atAlpha (kAccent, 0x4c));
        g.fillRoundedRectangle (insetHalf (k.keyShift), 3.0f);
        g.setColour (atAlpha (kAccent, 0xd9));
        g.drawRoundedRectangle (insetHalf (k.keyShift), 3.0f, 1.0f);
    }
    // Colour tells on from off, while opacity tells hovered from idle, so both states can be read
    // at once.
    const auto colour = withAlphaFraction (in.cell.keyShiftEnabled ? kAccent : kTextMuted, hot ? 1.0 : 0.85);
    // The arrows take a 12 px square, 3 px in from the left and centred in height: in a 16 px
    // toggle it starts 2 px down.
    const float ox = (float) k.keyShift.getX() + 3.0f, oy = (float) k.keyShift.getY() + (float) k.keyShift.getHeight() / 2.0f - 6.0f;
    const auto arrows = keyShiftArrows (ox, oy);
    g.setColour (colour);
    g.strokePath (arrows, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // Strikes from the bottom left to the top right of that square, in the colour set for the
    // arrows.
    if (! in.cell.keyShiftEnabled)
        g.drawLine (ox, oy + 12.0f, ox + 12.0f, oy, 1.2f);
    // The icon uses the first 17 px, so from a width of 38 at least 21 px are left for the label;
    // narrower toggles show the icon alone.
    if (k.keyShift.getWidth() >= 38)
    {
        g.setFont (uiFont (8.5f, juce::Font::bold));
        g.drawText (TRANS ("KEY"), k.keyShift.getX() + 17, k.keyShift.getY(), k.keyShift.getWidth() - 17,
                    k.keyShift.getHeight(), juce::Justification::centred, false);
    }
}

// The bottom bar: the octave offset with its arrows, then the key-shift toggle.
void paintBottomBar (juce::Graphics& g, const GridCellPainter::Inputs& in, juce::Colour bright)
{
    const auto& k = in.controls;
    const auto b = k.bottomBar;
    g.setColour (juce::Colour (0xd10a0a0e));
    g.fillRect (b);
    const int oct = in.cell.octaveOffset;
    g.setColour (atAlpha (bright, 0xd9));
    g.setFont (uiFont (9.0f, juce::Font::bold));
    // The number brings its own minus sign, so only a plus is added: 2 shows as +2 and -1 as -1,
    // while 0 shows the caption instead.
    g.drawText (oct == 0 ? TRANS ("OCT") : (oct > 0 ? "+" : "") + juce::String (oct), b.getX() + 3, b.getY(), 21,
                b.getHeight(), juce::Justification::centredLeft, false);
    drawOctaveArrowButton (g, k.octaveDown, false, in.hoverPart == Grid::octaveDown, bright);
    drawOctaveArrowButton (g, k.octaveUp, true, in.hoverPart == Grid::octaveUp, bright);
    if (! empty (k.keyShift))
        paintKeyShiftToggle (g, in);
}

// The large preview button.
void paintMagnifierButton (juce::Graphics& g, const GridCellPainter::Inputs& in, bool compact, juce::Colour bright)
{
    const auto& k = in.controls;
    const bool hot = in.hoverPart == Grid::magnifier;
    // Compact cells drop the button background and keep the icon; hover then shows only in the
    // icon's opacity. The other buttons follow the same rule.
    if (! compact)
        buttonBackground (g, k.magnifier, bright, hot ? 0x3d : 0x1f, hot ? 0xe6 : 0x73);
    const auto m = k.magnifier.toFloat();
    // The icon is 16/15 of the shorter side, up to 19.2: a 15 px button gets 16 px, and the limit
    // is reached at 18 px. It may therefore reach slightly past a small button.
    const float side = std::min (std::min (m.getWidth(), m.getHeight()) * 16.0f / 15.0f, 19.2f);
    FeatureIcons::paintMagnifier (g, juce::Rectangle<float> (side, side).withCentre (m.getCentre()),
                                  withAlphaFraction (bright, hot ? 1.0 : 0.85), juce::Colours::transparentBlack);
}

// The play button: a stop square while the cell plays, pulsing while its launch is armed.
void paintPlayButton (juce::Graphics& g, const GridCellPainter::Inputs& in, bool compact, juce::Colour bright, bool armedShown,
                      bool playingLook, double p)
{
    const auto& k = in.controls;
    const bool hot = in.hoverPart == Grid::play;
    // A playing cell takes the neutral stop colour in place of the row's colour.
    const auto base = playingLook ? kStopNeutral : bright;
    // An armed launch overrides hover, so the pulse goes on under the mouse. With p at 0 the fill
    // is 0.12, with p at 1 it is 0.32; the line goes from 0.45 to 0.9 in step with it.
    const double fill = armedShown ? 0.12 + 0.2 * p : hot ? 0.28 : 0.14;
    const double line = armedShown ? 0.45 + 0.45 * p : hot ? 0.9 : 0.5;
    if (! compact)
    {
        g.setColour (kCellBg);
        g.fillRoundedRectangle (k.play.toFloat(), 4.0f);
        g.setColour (withAlphaFraction (base, fill));
        g.fillRoundedRectangle (k.play.toFloat(), 4.0f);
        g.setColour (withAlphaFraction (base, line));
        g.drawRoundedRectangle (insetHalf (k.play), 4.0f, 1.0f);
    }
    const int cx = k.play.getX() + k.play.getWidth() / 2, cy = k.play.getY() + k.play.getHeight() / 2;
    if (playingLook)
    {
        // The stop square keeps its opacity even when a launch is armed; the pulse then shows only
        // in the background, which compact cells do not have.
        g.setColour (atAlpha (base, 0xf2));
        g.fillRect (cx - 5, cy - 5, 10, 10);
    }
    else
    {
        playTriangle (g, (float) cx, (float) cy, withAlphaFraction (base, armedShown ? 0.65 + 0.35 * p : hot ? 1.0 : 0.9));
    }
}

// The drag handle: six dots, dimmed for a missing file.
void paintDragHandle (juce::Graphics& g, const GridCellPainter::Inputs& in, bool compact, juce::Colour bright)
{
    const auto& k = in.controls;
    const bool hot = in.hoverPart == Grid::dragHandle;
    if (! compact)
        buttonBackground (g, k.dragHandle, bright, hot ? 0x3d : 0x1f, hot ? 0xcc : 0x66);
    // The missing-file look overrides hover for the dots; the background still reacts to the
    // mouse.
    g.setColour (atAlpha (bright, in.cell.fileMissing ? 0x59 : 0xcc));
    const float cx = (float) (k.dragHandle.getX() + k.dragHandle.getWidth() / 2);
    const float cy = (float) (k.dragHandle.getY() + k.dragHandle.getHeight() / 2);
    // These are the dots' top left corners. With 2.3 px dots the columns are centred 2.85 px
    // either side of cx, and the middle row is centred on cy; both spacings are 5.7 px.
    for (float x : { cx - 4.0f, cx + 1.7f })
        for (float y : { cy - 6.85f, cy - 1.15f, cy + 4.55f })
            g.fillEllipse (x, y, 2.3f, 2.3f);
}

// The remove button.
void paintRemoveButton (juce::Graphics& g, const GridCellPainter::Inputs& in, bool compact)
{
    const auto& k = in.controls;
    const bool hot = in.hoverPart == Grid::remove;
    // Uses the warning colour instead of the row's, so the button looks the same in all rows.
    if (! compact)
        buttonBackground (g, k.remove, kWarn, hot ? 0x38 : 0x1f, hot ? 0xe6 : 0x8c);
    g.setColour (atAlpha (kWarn, hot ? 0xf2 : 0xbf));
    g.setFont (uiFont (13.0f, juce::Font::bold));
    g.drawText ("x", k.remove, juce::Justification::centred, false);
}

// The similar-file button: its icon, or a drawn arc without one.
void paintSimilarButton (juce::Graphics& g, const GridCellPainter::Inputs& in, bool compact, juce::Colour bright)
{
    const auto& k = in.controls;
    const bool hot = in.hoverPart == Grid::similar;
    if (! compact)
        buttonBackground (g, k.similar, bright, hot ? 0x38 : 0x1a, hot ? 0xe6 : 0x73);
    // The icon may be null or invalid, and the arc then stands in for it. An icon is fitted into
    // the button less 2 px per side with its proportions kept.
    if (in.similarIcon != nullptr && in.similarIcon->isValid())
    {
        g.drawImageWithin (*in.similarIcon, k.similar.getX() + 2, k.similar.getY() + 2, k.similar.getWidth() - 4,
                           k.similar.getHeight() - 4, juce::RectanglePlacement::centred);
    }
    else
    {
        const float cx = (float) (k.similar.getX() + k.similar.getWidth() / 2);
        const float cy = (float) (k.similar.getY() + k.similar.getHeight() / 2);
        juce::Path arc;
        // Angles run clockwise from the top: 0 is straight above the centre, and a quarter turn
        // gives cx + 5 at the height of cy.
        const auto at = [cx, cy] (double a) { return juce::Point<float> (cx + 5.0f * (float) std::sin (a), cy - 5.0f * (float) std::cos (a)); };
        // Starts at 27 degrees and ends at 306, which leaves a gap of 81 degrees around the top,
        // mostly on the left.
        arc.startNewSubPath (at (0.471239));
        // Short straight steps of 0.05 radians stand for the curve. The loop stops before the end
        // angle and the last lineTo adds it exactly, so rounding in the steps does not move the
        // end of the arc.
        for (double a = 0.471239 + 0.05; a < 5.34071; a += 0.05)
            arc.lineTo (at (a));
        arc.lineTo (at (5.34071));
        g.setColour (atAlpha (bright, 0xe6));
        g.strokePath (arc, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}
} // namespace

namespace GridCellPainter
{
// Chooses among three looks: suggestion controls in state 3, whether hovered or not; for other
// cells without hover, at most the pulsing play hint; and under the mouse, the controls whose
// rectangles are not empty.
void paintControls (juce::Graphics& g, const Inputs& in, bool compact, bool armedShown, bool playingLook)
{
    const auto& k = in.controls;
    if (in.cell.state == 3)
        return paintSuggestionControls (g, in);
    const auto rowColour = rowAccentColour (in.row);
    // The pulse depends only on the time passed in, so it moves only when the cell is repainted
    // with a newer nowMs. One value serves fill, line and triangle, which keeps them in step.
    const double p = launchPulse (in.nowMs);

    if (! in.hovered)
    {
        // An armed launch stays visible without the mouse; otherwise an idle cell shows no
        // controls.
        if (! armedShown || empty (k.play))
            return;
        const auto b = k.play.toFloat();
        // This hint uses the row colour itself, not the brightened one, and has no kCellBg under
        // it, so the cell's content shows through.
        g.setColour (withAlphaFraction (rowColour, 0.12 + 0.2 * p));
        g.fillRoundedRectangle (b, 4.0f);
        g.setColour (withAlphaFraction (rowColour, 0.45 + 0.45 * p));
        g.drawRoundedRectangle (insetHalf (k.play), 4.0f, 1.5f);
        playTriangle (g, b.getCentreX(), b.getCentreY(), withAlphaFraction (rowColour, 0.65 + 0.35 * p));
        return;
    }

    // The lighter tone is for the hovered controls only; the remove button does not take it.
    const auto bright = brightRow (rowColour);
    if (! empty (k.bottomBar))
        paintBottomBar (g, in, bright);
    if (! empty (k.magnifier))
        paintMagnifierButton (g, in, compact, bright);
    if (! empty (k.play))
        paintPlayButton (g, in, compact, bright, armedShown, playingLook, p);
    if (! empty (k.dragHandle))
        paintDragHandle (g, in, compact, bright);
    if (! empty (k.remove))
        paintRemoveButton (g, in, compact);
    if (! empty (k.similar))
        paintSimilarButton (g, in, compact, bright);
}
} // namespace GridCellPainter
