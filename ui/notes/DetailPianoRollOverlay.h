#pragma once

#include "core/midi/NotePattern.h"
#include "ui/notes/DetailRollModel.h"
#include "ui/notes/DetailRollWidgets.h"
#include "ui/notes/MidiDragExport.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

// The full-window piano roll of one MIDI file over the browse window: a tall canvas
// of 128 pitch lanes in a vertically scrolling viewport under a zoomable time window,
// a loop region set with the mouse, preview transposition, Key Shift, transport and a
// drag handle that hands a rendered file to the DAW. It draws a DetailRollModel and
// forwards input to it; it reports the user's actions only through its callback
// members, which the window assigns.
//
// Threads: every member lives on the message thread. The one thread of dragPool
// builds drag files from a copied signature; its completions and the deferred initial
// scroll come back by posted calls that hold a share of the window's lifetime token,
// asyncCancelled and a weak reference, and do nothing once the window closes or the
// overlay is gone.
class DetailPianoRollOverlay : public juce::Component,
                               public juce::SettableTooltipClient,
                               public juce::Timer
{
public:
    class IconButton : public DetailButton
    {
    public:
        using DetailButton::DetailButton;
    };

    class DragButton : public DetailButton
    {
    public:
        using DetailButton::DetailButton;
        ~DragButton() override;
        void mouseDrag (const juce::MouseEvent& event) override;
        std::function<void()> onDragStart;
    };

    class KeyShiftButton : public juce::Button
    {
    public:
        explicit KeyShiftButton (const juce::String& name) : juce::Button (name) {}
        ~KeyShiftButton() override;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
        bool active = false;
        juce::String label;
    };

    class ZoomCluster : public juce::Component
    {
    public:
        enum { pitchIn, fitPitch, pitchOut, timeOut, wholeFile, timeIn };
        explicit ZoomCluster (DetailPianoRollOverlay& overlay);
        ~ZoomCluster() override;
        bool hitTest (int x, int y) override;
        void paint (juce::Graphics& g) override;
        void resized() override;
        IconButton& button (int which) const { return *buttons[(size_t) which]; }

    private:
        std::array<std::unique_ptr<IconButton>, 6> buttons;
    };

    class ValueLabel : public juce::Label
    {
    public:
        ~ValueLabel() override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        std::function<void()> onDoubleClick;
    };

    class RollViewport : public juce::Viewport
    {
    public:
        ~RollViewport() override;
        void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
        std::function<bool (const juce::MouseEvent&, const juce::MouseWheelDetails&)> onWheel;
    };

    class RollCanvas : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit RollCanvas (NotePattern patternCopy) : pattern (std::move (patternCopy)) {}
        ~RollCanvas() override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        void paint (juce::Graphics& g) override;
        void moved() override;

        // The canvas axis: axisBeats, else the pattern's end rounded up to bars, else 16.
        double axisLength() const;
        void clearHover();

        std::function<void (int x, juce::ModifierKeys)> onNoteAreaMouseDown;
        std::function<void (int x, juce::ModifierKeys)> onNoteAreaMouseDrag;
        std::function<void()> onMouseUp;
        std::function<void()> onDoubleClick;
        std::function<bool (int x)> isNearLoopHandle;
        std::function<bool (const juce::MouseEvent&, const juce::MouseWheelDetails&)> onWheel;
        std::function<void()> onPanStart;
        std::function<void (juce::Point<int> delta)> onPanBy;
        NotePattern pattern;
        int keyboardWidth = 40;
        double axisBeats = 0.0;
        double viewStartBeats = 0.0;
        double viewLengthBeats = 16.0;
        int pitchOffset = 0;
        int hoverPitch = -1;
        bool panning = false;
        juce::Point<int> panStartScreen;

    private:
        // The notes and their labels as last drawn, with what they were drawn from: a
        // repaint for the playhead or the loop copies them instead of filling thousands of
        // shapes again.
        struct NoteView
        {
            int width = 0, height = 0, keyboardWidth = 0, pitchOffset = 0;
            double viewStart = 0.0, viewLength = 0.0, axis = 0.0;
            float scale = 0.0f;

            bool operator== (const NoteView&) const = default;
        };
        struct NoteLayer
        {
            juce::Image image;
            std::vector<NotePattern::Note> notes;
            NoteView view;
        };
        NoteLayer noteLayer;

        void paintNoteLayer (juce::Graphics& g);
        void paintNotes (juce::Graphics& g) const;
        // The drawn rectangle of a note inside the note area, empty when it is not drawn;
        // pitch gets the displayed pitch.
        juce::Rectangle<float> noteRect (const NotePattern::Note& note, int& pitch) const;
    };

    // What a drag file was built from; the render description rides along uncompared.
    struct DragFileSignature
    {
        juce::String sourcePath;
        int octaveOffset = 0;
        int semitoneOffset = 0;
        bool loopApplied = false;
        double loopStart = 0.0;
        double loopEnd = 1.0;
        double axisBeats = 0.0;
        int chainRevision = -1;
        juce::String drumKey;
        MidiDragExport::DragRenderSpec spec;

        bool sameAs (const DragFileSignature& other) const;
    };

    // The rectangles of the layout, the painting and the mouse handling, from the size.
    struct Layout
    {
        int W = 0, H = 0, CW = 0, CH = 0, HH = 0, R = 0;
        int IW = 0, IH = 0, T = 0, RH = 0, SH = 0, VH = 0, RRH = 0, Z = 0, G = 0, NW = 0;
        int noteX() const { return 62 + G; }
    };

    // Answers are dropped once the window starts closing (its lifetime token) or the overlay goes.
    DetailPianoRollOverlay (NotePattern pattern, juce::File file, juce::String displayName, quillo::ui::WindowWorkers& workers,
                            quillo::ui::WindowWorkers::Flag windowLifetime);
    ~DetailPianoRollOverlay() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void timerCallback() override;

    //==== The model and what the window sets ========================================
    const DetailRollModel& model() const { return state; }
    // The roll's file in the library (id > 0), or a file matched by path.
    void setLibraryFile (juce::int64 id, bool matchByPath);
    void setMatchByPath (bool matchByPath) { state.setMatchByPath (matchByPath); }
    void setTempo (double bpm);
    // A cell's axis, which the loop and playhead fractions then refer to.
    void setThumbAxis (double beats);
    void setLaunchArmed (bool armed);
    void setSoundDiffersFromPicture (bool differs);
    void setPitchRemappedByChain (bool remapped);
    // The file's stored offsets as the roll opens; baked: the pattern already holds them.
    void takeOpeningTransposition (bool baked);
    // A drag or a step of the transposition is written to the library.
    bool transpositionPersisted() const { return state.libraryFileId() > 0 && (bool) storeTransposeDelta; }

    //==== Structure and controls ====================================================
    void updateTransportButton();
    void updateLcdDisplay();
    void updateStatusDisplay();
    void setZoomGroupVisible (bool visible);
    // Shows or hides the transpose labels and buttons and Key Shift, then lays out.
    void setTransposeControlsVisible (bool visible);
    void setSnapEnabled (bool enabled);
    Layout layout() const;
    // The length in beats the loop and playhead fractions refer to.
    double overlayAxis() const { return state.overlayAxis(); }
    void startDrag();

    //==== View, zoom and scrolling ==================================================
    void resetTimeView();
    void setTimeView (double startBeats, double lengthBeats);
    bool handleTimeWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);
    void panBy (juce::Point<int> delta);
    void updateCanvasMetrics (bool preserveScroll);
    int computeGutterWidth() const;
    void fitViewToNotes();
    void updateZoomButtonStates();
    // Pitch rows in view: the canvas grows or shrinks and the notes come back into view.
    void setVisiblePitchRows (double rows);
    void zoomPitchIn();
    void fitPitchRange();
    void zoomPitchOut();
    void zoomTimeOut();
    void showWholeFile();
    void zoomTimeIn();
    void scheduleInitialScroll();
    void applyInitialScroll();

    //==== Loop gestures, playhead and transport =====================================
    double noteAreaNormForX (int x) const;
    bool isNearLoopEdge (int x, double norm) const;
    void beginLoopGesture (int x, juce::ModifierKeys mods, bool allowMove, bool noSeek);
    void updateLoopGesture (int x, juce::ModifierKeys mods);
    void endLoopGesture();
    void paintLoopBraceOverlay (juce::Graphics& g) const;
    void setLoopRegion (double start, double end, bool active);
    void setPlayhead (float norm, double axisBeats);

    //==== Transpose, Key Shift, reload and drag file =================================
    void applyTransposeDelta (int octaveDelta, int semitoneDelta);
    // The file's stored offsets, changed outside the roll (the list, the Transpose menu):
    // a roll that stores its transposition shows them as its own.
    void takeStoredTransposition (int octave, int semitone);
    void updateTransposeDisplay();
    void setKeyShift (bool active, juce::String keyName);
    void reload (NotePattern newPattern, juce::File newFile, juce::String newDisplayName, juce::int64 newLibraryFileId,
                 bool patternHasStoredTranspose);
    void updatePattern (NotePattern newPattern);
    void updateChainPattern (NotePattern newPattern, int newBakedSemitones);
    DragFileSignature currentDragSignature() const;
    void rebuildDragFileAsync();
    // Touches no overlay state: safe on the pool's thread.
    static juce::File buildDragFile (const DragFileSignature& sig);

    //==== Parts, for the window's tests ==============================================
    RollCanvas& getCanvas() const { return *canvas; }
    juce::Viewport& getViewport() { return viewport; }
    ZoomCluster& getZoomCluster() const { return *zoomCluster; }
    IconButton& getPlayButton() const { return *playButton; }
    IconButton& getOctaveDownButton() const { return *octaveDownButton; }
    IconButton& getOctaveUpButton() const { return *octaveUpButton; }
    IconButton& getSemitoneDownButton() const { return *semitoneDownButton; }
    IconButton& getSemitoneUpButton() const { return *semitoneUpButton; }
    IconButton& getLoopFillsWindowButton() const { return *loopFillsWindowButton; }
    IconButton& getSnapButton() const { return *snapButton; }
    IconButton& getZoomGroupToggleButton() const { return *zoomGroupToggleButton; }
    DragButton& getDragButton() const { return *dragButton; }
    KeyShiftButton& getKeyShiftButton() const { return *keyShiftButton; }
    juce::Label& getTitleLabel() { return titleLabel; }
    juce::Label& getLcdLabel() { return lcdLabel; }
    juce::Label& getStatusLabel() { return statusLabel; }
    ValueLabel& getOctaveLabel() { return octaveLabel; }
    ValueLabel& getSemitoneLabel() { return semitoneLabel; }
    // The drag file built for the current signature, if any.
    const juce::File& getCachedDragFile() const { return cachedDragFile; }
    const DragFileSignature& getCachedDragSignature() const { return cachedDragSignature; }
    bool isCachedDragValid() const { return cachedDragValid; }
    bool isDragBuildInFlight() const { return dragBuildInFlight; }

    //==== Callbacks the window assigns ==============================================
    std::function<void()> onPlayToggle;
    std::function<void (double norm)> onSeek;
    std::function<void (double start, double end)> onLoopChanged;
    std::function<void()> onLoopReset;
    std::function<void (int octaveOffset)> onTransposeChanged;
    std::function<void (int delta)> onNavigate;
    std::function<void()> onShowHelp;
    std::function<void (bool newState)> onKeyShiftToggled;
    std::function<void (bool snapEnabled)> onSnapChanged;
    std::function<void (bool visible)> onZoomGroupVisibleChanged;
    std::function<double (double norm)> snapNorm;
    std::function<MidiDragExport::DragRenderSpec (juce::int64 libraryId, juce::String path, int octave, int semitone)> dragSpecProvider;
    std::function<int()> chainRevisionProvider;
    std::function<void (int octaveDelta, int semitoneDelta)> storeTransposeDelta;
    std::function<std::pair<int, int> (juce::int64 libraryId)> storedTransposeLookup;

