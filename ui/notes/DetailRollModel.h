#pragma once

#include "core/midi/NotePattern.h"

#include <juce_core/juce_core.h>

#include <functional>

// The loop region as fractions of the roll's axis.
struct DetailRollLoop
{
    double start = 0.0, end = 1.0;
    bool active = false;

    bool wholeFile() const { return start <= 0.0001 && end >= 0.9999; }
};

// Where the audition plays in the roll's file, and the transport around it.
struct DetailRollPlayhead
{
    float norm = -1.0f; // -1 = not playing here
    bool visible = false;
    double lastNorm = 0.0;
    double beats = 0.0;
    bool beatsValid = false;
    double auditionAxisBeats = 0.0;
    double tempoBpm = 0.0;
    bool launchArmed = false;
    float armBlinkPhase = 0.0f;
};

// The preview transposition and what the sound does with it.
struct DetailRollTransposition
{
    int octave = 0;
    int semitone = 0;
    int bakedSemitones = 0; // already in the pattern shown
    bool soundDiffersFromPicture = false;
    bool pitchRemappedByChain = false;
};

// The part of the roll the note area shows, in the component's pixels.
struct DetailRollNoteArea
{
    int x = 0;     // left edge of the notes
    int width = 0; // their width
};

// The full-window piano roll's state without a window: the file and its pattern,
// the time window and pitch zoom, the loop region and the gesture that edits it,
// the playhead, the transposition and its flash, and the header's switches. Its
// operations are what input does and what the roll computes (axis, texts, gesture
// positions); DetailPianoRollOverlay draws it. Message thread.
class DetailRollModel
{
public:
    DetailRollModel (NotePattern pattern, juce::File file, juce::String displayName);

    //==== File ======================================================================
    const NotePattern& pattern() const { return notes; }
    const juce::File& file() const { return sourceFile; }
    const juce::String& displayName() const { return name; }
    juce::int64 libraryFileId() const { return libraryId; }
    // The audition is matched by path (a file outside the library), not by id.
    bool matchesByPath() const { return byPath; }
    void setLibraryFile (juce::int64 id, bool matchByPath);
    void setMatchByPath (bool matchByPath) { byPath = matchByPath; }
    // A new file: the playhead, gesture, transposition and flash start over.
    void reload (NotePattern pattern, juce::File file, juce::String displayName, juce::int64 libraryFileId);
    // True when the axis changed with it.
    bool setPattern (NotePattern pattern);

    //==== Axis and time view ========================================================
    // The length in beats the loop and playhead fractions refer to: a cell's, else
    // the audition's, else the pattern's end rounded up to bars, else 16.
    double overlayAxis() const;
    double thumbAxisBeats() const { return thumbAxis; }
    void setThumbAxis (double beats) { thumbAxis = beats; }
    double viewStartBeats() const { return viewStart; }
    double viewLengthBeats() const { return viewLength; }
    void resetTimeView();
    // Clamped to the axis; at least a beat long.
    void setTimeView (double startBeats, double lengthBeats);
    void zoomTimeIn();
    void zoomTimeOut();
    // Cmd-wheel: zoom about the fraction t of the note area.
    void zoomTimeAbout (double t, double wheelDelta);
    // Shift-wheel: scroll by 15% of the window a wheel step.
    void scrollTime (double wheelDelta);
    double visiblePitchRows() const { return pitchRows; }
    void setVisiblePitchRows (double rows) { pitchRows = rows; }
    bool canZoomPitchIn() const { return pitchRows > 12.0; }
    bool canZoomPitchOut() const { return pitchRows < 128.0; }
    bool canZoomTimeOut() const;
    bool canZoomTimeIn() const;
    bool initialScrollPending() const { return scrollPending; }
    void setInitialScrollPending (bool pending) { scrollPending = pending; }

    //==== Loop region and its gesture ===============================================
    const DetailRollLoop& loop() const { return loopRegion; }
    // False while a gesture edits the region (the window's polling must not fight
    // the user's drag) or when nothing changed.
    bool setLoopRegion (double start, double end, bool active);
    double noteAreaNormForX (const DetailRollNoteArea& area, int x) const;
    bool isNearLoopEdge (const DetailRollNoteArea& area, int x, double norm) const;
    // The x of a beat in the note area, clamped to it.
    int beatToX (const DetailRollNoteArea& area, double beats) const;
    // snap, when given, rounds a fraction; allowMove lets a press inside the region move it.
    void beginLoopGesture (const DetailRollNoteArea& area, int x, const std::function<double (double)>& snap, bool allowMove, bool noSeek);
    // True when the region changed.
    bool updateLoopGesture (const DetailRollNoteArea& area, int x, const std::function<double (double)>& snap);
    struct GestureEnd
    {
        enum Kind { none, restored, changed } kind = none;
        bool seek = false; // a click that made no region seeks to seekNorm
        double seekNorm = 0.0;
    };
    GestureEnd endLoopGesture();
    void cancelLoopGesture() { gesture = Gesture::none; }
    enum class Gesture { none, startHandle, endHandle, create, move };
    Gesture loopGesture() const { return gesture; }
    bool gestureActive() const { return gesture != Gesture::none; }

