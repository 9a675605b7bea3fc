// The drawing of the detail piano roll: its note canvas and the overlay around it.
#include "ui/notes/DetailPianoRollOverlay.h"

#include "core/audition/AuditionEngine.h"
#include "ui/notes/NoteThumbnailRenderer.h"
#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace
{
// The mask 0x54a has bits 1, 3, 6, 8 and 10 set, the sharps counted from C. Pitch 61 gives 61 % 12
// = 1, a set bit, so it is black; 60 gives bit 0 and is white. The pitch must not be negative, or
// the shift count would be.
bool isBlackKey (int pitch) { return ((0x54a >> (pitch % 12)) & 1) != 0; }

// Divides each colour channel by 1 + amount and truncates, leaving alpha alone. With amount 0.22 a
// channel of 200 becomes 163. An amount of 0 returns the colour unchanged.
juce::Colour darkened (juce::Colour c, float amount)
{
    const float k = 1.0f / (1.0f + amount);
    return juce::Colour ((juce::uint8) (c.getRed() * k), (juce::uint8) (c.getGreen() * k), (juce::uint8) (c.getBlue() * k), c.getAlpha());
}

juce::Colour withAlphaByte (juce::Colour c, juce::uint8 a) { return juce::Colour (c.getRed(), c.getGreen(), c.getBlue(), a); }

// The first bar step (in bars) that leaves at least 28 px between drawn bars.
int barStep (double viewBeats, double beatsPerBar, double pixels)
{
    int k = 1;
    if (viewBeats > 0.0)
    {
        // Width of one bar in pixels. With 256 beats in view, 4 beats a bar and 800 px it is 12.5,
        // so the step doubles from 1 to 2 (25 px) to 4 (50 px). The other loop condition ends the
        // doubling once a single step spans the whole view, so it terminates even when a bar has
        // no width.
        const double perBar = beatsPerBar * pixels / viewBeats;
        if (perBar < 28.0)
            while (k < viewBeats / beatsPerBar && k * perBar < 28.0)
                k *= 2;
    }
    return k;
}

// The first bar at or after start that is a multiple of k. Start 9 with 4 beats a bar gives bar 3,
// which rounds up to 4 for k = 4. Counting multiples from the file's beginning keeps the same bars
// marked while the view scrolls. Both beatsPerBar and k must be positive.
int firstBar (double start, double beatsPerBar, int k)
{
    int f = juce::jmax (0, (int) std::ceil (start / beatsPerBar));
    return (f + k - 1) / k * k;
}

struct NoteBox
{
    juce::Rectangle<float> rect;
    int pitch = 0;
};
} // namespace

//==== RollViewport =================================================================
DetailPianoRollOverlay::RollViewport::~RollViewport() = default;

// The callback gets the wheel first and returns true when it has used it; only then is ordinary
// scrolling skipped.
void DetailPianoRollOverlay::RollViewport::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    if (onWheel && onWheel (e, w))
        return;
    // An event that arrives through a mouse listener on another component names that component
    // here, and must not scroll this viewport.
    if (e.eventComponent == this)
        juce::Viewport::mouseWheelMove (e, w);
}

//==== RollCanvas ===================================================================
DetailPianoRollOverlay::RollCanvas::~RollCanvas() = default;

// A length set from outside wins; otherwise the pattern's last event, or failing that its last
// note end, is snapped to a loop length, and an empty pattern gets 16 beats. The axis limits how
// far the grid is drawn but does not scale x positions, which come from the view start and length
// alone.
double DetailPianoRollOverlay::RollCanvas::axisLength() const
{
    if (axisBeats > 0.0)
        return axisBeats;
    const double e = pattern.lastEventBeats > 0.0 ? pattern.lastEventBeats : pattern.lastNoteEndBeats;
    return e > 0.0 ? AuditionEngine::snappedLoopBeats (e, pattern.beatsPerBar) : 16.0;
}

// Forgets the hovered pitch together with its tooltip. The two must change together, because
// mouseMove sets the tooltip only when the pitch differs from hoverPitch.
void DetailPianoRollOverlay::RollCanvas::clearHover()
{
    hoverPitch = -1;
    setTooltip ({});
}

