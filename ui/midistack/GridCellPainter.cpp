/*
 * Paints one grid cell from the inputs it is given and keeps nothing between calls. paintCell
 * sends empty cells and suggestions to their own painters; other cells are layered from back to
 * front: frame, note thumbnail, playhead, name, bottom texts, badges and controls. The order
 * counts, since each layer may cover the one before. bottomTexts and filenameBadgeY only measure,
 * so that the drawing code can place texts without working out the layout itself. A missing file
 * fades the cell and suppresses its armed and live looks.
 */
#include "ui/midistack/GridCellPainter.h"

#include "core/stack/MidiStackModel.h"
#include "ui/midistack/GridPalette.h"
#include "ui/notes/NoteThumbnailRenderer.h"
#include "ui/session/StackRowNames.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>
#include <set>

using namespace GridPalette;
using quillo::ui::uiFont;

namespace
{
// The fraction of a pixel is cut off; the padding the callers add makes up for it.
int stringWidth (const juce::Font& font, const juce::String& text) { return (int) font.getStringWidthFloat (text); }

// Half a pixel in, a one-pixel outline falls on whole pixels instead of blurring over two. A 40 by
// 20 area at 10, 10 becomes 39 by 19 at 10.5, 10.5.
juce::Rectangle<float> insetHalf (juce::Rectangle<int> a)
{
    return { (float) a.getX() + 0.5f, (float) a.getY() + 0.5f, (float) std::max (a.getWidth() - 1, 0),
             (float) std::max (a.getHeight() - 1, 0) };
}

// The length in beats that the thumbnail's width stands for, or zero when it cannot be worked out.
// A transformed cell counts 480 ticks to the beat, so 1920 gives 4. Otherwise the pattern's last
// note end is stretched by snapped over raw ticks: 3.75 beats with 1920 over 1800 gives 4. The
// ratio makes the file's own tick resolution irrelevant.
double axisLengthFor (const GridCellPainter::Inputs& in)
{
    const auto& cell = in.cell;
    if (in.transformed)
        return cell.snappedTicks > 0.0 ? cell.snappedTicks / 480.0 : 0.0;
    const double beats = in.pattern != nullptr ? in.pattern->lastNoteEndBeats : 0.0;
    return cell.snappedTicks > 0.0 && cell.rawTicks > 0.0 && beats > 0.0 ? cell.snappedTicks / cell.rawTicks * beats : 0.0;
}

// The pattern is dereferenced without a test, so callers check it first.
void paintThumbnail (juce::Graphics& g, juce::Rectangle<int> inner, const GridCellPainter::Inputs& in,
                     juce::Colour background, float opacity)
{
    NoteThumbnailRenderer::Style style;
    style.colours.backgroundColour = background;
    style.colours.borderColour = kBorder.withAlpha ((juce::uint8) 0);
    style.colours.noteColour = rowAccentColour (in.row);
    style.notes.trackPalette.clear();
    g.setOpacity (opacity);
    NoteThumbnailRenderer::paint (g, inner, *in.pattern, style, -1.0f, axisLengthFor (in), false, 0.0f, 1.0f, false, false);
    // Back to full opacity, or the layers painted next would be faded as well.
    g.setOpacity (1.0f);
}

// The badge is as wide as the name plus 14, but leaves at least 12 pixels of the inner width free;
// a longer name ends in an ellipsis. With an inner width of 100 and a text of 60 it is 74 wide and
// starts 13 pixels in. Its height of 18 is also built into filenameBadgeY, so the two must change
// together.
void paintNameBadge (juce::Graphics& g, juce::Rectangle<int> inner, const juce::String& name, const NotePattern* pattern,
                     juce::Colour fill, juce::Colour text)
{
    const auto font = uiFont (10.5f, juce::Font::bold);
    const int bw = std::min (stringWidth (font, name) + 14, inner.getWidth() - 12);
    const int bx = inner.getX() + inner.getWidth() / 2 - bw / 2;
    const int by = filenameBadgeY (inner, pattern);
    if (bw <= 0)
        return;
    g.setColour (fill);
    g.fillRoundedRectangle ((float) bx, (float) by, (float) bw, 18.0f, 3.0f);
    g.setColour (text);
    g.setFont (font);
    g.drawText (name, bx, by, bw, 18, juce::Justification::centred, true);
}

void paintBadge (juce::Graphics& g, juce::Rectangle<int> box, const juce::String& text, juce::Colour colour, float size)
{
    // Callers cap the width at the inner width less 4, which is zero or negative in a very narrow
    // cell.
    if (box.getWidth() <= 0)
        return;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xb0));
    g.fillRoundedRectangle (box.toFloat(), 3.0f);
    g.setColour (colour);
    g.setFont (uiFont (size, juce::Font::bold));
    g.drawText (text, box, juce::Justification::centred, false);
}

