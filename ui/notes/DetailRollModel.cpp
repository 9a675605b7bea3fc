/*
 * Keeps the state of the detail roll (pattern, time window, loop region, playhead, transposition,
 * header texts) and does the arithmetic on it without drawing. Loop and playhead positions are
 * fractions of overlayAxis(), while the time window is in beats, so most methods convert between
 * the two and a change of axis alters what every fraction means. A loop gesture runs begin,
 * update, end, and state is carried between those calls in gesture, saved and the anchor fields.
 * The setters and ticks that return bool answer whether anything changed, so the caller can skip a
 * refresh on false.
 */
#include "ui/notes/DetailRollModel.h"

#include "core/audition/AuditionEngine.h"
#include "ui/notes/NoteThumbnailModel.h"

#include <cmath>

namespace
{
// The pattern's end rounded up to whole bars, else 16 beats.
double patternAxis (const NotePattern& p)
{
    // The last event wins over the last note end, so a pattern whose events run past its final
    // note keeps that tail.
    const double e = p.lastEventBeats > 0.0 ? p.lastEventBeats : p.lastNoteEndBeats;
    return e > 0.0 ? AuditionEngine::snappedLoopBeats (e, p.beatsPerBar) : 16.0;
}
} // namespace

//==== Texts ========================================================================
juce::String formatOctaveLabelText (int n) { return TRANS ("Octave") + " " + (n > 0 ? "+" + juce::String (n) : juce::String (n)); }

juce::String formatSemitoneLabelText (int n)
{
    return TRANS ("Semitone") + " " + (n > 0 ? "+" + juce::String (n) : juce::String (n));
}