// Paints back to front: white keys, black keys, pitch lanes, grid, notes, then the keyboard's
// edge. The canvas holds all 128 pitches with 0 at the bottom, so pitch p fills the rows from H -
// (p + 1) * L to H - p * L. At a height of 1280 a row is 10 px and pitch 60 covers y 670 to 680.
void DetailPianoRollOverlay::RollCanvas::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    if (W <= 0 || H <= 0)
        return;
    const int K = juce::jmin (keyboardWidth, W);
    const float L = H / 128.0f;

    // This dark base stays visible to the right of the black keys, which cover only 62% of the
    // keyboard's width.
    g.setColour (juce::Colour (0xff202020));
    g.fillRect (0, 0, K, H);

    // White keys go first and in rising pitch. Each separator spills half a pixel into the row
    // below: where that row is a black key, the next pass covers the spill, and where it is white
    // (E under F, B under C) it was painted earlier, so the separator stays on top.
    for (int p = 0; p < 128; ++p)
    {
        if (isBlackKey (p))
            continue;
        const float top = juce::jmax (0.0f, H - (p + 1) * L), bottom = juce::jmin ((float) H, H - p * L);
        if (K <= 0 || bottom - top <= 0.0f)
            continue;
        g.setColour (juce::Colour (0xffd6d6d6));
        g.fillRect (juce::Rectangle<float> (0.0f, top, (float) K, bottom - top));
        g.setColour (juce::Colour (0xff9c9c9c));
        g.fillRect (juce::Rectangle<float> (0.0f, bottom - 0.5f, (float) K, 1.0f)); // a 1 px line along the bottom
        // Only the Cs are named, and only when a row is at least 7 px high, which needs a canvas
        // of 896 px or more.
        if (p % 12 == 0 && bottom - top >= 7.0f)
        {
            g.setFont (quillo::ui::uiFont (11.0f, juce::Font::bold));
            g.setColour (juce::Colour (0xff555555));
            g.drawText (noteNameFromMidi (p),
                        juce::Rectangle<int> (3, juce::roundToInt (top), juce::jmax (0, K - 6), juce::jmax (0, juce::roundToInt (bottom - top))),
                        juce::Justification::centredRight, false);
        }
    }
    for (int p = 0; p < 128; ++p)
    {
        if (! isBlackKey (p))
            continue;
        const float top = juce::jmax (0.0f, H - (p + 1) * L), bottom = juce::jmin ((float) H, H - p * L);
        const float height = bottom - top;
        if (K <= 0 || height <= 0.0f)
            continue;
        juce::Graphics::ScopedSaveState keyClip (g); // keeps the paths' edge tables to the key
        g.reduceClipRegion (juce::Rectangle<float> (0.0f, top, 0.62f * K, height).getSmallestIntegerContainer().expanded (1));
        g.setColour (juce::Colour (0xff1b1b1b));
        g.fillRoundedRectangle (0.0f, top, 0.62f * K, height, 2.0f);
        g.setColour (juce::Colour (0xbf000000));
        g.drawRoundedRectangle (0.5f, top + 0.5f, juce::jmax (0.0f, 0.62f * K - 1.0f), juce::jmax (0.0f, height - 1.0f), 2.0f, 1.0f);
    }
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (K - 1, 0, 1, H);

    for (int p = 0; p < 128; ++p)
    {
        // Both tints are nearly transparent, so the lanes shade whatever lies behind the canvas
        // rather than replace it.
        g.setColour (isBlackKey (p) ? juce::Colour (0x1c000000) : juce::Colour (0x09ffffff));
        g.fillRect (juce::Rectangle<float> ((float) K, H - (p + 1) * L, (float) (W - K), L));
        if (p % 12 == 0 && W > K)
        {
            g.setColour (juce::Colour (0x40ffffff));
            g.fillRect (K, juce::roundToInt (H - (p + 1) * L), W - K, 1);
        }
    }

    const int A = W - K;
    const double axis = axisLength();
    if (A > 0 && axis > 0.0)
    {
        const double S = viewStartBeats, V = viewLengthBeats;
        const double B = pattern.beatsPerBar > 0.0 ? pattern.beatsPerBar : 4.0;
        // Maps a beat to a pixel in the note area, clamped to 0..A - 1. With the view at 8, 16
        // beats long and 800 px wide, beat 12 lands at 200. The clamp pins anything outside the
        // window to its border, so the loops below must start and stop inside the view themselves.
        const auto xOf = [S, V, A] (double b) { return V > 0.0 ? juce::jmax (0, juce::jmin ((int) ((b - S) / V * A), A - 1)) : 0; };
        const double end = juce::jmin (axis, S + V);
        // Beat lines appear only when a beat is at least 7 px wide. Beats that fall on a bar are
        // skipped here, since the stronger bar lines are drawn afterwards and the translucent
        // colours would add up.
        if (V > 0.0 && A / V >= 7.0)
        {
            g.setColour (juce::Colour (0x473a3a3a));
            for (double b = juce::jmax (0.0, std::ceil (S)); b <= end + 0.0001; b += 1.0)
                if (std::fmod (b, B) >= 0.001)
                    g.fillRect (K + xOf (b), 0, 1, H);
        }
        const int k = barStep (V, B, A);
        g.setColour (juce::Colour (0xbf3a3a3a));
        for (int n = firstBar (S, B, k), last = (int) std::floor (end / B); n <= last; n += k)
            g.fillRect (K + xOf (n * B), 0, 1, H);
    }

    paintNoteLayer (g);

    g.setColour (juce::Colour (0xd92a2a2a));
    g.fillRect (K, 0, 1, H);
}