void paintCrossedShift (juce::Graphics& g, juce::Rectangle<int> box)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xb0));
    g.fillRoundedRectangle (box.toFloat(), 3.0f);
    // The drawing is 12 wide and 10 high, which leaves 5 pixels at each side of the 22 by 13 box
    // and 1.5 above and below. Scaling by 5/6 brings the arrows' lowest point from 10 to about
    // 8.3, inside the slash's height.
    const float ox = (float) box.getX() + 5.0f, oy = (float) box.getY() + 1.5f;
    const auto p = keyShiftArrows (ox, oy, 5.0f / 6.0f);
    g.setColour (kTextMuted);
    g.strokePath (p, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.drawLine (ox, oy + 10.0f, ox + 12.0f, oy, 1.2f);
}

// Colours the key text by the same status numbers that paintBadges reads: 2 shows a target, 4 and
// 5 read "skipped", and 6 gets the crossed arrows. Status 1 and unknown values take the plain text
// colour.
juce::Colour keyColourFor (int status)
{
    switch (status)
    {
        case 0: return kTextMuted;
        case 2: return kAccent;
        case 3: return kTextSecondary;
        case 4: return kAccent;
        case 5: return kWarn;
        case 6: return kTextMuted;
        default: return kText;
    }
}

// Three dots while the cache reads the cell's pattern.
void paintLoadingDots (juce::Graphics& g, juce::Rectangle<int> inner, juce::Colour colour)
{
    // The dots span 15 pixels, from 7.5 left of the centre to 7.5 right of it, so 18 leaves a
    // small margin.
    if (inner.getWidth() < 18 || inner.getHeight() < 12)
        return;
    const auto centre = inner.getCentre();
    const float cx = (float) centre.x, cy = (float) centre.y;
    g.setColour (colour);
    for (const float dx : { -7.5f, -1.5f, 4.5f })
        g.fillEllipse (cx + dx, cy - 1.5f, 3.0f, 3.0f);
}

// A suggestion is drawn fainter than a loaded cell and without length, key or badges. It can still
// show the playhead when its column is live.
void paintSuggestion (juce::Graphics& g, juce::Rectangle<int> area, juce::Rectangle<int> inner, const GridCellPainter::Inputs& in)
{
    g.setColour (kCellBg);
    g.fillRoundedRectangle (area.toFloat(), 3.0f);
    g.setColour (atAlpha (rowAccentColour (in.row), 0x8c));
    drawDashedRect (g, insetHalf (area));
    if (in.pattern != nullptr)
        paintThumbnail (g, inner, in, kCellBg, 0.4f);
    else if (in.patternLoading)
        paintLoadingDots (g, inner, atAlpha (rowAccentColour (in.row), 0x73));
    const bool live = in.playback.playing && in.rowState.liveColumn == in.column;
    if (live)
        GridCellPainter::drawCellPlayhead (g, inner, in);
    paintNameBadge (g, inner, juce::File (in.cell.filePath).getFileNameWithoutExtension(), in.pattern,
                    juce::Colours::black.withAlpha ((juce::uint8) 0x90), atAlpha (kTextSecondary, 0xb8));
    // The size test must match the compact test in paintCell, so that controls take the same form
    // in both kinds of cell.
    if (in.hovered)
        GridCellPainter::paintControls (g, in, area.getHeight() < 40 || area.getWidth() < 56, false, false);
}