private:
    DetailRollModel state;
    quillo::ui::QuilloLookAndFeel lookAndFeel;
    RollViewport viewport;
    std::unique_ptr<RollCanvas> canvas;
    juce::Label titleLabel;
    juce::Label lcdLabel;
    ValueLabel octaveLabel, semitoneLabel;
    juce::Label statusLabel;
    std::unique_ptr<IconButton> playButton;
    std::unique_ptr<IconButton> octaveDownButton, octaveUpButton, semitoneDownButton, semitoneUpButton;
    std::unique_ptr<ZoomCluster> zoomCluster;
    std::unique_ptr<IconButton> loopFillsWindowButton;
    std::unique_ptr<IconButton> snapButton;
    std::unique_ptr<IconButton> zoomGroupToggleButton;
    std::unique_ptr<DragButton> dragButton;
    std::unique_ptr<KeyShiftButton> keyShiftButton;
    std::unique_ptr<IconButton> helpButton, closeButton;
    quillo::ui::WindowWorkers::Lane dragPool;
    const quillo::ui::WindowWorkers::Flag windowLifetime;
    std::shared_ptr<std::atomic<bool>> asyncCancelled = std::make_shared<std::atomic<bool>> (false);
    juce::File cachedDragFile;
    DragFileSignature cachedDragSignature;
    bool cachedDragValid = false;
    DragFileSignature pendingDragSignature;
    bool dragBuildInFlight = false;
    bool transportShowsStop = true;
    double panAnchorStartBeats = 0.0;
    int panAnchorScrollY = 0;

    DetailRollNoteArea noteArea (const Layout& l) const { return { l.noteX(), l.NW }; }
    // The snap for a gesture: the window's, inverted while Shift is held; none when off.
    std::function<double (double)> gestureSnap (juce::ModifierKeys mods) const;
    int canvasPitchOffset() const;
    bool shouldSnap (juce::ModifierKeys mods) const { return snapNorm && (mods.isShiftDown() != state.snapEnabled()); }
    bool inRulerNotePart (const Layout& l, juce::Point<int> p) const;
    void logInitialScroll (const juce::String& prefix) const;
    // The time window as the model holds it, on the canvas.
    void showTimeViewOnCanvas();
    void storedOffsetsFromLookup();
};
