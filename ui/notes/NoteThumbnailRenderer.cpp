/*
 * Paints a note pattern as a small piano roll and supplies the helpers that go with it. paint is
 * the entry point: it draws the frame, splits the inside into rows, velocity lane and keyboard,
 * and then lays bands, notes and overlays on top of one another in a fixed order. One PitchAxis is
 * shared by keyboard, notes and motifs, and one axis length in beats by whatever is placed in
 * time, which is what keeps the layers aligned. The tile frames, the pixel ownership map and the
 * velocity bins live in per-thread buffers that are reused between repaints. cropPatternToRegion
 * stands apart and cuts a pattern to a span of beats.
 */
#include "ui/notes/NoteThumbnailRenderer.h"

#include "ui/toolkit/QuilloFonts.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Halves to the even neighbour (the default rounding mode).
int roundEven (double v)
{
    // So 2.5 gives 2 and 3.5 gives 4.
    return (int) std::nearbyint (v);
}

// Halves go away from zero, so 2.5 gives 3 here where roundEven gives 2; swapping the two shifts
// rows by a pixel.
int roundAway (double v)
{
    return (int) std::round (v);
}

// Cuts the fraction off: beat 3 of 16 over 200 pixels is 37.5 and lands in column 37. A note's end
// and the start of the next one at the same beat give the same column, so they meet without a gap.
// The axis must not be zero.
int column (double beats, double axisBeats, int width)
{
    return (int) (beats / axisBeats * width);
}

// juce::Colour::withAlpha takes either a byte or a float fraction; the uint8 parameter selects the
// byte form, so 0x0f means 15 of 255. The alpha is replaced, not multiplied.
juce::Colour withAlphaByte (juce::Colour c, juce::uint8 alpha)
{
    return c.withAlpha (alpha);
}

// For example, 0.92 gives 234.6 and so 235, and 0.35 gives 89.
juce::uint8 alphaOf (double fraction)
{
    return (juce::uint8) juce::jlimit (0, 255, roundEven (fraction * 255.0));
}

bool isBlackKey (int pitch)
{
    // The double remainder keeps negative pitches in 0..11: -1 becomes 11.
    switch (((pitch % 12) + 12) % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}

// The framework's line: a 1-px column or row, as an integer rectangle.
void verticalLine (juce::Graphics& g, int x, int top, int bottom)
{
    // The bottom is exclusive, and a reversed or empty span draws nothing.
    if (bottom > top)
        g.fillRect (x, top, 1, bottom - top);
}

void horizontalLine (juce::Graphics& g, int y, int left, int right)
{
    if (right > left)
        g.fillRect (left, y, right - left, 1);
}

bool flagOf (const std::vector<uint8_t>* flags, size_t index)
{
    // A list shorter than the pattern is allowed: notes past its end count as not flagged, as does
    // a missing list.
    return flags != nullptr && index < flags->size() && (*flags)[index] != 0;
}

int classOf (const std::vector<int>* classes, size_t index)
{
    // -1 stands for a note without a class, be it for lack of a list or of an entry.
    return (classes != nullptr && index < classes->size()) ? (*classes)[index] : -1;
}

juce::Colour classColour (const NoteThumbnailRenderer::Style& style, int k)
{
    // motifColour repeats after four entries and would give class 4 the colour of class 0, so that
    // class has a colour of its own in the style.
    return k == 4 ? style.marks.noteClassFourColour : NoteThumbnailRenderer::motifColour (k);
}

// Pixels a note covers, relative to the note area. x1 is exclusive but yBottom is inclusive, so
// the default of -1 describes an empty cell.
struct NoteCell
{
    int x0 = 0, x1 = 0, yTop = 0, yBottom = -1;
};

// Turns a note's beats and pitch into pixels; paintHalos and paintNotes both use it, so a halo
// sits exactly around its note. On a 16-beat axis 200 pixels wide, a one-beat note at beat 3
// covers columns 37 to 49.
NoteCell cellOf (const NotePattern::Note& note, const NoteThumbnailRenderer::PitchAxis& axis,
                 juce::Rectangle<int> noteArea, double axisBeats, int thickness)
{
    const int W = noteArea.getWidth();
    const int H = noteArea.getHeight();
    NoteCell cell;
    cell.x0 = juce::jlimit (0, std::max (W, 1) - 1, column (note.startBeats, axisBeats, W));
    // Even the shortest note gets one column. With a width of 0 the cap makes both ends 0, which
    // paintNotes skips.
    cell.x1 = std::min (W, std::max (cell.x0 + 1, column (note.startBeats + note.lengthBeats, axisBeats, W)));
    // rowTop gives a position in component coordinates, so the area's own top is taken off again.
    const int centre = roundAway (axis.rowTop (note.pitch) + axis.rowHeight / 2.0) - noteArea.getY();
    // A thickness of 5 around centre 10 covers rows 8 to 12. Near the top the note is pushed down
    // whole, while at the bottom edge the line below cuts it off.
    cell.yTop = juce::jlimit (0, H - 1, juce::jlimit (0, H - 1, centre) - thickness / 2);
    cell.yBottom = std::min (H - 1, cell.yTop + thickness - 1);
    return cell;
}

// The rounded tile and its frame, drawn once per size and colours and kept per
// thread as runs of equal pixels, which are then filled as plain rectangles:
// the framework's path fills and image copies allocate, and tiles are painted by
// the dozen on every repaint.
struct FrameRun
{
    // Offset from the tile's corner, not a place on screen, so one cached tile serves any
    // position; a run is one pixel high.
    int x, y, width;
    juce::Colour colour;
};

// Draws the tile once into an image and reads it back row by row as stretches of equal colour. A
// middle row comes down to about three runs: left border, background, right border.
std::vector<FrameRun> frameRuns (int width, int height, juce::Colour background, juce::Colour border)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        // The inner scope ends the drawing context before the pixels are read below.
        juce::Graphics g (image);
        const auto area = juce::Rectangle<int> (width, height).toFloat();
        g.setColour (background);
        g.fillRoundedRectangle (area, 2.0f);
        g.setColour (border);
        // Half a pixel inwards puts the centre of the 1-pixel stroke on pixel centres, so the
        // straight edges stay sharp.
        g.drawRoundedRectangle (area.reduced (0.5f), 2.0f, 1.0f);
    }
    std::vector<FrameRun> runs;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width;)
        {
            const auto colour = pixels.getPixelColour (x, y);
            int end = x + 1;
            while (end < width && pixels.getPixelColour (end, y) == colour)
                ++end;
            // Fully transparent pixels, outside the rounded corners, are left out so that what
            // lies behind the tile stays visible.
            if (colour.getAlpha() != 0)
                runs.push_back ({ x, y, end - x, colour });
            x = end;
        }
    return runs;
}