// An empty cell: its dashed outline and, where it fits whole, the row's name.
void paintEmptyCell (juce::Graphics& g, juce::Rectangle<int> area, int row)
{
    g.setColour (atAlpha (kBorder, 0x80));
    drawDashedRect (g, insetHalf (area));
    // A narrow cell shows its dashed outline alone rather than a cut row name.
    const auto name = quillo::ui::translatedStackRowName (row);
    const auto font = uiFont (12.0f);
    if (font.getStringWidthFloat (name) <= (float) area.getWidth() - 4.0f)
    {
        g.setColour (atAlpha (kTextMuted, 0x66));
        g.setFont (font);
        g.drawText (name, area, juce::Justification::centred, false);
    }
}

// The cell's background and frame: pulsing while armed, bright while live, faint for the
// row's active variation; armed and live come in only for a cell whose file is there.
void paintFrame (juce::Graphics& g, juce::Rectangle<int> area, const GridCellPainter::Inputs& in, bool armed, bool live)
{
    // Armed goes before live, and live before the active variation, so one outline is drawn at a
    // time. A missing file loses the variation outline too and falls through to the plain border.
    const bool missing = in.cell.fileMissing;
    const double a = missing ? 0.4 : 1.0;
    const auto rowColour = rowAccentColour (in.row);
    // The pulse depends on the time passed in, so it moves only when the cell is repainted with a
    // new one. At 0.5 the fill has strength 0.2 and the outline 0.675.
    const double p = launchPulse (in.nowMs);
    const auto frame = insetHalf (area);
    g.setColour (withAlphaFraction (kCellBg, a));
    g.fillRoundedRectangle (area.toFloat(), 3.0f);
    if (armed)
    {
        g.setColour (withAlphaFraction (rowColour, 0.1 + 0.2 * p));
        g.fillRoundedRectangle (frame, 3.0f);
        g.setColour (withAlphaFraction (rowColour, 0.45 + 0.45 * p));
        g.drawRoundedRectangle (frame, 3.0f, 2.0f);
    }
    else if (live)
    {
        g.setColour (atAlpha (rowColour, 0x2e));
        g.fillRoundedRectangle (frame, 3.0f);
        g.setColour (atAlpha (rowColour, 0xf2));
        g.drawRoundedRectangle (frame, 3.0f, 2.0f);
    }
    else if (in.rowState.activeVariation == in.column && ! missing)
    {
        g.setColour (withAlphaFraction (rowColour, 0.3));
        g.drawRoundedRectangle (frame, 3.0f, 1.5f);
    }
    else
    {
        g.setColour (atAlpha (kBorder, 0x66));
        g.drawRoundedRectangle (frame, 3.0f, 1.0f);
    }
}

} // namespace