// The one place that turns a note into pixels; painting and hover both use it, so a tooltip
// matches what is drawn. It returns an empty rectangle for a note outside the time window, but
// pitch is set in either case. Pitches moved out of range by the offset are held at row 0 or 127.
juce::Rectangle<float> DetailPianoRollOverlay::RollCanvas::noteRect (const NotePattern::Note& note, int& pitch) const
{
    const int W = getWidth(), H = getHeight();
    const int A = juce::jmax (0, W - keyboardWidth);
    const float L = H / 128.0f;
    // The note leaves a gap within its row and stays between 3 and 16 px high. A 10 px row gives
    // an 8 px note inset by 1; a 20 px row gives 16 px inset by 2.
    const float NH = juce::jlimit (3.0f, 16.0f, L - 2.0f);
    const float I = juce::jmax (1.0f, (L - NH) / 2.0f);
    const double S = viewStartBeats, V = viewLengthBeats;
    pitch = juce::jlimit (0, 127, pitchOffset + note.pitch);
    const double end = note.startBeats + note.lengthBeats;
    // A note that only touches the window's edge still passes this test and shows as a sliver one
    // pixel wide.
    if (end < S || note.startBeats > S + V)
        return {};
    int x0 = keyboardWidth, x1 = keyboardWidth;
    if (V > 0.0 && axisLength() > 0.0)
    {
        x0 = keyboardWidth + juce::jmax (0, juce::jmin ((int) ((note.startBeats - S) / V * A), A - 1));
        x1 = keyboardWidth + juce::jmax (0, juce::jmin ((int) ((end - S) / V * A), A - 1));
    }
    // Keeps a very short note at least one pixel wide, so it neither vanishes nor gets an empty
    // rectangle, which callers take to mean not visible.
    x1 = juce::jmax (x1, x0 + 1);
    return juce::Rectangle<float> ((float) x0, H - (pitch + 1) * L + I, (float) juce::jmax (1, x1 - x0), NH)
        .getIntersection ({ (float) keyboardWidth, 0.0f, (float) A, (float) H });
}

// Keeps the painted notes in an image and repaints it only when the notes or the view change.
// Repaints for other reasons then cost a comparison and an image copy instead of a path fill for
// each note.
void DetailPianoRollOverlay::RollCanvas::paintNoteLayer (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    if (pattern.notes.empty() || W - keyboardWidth <= 0 || H <= 0)
        return;
    // Drawn in the target's pixels, so a scaled display gets a sharp copy.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // This is the cache key. Whatever paintNotes or noteRect reads besides the notes themselves
    // has to be in it; a new input left out would keep showing the old image.
    const NoteView view { W, H, keyboardWidth, pitchOffset, viewStartBeats, viewLengthBeats, axisLength(), scale };
    auto& layer = noteLayer;
    if (layer.image.isNull() || layer.view != view || layer.notes != pattern.notes)
    {
        // The image is sized in physical pixels, so 900 x 1280 at scale 2 becomes 1800 x 2560, and
        // it starts transparent so the grid shows between notes. The transform below lets
        // paintNotes keep using component coordinates, and the inverse scale undoes it when the
        // image is drawn.
        layer.image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (W * scale)), juce::jmax (1, juce::roundToInt (H * scale)),
                                   true);
        juce::Graphics layerGraphics (layer.image);
        layerGraphics.addTransform (juce::AffineTransform::scale (scale));
        paintNotes (layerGraphics);
        layer.notes = pattern.notes;
        layer.view = view;
    }
    if (scale == 1.0f)
        g.drawImageAt (layer.image, 0, 0);
    else
        g.drawImageTransformed (layer.image, juce::AffineTransform::scale (1.0f / scale));
}