juce::String noteNameFromMidi (int pitch)
{
    static const char* names[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The second modulo keeps the index in 0 to 11 for a negative pitch too. Pitch 60 gives index
    // 0 and 60 / 12 - 2 = 3, so "C3"; pitch 0 is "C-2".
    return juce::String (names[((pitch % 12) + 12) % 12]) + juce::String (pitch / 12 - 2);
}

juce::String formatBarBeatText (double beats, double beatsPerBar)
{
    const double b = beats > 0.0 ? beats : 0.0;
    const double bar = beatsPerBar > 0.0 ? beatsPerBar : 4.0;
    return juce::String ((juce::int64) std::floor (b / bar) + 1) + "." + juce::String ((juce::int64) std::floor (std::fmod (b, bar)) + 1);
}

double initialVisiblePitchRows (const NotePattern& p)
{
    if (p.notes.empty() || p.highestPitch < p.lowestPitch)
        return 28.0;
    // A span under 7 semitones gets a fixed 12 rows so that a few notes are not blown up. From 7
    // upwards the span plus 5 continues from the same 12: notes from 48 to 72 get 29 rows.
    if (p.highestPitch - p.lowestPitch < 7)
        return 12.0;
    return juce::jmin (128.0, (double) (p.highestPitch - p.lowestPitch + 5));
}

//==== File =========================================================================
DetailRollModel::DetailRollModel (NotePattern patternIn, juce::File fileIn, juce::String nameIn)
    : notes (std::move (patternIn)), sourceFile (std::move (fileIn))
{
    // Reads the member, not fileIn, which has already been moved from.
    name = nameIn.isNotEmpty() ? nameIn : sourceFile.getFileNameWithoutExtension();
    keyShiftText = TRANS ("Key Shift");
    pitchRows = initialVisiblePitchRows (notes);
    // Has to follow the notes, because the window's length is taken from overlayAxis(), which may
    // fall back to the pattern.
    resetTimeView();
}

void DetailRollModel::setLibraryFile (juce::int64 id, bool matchByPath)
{
    libraryId = id;
    byPath = matchByPath;
}

void DetailRollModel::reload (NotePattern patternIn, juce::File fileIn, juce::String nameIn, juce::int64 id)
{
    notes = std::move (patternIn);
    sourceFile = std::move (fileIn);
    name = nameIn.isNotEmpty() ? nameIn : sourceFile.getFileNameWithoutExtension();
    libraryId = id;

    viewStart = 0.0;
    // The tempo is carried over the reset of the play state; every other play field returns to its
    // default. The loop region, thumbAxis and the Key Shift state are not touched by a reload.
    const auto tempo = play.tempoBpm;
    play = {};
    play.tempoBpm = tempo;
    // A drag in progress is dropped without endLoopGesture(), so no region is restored and no seek
    // reported.
    gesture = Gesture::none;
    gestureMadeRegion = false;
    shift.octave = shift.semitone = 0;
    clearFlash();
    scrollPending = true;
    pitchRows = initialVisiblePitchRows (notes);
}

bool DetailRollModel::setPattern (NotePattern patternIn)
{
    // Must be read before the notes are replaced. While thumbAxis or the audition axis is set, the
    // pattern does not decide the axis and the answer is false. The time window is left for the
    // caller to adjust.
    const double oldAxis = overlayAxis();
    notes = std::move (patternIn);
    return std::abs (overlayAxis() - oldAxis) > 1e-6;
}

//==== Axis and time view ===========================================================
double DetailRollModel::overlayAxis() const
{
    // Order of precedence: the axis set from outside, then the one that came with the playhead,
    // then the pattern's own length.
    if (thumbAxis > 0.0)
        return thumbAxis;
    if (play.auditionAxisBeats > 0.0)
        return play.auditionAxisBeats;
    return patternAxis (notes);
}

void DetailRollModel::resetTimeView()
{
    viewStart = 0.0;
    viewLength = juce::jmax (overlayAxis(), 1.0);
}

void DetailRollModel::setTimeView (double s, double len)
{
    const double c = juce::jmax (overlayAxis(), 1.0);
    // The length is limited first, since the latest allowed start depends on it. On a 16 beat
    // axis, a request for start 14 and length 8 becomes 8 to 16. The window is never shorter than
    // one beat.
    viewLength = juce::jlimit (1.0, c, len);
    viewStart = juce::jlimit (0.0, juce::jmax (c - viewLength, 0.0), s);
}

void DetailRollModel::zoomTimeOut()
{
    // Limiting the length before the start is computed keeps the centre in place. On a 16 beat
    // axis, 4 to 12 becomes 12 beats long and starts at 8 - 6 = 2.
    const double len = juce::jlimit (1.0, juce::jmax (overlayAxis(), 1.0), 1.5 * viewLength);
    setTimeView (viewStart + viewLength / 2.0 - len / 2.0, len);
}

void DetailRollModel::zoomTimeIn()
{
    const double len = juce::jlimit (1.0, juce::jmax (overlayAxis(), 1.0), viewLength * 2.0 / 3.0);
    setTimeView (viewStart + viewLength / 2.0 - len / 2.0, len);
}

// Zooms around the beat at fraction t of the window, which stays at that fraction unless
// setTimeView() has to push the window back into the axis. With d = 0.25 the length is divided by
// 1.2: on a 32 beat axis, 0 to 12 with t = 0.5 becomes 1 to 11.
void DetailRollModel::zoomTimeAbout (double t, double d)
{
    const double A = overlayAxis();
    const double b = viewLength > 0.0 ? viewStart + t * viewLength : viewStart;
    // The lower limit drops with an axis shorter than one beat, so that it never exceeds the upper
    // one.
    const double len = juce::jlimit (juce::jmin (A, 1.0), A, viewLength * std::pow (1.2, -4.0 * d));
    setTimeView (b - t * len, len);
}

void DetailRollModel::scrollTime (double d)
{
    // One unit of d moves by 15% of the window, so the step shrinks as the view zooms in: 1.8
    // beats for a 12 beat window.
    setTimeView (viewStart + d * viewLength * 0.15, viewLength);
}

// The small tolerance here and in canZoomTimeIn() keeps rounding in the window's length from
// reporting a zoom step that would do nothing.
bool DetailRollModel::canZoomTimeOut() const { return viewLength < juce::jmax (overlayAxis(), 1.0) - 0.000001; }

bool DetailRollModel::canZoomTimeIn() const { return viewLength > juce::jmin (juce::jmax (overlayAxis(), 1.0), 1.0) + 0.000001; }

//==== Loop region and its gesture ==================================================
bool DetailRollModel::setLoopRegion (double start, double end, bool active)
{
    // A region set from outside must not overwrite the one the mouse is dragging.
    if (gestureActive())
        return false;
    start = juce::jlimit (0.0, 1.0, start);
    // Start is the lower limit here, so an end before it collapses to an empty region: 0.6 and 0.4
    // become 0.6 and 0.6.
    end = juce::jlimit (start, 1.0, end);
    if (start == loopRegion.start && end == loopRegion.end && active == loopRegion.active)
        return false;
    loopRegion = { start, end, active };
    return true;
}

int DetailRollModel::beatToX (const DetailRollNoteArea& area, double b) const
{
    int offset = 0;
    // Beats outside the window land on the first or last pixel of the area, and an area without
    // width gives offset 0.
    if (viewLength > 0.0)
        offset = juce::jmax (0, juce::jmin ((int) (area.width * (b - viewStart) / viewLength), area.width - 1));
    return area.x + offset;
}

double DetailRollModel::noteAreaNormForX (const DetailRollNoteArea& area, int x) const
{
    if (area.width <= 0)
        return 0.0;
    // From pixel to window fraction to beat to axis fraction. With the area at 100, 400 wide,
    // showing beats 4 to 12 of 16, x = 200 gives t = 0.25, beat 6 and 0.375.
    const double t = juce::jlimit (0.0, 1.0, (double) (x - area.x) / area.width);
    const double b = viewLength > 0.0 ? viewStart + t * viewLength : viewStart;
    return juce::jlimit (0.0, 1.0, b / juce::jmax (1.0, overlayAxis()));
}

bool DetailRollModel::isNearLoopEdge (const DetailRollNoteArea& area, int x, double norm) const
{
    const double b = norm * overlayAxis();
    // An edge scrolled out of view cannot be grabbed. Without this test beatToX() would pin it to
    // the border, and a press there would catch it.
    if (area.width < 1 || b < viewStart || b > viewStart + viewLength)
        return false;
    return std::abs (x - beatToX (area, b)) < 8;
}

double DetailRollModel::gesturePosition (const DetailRollNoteArea& area, int x, const std::function<double (double)>& snap) const
{
    double n = area.width < 1 ? 0.0 : noteAreaNormForX (area, x);
    if (snap)
        n = snap (n);
    return n;
}

void DetailRollModel::beginLoopGesture (const DetailRollNoteArea& area, int x, const std::function<double (double)>& snap, bool allowMove,
                                        bool noSeek)
{
    if (loopRegion.active)
    {
        // Edges are tested before the inside, and the start before the end, so the start wins when
        // both are within reach.
        if (isNearLoopEdge (area, x, loopRegion.start))
        {
            gesture = Gesture::startHandle;
            return;
        }
        if (isNearLoopEdge (area, x, loopRegion.end))
        {
            gesture = Gesture::endHandle;
            return;
        }
        if (allowMove && loopRegion.end > loopRegion.start)
        {
            const double n = noteAreaNormForX (area, x);
            // A region over the whole file has nowhere to move, so a press inside it starts a new
            // region instead.
            if (loopRegion.start < n && n < loopRegion.end && ! loopRegion.wholeFile())
            {
                gesture = Gesture::move;
                moveGrabNorm = n;
                // Updates work from this copy, so the length stays exact however many mouse moves
                // follow.
                moveFrom = loopRegion;
                return;
            }
        }
    }
    // Kept so that a plain click can bring the old region back. loopRegion itself stays as it is
    // until the drag is wide enough.
    saved = loopRegion;
    gestureMadeRegion = false;
    noSeekOnClick = noSeek;
    // The unsnapped position is where a click seeks to; the snapped one becomes the fixed edge of
    // a new region.
    anchorRawNorm = area.width < 1 ? 0.0 : noteAreaNormForX (area, x);
    anchorNorm = snap ? snap (anchorRawNorm) : anchorRawNorm;
    gesture = Gesture::create;
}

bool DetailRollModel::updateLoopGesture (const DetailRollNoteArea& area, int x, const std::function<double (double)>& snap)
{
    if (gesture == Gesture::none)
        return false;
    const double n = gesturePosition (area, x, snap);
    // The smallest region: ten pixels of the window.
    const double w = 10.0 / (area.width > 1 ? area.width : 1) * viewLength / juce::jmax (1.0, overlayAxis());
    auto& r = loopRegion;
    // In a 500 pixel area showing 8 of 16 beats, w is 10 / 500 * 8 / 16 = 0.01, so zooming in
    // allows finer regions.
    switch (gesture)
    {
        case Gesture::startHandle:
            // The handle stops w short of the other edge instead of crossing it: with the end at
            // 0.5 and w = 0.01, dragging to 0.6 leaves the start at 0.49.
            r.start = n < 0.0 ? 0.0 : juce::jmax (0.0, juce::jmin (n, r.end - w));
            break;
        case Gesture::endHandle:
            r.end = n < r.start + w ? juce::jmin (1.0, r.start + w) : juce::jmin (n, 1.0);
            break;
        case Gesture::create:
        {
            // Sorting the two ends lets the drag go left or right of the anchor.
            const double lo = juce::jmin (n, anchorNorm), hi = juce::jmax (n, anchorNorm);
            if (hi - lo < w)
                return false;
            r = { lo, hi, true };
            gestureMadeRegion = true;
            break;
        }
        case Gesture::move:
        {
            const double d = moveFrom.end - moveFrom.start;
            // Limiting the start to 1 - d keeps the length at the borders. A region 0.25 to 0.5
            // grabbed at 0.3 and dragged to 0.9 would start at 0.85, and is held at 0.75 to 1.
            const double s = juce::jlimit (0.0, juce::jmax (0.0, 1.0 - d), n - moveGrabNorm + moveFrom.start);
            r.start = s;
            r.end = s + d;
            break;
        }
        case Gesture::none:
            break;
    }
    return true;
}

DetailRollModel::GestureEnd DetailRollModel::endLoopGesture()
{
    GestureEnd end;
    if (gesture == Gesture::none)
        return end;
    const auto g = gesture;
    gesture = Gesture::none;
    // A new region counts only if it covers more than 1% of the axis. Anything smaller is treated
    // as a click: the saved region returns and a seek is offered unless noSeekOnClick is set.
    // Handle and move gestures report a change even if the mouse never moved.
    if (g == Gesture::create && ! (gestureMadeRegion && loopRegion.active && loopRegion.end - loopRegion.start > 0.01))
    {
        loopRegion = saved;
        end.kind = GestureEnd::restored;
        end.seek = ! noSeekOnClick;
        end.seekNorm = anchorRawNorm;
        return end;
    }
    end.kind = GestureEnd::changed;
    return end;
}

//==== Playhead and transport =======================================================
DetailRollModel::PlayheadMove DetailRollModel::setPlayhead (float norm, double axisBeats)
{
    PlayheadMove move;
    const double oldAxis = overlayAxis();
    move.oldNorm = play.norm;
    play.norm = NoteThumbnailModel::playheadAt (norm);
    play.visible = play.norm >= 0.0f;
    const double a = axisBeats > 0.0 ? axisBeats : thumbAxis;
    // A hidden playhead leaves beats and lastNorm alone, so the LCD goes on showing the last
    // position.
    if (play.visible)
    {
        play.lastNorm = play.norm;
        play.beats = play.norm * (a > 0.0 ? a : overlayAxis());
        play.beatsValid = true;
    }
    play.auditionAxisBeats = a > 0.0 ? a : 0.0;
    // The window is in beats of the old axis, so a different length shows the whole file again.
    if (std::abs (overlayAxis() - oldAxis) > 1e-6)
    {
        resetTimeView();
        move.viewReset = true;
    }
    if (play.visible)
    {
        const double axis = overlayAxis();
        const double p = play.norm * axis;
        if (viewLength < axis - 1e-6 && (p < viewStart || p > viewStart + viewLength))
        {
            // Pages lie on multiples of the window's length: with 8 of 32 beats shown, a playhead
            // at beat 19 turns to 16 to 24. Near the end setTimeView() pulls the page back, which
            // still contains the playhead.
            setTimeView (std::floor (p / viewLength) * viewLength, viewLength);
            move.viewPaged = true;
        }
    }
    return move;
}

bool DetailRollModel::setTempo (double bpm)
{
    const double t = juce::jmax (0.0, bpm);
    // Differences under 0.01 BPM are ignored, as the LCD shows one decimal. A negative tempo
    // becomes 0, which the LCD shows as no number.
    if (std::abs (play.tempoBpm - t) < 0.01)
        return false;
    play.tempoBpm = t;
    return true;
}

bool DetailRollModel::setLaunchArmed (bool armed)
{
    if (armed == play.launchArmed)
        return false;
    play.launchArmed = armed;
    play.armBlinkPhase = 0.0f;
    return true;
}

bool DetailRollModel::tickArmBlink()
{
    if (! play.launchArmed)
        return false;
    // One blink cycle takes about 33 ticks; subtracting 1 keeps the remainder at the wrap.
    play.armBlinkPhase += 1.0f / 33.0f;
    if (play.armBlinkPhase >= 1.0f)
        play.armBlinkPhase -= 1.0f;
    return true;
}

juce::String DetailRollModel::lcdText() const
{
    const auto b = play.beatsValid ? formatBarBeatText (play.beats, notes.beatsPerBar) : juce::String ("--.--");
    const auto p = play.tempoBpm > 0.0 ? juce::String (play.tempoBpm, 1) + " BPM" : juce::String ("BPM");
    return b + " | " + p;
}

juce::String DetailRollModel::statusText() const
{
    const auto& p = notes;
    const double e = p.lastEventBeats > 0.0 ? p.lastEventBeats : p.lastNoteEndBeats;
    const double L = thumbAxis > 0.0 ? thumbAxis : (e > 0.0 ? AuditionEngine::snappedLoopBeats (e, p.beatsPerBar) : 16.0);
    const double B = p.beatsPerBar > 0.0 ? p.beatsPerBar : 4.0;

    juce::StringArray items;
    items.add (TRANS ("{n} notes").replace ("{n}", juce::String ((int) p.notes.size())));
    const bool noRange = p.notes.empty() || p.highestPitch < p.lowestPitch;
    items.add (TRANS ("Range {range}")
                   .replace ("{range}", noRange ? juce::String ("--")
                                                : noteNameFromMidi (juce::jlimit (0, 127, p.lowestPitch)) + "-"
                                                      + noteNameFromMidi (juce::jlimit (0, 127, p.highestPitch))));
    // A started bar counts as whole and the least is one: 18 beats in 4/4 read as 5 bars.
    items.add (TRANS ("Length {count} bars").replace ("{count}", juce::String (juce::jmax (1, (int) std::ceil (L / B)))));
    items.add (loopRegion.active ? TRANS ("Loop {range}")
                                       .replace ("{range}", formatBarBeatText (loopRegion.start * L, p.beatsPerBar) + "-"
                                                                + formatBarBeatText (loopRegion.end * L, p.beatsPerBar))
                                 : TRANS ("Loop off"));
    if (shift.soundDiffersFromPicture)
        items.add (TRANS ("Picture and sound differ"));
    return items.joinIntoString ("  |  ");
}

//==== Transposition ================================================================
std::pair<int, int> DetailRollModel::steppedOffsets (int octaveDelta, int semitoneDelta) const
{
    // Each offset stops at its own limit with no carry: a semitone step up from 11 stays at 11 and
    // leaves the octave alone. Nothing is stored here; setOffsets() does that.
    return { juce::jlimit (-4, 4, shift.octave + octaveDelta), juce::jlimit (-11, 11, shift.semitone + semitoneDelta) };
}

void DetailRollModel::setOffsets (int octave, int semitone)
{
    shift.octave = juce::jlimit (-4, 4, octave);
    shift.semitone = juce::jlimit (-11, 11, semitone);
}

int DetailRollModel::canvasPitchOffset (bool transpositionPersisted) const
{
    // Semitones already baked into the pattern are taken off so they are not drawn twice: octave
    // 1, semitone 2 and 12 baked give 2. When the chain remaps pitches and the transposition is
    // stored, the notes are drawn as the pattern holds them.
    return (shift.pitchRemappedByChain && transpositionPersisted) ? 0 : shift.octave * 12 + shift.semitone - shift.bakedSemitones;
}

void DetailRollModel::flashTransposition (int t)
{
    const auto amount = std::abs (t) == 1 ? TRANS ("1 semitone") : TRANS ("{count} semitones").replace ("{count}", juce::String (std::abs (t)));
    flash = (t >= 1 ? "+" : "-") + amount;
    flashLevel = 1.0f;
}

bool DetailRollModel::tickFlash()
{
    if (flashLevel <= 0.0f)
        return false;
    // The fade lasts 14 ticks. The tick that reaches zero still returns true, so the cleared text
    // gets its repaint.
    flashLevel = juce::jmax (0.0f, flashLevel - 0.075f);
    if (flashLevel <= 0.0f)
        flash.clear();
    return true;
}

void DetailRollModel::clearFlash()
{
    flash.clear();
    flashLevel = 0.0f;
}

//==== Header switches ==============================================================
bool DetailRollModel::setKeyShift (bool active, const juce::String& keyName)
{
    const auto label = active ? TRANS ("Key Shift: %KEY%").replace ("%KEY%", keyName) : TRANS ("Key Shift");
    // The label is compared too, so a new key name counts as a change while Key Shift stays on.
    if (active == keyShiftOn && label == keyShiftText)
        return false;
    keyShiftOn = active;
    keyShiftText = label;
    return true;
}
