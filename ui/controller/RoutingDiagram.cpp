/*
 * Paints a fixed picture of the ways MIDI can leave the program, with one group for standalone use
 * and one for use in a DAW. Vertical positions are constant offsets from the top of the area,
 * while horizontal ones follow the measured, translated texts. The row helpers chain from left to
 * right: drawArrow returns where the next item may start, and drawFlowBox returns its box so that
 * a label or another arrow can follow. Most offsets depend on one another, so moving a row means
 * moving its note and the bar beside it too.
 */
#include "ui/controller/RoutingDiagram.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
const juce::Colour orange (0xffff8c00), boxFill (0xff141414), lightText (0xffe8e8e8), grey (0xff8a8a8a), line (0xff3a3a3a),
    green (0xff4caf50), amber (0xffd8a05a);

int textWidth (const juce::Font& font, const juce::String& text)
{
    // Rounded up, so that a text 40.2 wide gets 41 pixels and is not cut by a fraction.
    return (int) std::ceil (font.getStringWidthFloat (text));
}

void strokeDashed (juce::Graphics& g, const juce::Path& outline, float on, float off)
{
    // createDashedStroke yields the dashes as closed shapes, so they are filled, not stroked. The
    // 2 is the number of entries in pattern. The colour is the one the caller has set.
    juce::Path dashed;
    const float pattern[] = { on, off };
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, pattern, 2);
    g.fillPath (dashed);
}

void drawGroupHeader (juce::Graphics& g, int x, int y, int width, bool checkboxGlyph, const juce::String& title, const juce::String& subtitle)
{
    g.setColour (orange);
    const auto fx = (float) x, fy = (float) y;
    // Both glyphs are 11 px high and centred on y + 8, the middle of the 16 px title line; the
    // title starts 6 px to their right.
    if (checkboxGlyph)
    {
        g.drawRect (juce::Rectangle<float> (fx, fy + 2.5f, 11.0f, 11.0f), 1.0f);
        g.fillRect (juce::Rectangle<float> (fx + 3.0f, fy + 5.5f, 5.0f, 5.0f));
    }
    else
    {
        juce::Path play;
        play.addTriangle (fx, fy + 2.5f, fx, fy + 13.5f, fx + 11.0f, fy + 8.0f);
        g.fillPath (play);
    }
    g.setColour (lightText);
    g.setFont (diagramFont (13.0f, true));
    g.drawText (title, x + 17, y, width - 17, 16, juce::Justification::centredLeft, true);
    g.setColour (grey);
    g.setFont (diagramFont (12.5f, false));
    // One line at a minimum horizontal scale of 1.0: a long subtitle is not squeezed to fit.
    g.drawFittedText (subtitle, x, y + 16, width, 14, juce::Justification::topLeft, 1, 1.0f);
}

// y is the centre line of the shaft. The advance is 34 px with or without a label, which keeps the
// boxes of all rows in one column.
int drawArrow (juce::Graphics& g, int x, int y, const juce::String& label)
{
    if (label.isNotEmpty())
    {
        g.setColour (lightText);
        g.setFont (diagramFont (9.5f, true));
        g.drawText (label, x, y - 15, 34, 11, juce::Justification::centred, false);
    }
    g.setColour (grey);
    const auto fx = (float) x, fy = (float) y;
    g.fillRect (juce::Rectangle<float> (fx, fy - 0.75f, 25.0f, 1.5f));
    juce::Path head;
    // The head starts 1 px inside the shaft's end, so no gap shows between them.
    head.addTriangle (fx + 24.0f, fy - 5.0f, fx + 24.0f, fy + 5.0f, fx + 31.0f, fy);
    g.fillPath (head);
    return x + 34;
}

// cy is the vertical centre, and the width is the text plus 10 px on either side. A row at 46
// fills 34 to 58.
juce::Rectangle<int> drawFlowBox (juce::Graphics& g, int x, int cy, const juce::String& text, juce::Colour border, juce::Colour textColour, bool dashed)
{
    const auto font = diagramFont (13.0f, false);
    const juce::Rectangle<int> box (x, cy - 12, textWidth (font, text) + 20, 24);
    g.setColour (boxFill);
    g.fillRoundedRectangle (box.toFloat(), 4.0f);
    g.setColour (border);
    // Inset by half a pixel, so that the 1 px border covers whole pixels and stays within the
    // fill.
    const juce::Rectangle<float> edge ((float) x + 0.5f, (float) cy - 11.5f, (float) box.getWidth() - 1.0f, 23.0f);
    if (dashed)
    {
        juce::Path outline;
        outline.addRoundedRectangle (edge, 4.0f);
        strokeDashed (g, outline, 4.0f, 3.0f);
    }
    else
        g.drawRoundedRectangle (edge, 4.0f, 1.0f);
    g.setColour (textColour);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
    return box;
}

void drawRowLabel (juce::Graphics& g, int x, int cy, const juce::String& text)
{
    const auto font = diagramFont (11.0f, false);
    g.setColour (grey);
    g.setFont (font);
    g.drawText (text, x, cy - 8, textWidth (font, text) + 4, 16, juce::Justification::centredLeft, false);
}

void drawNote (juce::Graphics& g, int x, int y, int width, const juce::String& text, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (diagramFont (11.0f, false));
    g.drawText (text, x, y, width, 14, juce::Justification::centredLeft, true);
}

// A 1 px line as a filled rectangle centred on its coordinate.
void hLine (juce::Graphics& g, int x0, int x1, int y) { g.fillRect (juce::Rectangle<float> ((float) x0, (float) y - 0.5f, (float) (x1 - x0), 1.0f)); }
// Only the x axis is centred; lengthwise the line runs exactly from y0 to y1.
void vLine (juce::Graphics& g, int x, int y0, int y1) { g.fillRect (juce::Rectangle<float> ((float) x - 0.5f, (float) y0, 1.0f, (float) (y1 - y0))); }
} // namespace