void paintFrame (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour background, juce::Colour border)
{
    struct Frame
    {
        int width = 0, height = 0;
        juce::uint32 background = 0, border = 0;
        std::vector<FrameRun> runs;
    };
    // Four tiles are remembered per thread, keyed by size and both colours, without a lock. An
    // unused slot has size 0 and cannot match, since paint returns early for empty bounds.
    thread_local std::array<Frame, 4> frames;
    thread_local size_t nextSlot = 0;

    const Frame* frame = nullptr;
    for (const auto& f : frames)
        if (f.width == bounds.getWidth() && f.height == bounds.getHeight() && f.background == background.getARGB()
            && f.border == border.getARGB())
            frame = &f;

    if (frame == nullptr)
    {
        // Slots are replaced in the order they were filled, not by last use: a fifth combination
        // overwrites the first.
        auto& slot = frames[nextSlot];
        nextSlot = (nextSlot + 1) % frames.size();
        slot = { bounds.getWidth(), bounds.getHeight(), background.getARGB(), border.getARGB(),
                 frameRuns (bounds.getWidth(), bounds.getHeight(), background, border) };
        frame = &slot;
    }
    for (const auto& run : frame->runs)
    {
        g.setColour (run.colour);
        g.fillRect (bounds.getX() + run.x, bounds.getY() + run.y, run.width, 1);
    }
}

// Which notes own which pixels of the note area; per thread, grown on demand.
std::vector<uint8_t>& ownershipBuffer()
{
    // The buffer keeps its contents between repaints, so whoever takes it must clear the part it
    // uses.
    thread_local std::vector<uint8_t> filled;
    return filled;
}

// Draws a soft glow around singled-out notes, before the notes themselves so that it lies beneath
// them. A flag list takes precedence over note classes, and with neither there is nothing to do.
void paintHalos (juce::Graphics& g, const NotePattern& pattern, const NoteThumbnailRenderer::Style& style,
                 const NoteThumbnailRenderer::PitchAxis& axis, juce::Rectangle<int> noteArea, double axisBeats, int thickness)
{
    const bool byFlags = style.marks.flaggedNotes != nullptr;
    if (! byFlags && ! (style.marks.colourByNoteClass && style.marks.noteClasses != nullptr && style.marks.haloNoteClasses))
        return;

    for (size_t i = 0; i < pattern.notes.size(); ++i)
    {
        juce::Colour colour;
        if (byFlags)
        {
            if (! flagOf (style.marks.flaggedNotes, i))
                continue;
            colour = style.marks.flaggedNoteColour;
        }
        else
        {
            const int k = classOf (style.marks.noteClasses, i);
            // With a motif in focus, notes of other classes lose their glow; a negative focus
            // means that none is chosen.
            if (k < 0 || (style.overlays.focusMotif >= 0 && k != style.overlays.focusMotif))
                continue;
            colour = classColour (style, k);
        }

        const auto cell = cellOf (pattern.notes[i], axis, noteArea, axisBeats, thickness);
        const float x = (float) (noteArea.getX() + cell.x0);
        const float y = (float) (noteArea.getY() + cell.yTop);
        const float w = (float) (cell.x1 - cell.x0);
        const float t = (float) thickness;
        // Two translucent layers overlap, 4 pixels out and 2 pixels out, so the glow grows
        // stronger towards the note.
        g.setColour (withAlphaByte (colour, 0x0f));
        g.fillRoundedRectangle (x - 4.0f, y - 4.0f, std::max (0.0f, w + 8.0f), std::max (0.0f, t + 8.0f), 4.0f);
        g.setColour (withAlphaByte (colour, 0x24));
        g.fillRoundedRectangle (x - 2.0f, y - 2.0f, std::max (0.0f, w + 4.0f), std::max (0.0f, t + 4.0f), 2.0f);
    }
}

// Settles a note's colour in layers where the later one wins: plain colour, track palette, pitch
// colour, pitch class highlight, then flags or classes, and dimming last. Velocity scales the
// brightness of whatever remains, except for greyed notes.
juce::Colour noteColourOf (const NotePattern::Note& note, size_t index, const NoteThumbnailRenderer::Style& style)
{
    static const juce::Colour unclassed { 0xff3d4650 };

    auto base = style.colours.noteColour;
    // More channels than colours wrap round: channel 9 with seven colours takes index 2. A
    // negative channel takes the first.
    if (style.notes.colourByChannel && ! style.notes.trackPalette.empty())
        base = style.notes.trackPalette[(size_t) std::max (0, note.channel) % style.notes.trackPalette.size()];
    if (style.notes.pitchColours != nullptr)
        if (auto found = style.notes.pitchColours->find (note.pitch); found != style.notes.pitchColours->end())
            base = found->second;
    if (style.notes.highlightPitchClasses && style.notes.pitchClassMask[(size_t) (((note.pitch % 12) + 12) % 12)])
        base = style.notes.pitchClassColour;

    double velocityBrightness = 1.0;
    // Quiet notes stay readable: velocity 64 gives about 0.5, but 20 would give 0.16 and is raised
    // to 0.4.
    if (style.notes.velocityShading)
        velocityBrightness = std::max (0.4, std::min (1.0, note.velocity / 127.0));

    auto colour = base;
    double brightness = velocityBrightness;
    double alpha = 0.92;
    // The mere presence of a list switches to flag mode, in which unflagged notes fade to grey. An
    // unused list must therefore be null.
    if (style.marks.flaggedNotes != nullptr)
    {
        if (flagOf (style.marks.flaggedNotes, index))
            colour = style.marks.flaggedNoteColour;
        else
            colour = unclassed, alpha = 0.35, brightness = 1.0;
    }
    else if (style.marks.colourByNoteClass && style.marks.noteClasses != nullptr)
    {
        const int k = classOf (style.marks.noteClasses, index);
        if (k >= 0)
        {
            colour = classColour (style, k);
            // Notes outside the focused motif keep their hue and fade to 0.35.
            alpha = (style.overlays.focusMotif < 0 || k == style.overlays.focusMotif) ? 0.92 : 0.35;
        }
        else
        {
            colour = unclassed;
            brightness = 1.0;
            alpha = style.overlays.focusMotif < 0 ? 0.55 : 0.35;
        }
    }

    // Comes after the other rules so that a dimmed note is grey even when it is flagged or has a
    // class.
    if (flagOf (style.marks.dimmedNotes, index))
        colour = unclassed, alpha = 0.55, brightness = 1.0;

    return colour.withMultipliedBrightness ((float) brightness).withAlpha (alphaOf (alpha));
}