namespace GridCellPainter
{
// Takes 4 pixels off each side and 2 off top and bottom, so 100 by 50 becomes 92 by 46. Cells
// smaller than the margins give a size of zero, not a negative one.
juce::Rectangle<int> innerArea (juce::Rectangle<int> area)
{
    return { area.getX() + 4, area.getY() + 2, std::max (area.getWidth() - 8, 0), std::max (area.getHeight() - 4, 0) };
}

// Settles texts, fonts and rectangles for the bottom line. Each text starts with half the inner
// width, and the cases below redistribute the room when one does not fit.
BottomTexts bottomTexts (juce::Rectangle<int> area, const Inputs& in)
{
    const auto inner = innerArea (area);
    const auto& cell = in.cell;
    BottomTexts t;
    // The snapped length wins over the plain bar count; with neither above zero the length text
    // stays empty.
    const int bars = cell.snappedBars > 0 ? cell.snappedBars : cell.bars;
    if (bars > 0)
        t.length = (bars == 1 ? TRANS ("%d bar") : TRANS ("%d bars")).replace ("%d", juce::String (bars));
    t.key = cell.key;
    const int status = (int) in.keyShift.status;
    t.lengthFont = uiFont (9.5f);
    t.keyFont = uiFont (9.5f, status == 2 || status == 3 ? juce::Font::italic : juce::Font::plain);
    const int half = inner.getWidth() / 2;
    t.lengthArea = { area.getX() + 6, inner.getBottom() - 12, half, 12 };
    t.keyArea = { inner.getX() + half, inner.getBottom() - 12, half, 12 };
    // Too narrow for both on one line, a cell tall enough puts the key on a line of its own above the length.
    const bool lengthFits = t.length.isEmpty() || std::ceil (t.lengthFont.getStringWidthFloat (t.length)) <= (float) t.lengthArea.getWidth();
    // The key may be drawn narrowed, so it counts at its squeezed width, while the length is
    // measured at full width.
    const bool keyFits = t.key.isEmpty() || std::ceil (t.keyFont.getStringWidthFloat (t.key) * t.squeeze) <= (float) t.keyArea.getWidth();
    // A length longer than its half (a longer language's word) takes the room a shorter key leaves.
    const int lengthW = (int) std::ceil (t.lengthFont.getStringWidthFloat (t.length));
    const int keyW = (int) std::ceil (t.keyFont.getStringWidthFloat (t.key) * t.squeeze);
    // Take an inner area from 4 to 96 with a length 55 wide and a key of 25. The length exceeds
    // its half of 46, but 6 + 55 + 4 + 25 = 90 fits, so the length gets 6 to 61 and the key 65 to
    // 96.
    if (! lengthFits && keyFits && t.key.isNotEmpty() && t.lengthArea.getX() + lengthW + 4 + keyW <= inner.getRight())
    {
        t.lengthArea.setWidth (lengthW);
        t.keyArea.setLeft (t.lengthArea.getRight() + 4);
    }
    else if ((! lengthFits || ! keyFits) && t.length.isNotEmpty() && t.key.isNotEmpty() && inner.getHeight() >= 48)
    {
        // Two lines of 12 take the lower 24 pixels, at most half of the inner height of 48 or more
        // that this case asks for. Each text then has a full line.
        t.lengthArea.setWidth (inner.getRight() - t.lengthArea.getX());
        t.keyArea = { inner.getX(), inner.getBottom() - 24, inner.getWidth(), 12 };
    }
    else if (! lengthFits && t.key.isEmpty())
        t.lengthArea.setWidth (inner.getRight() - t.lengthArea.getX());
    else if (! keyFits && t.length.isEmpty())
        t.keyArea = { inner.getX(), inner.getBottom() - 12, inner.getWidth(), 12 };
    // If no case applied the halves stand, and the painter narrows or shortens a text that is
    // still too long.
    return t;
}
} // namespace GridCellPainter