// Only the left, top and right of the area are read. The lowest box ends at top + 263, so the
// caller has to provide that height. The colour and font set last remain in g.
void RoutingDiagram::draw (juce::Graphics& g, juce::Rectangle<int> area)
{
    const int left = area.getX(), top = area.getY(), right = area.getRight();
    const juce::String brainName ("Quillo Doruvu");
    const auto brainCaption = juce::translate ("the brain");

    // The Doruvu box.
    const int brainW = juce::jmax (textWidth (diagramFont (14.0f, true), brainName) + 28, textWidth (diagramFont (11.0f, false), brainCaption));
    // brainW fits the wider of the padded name and the caption, so a long translated caption
    // widens the box and pushes every column to the right.
    g.setColour (boxFill);
    g.fillRoundedRectangle (juce::Rectangle<int> (left, top + 106, brainW, 32).toFloat(), 5.0f);
    g.setColour (orange);
    g.drawRoundedRectangle ((float) left + 0.5f, (float) top + 106.5f, (float) brainW - 1.0f, 31.0f, 5.0f, 1.0f);
    g.setFont (diagramFont (14.0f, true));
    g.drawText (brainName, left, top + 106, brainW, 32, juce::Justification::centred, false);
    g.setColour (grey);
    g.setFont (diagramFont (11.0f, false));
    g.drawText (brainCaption, left, top + 140, brainW, 14, juce::Justification::centred, false);

    // Column positions.
    const int bx = left + brainW, gx = bx + 18, gw = right - gx, ax = bx + 30, nx = bx + 76, nw = right - nx;

    // Group headers and accent bars.
    drawGroupHeader (g, gx, top, gw, false, juce::translate ("Standalone"), juce::translate ("Play your whole library without opening a DAW"));
    drawGroupHeader (g, gx, top + 109, gw, true, juce::translate ("In your DAW"),
                     juce::translate ("In sync with your DAW when enabled - pick one or combine"));
    g.setColour (line);
    // This bar ends at top + 97 and the next begins at top + 145, the two heights at which the
    // arms of the fork reach gx.
    g.fillRect (gx, top + 36, 2, 61);
    g.setColour (orange);
    g.fillRect (gx, top + 145, 2, 116);

    // The fork.
    g.setColour (line);
    hLine (g, bx, bx + 10, top + 103);
    vLine (g, bx + 10, top + 97, top + 145);
    hLine (g, bx + 10, gx, top + 97);
    hLine (g, bx + 10, gx, top + 145);

    // Flow rows.
    const juce::String midi ("MIDI");
    // The arrow is painted while the arguments are evaluated, and the box starts 2 px after its
    // advance, at bx + 66. Its text begins 10 px further in, at bx + 76, which is nx, so the notes
    // line up with the text above them.
    auto box = drawFlowBox (g, drawArrow (g, ax, top + 46, {}) + 2, top + 46, juce::translate ("built-in GM sound"), green, green, false);

    box = drawFlowBox (g, drawArrow (g, ax, top + 73, midi) + 2, top + 73, juce::translate ("Receiver in a DAW"), line, lightText, false);
    {
        // The pill after it.
        const auto font = diagramFont (11.0f, false);
        const auto pillText = juce::translate ("no DAW sync");
        // Placed from the box's measured right edge, so it moves along with the translation. The
        // 18 px height is centred on the row, and the radius of 9 gives round ends.
        const juce::Rectangle<float> pill ((float) box.getRight() + 8.0f, (float) (top + 73 - 9), (float) (textWidth (font, pillText) + 18), 18.0f);
        juce::Path outline;
        outline.addRoundedRectangle (pill.reduced (0.5f), 9.0f);
        g.setColour (grey);
        strokeDashed (g, outline, 3.0f, 3.0f);
        g.setFont (font);
        g.drawText (pillText, pill.toNearestInt(), juce::Justification::centred, false);
    }

    box = drawFlowBox (g, drawArrow (g, ax, top + 155, {}) + 2, top + 155, juce::translate ("built-in GM sound"), green, green, false);
    drawRowLabel (g, box.getRight() + 8, top + 155, juce::translate ("Internal"));

    box = drawFlowBox (g, drawArrow (g, ax, top + 196, midi) + 2, top + 196, juce::translate ("your synth (next device in this track)"), line, lightText, true);
    drawRowLabel (g, box.getRight() + 8, top + 196, juce::translate ("This track"));

    box = drawFlowBox (g, drawArrow (g, ax, top + 251, midi) + 2, top + 251, "Quillo Receiver", line, lightText, false);
    // Chained to the box before it, so this one has no fixed column.
    drawFlowBox (g, drawArrow (g, box.getRight() + 4, top + 251, {}) + 2, top + 251, juce::translate ("another track"), line, grey, true);

    // Notes.
    drawNote (g, nx, top + 83, nw, juce::translate ("Only while a Receiver is running."), grey);
    // Notes start 10 px below the centre of their row: rows 73, 155 and 196 give 83, 165 and 206.
    // The second line of the last note follows 14 px later, at 220.
    drawNote (g, nx, top + 165, nw, juce::translate ("Silent if an instrument follows it in the chain."), amber);
    drawNote (g, nx, top + 206, nw, juce::translate ("Optional: a MIDI channel filter device in front of it picks one row."), grey);
    drawNote (g, nx, top + 220, nw, juce::translate ("Drums 10 - Bass 1 - Harmony 2 - Melody 3"), grey);
}
} // namespace quillo::ui