// Each pixel goes to the first note that covers it, so stacked notes never
// darken; runs of free pixels are filled as one rectangle.
void paintNotes (juce::Graphics& g, const NotePattern& pattern, const NoteThumbnailRenderer::Style& style,
                 const NoteThumbnailRenderer::PitchAxis& axis, juce::Rectangle<int> noteArea, double axisBeats,
                 int thickness, uint8_t* filled)
{
    // The map holds one byte per pixel, row after row at this width; the caller supplies it
    // cleared and at least width times height long.
    const int W = noteArea.getWidth();
    for (size_t i = 0; i < pattern.notes.size(); ++i)
    {
        const auto& note = pattern.notes[i];
        const auto cell = cellOf (note, axis, noteArea, axisBeats, thickness);
        if (cell.x0 >= cell.x1 || cell.yTop > cell.yBottom)
            continue;

        // The colour is worked out at the first free pixel, so a note hidden completely behind
        // earlier ones costs no colour lookup.
        bool colourSet = false;
        for (int y = cell.yTop; y <= cell.yBottom; ++y)
        {
            uint8_t* row = filled + (size_t) y * (size_t) W;
            int x = cell.x0;
            while (x < cell.x1)
            {
                // Skips taken pixels, then claims free ones while measuring the run. For columns
                // 10 to 19 with 14 to 16 taken, this fills 10 to 13 and 17 to 19.
                while (x < cell.x1 && row[x] != 0)
                    ++x;
                const int runStart = x;
                while (x < cell.x1 && row[x] == 0)
                    row[x++] = 1;
                if (x > runStart)
                {
                    if (! colourSet)
                    {
                        g.setColour (noteColourOf (note, i, style));
                        colourSet = true;
                    }
                    g.fillRect (noteArea.getX() + runStart, noteArea.getY() + y, x - runStart, 1);
                }
            }
        }
    }
}
} // namespace

// These seven colours apply until a caller puts its own palette in the style.
NoteThumbnailRenderer::Style::NoteColouring::NoteColouring()
    : trackPalette { juce::Colour (0xffffffff), juce::Colour (0xff4a90e2), juce::Colour (0xffffc107),
                     juce::Colour (0xff2196f3), juce::Colour (0xffffeb3b), juce::Colour (0xff1976d2),
                     juce::Colour (0xffff9800) }
{
}

double NoteThumbnailRenderer::PitchAxis::rowTop (int pitch) const
{
    // Rows count upwards from the bottom edge, and higher pitches get smaller y values. With the
    // area at y 2, 100 high, and pitches 48 to 72, a row is 4 high: pitch 48 starts at 98 and
    // pitch 72 at 2.
    return area.getY() + area.getHeight() - (pitch - lowPitch + 1) * rowHeight;
}

// Chooses the pitch range to show and the height of a row. The range is padded and spans at least
// 13 semitones, so that a pattern on a single pitch doesn't become one huge bar.
NoteThumbnailRenderer::PitchAxis NoteThumbnailRenderer::pitchAxisFor (const NotePattern& pattern, juce::Rectangle<int> area)
{
    PitchAxis axis;
    axis.area = area;
    const int H = area.getHeight();
    if (pattern.notes.empty() || pattern.highestPitch < pattern.lowestPitch)
    {
        // Without notes, or with a reversed range, two octaves are shown so that the keyboard
        // still has rows to draw.
        axis.lowPitch = 48;
        axis.highPitch = 72;
    }
    else
    {
        // A tenth of the range, at least 2 semitones, is added on both sides: 40 to 80 becomes 36
        // to 84.
        const int pad = std::max (2, (int) ((pattern.highestPitch - pattern.lowestPitch) * 0.1));
        int lo = std::max (0, pattern.lowestPitch - pad);
        int hi = std::min (127, pattern.highestPitch + pad);
        if (hi - lo < 12)
        {
            // A single note at 60 is padded to 58..62, which lacks 8 semitones; 4 go on each side
            // and the result is 54..66.
            const int d = 12 - (hi - lo);
            const int half = d / 2;
            // What does not fit below 0 goes to the top, and the other way round.
            hi = hi + (d - half) + std::max (0, half - lo);
            lo = std::max (0, lo - half);
            if (hi > 127)
            {
                // A single note at 126 first becomes 120..132; the 5 semitones above 127 are moved
                // to the bottom, giving 115..127.
                lo = std::max (0, lo - (hi - 127));
                hi = 127;
            }
        }
        // Holds even for a pattern whose pitches lie outside 0..127, and keeps the range from
        // turning round, so the row count below is at least 1.
        axis.lowPitch = juce::jlimit (0, 127, lo);
        axis.highPitch = juce::jlimit (axis.lowPitch, 127, hi);
    }
    // The height stays fractional; callers round positions, not the height, so rounding errors
    // don't add up over many rows.
    axis.rowHeight = H < 1 ? 0.0 : (double) H / (axis.highPitch - axis.lowPitch + 1);
    return axis;
}