namespace
{
// The length in bars and the key along the bottom of a cell that is not hovered.
void paintLengthAndKey (juce::Graphics& g, juce::Rectangle<int> area, const GridCellPainter::Inputs& in)
{
    const auto t = GridCellPainter::bottomTexts (area, in);
    if (t.length.isNotEmpty())
    {
        g.setFont (t.lengthFont);
        g.setColour (kTextSecondary);
        // A longer language's word narrows as the key does before it gives way to "...".
        if (std::ceil (t.lengthFont.getStringWidthFloat (t.length)) > (float) t.lengthArea.getWidth())
            g.drawFittedText (t.length, t.lengthArea, juce::Justification::centredLeft, 1, t.squeeze);
        else
            g.drawText (t.length, t.lengthArea, juce::Justification::centredLeft, true);
    }
    if (t.key.isNotEmpty())
    {
        g.setFont (t.keyFont);
        g.setColour (keyColourFor ((int) in.keyShift.status));
        g.drawFittedText (t.key, t.keyArea, juce::Justification::centredRight, 1, t.squeeze);
    }
}

// The octave offset, the note-limit mark and the key-shift target along the top; the
// note-limit mark shows even where the others give way to the hover controls.
void paintBadges (juce::Graphics& g, juce::Rectangle<int> area, juce::Rectangle<int> inner, const GridCellPainter::Inputs& in,
                  bool badges)
{
    const auto& cell = in.cell;
    if (cell.octaveOffset != 0 && badges)
    {
        const auto text = TRANS ("{offset} oct").replace ("{offset}", (cell.octaveOffset > 0 ? "+" : "") + juce::String (cell.octaveOffset));
        // The cap keeps the badge inside a narrow cell; paintBadge drops it once no width is left.
        const int w = std::min (stringWidth (uiFont (9.0f, juce::Font::bold), text) + 10, inner.getWidth() - 4);
        paintBadge (g, { area.getX() + 6, area.getY() + 4, w, 13 }, text, kPlayAccent, 9.0f);
    }

    // A cell plays only its first 4096 notes.
    if (cell.totalNotes > 4096)
        paintBadge (g, { inner.getX() + inner.getWidth() / 2 - 8, area.getY() + 4, 16, 13 }, "!", kWarn, 10.0f);

    // Status 6 goes first and draws a symbol instead of text. Both forms end 2 pixels inside the
    // right edge: 24 back and 22 wide here, the text's own width below.
    const int status = (int) in.keyShift.status;
    if (badges && status == 6)
        paintCrossedShift (g, { inner.getRight() - 24, area.getY() + 4, 22, 13 });
    else if (badges && (status == 2 || status == 4 || status == 5))
    {
        const auto text = juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92 ")) + (status == 2 ? in.keyShift.targetText : TRANS ("skipped"));
        const int w = std::min (stringWidth (uiFont (9.0f, juce::Font::bold), text) + 10, inner.getWidth() - 4);
        // Status 4 and 5 share the warning colour here, although the key text itself is coloured
        // differently for each.
        paintBadge (g, { inner.getRight() - 2 - w, area.getY() + 4, w, 13 }, text, status == 2 ? kAccent : kWarn, 9.0f);
    }
}
} // namespace

