#pragma once

#include "core/midi/ChordSegment.h"
#include "core/midi/NotePattern.h"
#include "ui/notes/NoteThumbnailRenderer.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// What a note thumbnail shows and what a loop gesture on it has pending, without a
// window: the pattern with its palette and time axis, the file it stands for, the
// playhead, the loop region, the looks its owner chose and the marks on the notes.
// Positions are fractions 0..1 of the note area's width. Message thread.
class NoteThumbnailModel
{
public:
    // How the picture is laid out and coloured, as its owner chose.
    struct Looks
    {
        bool showKeyboard = false;
        // The owner shows the thumbnail with companions beside it; the picture stays as it is.
        bool companionDisplay = false;
        bool showBars = false;
        bool showVelocityLane = false;
        int velocityLaneHeight = 0;
        bool velocityShading = true;
        bool colourByChannel = true;
    };

    // What is drawn under the notes and which notes are singled out; owned here, the
    // renderer's style points at it.
    struct Marks
    {
        std::vector<ChordSegment> chordSegments;
        std::function<void (juce::Graphics&, juce::Rectangle<int>, double)> underlay;
        std::vector<uint8_t> flaggedNotes;
        juce::Colour flaggedNoteColour { 0x00000000 };
        std::vector<uint8_t> dimmedNotes;
        std::vector<int> noteClasses;
        bool colourByNoteClass = false;
        std::map<int, juce::Colour> pitchColours;
        bool highlightPitchClasses = false;
        std::array<bool, 12> pitchClassMask {};
    };

    // What a released press asks the owner for.
    struct Release
    {
        std::optional<double> clickAt;    // a seek to this fraction
        bool loopChanged = false;         // the region as it now stands was chosen
        bool loopRestored = false;        // a region press came to nothing: drawn as before
    };

    //==== The pattern and its axis ===============================================
    // Nothing resets the pattern, the palette and the axis; a pattern brings its bar length.
    void setPattern (const std::optional<NotePattern>& newPattern);
    bool hasPattern() const noexcept { return patternShown; }
    const NotePattern& getPattern() const noexcept { return pattern; }
    void setTrackPalette (std::vector<juce::Colour> palette) { trackPalette = std::move (palette); }
    const std::vector<juce::Colour>& getTrackPalette() const noexcept { return trackPalette; }
    void setBeatsPerBar (double beats) noexcept { beatsPerBar = beats; }
    double getBeatsPerBar() const noexcept { return beatsPerBar; }
    // The axis a playing audition gives; 0 or less: none.
    void setPlaybackAxisBeats (double beats) noexcept { playbackAxisBeats = beats; }
    double getPlaybackAxisBeats() const noexcept { return playbackAxisBeats; }
    // The owner's axis while nothing plays; 0 or less: the pattern's own.
    void setAxisBeatsOverride (double beats) noexcept { axisBeatsOverride = beats; }
    double getAxisBeatsOverride() const noexcept { return axisBeatsOverride; }
    double getPatternAxisBeats() const noexcept { return patternAxisBeats; }
    // The beats the width stands for: the playback's, else the owner's, else the pattern's.
    double axisBeats() const noexcept;

    // Below 0: no playhead.
    void setPlayheadFraction (float fraction) noexcept { playheadFraction = fraction; }
    float getPlayheadFraction() const noexcept { return playheadFraction; }
    // Where every view shows an audition's position: -1 (none) when it is negative, else capped at 1.
    static float playheadAt (double position) noexcept;
    // An audition's playhead by that rule, with the length as axis when positive, else 0.
    // True when either changed, for the owner to repaint.
    bool showPlayhead (double position, double lengthBeats) noexcept;

    //==== The file ===============================================================
    void setFile (const juce::File& f) { file = f; }
    const juce::File& getFile() const noexcept { return file; }
    void setFileMissing (bool missing) noexcept { fileMissing = missing; }
    bool isFileMissing() const noexcept { return fileMissing; }
    // The library's name of the file, for a dragged copy.
    void setDisplayName (const juce::String& name) { displayName = name; }
    const juce::String& getDisplayName() const noexcept { return displayName; }
    void setHideLoadingText (bool hide) noexcept { hideLoadingText = hide; }
    bool hidesLoadingText() const noexcept { return hideLoadingText; }
    // The text drawn without a pattern (empty with one).
    juce::String placeholderText() const;