// Paints the whole thumbnail from back to front. Layers drawn later cover earlier ones, so the
// order of the calls below is part of the picture.
void NoteThumbnailRenderer::paint (juce::Graphics& g, juce::Rectangle<int> bounds, const NotePattern& pattern,
                                   const Style& style, float playheadFraction, double axisBeats, bool showLoop,
                                   float loopStart, float loopEnd, bool loopEmphasised, bool loopCompact)
{
    if (bounds.getWidth() < 1 || bounds.getHeight() < 1)
        return;

    paintFrame (g, bounds, style.colours.backgroundColour, style.colours.borderColour);

    // A 2-pixel margin on each side needs at least 5 pixels to leave anything inside; smaller
    // tiles show just their frame.
    if (bounds.getWidth() < 5 || bounds.getHeight() < 5)
        return;

    const auto inner = bounds.reduced (2);
    int H = inner.getHeight();

    juce::Rectangle<int> lane;
    if (style.layout.showVelocityLane)
    {
        const int L = style.layout.velocityLaneHeight;
        // The lane is granted only when more than 20 pixels remain for the notes. With 60 inside,
        // a lane of 30 fits, while one of 40 is dropped.
        if (L > 0 && L + 20 < H)
        {
            lane = { inner.getX(), inner.getY() + H - L, inner.getWidth(), L };
            H -= L;
        }
    }

    const juce::Rectangle<int> rows { inner.getX(), inner.getY(), inner.getWidth(), H };
    const auto axis = pitchAxisFor (pattern, rows);

    // Takes its area as a parameter because that is settled later: the note area, the rows alone
    // or the rows with the lane.
    auto paintPlayhead = [&] (juce::Rectangle<int> overlay)
    {
        if (overlay.getWidth() >= 1 && overlay.getHeight() >= 1 && playheadFraction >= 0.0f)
        {
            // Fraction 1 would fall one column past the edge, so it is held in the last one.
            const int x = overlay.getX()
                        + juce::jlimit (0, overlay.getWidth() - 1,
                                        (int) (overlay.getWidth() * std::min (playheadFraction, 1.0f)));
            paintGlowLine (g, style.colours.playheadColour, x, overlay.getY(), overlay.getBottom());
        }
    };

    auto noteArea = rows;
    if (style.layout.showKeyboard)
    {
        // Keyboard and margins take 28 pixels, so below 29 no note column would remain. The
        // keyboard then fills the rows, and loop and playhead are drawn over it.
        if (bounds.getWidth() < 29)
        {
            paintKeyboard (g, rows, axis, style);
            if (showLoop)
                paintLoopOverlay (g, rows, loopStart, loopEnd, loopEmphasised, loopCompact);
            paintPlayhead (rows);
            return;
        }

        paintKeyboard (g, { inner.getX(), inner.getY(), 24, H }, axis, style);
        // The notes begin where the strip ends: 2 of margin plus 24 of keyboard. The width gives
        // up those 26 and the right margin of 2.
        noteArea = { bounds.getX() + 26, inner.getY(), bounds.getWidth() - 28, H };
        const auto b = style.colours.borderColour;
        // The separator is the border colour at about three quarters of its brightness: a channel
        // of 100 becomes 74.
        const auto separator = juce::Colour ((juce::uint8) (b.getRed() * 0.7407407), (juce::uint8) (b.getGreen() * 0.7407407),
                                             (juce::uint8) (b.getBlue() * 0.7407407), (juce::uint8) 0xd9);
        g.setColour (separator);
        verticalLine (g, noteArea.getX(), inner.getY(), inner.getY() + H);
    }

    auto overlay = noteArea;
    // The tests also protect the steps inside: a positive end is the fallback axis length, which
    // later serves as a divisor.
    if (! pattern.notes.empty() && pattern.lastNoteEndBeats > 0.0 && pattern.highestPitch >= pattern.lowestPitch)
    {
        const double A = axisBeats > 0.0 ? axisBeats : pattern.lastNoteEndBeats;
        const int W = noteArea.getWidth();
        // Rows thinner than 2 pixels still give notes 2 pixels thick; such notes overlap, and the
        // ownership map sorts out who gets which pixel.
        const int thickness = std::max (2, roundAway (axis.rowHeight));
        const bool hasChords = style.overlays.chordSegments != nullptr && ! style.overlays.chordSegments->empty();

        // The tint goes under the notes, while the names and edges of the same chords follow after
        // the bars so that notes don't hide them.
        if (hasChords)
            paintChordSegmentBands (g, noteArea, A, *style.overlays.chordSegments);
        if (style.overlays.underlayPainter)
            style.overlays.underlayPainter (g, noteArea, A);

        auto& filled = ownershipBuffer();
        const size_t needed = (size_t) std::max (0, W) * (size_t) std::max (0, H);
        if (filled.size() < needed)
            filled.resize (needed);
        // Clears just the part this size uses; the buffer may be larger from an earlier, bigger
        // thumbnail on the same thread.
        std::memset (filled.data(), 0, needed);

        paintHalos (g, pattern, style, axis, noteArea, A, thickness);
        if (needed > 0)
            paintNotes (g, pattern, style, axis, noteArea, A, thickness, filled.data());

        if (style.overlays.showMotifs && style.overlays.motifs != nullptr && ! style.overlays.motifs->empty())
            paintMotifs (g, noteArea, A, axis, *style.overlays.motifs, style.overlays.focusMotif);
        if (style.layout.showBars)
            paintBars (g, noteArea, A, style, style.layout.beatsPerBar);
        if (hasChords)
            paintChordSegmentDetails (g, noteArea, A, *style.overlays.chordSegments);
        if (! lane.isEmpty())
        {
            paintVelocityLane (g, lane, pattern, style, A);
            // Extends the overlay down over the lane, so that loop and playhead run through both,
            // but leaves out the lane's label at the left.
            overlay = noteArea.getUnion ({ noteArea.getX(), lane.getY(), std::max (0, lane.getRight() - noteArea.getX()),
                                           lane.getHeight() });
        }
    }

    // Comes after the notes because the full overlay darkens what lies outside the loop; the
    // playhead follows and stays bright.
    if (showLoop)
        paintLoopOverlay (g, overlay, loopStart, loopEnd, loopEmphasised, loopCompact);
    paintPlayhead (overlay);
}