namespace GridCellPainter
{
void paintCell (juce::Graphics& g, juce::Rectangle<int> area, const Inputs& in)
{
    const auto& cell = in.cell;
    const auto inner = innerArea (area);
    // A compact cell has no room for a name, and its badges stay visible under the pointer.
    const bool compact = area.getHeight() < 40 || area.getWidth() < 56;

    if (cell.state == MidiStack::Cell::Empty)
        return paintEmptyCell (g, area, in.row);
    if (cell.state == 3)
    {
        paintSuggestion (g, area, inner, in);
        return;
    }

    const bool missing = cell.fileMissing;
    const double a = missing ? 0.4 : 1.0;
    const bool live = in.playback.playing && in.rowState.liveColumn == in.column;
    // Armed needs scope 1 as well as the column; a pending launch of another scope does not mark
    // the cell.
    const bool armed = in.rowState.pendingScope == 1 && in.rowState.pendingColumn == in.column;
    paintFrame (g, area, in, armed && ! missing, live && ! missing);

    // The thumbnail paints a background of its own, so it gets the same fade as the frame or it
    // would stand out on a missing cell. A pattern already read is still shown for a missing file,
    // only weaker.
    if (in.pattern != nullptr)
        paintThumbnail (g, inner, in, withAlphaFraction (kCellBg, a), missing ? 0.3f : 0.85f);
    else if (in.patternLoading && ! missing)
        paintLoadingDots (g, inner, atAlpha (rowAccentColour (in.row), 0x8c));

    if (live && ! missing)
        drawCellPlayhead (g, inner, in);

    // The name comes from the path alone, so it is there even when the file is not.
    auto name = juce::File (cell.filePath).getFileNameWithoutExtension();
    if (missing)
        name << " (?)";
    // An inner width of 72 means a cell at least 80 wide, well above the compact limit of 56.
    if (! compact && inner.getWidth() >= 72)
    {
        auto text = missing ? kTextMuted : kText;
        if (in.hovered)
            text = atAlpha (text, 0x80);
        paintNameBadge (g, inner, name, in.pattern, juce::Colours::black.withAlpha ((juce::uint8) (in.hovered ? 0x48 : 0xb0)), text);
    }

    if (! in.hovered)
        paintLengthAndKey (g, area, in);

    // Hovering hides the badges only in a full-size cell.
    paintBadges (g, area, inner, in, ! in.hovered || compact);
    // While its launch waits the cell is armed, not playing: a press launches it again, so its button offers play.
    paintControls (g, in, compact, armed && ! missing, live && ! armed && ! missing);
}

void drawCellPlayhead (juce::Graphics& g, juce::Rectangle<int> area, const Inputs& in)
{
    // A negative fraction means there is no position to show.
    const double f = in.playback.loopFraction (in.transportPpq, in.clockFlag);
    if (f < 0.0)
        return;
    const double strength = in.cell.state == 3 || in.cell.fileMissing ? 0.6 : 1.0;
    const bool muted = in.rowState.effectivelyMuted;
    // Muting sets a strength of its own, whether or not the cell is a suggestion or missing.
    const double lineStrength = muted ? 0.5 : strength;
    const auto colour = rowAccentColour (in.row);

    // The clip to the cell's inner area ends with this scope, so later layers are not cut by it.
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (area);
    const float x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth(), h = (float) area.getHeight();
    float lineX = x + (float) f * w;
    // Keeps the line within the area: at x 10 and width 92 a fraction of 0.5 gives 56, while 1.0
    // would give 102 and is held at 101.
    lineX = std::min (std::max (lineX, x), x + w - 1.0f);
    auto line = juce::Colours::white;
    if (! muted)
    {
        // At the very start the trail has no width and its gradient would begin and end at the
        // same point.
        if (lineX > x)
        {
            g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 0), x, y,
                                                     withAlphaFraction (colour, 0.16 * strength), lineX, y, false));
            g.fillRect (x, y, lineX - x, h);
        }
    }
    else
    {
        line = juce::Colour (0xff606060);
    }
    // A faint line two pixels wide lies under a bright one of a single pixel, both centred on the
    // position.
    g.setColour (withAlphaFraction (line, 0.18 * lineStrength));
    g.fillRect (lineX - 1.0f, y, 2.0f, h);
    g.setColour (withAlphaFraction (line, 0.9 * lineStrength));
    g.fillRect (lineX - 0.5f, y, 1.0f, h);
}
} // namespace GridCellPainter

// Two open arrows, the left one pointing up and the right one down, meant to be stroked rather
// than filled. The factor k scales heights only, so the width stays the same at each size.
juce::Path keyShiftArrows (float ox, float oy, float k)
{
    juce::Path p;
    p.startNewSubPath (ox + 1.5f, oy + 4.0f * k);
    p.lineTo (ox + 3.5f, oy + 2.0f * k);
    p.lineTo (ox + 5.5f, oy + 4.0f * k);
    p.startNewSubPath (ox + 3.5f, oy + 2.0f * k);
    p.lineTo (ox + 3.5f, oy + 8.0f * k);
    p.startNewSubPath (ox + 10.5f, oy + 8.0f * k);
    p.lineTo (ox + 8.5f, oy + 10.0f * k);
    p.lineTo (ox + 6.5f, oy + 8.0f * k);
    p.startNewSubPath (ox + 8.5f, oy + 10.0f * k);
    p.lineTo (ox + 8.5f, oy + 4.0f * k);
    return p;
}

// Dashes are 4 pixels long with gaps of 3 and start afresh at each corner. The last one is cut at
// the edge's end: an edge of 16 gets 0 to 4, 7 to 11 and 14 to 16.
void drawDashedRect (juce::Graphics& g, juce::Rectangle<float> r)
{
    const juce::Point<float> corners[] = { r.getTopLeft(), r.getTopRight(), r.getBottomRight(), r.getBottomLeft() };
    for (int e = 0; e < 4; ++e)
    {
        const auto from = corners[e], to = corners[(e + 1) % 4];
        const float len = from.getDistanceFrom (to);
        // An edge without length has no direction, and the division below would be by zero.
        if (len <= 0.0f)
            continue;
        const auto dir = (to - from) / len;
        for (float t = 0.0f; t < len; t += 7.0f)
            g.drawLine (juce::Line<float> (from + dir * t, from + dir * std::min (t + 4.0f, len)), 1.0f);
    }
}