    //==== Looks and marks ========================================================
    void setLooks (const Looks& newLooks) noexcept { looks = newLooks; }
    void setShowKeyboard (bool show) noexcept { looks.showKeyboard = show; }
    void setShowBars (bool show) noexcept { looks.showBars = show; }
    // A lane of that height under the notes; 0 or off: none.
    void setVelocityLane (bool show, int height) noexcept { looks.showVelocityLane = show; looks.velocityLaneHeight = height; }
    void setVelocityShading (bool on) noexcept { looks.velocityShading = on; }
    void setColourByChannel (bool on) noexcept { looks.colourByChannel = on; }
    const Looks& getLooks() const noexcept { return looks; }
    const Marks& getMarks() const noexcept { return marks; }
    void setChordSegments (std::vector<ChordSegment> segments) { marks.chordSegments = std::move (segments); }
    void setUnderlay (std::function<void (juce::Graphics&, juce::Rectangle<int>, double)> painter) { marks.underlay = std::move (painter); }
    void setFlaggedNotes (std::vector<uint8_t> flags) { marks.flaggedNotes = std::move (flags); }
    void setFlaggedNoteColour (juce::Colour colour) noexcept { marks.flaggedNoteColour = colour; }
    void setDimmedNotes (std::vector<uint8_t> flags) { marks.dimmedNotes = std::move (flags); }
    void setNoteClasses (std::vector<int> classes, bool colourByClass);
    void setPitchColours (std::map<int, juce::Colour> colours) { marks.pitchColours = std::move (colours); }
    void setPitchClassHighlight (bool on, const std::array<bool, 12>& mask) noexcept;
    // The renderer's style for the pattern as shown; it points into this model.
    NoteThumbnailRenderer::Style style() const;

    //==== The loop region ========================================================
    // Ignored (false) while a loop gesture runs; each end clamped to 0..1.
    bool setLoopRegion (double start, double end, bool active);
    double getLoopStart() const noexcept { return loopStart; }
    double getLoopEnd() const noexcept { return loopEnd; }
    bool isLoopActive() const noexcept { return loopActive; }
    // A region that leaves part of the axis out: a drag carries only that part.
    bool loopCutsFile() const noexcept;

    //==== A press and its drag ===================================================
    bool isLoopGestureActive() const noexcept { return gesture != Gesture::none; }
    void grabLoopStart() noexcept { gesture = Gesture::startHandle; }
    void grabLoopEnd() noexcept { gesture = Gesture::endHandle; }
    // A press that draws a new region from here, or seeks there when it is not dragged.
    void beginLoopRegion (double anchor) noexcept;
    // A press on a thumbnail whose loop cannot be edited: a seek on release.
    void beginClick (double anchor) noexcept;
    // Moves what the press holds; smallestSpan is the narrowest region. True when the loop moved.
    bool dragLoopTo (double fraction, double smallestSpan) noexcept;
    // pressStayedPut: the release lies within a few pixels of the press.
    Release release (bool pressStayedPut) noexcept;

private:
    enum class Gesture
    {
        none,
        startHandle,
        endHandle,
        region
    };

    NotePattern pattern;
    bool patternShown = false;
    std::vector<juce::Colour> trackPalette;
    double beatsPerBar = 4.0;
    double playbackAxisBeats = 0.0;
    double axisBeatsOverride = 0.0;
    double patternAxisBeats = 0.0;
    float playheadFraction = -1.0f;

    juce::File file;
    bool fileMissing = false;
    bool hideLoadingText = false;
    juce::String displayName;

    Looks looks;
    Marks marks;

    double loopStart = 0.0;
    double loopEnd = 1.0;
    bool loopActive = false;
    Gesture gesture = Gesture::none;
    double dragAnchor = 0.0;
    double savedLoopStart = 0.0;
    double savedLoopEnd = 1.0;
    bool savedLoopActive = false;
    bool loopDragged = false;
    bool clickPending = false;
};