// Draws piano keys in the left half of the strip, with room for note names in the right half,
// using the same rows as the notes. Separating lines come first across the full width, and the
// black keys then cover their left part.
void NoteThumbnailRenderer::paintKeyboard (juce::Graphics& g, juce::Rectangle<int> strip, const PitchAxis& axis,
                                           const Style& style)
{
    if (strip.isEmpty())
        return;

    const int half = strip.getWidth() / 2;
    g.setColour (juce::Colour (0xff8a8a8a));
    g.fillRect (strip);

    g.setColour (juce::Colours::black);
    for (int p = axis.lowPitch; p <= axis.highPitch; ++p)
    {
        const double top = axis.rowTop (p);
        const int pc = p % 12;
        if (isBlackKey (p))
        {
            // Finds the middle pixel of the row, measured from the strip's top: for a strip at 2
            // and a row covering 40 to 44, y is 42.
            const int y = strip.getY() + (roundEven (top) + roundEven (top + axis.rowHeight) - 1 - 2 * strip.getY()) / 2;
            horizontalLine (g, y, strip.getX(), strip.getRight());
        }
        else if (pc == 4 || pc == 11)
        {
            // E and B have no black key above them, so their boundary with F and C is drawn at the
            // top of the row.
            horizontalLine (g, roundEven (top), strip.getX(), strip.getRight());
        }
    }

    // The outer end of a black key is solid and the rest is shaded: in a 24-pixel strip, half is
    // 12, so 2 pixels are solid and 10 carry the gradient.
    const int d = std::max (1, (3 * half) / 16);
    for (int p = axis.lowPitch; p <= axis.highPitch; ++p)
    {
        if (! isBlackKey (p))
            continue;
        const double top = axis.rowTop (p);
        const int keyTop = roundEven (top);
        // The height is the distance between two rounded edges, not a rounded height, so a key
        // ends exactly where the next row begins.
        const int keyHeight = std::max (1, roundEven (top + axis.rowHeight) - keyTop);
        g.setColour (juce::Colours::black);
        g.fillRect (strip.getX(), keyTop, d, keyHeight);
        if (half > d)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5a5a), (float) (strip.getX() + d), 0.0f,
                                                     juce::Colour (0xff0a0a0a), (float) (strip.getX() + half), 0.0f, false));
            g.fillRect (strip.getX() + d, keyTop, half - d, keyHeight);
        }
    }

    // Names need rows of at least 12 pixels; from 16 on they get the larger font.
    if (style.layout.showKeyboardLabels && axis.rowHeight >= 12.0)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
        verticalLine (g, strip.getX() + half, strip.getY(), strip.getBottom());
        g.setColour (juce::Colour (0xff1a1a1a));
        g.setFont (quillo::ui::uiFont (axis.rowHeight >= 16.0 ? 12.0f : 10.0f));
        // White keys alone are named. The last argument makes middle C the third octave, so pitch
        // 60 reads C3.
        for (int p = axis.lowPitch; p <= axis.highPitch; ++p)
            if (! isBlackKey (p))
                g.drawText (juce::MidiMessage::getMidiNoteName (p, true, true, 3),
                            juce::Rectangle<int> (strip.getX() + half, roundEven (axis.rowTop (p)),
                                                  std::max (0, strip.getWidth() - half), roundEven (axis.rowHeight)),
                            juce::Justification::centred, true);
    }

    if (style.layout.showKeyboardOutline)
    {
        g.setColour (juce::Colours::black);
        g.drawRect (strip, 1);
    }
}

void NoteThumbnailRenderer::paintBars (juce::Graphics& g, juce::Rectangle<int> area, double axisBeats, const Style& style,
                                       double beatsPerBar)
{
    if (area.isEmpty() || axisBeats <= 0.0)
        return;

    const double bpb = beatsPerBar > 0.0 ? beatsPerBar : 4.0;
    // Lines closer than 26 pixels would make their numbers collide, so the step doubles until they
    // have room. 64 beats in bars of 4 over 200 pixels give 12.5 pixels a bar, so the step grows
    // to 4 and the lines are numbered 5, 9 and 13.
    const double barPx = bpb * area.getWidth() / axisBeats;
    int step = 1;
    // The first test ends the doubling once a step is as long as the whole axis.
    while (axisBeats / bpb > step && step * barPx < 26.0)
        step *= 2;

    const auto labelColour = juce::Colour (0xb88a8a8a);
    const int labelY = std::max (area.getY(), area.getBottom() - 11);
    g.setFont (quillo::ui::uiFont (7.0f));
    g.setColour (labelColour);
    // The first bar gets its number but no line, as it begins at the area's edge.
    g.drawText ("1", area.getX() + 2, labelY, 18, 9, juce::Justification::centredLeft, false);

    // The small allowance drops a bar line that would fall on the very end of the axis through
    // rounding.
    for (int k = step; k * bpb < axisBeats - 0.0001; k += step)
    {
        const int x = area.getX() + juce::jlimit (0, area.getWidth() - 1, column (k * bpb, axisBeats, area.getWidth()));
        g.setColour (withAlphaByte (style.colours.borderColour, 0x99));
        verticalLine (g, x, area.getY(), area.getBottom());
        g.setColour (labelColour);
        // k counts bars from zero, while the labels start at 1.
        g.drawText (juce::String (k + 1), x + 2, labelY, 18, 9, juce::Justification::centredLeft, false);
    }
}

namespace
{
// The columns a stretch of time covers; a default value means that nothing of it is on the axis.
struct SegmentColumns
{
    bool visible = false;
    int x0 = 0, x1 = 0;
};

// Cuts a stretch to the axis. On 16 beats over 200 pixels, 12 to 20 becomes 12 to 16 and gives
// columns 150 and 199. A stretch wholly outside ends up with equal ends and is reported as not
// visible. The width must be at least 1.
SegmentColumns segmentColumns (double start, double end, double axisBeats, int width)
{
    start = juce::jlimit (0.0, axisBeats, start);
    end = juce::jlimit (0.0, axisBeats, end);
    if (start >= end)
        return {};
    return { true, juce::jlimit (0, width - 1, column (start, axisBeats, width)),
             juce::jlimit (0, width - 1, column (end, axisBeats, width)) };
}
} // namespace