// Draws each note's shadow, body and outline in pattern order, gathers those wide enough for a
// name, and writes the names in a second pass so that no later note covers one.
void DetailPianoRollOverlay::RollCanvas::paintNotes (juce::Graphics& g) const
{
    const int W = getWidth(), H = getHeight();
    const int A = juce::jmax (0, W - keyboardWidth);
    if (pattern.notes.empty() || A <= 0 || H <= 0)
        return;
    const float X0 = (float) keyboardWidth;
    const NoteThumbnailRenderer::Style style;
    const auto& palette = style.notes.trackPalette;
    const float L = H / 128.0f;

    std::set<int> channels;
    for (const auto& n : pattern.notes)
        channels.insert (n.channel);
    // Names need fewer than three channels in the pattern and rows of at least 10 px, meaning a
    // canvas 1280 px high.
    const bool labels = channels.size() < 3 && L >= 10.0f;

    const float R = juce::jmin (4.0f, L / 2.0f);
    const float R2 = juce::jmax (1.0f, R - 1.0f);
    const auto area = juce::Rectangle<float> (X0, 0.0f, (float) A, (float) H);
    const auto clip = g.getClipBounds();

    std::vector<NoteBox> candidates;
    for (const auto& note : pattern.notes)
    {
        int q = 0;
        const auto r = noteRect (note, q);
        if (r.isEmpty())
            continue;
        // The note's rectangle grown by a pixel on each side and rounded outwards. It has to
        // include the shadow, which lies one pixel right and down, because it serves both as the
        // visibility test and as the clip.
        const auto grown = juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (r.getX() - 1), (int) std::floor (r.getY() - 1),
                                                                     (int) std::ceil (r.getX() - 1 + r.getWidth() + 2),
                                                                     (int) std::ceil (r.getY() - 1 + r.getHeight() + 2));
        if (! clip.intersects (grown))
            continue;

        // The channel picks the colour and wraps around the palette; a negative channel counts as
        // 0 so the index stays valid.
        const auto base = palette.empty() ? style.colours.noteColour : palette[(size_t) (juce::jmax (0, note.channel) % (int) palette.size())];
        // Velocity sets the brightness. Values of 12 or less fall under 0.1 and are drawn as 0.35,
        // so very quiet notes remain readable.
        float v = juce::jlimit (0.0f, 1.0f, note.velocity / 127.0f);
        if (v < 0.1f)
            v = 0.35f;
        // Only hue and saturation come from the palette; brightness runs on velocity, so 64 gives
        // about 0.56 and 127 gives 0.73.
        const auto C = juce::Colour::fromHSV (base.getHue(), juce::jlimit (0.0f, 1.0f, base.getSaturation() + 0.05f * v),
                                              juce::jlimit (0.0f, 1.0f, 0.38f + 0.35f * v), 1.0f);

        // The framework sizes a path's edge table by the clip: keep it to the note.
        juce::Graphics::ScopedSaveState noteClip (g);
        g.reduceClipRegion (grown);
        g.setColour (juce::Colour (0x40000000));
        g.fillRoundedRectangle (r.translated (1.0f, 1.0f).getIntersection (area), R);
        juce::ColourGradient body (darkened (C, 0.22f), 0.0f, r.getY(), darkened (C, 0.15f), 0.0f, r.getBottom(), false);
        body.addColour (0.5, C);
        g.setGradientFill (body);
        g.fillRoundedRectangle (r, R);
        if (r.getWidth() > 2.0f && r.getHeight() > 2.0f)
        {
            g.setColour (darkened (C, 0.15f));
            g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                                    juce::jmax (0.0f, r.getHeight() - 1.0f), R2, 1.0f);
        }
        if (labels && r.getWidth() >= 20.0f)
            candidates.push_back ({ r, q });
    }
    if (! labels || candidates.empty())
        return;

    // The widest notes get their names first, since the limits below may run out. The stable sort
    // keeps notes of equal width in pattern order, so the choice is the same at each repaint.
    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const NoteBox& a, const NoteBox& b) { return a.rect.getWidth() > b.rect.getWidth(); });
    // Names are rationed by column so that one busy passage can't take them all. An area of 2000
    // px gets 10 columns; below 1600 px there are 8.
    const int columns = W - keyboardWidth >= 1600 ? juce::jmin (14, A / 200) : 8;
    // 60 divided by the columns, rounded up: 8 names each for 8 columns, 5 each for 14. Rounding
    // up lets the columns together reach the total of 60.
    const int perColumn = (columns + 59) / columns;
    std::vector<int> used ((size_t) columns, 0);
    std::map<int, int> lastX;
    g.setFont (juce::Font (13.0f));
    int drawn = 0;
    for (const auto& c : candidates)
    {
        if (drawn >= 60)
            break;
        const int column = juce::jlimit (0, columns - 1, (int) ((c.rect.getX() - X0) * columns / A));
        if (used[(size_t) column] >= perColumn)
            continue;
        const int ix = (int) c.rect.getX(), iy = (int) c.rect.getY(), iw = (int) c.rect.getWidth(), ih = (int) c.rect.getHeight();
        // Skips a name that would begin within 26 px of the one last drawn on the same pitch,
        // where the texts could run into each other.
        if (auto it = lastX.find (c.pitch); it != lastX.end() && std::abs (ix - it->second) < 26)
            continue;
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (ix, iy, juce::jmax (3, iw), juce::jmax (3, ih));
        const auto box = juce::Rectangle<int> (ix + 3, iy + 1, juce::jmax (6, iw) - 6, juce::jmax (3, ih));
        g.setColour (juce::Colour (0x8c000000));
        // The name is drawn twice, first dark and then light one pixel higher, which gives it a
        // shadow that reads on any note colour.
        g.drawText (noteNameFromMidi (c.pitch), box, juce::Justification::centredLeft, false);
        g.setColour (juce::Colour (0xebffffff));
        g.drawText (noteNameFromMidi (c.pitch), box.translated (0, -1), juce::Justification::centredLeft, false);
        lastX[c.pitch] = ix;
        ++used[(size_t) column];
        ++drawn;
    }
}

