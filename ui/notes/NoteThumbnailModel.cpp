/*
 * Keeps the state behind a thumbnail and turns it into what the renderer and the owner need. A
 * pattern sets the bar length and a fallback axis, and style() then gathers looks, marks and
 * palette into one renderer style. A press runs through begin or grab, then dragLoopTo, then
 * release, and while a loop gesture is held, outside changes to the loop are refused. Nothing here
 * repaints; the return values tell the caller whether something changed.
 */
#include "ui/notes/NoteThumbnailModel.h"

#include "core/audition/AuditionEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
// The tolerance lets a drag that ends a hair short of an edge count as the whole axis: 0.00005 to
// 0.99995 cuts nothing, 0.01 to 1.0 does.
bool coversWholeAxis (double start, double end)
{
    return start <= 0.0001 && end >= 0.9999;
}
} // namespace

void NoteThumbnailModel::setPattern (const std::optional<NotePattern>& newPattern)
{
    if (newPattern)
    {
        pattern = *newPattern;
        patternShown = true;
        // A pattern without a usable bar length is drawn in bars of 4 beats, while the axis call
        // below gets the pattern's own value.
        beatsPerBar = pattern.beatsPerBar > 0.0 ? pattern.beatsPerBar : 4.0;
        patternAxisBeats = AuditionEngine::displayAxisBeats (pattern.lastEventBeats, pattern.lastNoteEndBeats, pattern.beatsPerBar);
    }
    else
    {
        pattern = NotePattern {};
        trackPalette.clear();
        patternShown = false;
        patternAxisBeats = 0.0;
    }
}

float NoteThumbnailModel::playheadAt (double position) noexcept { return position < 0.0 ? -1.0f : (float) std::min (position, 1.0); }

bool NoteThumbnailModel::showPlayhead (double position, double lengthBeats) noexcept
{
    // The position is narrowed to float before the comparison, because the stored fraction is a
    // float; a double such as 0.1 would differ from its stored copy each time and ask for a
    // needless repaint.
    const float shown = playheadAt (position);
    const double axis = lengthBeats > 0.0 ? lengthBeats : 0.0;
    if (shown == playheadFraction && axis == playbackAxisBeats)
        return false;
    playheadFraction = shown;
    playbackAxisBeats = axis;
    return true;
}

double NoteThumbnailModel::axisBeats() const noexcept
{
    if (playbackAxisBeats > 0.0)
        return playbackAxisBeats;
    if (axisBeatsOverride > 0.0)
        return axisBeatsOverride;
    return patternAxisBeats;
}

juce::String NoteThumbnailModel::placeholderText() const
{
    if (patternShown)
        return {};
    // The empty path is tested first, so a missing flag left from an earlier file cannot show when
    // no file is set.
    if (file.getFullPathName().isEmpty())
        return TRANS ("No file selected");
    if (fileMissing)
        return TRANS ("File not found");
    if (! hideLoadingText)
        return TRANS ("Pattern loading");
    return {};
}

void NoteThumbnailModel::setNoteClasses (std::vector<int> classes, bool colourByClass)
{
    marks.noteClasses = std::move (classes);
    marks.colourByNoteClass = colourByClass;
}

void NoteThumbnailModel::setPitchClassHighlight (bool on, const std::array<bool, 12>& mask) noexcept
{
    marks.highlightPitchClasses = on;
    marks.pitchClassMask = mask;
}