void NoteThumbnailRenderer::paintChordSegmentBands (juce::Graphics& g, juce::Rectangle<int> area, double axisBeats,
                                                    const std::vector<ChordSegment>& segments)
{
    static const juce::Colour segmentColours[] = {
        juce::Colour (0xff3d85c6), juce::Colour (0xffcc7a00), juce::Colour (0xff3d8b5c),
        juce::Colour (0xff7a4fa0), juce::Colour (0xff0e8a8a), juce::Colour (0xffb85050),
        juce::Colour (0xff9a7a30), juce::Colour (0xff5a7abf), juce::Colour (0xff6a9a5a),
    };
    if (area.isEmpty() || axisBeats <= 0.0 || segments.empty())
        return;

    for (const auto& segment : segments)
    {
        const auto cols = segmentColumns (segment.startBeat, segment.endBeat, axisBeats, area.getWidth());
        if (! cols.visible)
            continue;
        // Nine tints repeat, so chord index 10 takes the second; a negative index takes the first.
        g.setColour (withAlphaByte (segmentColours[std::max (0, segment.chordIndex) % 9], 0x1f));
        g.fillRect (area.getX() + cols.x0, area.getY(), std::max (1, cols.x1 - cols.x0), area.getHeight());
    }
}

void NoteThumbnailRenderer::paintChordSegmentDetails (juce::Graphics& g, juce::Rectangle<int> area, double axisBeats,
                                                      const std::vector<ChordSegment>& segments)
{
    if (area.isEmpty() || axisBeats <= 0.0 || segments.empty())
        return;

    const auto font = quillo::ui::uiFont (11.0f);
    g.setFont (font);
    // Leaves 4 pixels of height free, up to a chip of 18: an area 100 high gives 18, and one 10
    // high gives 10 because the height is counted as at least 14.
    const int chipHeight = std::min (18, std::max (14, area.getHeight()) - 4);
    const int chipTop = area.getY() + std::max (2, (area.getHeight() - chipHeight) / 2);
    const int chipBottom = std::min (area.getBottom(), chipTop + chipHeight);

    // Chords found within one bar share it: a name goes in the part of its chord that the
    // names before it left free, and is left out where it does not fit there whole.
    int freeFrom = 0;
    for (const auto& segment : segments)
    {
        const auto cols = segmentColumns (segment.startBeat, segment.endBeat, axisBeats, area.getWidth());
        if (! cols.visible)
            continue;
        g.setColour (juce::Colour (0x667f7f7f));
        // Edges are drawn before the name is tested for fit, so a chord too narrow for its name
        // still shows where it begins and ends.
        g.fillRect (area.getX() + cols.x0, area.getY(), 2, area.getHeight());
        if (cols.x1 < area.getWidth())
            g.fillRect (area.getX() + cols.x1 - 1, area.getY(), 2, area.getHeight());

        const int x0 = std::max (cols.x0, freeFrom);
        const int w = std::max (1, cols.x1 - x0);
        const int textWidth = (int) std::ceil (font.getStringWidthFloat (segment.label));
        // Measures the space really left after the names before it; 8 spare pixels cover the
        // chip's padding and its distance from the edges.
        if (cols.x1 - x0 < textWidth + 8)
            continue;
        // The chip is 10 wider than its text but stays 4 short of the space. A text of 30 in 50
        // pixels gets a chip of 40; in 38 pixels it gets 34, still enough for the text.
        const int chipWidth = std::min (std::max (textWidth, 10) + 10, w - 4);
        const int pad = std::max (0, (w - chipWidth) / 2);
        const int left = std::max (area.getX(), area.getX() + x0 + pad);
        const int right = std::min (area.getRight(), area.getX() + x0 + pad + chipWidth);
        if (right <= left || chipBottom <= chipTop)
            continue;
        // Works for segments in order of their start; the next name begins no earlier than the end
        // of this chip.
        freeFrom = right - area.getX();
        const juce::Rectangle<int> chip { left, chipTop, right - left, chipBottom - chipTop };
        g.setColour (juce::Colour (0xeb1a1a1a));
        g.fillRoundedRectangle (chip.toFloat(), 4.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
        g.drawText (segment.label, chip, juce::Justification::centred, false);
    }
}

// Frames each motif from its highest to its lowest pitch, and marks the focused one with a fill
// and a thicker line.
void NoteThumbnailRenderer::paintMotifs (juce::Graphics& g, juce::Rectangle<int> area, double axisBeats,
                                         const PitchAxis& axis, const std::vector<DisplayMotifPattern>& motifs, int focusMotif)
{
    if (area.isEmpty() || axisBeats <= 0.0 || motifs.empty())
        return;

    g.setFont (quillo::ui::uiFont (8.0f, juce::Font::bold));
    // Numbers rows from 1 at the bottom and holds pitches outside the axis in its first or last
    // row, so a box stays in view.
    auto rowOf = [&] (int p) { return p < axis.lowPitch ? 1 : std::min (p, axis.highPitch) - axis.lowPitch + 1; };
    const double baseLine = axis.area.getY() + axis.area.getHeight();

    for (const auto& motif : motifs)
    {
        const auto cols = segmentColumns (motif.startBeat, motif.endBeat, axisBeats, area.getWidth());
        if (! cols.visible)
            continue;
        const int left = area.getX() + cols.x0;
        const int right = std::min (area.getRight(), std::max (left + 2, area.getX() + cols.x1));
        const int width = right - left;
        if (width <= 1)
            continue;

        // The box reaches 2 pixels above the highest row and, below, 2 under the lowest. With the
        // base at 102, rows of 4 and an axis from 48, pitches 55 to 60 give a box from 48 to 76.
        const int yh = roundEven (baseLine - rowOf (motif.highPitch) * axis.rowHeight) - 2;
        const int top = yh < area.getY() ? area.getY() : std::min (area.getBottom() - 1, yh);
        const int yl = roundEven (baseLine - rowOf (motif.lowPitch) * axis.rowHeight + axis.rowHeight);
        // Should the lower edge come out above the top, a box 2 pixels high is drawn instead of a
        // reversed one.
        const int bottom = yl < top ? top + 2 : std::min (area.getBottom(), yl + 2);
        const int height = bottom - top;
        if (height <= 1)
            continue;

        const int k = motif.motifIndex;
        const auto colour = motifColour (k);
        const juce::Rectangle<float> box ((float) left, (float) top, (float) width, (float) height);
        if (k == focusMotif)
        {
            g.setColour (withAlphaByte (colour, 0x2e));
            g.fillRoundedRectangle (box, 2.0f);
        }
        g.setColour (withAlphaByte (colour, 0xe6));
        g.drawRoundedRectangle (box.reduced (0.5f), 2.0f, k == focusMotif ? 2.0f : 1.0f);

        // Smaller boxes have no room for the letter and its offset.
        if (width >= 14 && height >= 10)
        {
            g.setColour (withAlphaByte (colour, 0xf2));
            // Index 0 is A and 25 is Z; values beyond stay at the nearest end.
            const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 25, k)));
            g.drawText (letter, left + 2, top + 1, 12, 10, juce::Justification::centredLeft, false);
        }
    }
}