// Updates the cursor first, since loop edges can be grabbed even in a pattern without notes, and
// then looks for the note under the pointer.
void DetailPianoRollOverlay::RollCanvas::mouseMove (const juce::MouseEvent& e)
{
    const int x = e.getPosition().x, y = e.getPosition().y;
    const bool nearHandle = x >= keyboardWidth && isNearLoopHandle && isNearLoopHandle (x);
    setMouseCursor (nearHandle ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    if (pattern.notes.empty())
    {
        if (hoverPitch != -1)
            clearHover();
        return;
    }
    const int W = getWidth(), H = getHeight();
    const int A = juce::jmax (0, W - keyboardWidth);
    int found = -1;
    if (x >= keyboardWidth && x < keyboardWidth + A && y >= 0 && y < H && A >= 1)
        for (const auto& note : pattern.notes)
        {
            int q = 0;
            const auto r = noteRect (note, q);
            // The search goes on after a hit, so the last match wins. Later notes are painted over
            // earlier ones, so that is the note on top.
            if (! r.isEmpty() && x >= r.getX() && y >= r.getY() && x < r.getRight() && y < r.getBottom())
                found = q;
        }
    if (found != hoverPitch)
    {
        hoverPitch = found;
        setTooltip (found >= 0 ? noteNameFromMidi (found) : juce::String());
    }
}

void DetailPianoRollOverlay::RollCanvas::mouseExit (const juce::MouseEvent&) { clearHover(); }

// Scrolling moves the canvas under a still pointer without a mouse move, which would leave the
// tooltip naming a note that is no longer there.
void DetailPianoRollOverlay::RollCanvas::moved() { clearHover(); }

// A middle press starts a pan when a pan handler is set, and then the note area hears nothing of
// it. Other presses are passed on only from the note area, not from the keyboard.
void DetailPianoRollOverlay::RollCanvas::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isMiddleButtonDown() && onPanStart)
    {
        panning = true;
        // The start is kept in screen coordinates because panning moves the canvas itself, and a
        // position relative to it would shift along with it.
        panStartScreen = e.getScreenPosition();
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        onPanStart();
        return;
    }
    if (e.getPosition().x >= keyboardWidth && onNoteAreaMouseDown)
        onNoteAreaMouseDown (e.getPosition().x, e.mods);
}

void DetailPianoRollOverlay::RollCanvas::mouseDrag (const juce::MouseEvent& e)
{
    if (panning)
    {
        if (onPanBy)
        {
            const float scale = juce::Component::getApproximateScaleFactorForComponent (this);
            // The distance is the total since the press, not the step since the last drag, so the
            // receiver must apply it to the position it had at onPanStart. Dividing by the scale
            // turns screen pixels into component pixels: 30 at scale 1.5 is 20.
            const auto d = (e.getScreenPosition() - panStartScreen).toFloat() / (scale > 0.0f ? scale : 1.0f);
            onPanBy ({ juce::roundToInt (d.x), juce::roundToInt (d.y) });
        }
        return;
    }
    // Passed on wherever the pointer is, so a drag begun on the notes continues over the keyboard.
    // A press on the keys also leads here without an onNoteAreaMouseDown before it.
    if (onNoteAreaMouseDrag)
        onNoteAreaMouseDrag (e.getPosition().x, e.mods);
}

void DetailPianoRollOverlay::RollCanvas::mouseUp (const juce::MouseEvent&)
{
    // The release that ends a pan is kept here, so onMouseUp fires only for presses that were not
    // pans.
    if (panning)
    {
        panning = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }
    if (onMouseUp)
        onMouseUp();
}

void DetailPianoRollOverlay::RollCanvas::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

void DetailPianoRollOverlay::RollCanvas::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    if (onWheel && onWheel (e, w))
        return;
    juce::Component::mouseWheelMove (e, w);
}