NoteThumbnailRenderer::Style NoteThumbnailModel::style() const
{
    NoteThumbnailRenderer::Style style;
    style.layout.showKeyboard = looks.showKeyboard;
    style.layout.showBars = looks.showBars;
    style.layout.showVelocityLane = looks.showVelocityLane;
    style.layout.velocityLaneHeight = looks.velocityLaneHeight;
    style.layout.beatsPerBar = beatsPerBar;
    style.notes.velocityShading = looks.velocityShading;
    style.notes.colourByChannel = looks.colourByChannel;
    style.notes.highlightPitchClasses = marks.highlightPitchClasses;
    style.notes.pitchClassMask = marks.pitchClassMask;
    style.marks.flaggedNoteColour = marks.flaggedNoteColour;
    style.overlays.underlayPainter = marks.underlay;
    // Empty lists point at nothing: the renderer then draws the plain picture.
    if (! trackPalette.empty())
        style.notes.trackPalette = trackPalette;
    if (! marks.chordSegments.empty())
        style.overlays.chordSegments = &marks.chordSegments;
    if (! marks.flaggedNotes.empty())
        style.marks.flaggedNotes = &marks.flaggedNotes;
    if (! marks.dimmedNotes.empty())
        style.marks.dimmedNotes = &marks.dimmedNotes;
    if (! marks.noteClasses.empty())
    {
        // The colouring switch is passed on together with the class list, so turning it on without
        // classes changes nothing.
        style.marks.noteClasses = &marks.noteClasses;
        style.marks.colourByNoteClass = marks.colourByNoteClass;
    }
    if (! marks.pitchColours.empty())
        style.notes.pitchColours = &marks.pitchColours;
    return style;
}

bool NoteThumbnailModel::setLoopRegion (double start, double end, bool active)
{
    // An owner that echoes the loop back during a drag would otherwise move the region under the
    // mouse.
    if (isLoopGestureActive())
        return false;
    loopStart = juce::jlimit (0.0, 1.0, start);
    loopEnd = juce::jlimit (0.0, 1.0, end);
    loopActive = active;
    return true;
}

bool NoteThumbnailModel::loopCutsFile() const noexcept
{
    return loopActive && ! coversWholeAxis (loopStart, loopEnd);
}

void NoteThumbnailModel::beginLoopRegion (double anchor) noexcept
{
    // The old loop is kept so that release can bring it back if the press turns out to be a click.
    savedLoopStart = loopStart;
    savedLoopEnd = loopEnd;
    savedLoopActive = loopActive;
    loopDragged = false;
    dragAnchor = anchor;
    gesture = Gesture::region;
}

void NoteThumbnailModel::beginClick (double anchor) noexcept
{
    dragAnchor = anchor;
    clickPending = true;
}

bool NoteThumbnailModel::dragLoopTo (double g, double smallestSpan) noexcept
{
    const double m = smallestSpan;
    switch (gesture)
    {
        case Gesture::none:
            return false;
        case Gesture::startHandle:
            // The start stops one smallest span before the end: with the end at 0.40 and a span of
            // 0.02, dragging to 0.50 leaves it at 0.38.
            loopStart = std::max (0.0, std::min (g, loopEnd - m));
            return true;
        case Gesture::endHandle:
            loopEnd = g < loopStart + m ? std::min (1.0, loopStart + m) : std::min (g, 1.0);
            return true;
        case Gesture::region:
            // Small movements around the anchor change nothing, and coming back to it after a real
            // drag keeps the last region set.
            if (std::abs (g - dragAnchor) < m)
                return false;
            loopStart = std::min (g, dragAnchor);
            loopEnd = std::max (g, dragAnchor);
            loopActive = true;
            loopDragged = true;
            return true;
    }
    return false;
}

NoteThumbnailModel::Release NoteThumbnailModel::release (bool pressStayedPut) noexcept
{
    Release result;
    if (clickPending)
    {
        clickPending = false;
        if (pressStayedPut)
            result.clickAt = dragAnchor;
    }

    if (gesture == Gesture::startHandle || gesture == Gesture::endHandle)
    {
        gesture = Gesture::none;
        result.loopChanged = true;
    }
    else if (gesture == Gesture::region)
    {
        gesture = Gesture::none;
        // A region needs a real drag and more than a hundredth of the width: 0.400 to 0.405 is
        // dropped and becomes a click at the anchor.
        if (loopDragged && loopActive && loopEnd - loopStart > 0.01)
        {
            result.loopChanged = true;
        }
        else
        {
            // The press was a click: the loop stays as it was.
            loopStart = savedLoopStart;
            loopEnd = savedLoopEnd;
            loopActive = savedLoopActive;
            result.loopRestored = true;
            result.clickAt = dragAnchor;
        }
    }
    return result;
}