// Draws one bar per pixel column for the notes that start there, its height and opacity following
// the loudest of them.
void NoteThumbnailRenderer::paintVelocityLane (juce::Graphics& g, juce::Rectangle<int> lane, const NotePattern& pattern,
                                               const Style& style, double axisBeats)
{
    if (lane.isEmpty())
        return;

    g.setColour (juce::Colour (0xff141414));
    g.fillRect (lane);
    g.setColour (juce::Colour (0xff3a3a3a));
    horizontalLine (g, lane.getY(), lane.getX(), lane.getRight());

    int barX = lane.getX();
    int n = lane.getWidth();
    if (style.layout.showKeyboard)
    {
        // The same 24 pixels as the keyboard strip, so that the bars stand directly under the
        // notes they belong to.
        const int gutter = std::min (lane.getWidth(), 24);
        g.setColour (juce::Colour (0xff3a3a3a));
        verticalLine (g, lane.getX() + gutter - 1, lane.getY(), lane.getBottom());
        g.setColour (juce::Colour (0xff8a8a8a));
        g.setFont (quillo::ui::uiFont (9.0f, juce::Font::bold));
        g.drawText (TRANS ("Vel"), lane.getX() + 3, lane.getY(), gutter < 7 ? 0 : gutter - 6, lane.getHeight(),
                    juce::Justification::centred, false);
        barX = lane.getX() + gutter;
        n = lane.getWidth() - gutter;
    }

    if (pattern.notes.empty() || n <= 0 || axisBeats <= 0.0)
        return;

    // One bin per pixel column: the cost follows the width, not the note count.
    thread_local std::vector<float> loudest;
    thread_local std::vector<int> counts;
    // Both buffers are resized together, so checking one is enough. They never shrink, which is
    // why just the first n entries are cleared below.
    if (loudest.size() < (size_t) n)
    {
        loudest.resize ((size_t) n);
        counts.resize ((size_t) n);
    }
    std::fill_n (loudest.begin(), n, 0.0f);
    std::fill_n (counts.begin(), n, 0);
    for (const auto& note : pattern.notes)
    {
        // Notes that start off the axis are gathered in the first or last column.
        const int i = juce::jlimit (0, n - 1, column (note.startBeats, axisBeats, n));
        loudest[(size_t) i] = std::max (loudest[(size_t) i], juce::jlimit (0.0f, 1.0f, note.velocity / 127.0f));
        ++counts[(size_t) i];
    }

    for (int i = 0; i < n; ++i)
    {
        if (counts[(size_t) i] == 0)
            continue;
        const float v = loudest[(size_t) i];
        // Opacity runs from 0.25 for a silent note to 0.8 for the loudest.
        g.setColour (juce::Colour (0xffff8c00).withAlpha (alphaOf (0.25 + 0.55 * v)));
        // Three pixels stay free above and below: a lane of 30 gives half velocity a bar of 12.
        // The minimum of 1 keeps a note of velocity 0 visible.
        const int barHeight = std::max (1, roundEven (v * (lane.getHeight() - 6)));
        // A column where several notes start gets a bar 2 pixels wide instead of 1.
        g.fillRoundedRectangle ((float) (barX + i), (float) (lane.getY() + lane.getHeight() - 3 - barHeight),
                                counts[(size_t) i] == 1 ? 1.0f : 2.0f, (float) barHeight, 1.5f);
    }
}