//==== The overlay ==================================================================
void DetailPianoRollOverlay::paint (juce::Graphics& g)
{
    const auto& pattern = state.pattern();
    const double viewStartBeats = state.viewStartBeats();
    const double viewLengthBeats = state.viewLengthBeats();
    const bool loopActive = state.loop().active;
    const double loopStartNorm = state.loop().start;
    const double loopEndNorm = state.loop().end;
    const auto l = layout();
    g.fillAll (juce::Colour (0x99000000));

    const auto panel = juce::Rectangle<float> (56.0f, (float) (44 + l.HH), (float) l.CW, (float) (l.CH - l.HH));
    g.setColour (juce::Colour (0xff2c2c2c));
    g.fillRoundedRectangle (panel, 6.0f);
    g.setColour (juce::Colour (0xff555555));
    g.drawRoundedRectangle (panel, 6.0f, 1.0f);
    const auto header = juce::Rectangle<float> (56.0f, (float) (l.HH - 4), (float) l.CW, 48.0f);
    g.setColour (juce::Colour (0xd91a1a1a));
    g.fillRoundedRectangle (header, 4.0f);
    g.setColour (juce::Colour (0x4c555555));
    g.drawRoundedRectangle (header, 4.0f, 1.0f);

    const double axis = overlayAxis();
    const double B = pattern.beatsPerBar > 0.0 ? pattern.beatsPerBar : 4.0;
    if (l.W - 112 >= 13 && l.IH != 0)
    {
        g.setColour (juce::Colour (0xff1d1d1d));
        g.fillRect (62, l.T, l.IW, l.RH);
        if (l.NW > 0 && axis > 0.0)
        {
            // The same step and first-bar rules as the canvas grid, so the ruler marks the bars
            // that the grid draws when both areas are equally wide.
            const int k = barStep (viewLengthBeats, B, l.NW);
            g.setColour (juce::Colour (0x8c3a3a3a));
            g.drawRect (62, l.T, l.IW, l.RH, 1);
            g.setFont (quillo::ui::uiFont (11.0f));
            const double end = juce::jmin (axis, viewStartBeats + viewLengthBeats);
            for (int n = firstBar (viewStartBeats, B, k), last = (int) std::floor (end / B); n <= last; n += k)
            {
                const int x = state.beatToX (noteArea (l), n * B);
                if (l.RH > 0)
                {
                    g.setColour (juce::Colour (0xb83a3a3a));
                    g.fillRect (x, l.T, 1, l.RH);
                }
                // Bars are numbered from 1. The line at the very end of the axis gets no number:
                // with 16 beats and 4 a bar, bar 4 ends the roll and no 5 is written.
                if (n * B < axis && x - l.noteX() < l.NW)
                {
                    g.setColour (juce::Colour (0xff8a8a8a));
                    g.drawText (juce::String (n + 1), juce::Rectangle<int> (x + 4, l.HH + 56, 24, l.RH - 6),
                                juce::Justification::centredLeft, false);
                }
            }

            // The range of pitches in view, with 48-72 standing in until canvas and viewport have
            // a size. With 10 px rows, a view 280 px high scrolled to y 400 shows 28 rows from
            // pitch 87 down, so the text is 60-87.
            int low = 48, high = 72;
            const auto visible = viewport.getViewArea();
            const double lc = canvas != nullptr ? canvas->getHeight() / 128.0 : 0.0;
            if (lc > 0.0 && visible.getWidth() > 0 && visible.getHeight() > 0)
            {
                const int rows = juce::jmax (1, (int) std::ceil (visible.getHeight() / lc));
                const int r = (int) std::floor (visible.getY() / lc);
                const int topPitch = juce::jmax (juce::jmin (127 - r, 127), rows - 1);
                int below = topPitch - rows;
                if (below < 0)
                    below = -1;
                low = below + 1;
                high = juce::jmax (juce::jmin (below + rows, 127), low);
            }
            g.setColour (juce::Colour (0xff8a8a8a));
            g.drawText (juce::String (low) + "-" + juce::String (high),
                        juce::Rectangle<int> (66, l.T, juce::jmax (8, juce::jmin (l.IW, l.G)) - 8, l.RH),
                        juce::Justification::centredLeft, false);

            if (loopActive)
            {
                // The loop is stored as fractions of the axis, so 0.25 of 16 beats is beat 4. It
                // must be the same axis the playhead uses, or the two would drift apart.
                const double ls = loopStartNorm * axis, le = loopEndNorm * axis;
                if (! (viewStartBeats > le || ls > viewStartBeats + viewLengthBeats))
                {
                    const int x0 = state.beatToX (noteArea (l), ls), x1 = state.beatToX (noteArea (l), le);
                    g.setColour (juce::Colour (0xe6ff8c00));
                    g.fillRoundedRectangle ((float) x0, (float) l.T, (float) juce::jmax (1, x1 - x0), 8.0f, 2.0f);
                    // beatToX clamps to the note area, so an edge outside the view would otherwise
                    // show a handle at the border where the loop does not really start or end.
                    if (ls >= viewStartBeats)
                        g.fillRect (x0, l.T, 3, 16);
                    if (viewStartBeats + viewLengthBeats >= le)
                        g.fillRect (x1 - 3, l.T, 3, 16);
                }
            }
        }
    }

    if (l.W - 112 >= 13 && l.IH - l.RH - l.SH > 0)
    {
        const int Y = l.T + l.RH + l.RRH;
        g.setColour (juce::Colour (0xff141414));
        g.fillRect (62, Y, l.IW, l.VH);
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (62, Y, l.IW, 1);
        if (l.VH > 0)
            g.fillRect (l.G + 61, Y, 1, l.VH);
        g.setFont (quillo::ui::uiFont (9.0f, juce::Font::bold));
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawText (TRANS ("Velocity"), juce::Rectangle<int> (65, Y, l.G - 6, l.VH), juce::Justification::centred, false);

        if (! pattern.notes.empty() && l.NW > 0 && axis > 0.0)
        {
            // One slot for each pixel column. Notes that start in the same column share a bar,
            // which takes the highest velocity and is drawn 2 px wide instead of 1 to show that
            // there are several.
            std::vector<float> peak ((size_t) l.NW, 0.0f);
            std::vector<int> count ((size_t) l.NW, 0);
            for (const auto& n : pattern.notes)
            {
                // Only notes that start inside the window count; one that began earlier and still
                // sounds has no bar here.
                if (n.startBeats < viewStartBeats || n.startBeats >= viewStartBeats + viewLengthBeats)
                    continue;
                const int c = viewLengthBeats > 0.0
                                  ? juce::jlimit (0, l.NW - 1, (int) ((n.startBeats - viewStartBeats) / viewLengthBeats * l.NW))
                                  : 0;
                peak[(size_t) c] = juce::jmax (peak[(size_t) c], juce::jlimit (0.0f, 1.0f, n.velocity / 127.0f));
                ++count[(size_t) c];
            }
            for (int c = 0; c < l.NW; ++c)
            {
                if (count[(size_t) c] == 0)
                    continue;
                const float m = peak[(size_t) c];
                const int hb = juce::jmax (1, juce::roundToInt (m * (l.VH - 6)));
                const juce::Rectangle<int> bar (62 + l.G + c, Y + l.VH - 3 - hb, count[(size_t) c] == 1 ? 1 : 2, hb);
                // The framework sizes a path's edge table by the clip: keep it to the bar, a pixel
                // around it so that no edge of the bar lands on the clip's.
                juce::Graphics::ScopedSaveState barClip (g);
                g.reduceClipRegion (bar.expanded (1));
                // Louder bars are also more opaque, from 0.25 up to 0.80 at full velocity.
                g.setColour (withAlphaByte (juce::Colour (0xffff8c00), DetailRollColours::alphaByte (0.25f + 0.55f * m)));
                g.fillRoundedRectangle (bar.toFloat(), 1.5f);
            }
        }
    }

    if (l.W - 112 >= 13 && l.IH - l.RH > 0)
    {
        g.setColour (juce::Colour (0xff141414));
        g.fillRect (62, l.Z, l.W - 124, l.SH);
        if (l.W >= 125)
        {
            g.setColour (juce::Colour (0xa6000000));
            g.fillRect (62, l.Z, l.W - 124, 1);
        }
    }
}