// Chooses the top of the 18-pixel name badge so that it does not hide all the notes. The middle is
// kept if at least one pitch row stays clear of it; otherwise the badge moves up, but only where
// it covers no row. The rows are worked out here from the pattern, so the choice is only as good
// as its match with the thumbnail's layout.
int filenameBadgeY (juce::Rectangle<int> area, const NotePattern* pattern)
{
    // Despite its name, x is the area's top edge.
    const int x = area.getY(), h = area.getHeight();
    const int yMid = x + h / 2 - 9;
    if (pattern == nullptr || pattern->notes.empty() || pattern->highestPitch < pattern->lowestPitch)
        return yMid;

    // A tenth of the pitch range is added at both ends, at least 2: 48 to 72 becomes 46 to 74.
    const int pad = std::max (2, (int) (0.1 * (pattern->highestPitch - pattern->lowestPitch)));
    int low = std::max (pattern->lowestPitch - pad, 0), high = std::min (pattern->highestPitch + pad, 127);
    if (high - low < 12)
    {
        // Narrow ranges are widened to a span of 12, so a lone note does not fill the height.
        // Pitch 60 is padded to 58 to 62, lacks 8 and ends as 54 to 66. What would pass 0 or 127
        // is added at the other end: pitch 127 gives 115 to 127.
        const int need = 12 - (high - low);
        low -= need / 2;
        high += need - need / 2;
        if (low < 0)
        {
            high += -low;
            low = 0;
        }
        if (high > 127)
        {
            low = std::max (0, low - (high - 127));
            high = 127;
        }
    }
    // Two pixels stay free at top and bottom. A height of 100 and a span of 12 give 96 / 13, about
    // 7.4 per pitch, drawn 7 high. Very low areas fall back to rows of 2.
    const double rh = h >= 5 ? (double) (h - 4) / (double) (high - low + 1) : 0.0;
    const int nh = std::max ((int) std::round (rh), 2);

    // Repeated notes share a row, so each pitch is tested once.
    std::set<int> pitches;
    for (const auto& note : pattern->notes)
        pitches.insert (juce::jlimit (0, 127, note.pitch));
    std::vector<std::pair<int, int>> rows;
    for (int pitch : pitches)
    {
        // Higher pitches lie nearer the top. In an area of height 100 starting at 0, pitch 60 in
        // the range 54 to 66 has its centre at 50 and its row from 47 to 54.
        const int centre = (int) std::round ((x + h - 2) - (pitch - low + 1) * rh + rh / 2.0);
        const int top = juce::jlimit (0, std::max (h - 5, 0), juce::jlimit (0, std::max (h - 5, 0), centre - (x + 2)) - nh / 2) + x + 2;
        rows.push_back ({ top, top + nh });
    }
    // Gives one flag per row for a badge whose top is at band. Rows that merely touch its edge do
    // not count.
    auto overlaps = [&rows] (int band)
    {
        std::vector<bool> hit;
        for (const auto& [top, bottom] : rows)
            hit.push_back (top < band + 18 && bottom > band);
        return hit;
    };
    const auto mid = overlaps (yMid);
    if (std::find (mid.begin(), mid.end(), false) != mid.end())
        return yMid;
    // At least 17 below the inner top, the badge clears the small badges along the cell's top. For
    // the lone pitch above, the middle band 41 to 59 hides its row, while 17 to 35 is free, so the
    // result is 17.
    const int yUp = std::max (x + 17, x + h / 4 - 9);
    const auto up = overlaps (yUp);
    return std::find (up.begin(), up.end(), true) == up.end() ? yUp : yMid;
}