// Shows the loop in one of two ways: compact tints the inside faintly and draws the edges, while
// the full form darkens the outside, lights the inside and adds handles. Fractions refer to the
// width of the area passed in.
void NoteThumbnailRenderer::paintLoopOverlay (juce::Graphics& g, juce::Rectangle<int> area, float startFraction,
                                              float endFraction, bool emphasised, bool compact)
{
    if (area.isEmpty())
        return;

    const auto accent = juce::Colour (0xffff8c00);
    const float xs = startFraction * (float) area.getWidth() + (float) area.getX();
    const float xe = endFraction * (float) area.getWidth() + (float) area.getX();
    const float top = (float) area.getY();
    const float height = (float) area.getHeight();

    auto edgeLines = [&] (juce::uint8 alpha)
    {
        g.setColour (accent.withAlpha (alpha));
        // Edges are cut to whole pixels to stay sharp, whereas the fills keep their fractional
        // ends.
        verticalLine (g, (int) xs, area.getY(), area.getBottom());
        verticalLine (g, (int) xe, area.getY(), area.getBottom());
    };

    if (compact)
    {
        if (xe > xs)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 0x0f));
            g.fillRect (juce::Rectangle<float> (xs, top, xe - xs, height));
        }
        edgeLines (0xb2);
        return;
    }

    g.setColour (juce::Colour (0x8c000000));
    if (xs > (float) area.getX())
        g.fillRect (juce::Rectangle<float> ((float) area.getX(), top, xs - (float) area.getX(), height));
    if ((float) area.getRight() > xe)
        g.fillRect (juce::Rectangle<float> (xe, top, (float) area.getRight() - xe, height));

    const float inside = xe - xs;
    // The gradient needs some width to show: strong at both edges, fading almost to nothing by the
    // middle. Narrower loops get a flat tint.
    if (inside >= 20.0f)
    {
        juce::ColourGradient glow (juce::Colour (0x47ff8c00), xs, 0.0f, juce::Colour (0x47ff8c00), xe, 0.0f, false);
        glow.addColour (0.15, juce::Colour (0x08ff8c00));
        glow.addColour (0.5, juce::Colour (0x03ff8c00));
        glow.addColour (0.85, juce::Colour (0x08ff8c00));
        g.setGradientFill (glow);
        g.fillRect (juce::Rectangle<float> (xs, top, inside, height));
    }
    else if (inside > 0.0f)
    {
        g.setColour (juce::Colour (0x26ff8c00));
        g.fillRect (juce::Rectangle<float> (xs, top, inside, height));
    }

    edgeLines (emphasised ? 0xff : 0xb2);

    // The handles are triangles 6 wide and 6 high, pointing down from the top and centred on the
    // edge, drawn after the lines so that they cover them.
    for (const float x : { xs, xe })
    {
        juce::Path handle;
        handle.addTriangle (x - 3.0f, top, x + 3.0f, top, x, top + 6.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 0xd9));
        g.fillPath (handle);
        g.setColour (juce::Colour (0xd9c46b00));
        g.strokePath (handle, juce::PathStrokeType (1.0f));
    }
}

// Builds the glow from bands 11, 7 and 3 pixels wide, each narrower one more opaque, under a line
// in the full colour. At x 100 they cover 95 to 105, 97 to 103 and 99 to 101, so the glow may
// reach 5 pixels past the area the line stands in.
void NoteThumbnailRenderer::paintGlowLine (juce::Graphics& g, juce::Colour colour, int x, int top, int bottom)
{
    if (top >= bottom)
        return;
    const int h = bottom - top;
    g.setColour (colour.withAlpha ((juce::uint8) 0x0d));
    g.fillRect (x - 5, top, 11, h);
    g.setColour (colour.withAlpha ((juce::uint8) 0x1f));
    g.fillRect (x - 3, top, 7, h);
    g.setColour (colour.withAlpha ((juce::uint8) 0x4c));
    g.fillRect (x - 1, top, 3, h);
    g.setColour (colour);
    verticalLine (g, x, top, bottom);
}

void NoteThumbnailRenderer::paintMissingBadge (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.getWidth() < 20 || area.getHeight() < 9)
        return;

    // The sign takes at most a third of the width, the height less 3, or 15 pixels: an area of 60
    // by 20 gives a size of 15 and a margin of 2.5.
    const float s = std::min ((float) area.getWidth() / 3.0f, std::min ((float) area.getHeight() - 3.0f, 15.0f));
    const float m = std::min (((float) area.getHeight() - s) / 2.0f, 4.0f);
    const float ox = (float) area.getX() + m;
    const float oy = (float) area.getY() + m;

    g.setColour (juce::Colour (0xd9141414));
    g.fillRoundedRectangle (ox - 1.5f, oy - 1.5f, s + 3.0f, s + 3.0f, 3.0f);

    juce::Path triangle;
    triangle.addTriangle (ox + s / 2.0f, oy + 1.0f, ox + s - 0.5f, oy + s - 1.5f, ox + 0.5f, oy + s - 1.5f);
    g.setColour (juce::Colour (0xffff8c00));
    g.fillPath (triangle);

    g.setColour (juce::Colour (0xff141414));
    // An exclamation mark, placed in proportion to the sign: at size 15 the stroke runs from about
    // 5.5 to 10 and the dot begins at 11.4.
    g.fillRect (juce::Rectangle<float> (ox + s / 2.0f - 0.75f, oy + 0.37f * s, 1.5f, 0.3f * s));
    g.fillRect (juce::Rectangle<float> (ox + s / 2.0f - 0.75f, oy + 0.76f * s, 1.5f, 1.5f));
}

juce::Colour NoteThumbnailRenderer::motifColour (int k)
{
    static const juce::Colour colours[] = { juce::Colour (0xff64d6ff), juce::Colour (0xffffc857),
                                            juce::Colour (0xff7ee081), juce::Colour (0xffe07be0) };
    // Index 1 to 3 pick their own entry, 4 goes back to the first and 5 to the second; anything
    // below 1 takes the first.
    return colours[k < 1 ? 0 : (k & 3)];
}

NotePattern cropPatternToRegion (const NotePattern& pattern, double startBeats, double endBeats)
{
    // An empty or reversed region counts as no cut and gives the whole pattern back.
    if (endBeats - startBeats <= 0.0)
        return pattern;

    NotePattern cropped;
    cropped.beatsPerBar = pattern.beatsPerBar;
    // The length is that of the region, not of its last note, so silence at the end keeps its
    // place on the axis.
    cropped.lastNoteEndBeats = endBeats - startBeats;
    cropped.lastEventBeats = endBeats - startBeats;
    for (const auto& note : pattern.notes)
    {
        const double noteEnd = note.startBeats + note.lengthBeats;
        // Notes that merely touch the region are left out: one that ends at its start or begins at
        // its end.
        if (! (note.startBeats < endBeats && noteEnd > startBeats))
            continue;
        auto copy = note;
        // Times are counted from the region's start. For beats 4 to 8, a note from 3 to 6 becomes
        // one at 0 with length 2; what overhangs at either end is cut off.
        const double from = std::max (startBeats, note.startBeats);
        copy.startBeats = from - startBeats;
        copy.lengthBeats = std::min (endBeats, noteEnd) - from;
        cropped.lowestPitch = std::min (cropped.lowestPitch, note.pitch);
        cropped.highestPitch = std::max (cropped.highestPitch, note.pitch);
        cropped.notes.push_back (copy);
    }
    return cropped;
}