    //==== Playhead and transport ====================================================
    const DetailRollPlayhead& playhead() const { return play; }
    // The playhead at a fraction of axisBeats (0: the cell's axis); the time window
    // resets when the axis changes and pages to keep the playhead in view.
    struct PlayheadMove
    {
        float oldNorm = -1.0f;
        bool viewReset = false, viewPaged = false;
    };
    PlayheadMove setPlayhead (float norm, double axisBeats);
    // True when it changed.
    bool setTempo (double bpm);
    // True when it changed; the blink restarts.
    bool setLaunchArmed (bool armed);
    // One blink step (a 33 ms tick); true while armed.
    bool tickArmBlink();
    // The LCD's "bar.beat | BPM" text.
    juce::String lcdText() const;
    // The status line: notes, range, length, loop, and whether picture and sound differ.
    juce::String statusText() const;

    //==== Transposition =============================================================
    const DetailRollTransposition& transposition() const { return shift; }
    // The offsets after a step, clamped to +/-4 octaves and +/-11 semitones.
    std::pair<int, int> steppedOffsets (int octaveDelta, int semitoneDelta) const;
    void setOffsets (int octave, int semitone);
    void setBakedSemitones (int semitones) { shift.bakedSemitones = semitones; }
    void setSoundDiffersFromPicture (bool differs) { shift.soundDiffersFromPicture = differs; }
    void setPitchRemappedByChain (bool remapped) { shift.pitchRemappedByChain = remapped; }
    // The pitch shift the canvas draws with; a chain that remaps pitch over stored
    // offsets draws the file as it is.
    int canvasPitchOffset (bool transpositionPersisted) const;
    // "+2 semitones" shown over the roll, fading.
    const juce::String& flashText() const { return flash; }
    float flashAlpha() const { return flashLevel; }
    void flashTransposition (int semitones);
    // One fade step; true while it still shows.
    bool tickFlash();
    void clearFlash();

    //==== Header switches ===========================================================
    bool keyShiftActive() const { return keyShiftOn; }
    const juce::String& keyShiftLabel() const { return keyShiftText; }
    // True when it changed.
    bool setKeyShift (bool active, const juce::String& keyName);
    bool snapEnabled() const { return snapOn; }
    void setSnapEnabled (bool enabled) { snapOn = enabled; }
    bool zoomGroupVisible() const { return zoomGroupShown; }
    void setZoomGroupVisible (bool visible) { zoomGroupShown = visible; }
    bool transposeControlsVisible() const { return transposeShown; }
    void setTransposeControlsVisible (bool visible) { transposeShown = visible; }

private:
    NotePattern notes;
    juce::File sourceFile;
    juce::String name;
    juce::int64 libraryId = -1;
    bool byPath = false;

    double thumbAxis = 0.0;
    double viewStart = 0.0, viewLength = 16.0;
    double pitchRows = 28.0;
    bool scrollPending = true;

    DetailRollLoop loopRegion;
    Gesture gesture = Gesture::none;
    double anchorNorm = 0.0, anchorRawNorm = 0.0;
    bool noSeekOnClick = false;
    double moveGrabNorm = 0.0;
    DetailRollLoop moveFrom, saved;
    bool gestureMadeRegion = false;

    DetailRollPlayhead play;
    DetailRollTransposition shift;
    juce::String flash;
    float flashLevel = 0.0f;

    bool keyShiftOn = false;
    juce::String keyShiftText;
    bool snapOn = true;
    bool zoomGroupShown = true;
    bool transposeShown = true;

    double gesturePosition (const DetailRollNoteArea& area, int x, const std::function<double (double)>& snap) const;
};

// Texts of the header and the status line.
juce::String formatOctaveLabelText (int n);
juce::String formatSemitoneLabelText (int n);
juce::String noteNameFromMidi (int pitch);
juce::String formatBarBeatText (double beats, double beatsPerBar);
// Pitch rows that fit the pattern's span: 28 for no notes, 12 for a narrow span.
double initialVisiblePitchRows (const NotePattern& pattern);