// Runs after the child components have painted, so the loop, playhead, armed ring and flash lie
// over the canvas, which would hide them if they were drawn in paint.
void DetailPianoRollOverlay::paintOverChildren (juce::Graphics& g)
{
    const double viewStartBeats = state.viewStartBeats();
    const double viewLengthBeats = state.viewLengthBeats();
    const bool loopActive = state.loop().active;
    const float playheadNorm = state.playhead().norm;
    const bool launchArmed = state.playhead().launchArmed;
    const float armBlinkPhase = state.playhead().armBlinkPhase;
    const float flashAlpha = state.flashAlpha();
    const auto& flashText = state.flashText();
    const auto l = layout();
    // Cuts the zoom buttons out of the clip before anything is drawn, so no line or flash runs
    // across them.
    if (zoomCluster != nullptr && zoomCluster->isVisible())
        g.excludeClipRegion (zoomCluster->getBounds());
    if (loopActive)
        paintLoopBraceOverlay (g);

    if (playheadNorm >= 0.0f && l.NW > 0 && l.IH != 0 && l.RRH > 0)
    {
        const double p = playheadNorm * overlayAxis();
        // Outside the window the playhead is left out altogether, because beatToX would pin it to
        // the border.
        if (p >= viewStartBeats && p < viewStartBeats + viewLengthBeats)
            NoteThumbnailRenderer::paintGlowLine (g, juce::Colour (0xffffa040), state.beatToX (noteArea (l), p), l.T, l.T + l.IH - l.SH);
    }

    if (launchArmed && playButton != nullptr)
    {
        const auto b = playButton->getBounds().toFloat();
        g.setColour (juce::Colour (0x4cff8c00));
        g.drawRoundedRectangle (b.getX() - 1.5f, b.getY() - 1.5f, juce::jmax (0.0f, b.getWidth() + 3.0f),
                                juce::jmax (0.0f, b.getHeight() + 3.0f), 5.0f, 2.0f);
        // The pulse grows and fades as the phase runs from 0 to 1: it stands 2 px off the button
        // at alpha 0.55 at first, 6 px at 0.275 halfway, and 10 px when it disappears. The fainter
        // ring above stays still, so the armed state shows throughout.
        const float p = armBlinkPhase, e = 8.0f * p + 2.0f;
        g.setColour (withAlphaByte (juce::Colour (0xffff8c00), DetailRollColours::alphaByte ((1.0f - p) * 0.55f)));
        g.drawRoundedRectangle (b.getX() - e, b.getY() - e, juce::jmax (0.0f, b.getWidth() + 2.0f * e),
                                juce::jmax (0.0f, b.getHeight() + 2.0f * e), 5.0f + 8.0f * p, 2.0f);
    }

    if (flashAlpha > 0.0f && flashText.isNotEmpty())
    {
        const auto r = juce::Rectangle<float> (88.0f, (float) (l.HH + 68), (float) (juce::jmax (64, l.W - 112) - 64),
                                               (float) (juce::jmax (48, l.CH - l.HH) - 48));
        g.setColour (juce::Colours::black.withAlpha (0.36f * flashAlpha));
        g.fillRoundedRectangle (r, 8.0f);
        g.setColour (juce::Colours::white.withAlpha (flashAlpha));
        g.setFont (juce::Font (48.0f, juce::Font::bold));
        g.drawText (flashText, r, juce::Justification::centred, false);
    }
}

void DetailPianoRollOverlay::paintLoopBraceOverlay (juce::Graphics& g) const
{
    const double viewStartBeats = state.viewStartBeats();
    const double viewLengthBeats = state.viewLengthBeats();
    const bool loopActive = state.loop().active;
    const double loopStartNorm = state.loop().start;
    const double loopEndNorm = state.loop().end;
    const auto l = layout();
    if (! loopActive || l.NW <= 0 || l.IH <= 0 || l.RRH <= 0)
        return;
    // A loop over the whole file gets no shading or edge lines on the notes, the same limits as
    // DetailRollLoop::wholeFile. Its bar in the ruler is still drawn by paint.
    if (loopStartNorm <= 0.0001 && loopEndNorm >= 0.9999)
        return;
    const double axis = overlayAxis();
    const double ls = loopStartNorm * axis, le = loopEndNorm * axis;
    if (viewStartBeats > le || ls > viewStartBeats + viewLengthBeats)
        return;
    const int x0 = state.beatToX (noteArea (l), ls), x1 = state.beatToX (noteArea (l), le);
    const auto brace = juce::Rectangle<int> (x0, l.T + l.RH, x1 - x0, l.RRH).getIntersection ({ l.noteX(), l.T + l.RH, l.NW, l.RRH });
    const juce::Colour c (0xffff8c00);
    // From 20 px on, the shading is strongest at the two edges and almost clear in the middle,
    // which keeps the notes readable. A narrower loop has no room for the gradient and gets a flat
    // tint.
    if (brace.getWidth() >= 20)
    {
        juce::ColourGradient grad (withAlphaByte (c, 0x47), (float) brace.getX(), 0.0f, withAlphaByte (c, 0x47), (float) brace.getRight(),
                                   0.0f, false);
        grad.addColour (0.15, withAlphaByte (c, 0x08));
        grad.addColour (0.5, withAlphaByte (c, 0x03));
        grad.addColour (0.85, withAlphaByte (c, 0x08));
        g.setGradientFill (grad);
        g.fillRect (brace);
    }
    else if (brace.getWidth() > 0)
    {
        g.setColour (withAlphaByte (c, 0x26));
        g.fillRect (brace);
    }
    g.setColour (withAlphaByte (c, 0x6b));
    const int bottom = l.T + l.IH - l.SH;
    if (ls >= viewStartBeats)
        g.fillRect (x0, l.T, 1, bottom - l.T);
    if (viewStartBeats + viewLengthBeats >= le)
        g.fillRect (x1, l.T, 1, bottom - l.T);
}
