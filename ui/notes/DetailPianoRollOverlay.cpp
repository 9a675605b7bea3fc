/*
 * Shows one MIDI pattern as a modal piano roll with transport, transpose, loop, zoom and drag-out
 * controls. Changes to the view, loop or transposition go into the state object first; the methods
 * then copy the result to the canvas, labels and buttons, which keep their own values. Playback,
 * navigation and the storing of offsets leave through callbacks. Child bounds, hit tests and
 * gestures share the geometry of layout(), computed afresh from the current size. A new loop,
 * transposition or pattern also has a MIDI file for dragging prepared in the background, used only
 * if its signature still matches the state.
 */
#include "ui/notes/DetailPianoRollOverlay.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace
{
constexpr int scrollBarThickness = 12;

bool samePattern (const NotePattern& a, const NotePattern& b)
{
    if (a.lowestPitch != b.lowestPitch || a.highestPitch != b.highestPitch || a.lastNoteEndBeats != b.lastNoteEndBeats
        || a.lastEventBeats != b.lastEventBeats || a.beatsPerBar != b.beatsPerBar || a.notes.size() != b.notes.size())
        return false;
    for (size_t i = 0; i < a.notes.size(); ++i)
    {
        const auto& x = a.notes[i];
        const auto& y = b.notes[i];
        if (x.startBeats != y.startBeats || x.lengthBeats != y.lengthBeats || x.pitch != y.pitch || x.velocity != y.velocity
            || x.channel != y.channel)
            return false;
    }
    return true;
}

bool existingFile (const juce::File& f) { return f.getFullPathName().isNotEmpty() && f.existsAsFile(); }
} // namespace

// Decides whether a built file still fits the state. The spec is not compared as a whole; its
// autoInstrument takes part as drumKey. An input that should make a cached file stale has to be
// compared here, or startDrag goes on handing out the old file.
bool DetailPianoRollOverlay::DragFileSignature::sameAs (const DragFileSignature& o) const
{
    return sourcePath == o.sourcePath && octaveOffset == o.octaveOffset && semitoneOffset == o.semitoneOffset
           && loopApplied == o.loopApplied && loopStart == o.loopStart && loopEnd == o.loopEnd && axisBeats == o.axisBeats
           && chainRevision == o.chainRevision && drumKey == o.drumKey;
}

//==== Construction =================================================================
DetailPianoRollOverlay::DetailPianoRollOverlay (NotePattern patternIn, juce::File fileIn, juce::String nameIn,
                                                quillo::ui::WindowWorkers& workers, quillo::ui::WindowWorkers::Flag lifetime)
    : state (std::move (patternIn), std::move (fileIn), std::move (nameIn)), dragPool (workers, 1), windowLifetime (std::move (lifetime))
{
    setLookAndFeel (&lookAndFeel);
    setOpaque (false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);

    juce::Component::SafePointer<DetailPianoRollOverlay> safe (this);
    canvas = std::make_unique<RollCanvas> (state.pattern());
    canvas->onWheel = [this] (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) { return handleTimeWheel (e, w); };
    const auto toOverlayX = [this] (int x) { return getLocalPoint (canvas.get(), juce::Point<int> (x, 0)).x; };
    canvas->onNoteAreaMouseDown = [this, toOverlayX] (int x, juce::ModifierKeys m) { beginLoopGesture (toOverlayX (x), m, false, false); };
    canvas->onNoteAreaMouseDrag = [this, toOverlayX] (int x, juce::ModifierKeys m) { updateLoopGesture (toOverlayX (x), m); };
    canvas->onMouseUp = [this] { endLoopGesture(); };
    canvas->onDoubleClick = [this]
    {
        state.cancelLoopGesture();
        if (state.loop().active && onLoopReset)
            onLoopReset();
    };
    canvas->isNearLoopHandle = [this, toOverlayX] (int x)
    {
        const int ox = toOverlayX (x);
        const auto& loop = state.loop();
        return loop.active && (isNearLoopEdge (ox, loop.start) || isNearLoopEdge (ox, loop.end));
    };
    // panBy receives the distance from this start point, not from the previous mouse move, so both
    // anchors are taken once per pan and rounding does not add up.
    canvas->onPanStart = [this]
    {
        panAnchorStartBeats = state.viewStartBeats();
        panAnchorScrollY = viewport.getViewPositionY();
    };
    canvas->onPanBy = [this] (juce::Point<int> d) { panBy (d); };
    viewport.onWheel = [this] (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) { return handleTimeWheel (e, w); };

    resetTimeView();

    viewport.setViewedComponent (canvas.get(), false);
    viewport.setScrollBarsShown (true, true, true, false);
    viewport.setScrollBarThickness (scrollBarThickness);
    addAndMakeVisible (viewport);

    zoomCluster = std::make_unique<ZoomCluster> (*this);
    addAndMakeVisible (*zoomCluster);
    zoomCluster->toFront (false);

    titleLabel.setText (state.displayName(), juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setFont (quillo::ui::uiFont (16.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    titleLabel.setTooltip (state.file().getFullPathName());
    addAndMakeVisible (titleLabel);

    lcdLabel.setText ("--.-- | BPM", juce::dontSendNotification);
    lcdLabel.setJustificationType (juce::Justification::centred);
    lcdLabel.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
    lcdLabel.setColour (juce::Label::textColourId, juce::Colour (0xffff8c00));
    lcdLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xff141414));
    addAndMakeVisible (lcdLabel);

    const auto setUpValueLabel = [this] (ValueLabel& label, const juce::String& text, std::function<void()> reset)
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (quillo::ui::uiFont (11.0f, juce::Font::bold));
        label.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
        label.setTooltip (TRANS ("Double-click to reset to 0"));
        label.onDoubleClick = std::move (reset);
        addAndMakeVisible (label);
    };
    setUpValueLabel (octaveLabel, formatOctaveLabelText (0), [this] { applyTransposeDelta (-state.transposition().octave, 0); });
    setUpValueLabel (semitoneLabel, formatSemitoneLabelText (0), [this] { applyTransposeDelta (0, -state.transposition().semitone); });

    statusLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setFont (quillo::ui::uiFont (11.0f));
    statusLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    addAndMakeVisible (statusLabel);

    const auto makeButton = [this] (const juce::String& name, const juce::String& glyph, int icon, const juce::String& tip,
                                    std::function<void()> click)
    {
        auto b = std::make_unique<IconButton> (name);
        b->glyph = glyph;
        b->iconKind = icon;
        if (tip.isNotEmpty())
            b->setTooltip (tip);
        b->onClick = std::move (click);
        addAndMakeVisible (*b);
        return b;
    };

    playButton = makeButton ("Play", "Play", DetailButton::play, TRANS ("Play"), [this] { if (onPlayToggle) onPlayToggle(); });
    octaveDownButton = makeButton ("Octave down", "-", DetailButton::none, {}, [this] { applyTransposeDelta (-1, 0); });
    octaveUpButton = makeButton ("Octave up", "+", DetailButton::none, {}, [this] { applyTransposeDelta (1, 0); });
    semitoneDownButton = makeButton ("Semitone down", "-", DetailButton::none, {}, [this] { applyTransposeDelta (0, -1); });
    semitoneUpButton = makeButton ("Semitone up", "+", DetailButton::none, {}, [this] { applyTransposeDelta (0, 1); });

    loopFillsWindowButton = makeButton ("Loop fills window", {}, DetailButton::loopFill, TRANS ("Loop fills window"), [this]
    {
        const auto& loop = state.loop();
        if (! loop.active)
            return;
        // Turns the loop's fractions of the file into beats: with an axis of 16 and a loop from
        // 0.25 to 0.5 the view starts at beat 4 and is 4 long. The length asked for is at least 1
        // beat, so a tiny loop does not zoom in without limit.
        const double a = overlayAxis();
        setTimeView (a * loop.start, juce::jmax ((loop.end - loop.start) * a, 1.0));
        setTooltip ({});
        canvas->setTooltip ({});
    });
    loopFillsWindowButton->setEnabled (false);

    snapButton = makeButton ("Snap", {}, DetailButton::snap, {}, [this]
    {
        setSnapEnabled (! state.snapEnabled());
        if (onSnapChanged)
            onSnapChanged (state.snapEnabled());
    });
    setSnapEnabled (state.snapEnabled());

    zoomGroupToggleButton = makeButton ("Zoom buttons", {}, DetailButton::zoomToggle, {}, [this]
    {
        setZoomGroupVisible (! state.zoomGroupVisible());
        if (onZoomGroupVisibleChanged)
            onZoomGroupVisibleChanged (state.zoomGroupVisible());
    });
    setZoomGroupVisible (state.zoomGroupVisible());

    dragButton = std::make_unique<DragButton> ("Drag");
    dragButton->iconKind = DetailButton::drag;
    dragButton->setTooltip (TRANS ("Drag to DAW"));
    dragButton->onDragStart = [this] { startDrag(); };
    addAndMakeVisible (*dragButton);

    keyShiftButton = std::make_unique<KeyShiftButton> ("Key Shift");
    keyShiftButton->setTooltip (TRANS ("Toggle Key Shift: transposes the preview into the target key."));
    keyShiftButton->label = state.keyShiftLabel();
    // Only asks for the opposite setting. The button's look changes when setKeyShift is called, so
    // it does not show a shift that was not taken up.
    keyShiftButton->onClick = [this] { if (onKeyShiftToggled) onKeyShiftToggled (! state.keyShiftActive()); };
    addAndMakeVisible (*keyShiftButton);

    helpButton = makeButton ("?", "?", DetailButton::none, TRANS ("Show piano roll help and keyboard shortcuts"),
                             [this] { if (onShowHelp) onShowHelp(); });
    closeButton = makeButton ("X", "X", DetailButton::none, {}, [this] { exitModalState (0); });

    updateTransportButton();
    updateTransposeDisplay();
    updateLcdDisplay();
    updateStatusDisplay();
}

// The flag is set first so that results arriving from now on are dropped, then the pool is stopped
// with a limit of 2000. The viewport lets go of the canvas, which it does not own, before the
// canvas is destroyed. The look-and-feel is detached last, as JUCE expects no component to be
// using one when it is destroyed.
DetailPianoRollOverlay::~DetailPianoRollOverlay()
{
    asyncCancelled->store (true);
    dragPool.stop (2000);
    stopTimer();
    viewport.setViewedComponent (nullptr, false);
    setLookAndFeel (nullptr);
}

//==== Layout =======================================================================
int DetailPianoRollOverlay::computeGutterWidth() const
{
    const int w = (int) std::ceil (juce::Font (12.0f).getStringWidthFloat ("C#8"));
    return juce::jmax (w, 38) + 18;
}

// The one source of the geometry, clamped so that no size goes negative. RH, SH and VH take their
// share of IH in this order and RRH, the viewport's height, gets the rest, so a low window loses
// the viewport first. For 800 by 600: IW 676, IH 444, T 106, RH 26, SH 30, VH 52, RRH 336 and,
// with a gutter of 56, NW 608.
DetailPianoRollOverlay::Layout DetailPianoRollOverlay::layout() const
{
    Layout l;
    l.W = getWidth();
    l.H = getHeight();
    l.CW = juce::jmax (0, l.W - 112);
    l.CH = juce::jmax (0, l.H - 88);
    l.HH = juce::jmin (l.CH, 56);
    l.R = l.HH + 5;
    l.IW = juce::jmax (12, l.W - 112) - 12;
    l.IH = juce::jmax (12, l.CH - l.HH) - 12;
    l.T = l.HH + 50;
    l.RH = juce::jmin (l.IH, 26);
    l.SH = juce::jmin (l.IH - l.RH, 30);
    l.VH = juce::jmin (l.IH - l.RH - l.SH, 52);
    l.RRH = l.IH - l.RH - l.SH - l.VH;
    l.Z = l.T + l.IH - l.SH;
    l.G = computeGutterWidth();
    l.NW = juce::jmax (0, l.IW - scrollBarThickness - l.G);
    return l;
}

void DetailPianoRollOverlay::resized()
{
    const auto l = layout();
    const int R = l.R;
    playButton->setBounds (68, R, 34, 30);
    lcdLabel.setBounds (playButton->getRight() + 10, R, 118, 30);
    int x = lcdLabel.getRight() + 10;
    const bool transposeControlsVisible = state.transposeControlsVisible();
    if (transposeControlsVisible)
    {
        const auto font = quillo::ui::uiFont (11.0f, juce::Font::bold);
        const auto insets = octaveLabel.getBorderSize();
        // Measured with the texts for -4 and -11, so the labels keep one width and the buttons do
        // not move when the value changes.
        const int LW = juce::jmax ((int) std::ceil (font.getStringWidthFloat (formatOctaveLabelText (-4))),
                                   (int) std::ceil (font.getStringWidthFloat (formatSemitoneLabelText (-11))))
                       + insets.getLeft() + insets.getRight() + 8;
        octaveDownButton->setBounds (x, R, 30, 30);
        octaveLabel.setBounds (octaveDownButton->getRight(), R, LW, 30);
        octaveUpButton->setBounds (octaveLabel.getRight(), R, 30, 30);
        semitoneDownButton->setBounds (octaveUpButton->getRight() + 16, R, 30, 30);
        semitoneLabel.setBounds (semitoneDownButton->getRight(), R, LW, 30);
        semitoneUpButton->setBounds (semitoneLabel.getRight(), R, 30, 30);
        x = semitoneUpButton->getRight() + 10;
    }
    dragButton->setBounds (x, R, 34, 30);
    // The badge's width follows its label, which is why setKeyShift lays the header out again. The
    // bounds are left alone while the transpose controls are hidden; the title then starts after
    // the drag button instead.
    if (transposeControlsVisible)
        keyShiftButton->setBounds (dragButton->getRight() + 10, l.HH + 11,
                                   (int) std::ceil (quillo::ui::KeyBadge::font().getStringWidthFloat (state.keyShiftLabel())) + 25, 18);
    closeButton->setBounds (l.CW + 18, R, 30, 30);
    helpButton->setBounds (closeButton->getX() - 36, R, 30, 30);
    const int titleX = (transposeControlsVisible ? keyShiftButton->getRight() : dragButton->getRight()) + 10;
    titleLabel.setBounds (titleX, R, juce::jmax (helpButton->getX() - titleX, 12) - 12, 30);

    viewport.setBounds (62, l.T + l.RH, l.IW, l.RRH);
    // Sits over the lower right of the notes: its right edge, l.IW + 46, is 4 left of the scroll
    // bar at l.IW + 50, and its bottom is 6 above the viewport's. toFront keeps it above the
    // viewport.
    zoomCluster->setBounds (l.IW - 26, l.T + l.RH + l.RRH - 104, 72, 98);
    zoomCluster->toFront (false);
    loopFillsWindowButton->setBounds (l.IW + 26, l.Z + l.SH / 2 - 10, 24, 20);
    snapButton->setBounds (loopFillsWindowButton->getX() - 30, loopFillsWindowButton->getY(), 24, 20);
    zoomGroupToggleButton->setBounds (snapButton->getX() - 30, loopFillsWindowButton->getY(), 24, 20);
    statusLabel.setBounds (74, l.Z, juce::jmax (0, zoomGroupToggleButton->getX() - 82), l.SH);

    updateCanvasMetrics (! state.initialScrollPending());
    if (state.initialScrollPending())
        scheduleInitialScroll();
}

void DetailPianoRollOverlay::setTransposeControlsVisible (bool visible)
{
    if (visible == state.transposeControlsVisible())
        return;
    state.setTransposeControlsVisible (visible);
    for (juce::Component* c : { (juce::Component*) &octaveLabel, (juce::Component*) &semitoneLabel,
                                (juce::Component*) octaveDownButton.get(), (juce::Component*) octaveUpButton.get(),
                                (juce::Component*) semitoneDownButton.get(), (juce::Component*) semitoneUpButton.get(),
                                (juce::Component*) keyShiftButton.get() })
        c->setVisible (visible);
    resized();
}

void DetailPianoRollOverlay::setSnapEnabled (bool enabled)
{
    state.setSnapEnabled (enabled);
    snapButton->active = enabled;
    snapButton->setTooltip (enabled ? TRANS ("Snap on: loop edges snap to the beat. Hold Shift to move freely.")
                                    : TRANS ("Snap off: loop edges move freely. Hold Shift to snap."));
    snapButton->repaint();
}

void DetailPianoRollOverlay::setZoomGroupVisible (bool visible)
{
    state.setZoomGroupVisible (visible);
    zoomCluster->setVisible (visible);
    zoomGroupToggleButton->active = visible;
    zoomGroupToggleButton->setTooltip (visible ? TRANS ("Hide the zoom buttons") : TRANS ("Show the zoom buttons"));
    zoomGroupToggleButton->repaint();
    repaint();
}

//==== Keys and header texts ========================================================
bool DetailPianoRollOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = ! mods.isAnyModifierKeyDown();
    const int code = key.getKeyCode();
    const auto ch = key.getTextCharacter();
    // Returns true even when the callback is unset, so a known key is still consumed. With a
    // modifier held, the plain tests below return false without calling, which leaves the key to
    // other components.
    const auto call = [] (const auto& f, auto... args) { if (f) f (args...); return true; };

    if (code == juce::KeyPress::spaceKey)
        return plain && call (onPlayToggle);
    if (code == juce::KeyPress::escapeKey)
    {
        if (! plain)
            return false;
        exitModalState (0);
        return true;
    }
    if (code == juce::KeyPress::upKey)
        return plain && call (onNavigate, -1);
    if (code == juce::KeyPress::downKey)
        return plain && call (onNavigate, 1);
    if (code == juce::KeyPress::leftKey)
        return plain && call (onSeek, juce::jlimit (0.0, 1.0, state.playhead().lastNorm - 0.1));
    if (code == juce::KeyPress::rightKey)
        return plain && call (onSeek, juce::jlimit (0.0, 1.0, state.playhead().lastNorm + 0.1));

    const auto is = [code, ch] (std::initializer_list<int> chars)
    {
        for (int c : chars)
            if (code == c || (int) ch == c)
                return true;
        return false;
    };
    // Shift selects semitones instead of octaves and also changes the character the key sends, so
    // the shifted forms count too. On a US keyboard the plus key sends '=' for an octave up and,
    // with Shift, '+' for a semitone up.
    const bool up = is ({ '+', '=', '*' }) || code == juce::KeyPress::numberPadAdd;
    const bool down = is ({ '-', '_' }) || code == juce::KeyPress::numberPadSubtract;
    if ((up || down) && state.transposeControlsVisible())
    {
        const int d = up ? 1 : -1;
        if (mods.isShiftDown())
            applyTransposeDelta (0, d);
        else
            applyTransposeDelta (d, 0);
        return true;
    }
    return false;
}

// Shows Stop only while a playhead is visible and no launch is waiting; an armed launch still
// shows Play. setPlayhead calls this at each move, so it returns early when the button already
// shows the right state. reload changes this remembered value to force a refresh.
void DetailPianoRollOverlay::updateTransportButton()
{
    if (playButton == nullptr)
        return;
    const bool showStop = state.playhead().visible && ! state.playhead().launchArmed;
    if (showStop == transportShowsStop)
        return;
    transportShowsStop = showStop;
    playButton->glyph = showStop ? TRANS ("Stop") : TRANS ("Play");
    playButton->setTooltip (playButton->glyph);
    playButton->iconKind = showStop ? DetailButton::stop : DetailButton::play;
    playButton->active = showStop;
    playButton->repaint();
}

void DetailPianoRollOverlay::updateLcdDisplay() { lcdLabel.setText (state.lcdText(), juce::dontSendNotification); }

void DetailPianoRollOverlay::updateStatusDisplay() { statusLabel.setText (state.statusText(), juce::dontSendNotification); }

//==== Mouse on the overlay ========================================================
bool DetailPianoRollOverlay::inRulerNotePart (const Layout& l, juce::Point<int> p) const
{
    return p.x >= l.noteX() && p.x < l.noteX() + l.NW && p.y >= l.T && p.y < l.T + l.RH;
}

// Presses on child components go to those, so what arrives here is the panel's free area, the
// ruler or the surroundings. At 800 by 600 the panel covers x 56 to 743 and y 52 to 555; a press
// elsewhere closes the overlay.
void DetailPianoRollOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto l = layout();
    const auto p = e.getPosition();
    const bool inX = p.x >= 56 && p.x < 56 + l.CW;
    const int top = l.CW > 0 ? l.HH - 4 : 44 + l.HH;
    const int height = l.CW > 0 ? 48 + (l.CH - l.HH) : l.CH - l.HH;
    if (! (inX && p.y >= top && p.y < top + height))
    {
        exitModalState (0);
        return;
    }
    if (inRulerNotePart (l, p))
        beginLoopGesture (p.x, e.mods, true, true);
}

void DetailPianoRollOverlay::mouseDrag (const juce::MouseEvent& e) { updateLoopGesture (e.getPosition().x, e.mods); }

void DetailPianoRollOverlay::mouseUp (const juce::MouseEvent&) { endLoopGesture(); }

// Shows by cursor and tooltip what the ruler offers while a loop is active. The edges are tested
// before the inside because their grab zones reach into the region, and a loop over the whole file
// is not offered for moving. Everywhere else the cursor and tooltip go back to the default.
void DetailPianoRollOverlay::mouseMove (const juce::MouseEvent& e)
{
    const auto l = layout();
    const auto p = e.getPosition();
    auto cursor = juce::MouseCursor::NormalCursor;
    juce::String tip;
    const auto& loop = state.loop();
    if (loop.active && inRulerNotePart (l, p))
    {
        const double n = noteAreaNormForX (p.x);
        if (isNearLoopEdge (p.x, loop.start))
        {
            cursor = juce::MouseCursor::LeftRightResizeCursor;
            tip = TRANS ("Loop start handle");
        }
        else if (isNearLoopEdge (p.x, loop.end))
        {
            cursor = juce::MouseCursor::LeftRightResizeCursor;
            tip = TRANS ("Loop end handle");
        }
        else if (! loop.wholeFile() && loop.start < n && n < loop.end)
        {
            cursor = juce::MouseCursor::DraggingHandCursor;
            tip = TRANS ("Move loop region");
        }
        else
            tip = TRANS ("Drag to create a loop region");
    }
    setMouseCursor (cursor);
    setTooltip (tip);
}

void DetailPianoRollOverlay::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (inRulerNotePart (layout(), e.getPosition()))
    {
        state.cancelLoopGesture();
        if (state.loop().active && onLoopReset)
            onLoopReset();
    }
}

void DetailPianoRollOverlay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    if (! handleTimeWheel (e, w))
        juce::Component::mouseWheelMove (e, w);
}

//==== Drag start ==================================================================
void DetailPianoRollOverlay::startDrag()
{
    if (! existingFile (state.file()))
        return;
    auto sig = currentDragSignature();
    juce::File toDrag;
    // Only a file built for this very signature may go out; anything else is built now.
    if (cachedDragValid && cachedDragSignature.sameAs (sig) && cachedDragFile.existsAsFile())
        toDrag = cachedDragFile;
    else
    {
        toDrag = buildDragFile (sig);
        if (! existingFile (toDrag))
            return;
        cachedDragFile = toDrag;
        cachedDragSignature = std::move (sig);
        cachedDragValid = true;
    }
    ExternalFileDrag::start (juce::StringArray (toDrag.getFullPathName()), false, this);
    QuilloActivity::logExportDrag ("detailroll", 1);
}

//==== View, zoom and scrolling ===================================================
void DetailPianoRollOverlay::showTimeViewOnCanvas()
{
    if (canvas == nullptr)
        return;
    canvas->viewStartBeats = state.viewStartBeats();
    canvas->viewLengthBeats = state.viewLengthBeats();
    canvas->clearHover();
    canvas->repaint();
}

void DetailPianoRollOverlay::resetTimeView()
{
    state.resetTimeView();
    showTimeViewOnCanvas();
}

// The canvas and buttons are refreshed from the state, not from the arguments, so they show what
// the model made of them. The time zoom methods rely on this: they change the state and then pass
// its own values back in to get the refresh.
void DetailPianoRollOverlay::setTimeView (double s, double len)
{
    state.setTimeView (s, len);
    showTimeViewOnCanvas();
    setTooltip ({});
    updateZoomButtonStates();
    repaint();
}

// Returns whether the wheel was used: with Ctrl or Cmd it zooms the time axis, with Shift it
// scrolls it, and otherwise false leaves the vertical scroll to the viewport.
bool DetailPianoRollOverlay::handleTimeWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The horizontal delta stands in when there is no vertical one, as macOS turns a wheel move
    // with Shift into a sideways one.
    const double d = std::abs (wheel.deltaY) > 0.0001f ? wheel.deltaY : wheel.deltaX;
    if (std::abs (d) <= 0.0001)
        return false;
    const double x = getLocalPoint (event.eventComponent, event.position).x;
    const auto l = layout();
    if (event.mods.isCommandDown() || event.mods.isCtrlDown())
    {
        if (l.NW < 1 || l.RRH < 1)
            return true;
        // The pointer's place in the note area is passed as the point to zoom about: with a gutter
        // of 56 and NW 608, x 422 gives (422 - 62 - 56) / 608 = 0.5.
        state.zoomTimeAbout (juce::jlimit (0.0, 1.0, (x - 62 - l.G) / l.NW), d);
        setTimeView (state.viewStartBeats(), state.viewLengthBeats());
    }
    else if (event.mods.isShiftDown())
    {
        state.scrollTime (d);
        setTimeView (state.viewStartBeats(), state.viewLengthBeats());
    }
    else
        return false;
    setTooltip ({});
    if (canvas != nullptr)
        canvas->setTooltip ({});
    return true;
}

// Moves against the drag, measured from the anchors of onPanStart. With 16 beats over 608 pixels,
// 76 to the right moves the view 2 beats earlier. The vertical position is limited so the canvas
// keeps filling the viewport.
void DetailPianoRollOverlay::panBy (juce::Point<int> delta)
{
    const auto l = layout();
    if (l.NW > 0)
        setTimeView (panAnchorStartBeats - state.viewLengthBeats() / l.NW * delta.x, state.viewLengthBeats());
    if (canvas != nullptr && viewport.getViewedComponent() == canvas.get())
        viewport.setViewPosition (0, juce::jlimit (0, juce::jmax (canvas->getHeight() - viewport.getHeight(), 0),
                                                   panAnchorScrollY - delta.y));
}

// Sizes the canvas for 128 pitches so that the wanted number of rows fits the viewport: 336 high
// with 24 rows gives 14 per row and 1792 in all. For rows of 6 or less the height is fixed at 768,
// which is 6 per row, or at the viewport's height if that is more.
void DetailPianoRollOverlay::updateCanvasMetrics (bool preserveScroll)
{
    const auto l = layout();
    if (canvas == nullptr || l.W - 112 < 13 || l.RRH < 1)
        return;
    // Read before setSize, because the viewport may correct its position when the canvas changes
    // size.
    const int y0 = preserveScroll ? viewport.getViewPositionY() : 0;
    canvas->keyboardWidth = l.G;
    const double lane = l.RRH / state.visiblePitchRows();
    const int hc = lane > 6.0 ? juce::jmax (l.RRH, (int) std::round (128.0 * lane)) : juce::jmax (l.RRH, 768);
    const int wc = juce::jmax (l.IW - scrollBarThickness, 1);
    canvas->setSize (wc, hc);
    showTimeViewOnCanvas();
    if (preserveScroll && viewport.getViewedComponent() == canvas.get())
        viewport.setViewPosition (0, juce::jlimit (0, juce::jmax (hc - l.RRH, 0), y0));
}

// Scrolls so that the middle of the drawn pitch range lies in the middle of the viewport. It reads
// the canvas height, so updateCanvasMetrics has to come first when the row height changes. Nothing
// happens while there is no room to draw in.
void DetailPianoRollOverlay::fitViewToNotes()
{
    const auto l = layout();
    if (canvas == nullptr || l.W - 112 < 13 || l.RRH < 1)
        return;
    const double lc = canvas->getHeight() / 128.0;
    if (lc <= 0.0)
        return;
    const int shift = canvasPitchOffset();
    const auto& pattern = state.pattern();
    int p1 = 72, p0 = 48;
    if (! pattern.notes.empty() && pattern.highestPitch >= pattern.lowestPitch)
    {
        p1 = juce::jlimit (0, 127, pattern.highestPitch + shift);
        p0 = juce::jlimit (0, 127, pattern.lowestPitch + shift);
    }
    // n is the number of rows in view and k the lowest of them; pitch 127 is at the top, hence the
    // reversed y. With rows of 14, a height of 336 and pitches 60 to 71: n = 24, k = 65.5 - 11.5 =
    // 54 and y = (128 - 54 - 24) * 14 = 700.
    const int n = juce::jmax ((int) std::ceil (l.RRH / lc), 1);
    const int k = juce::jlimit (0, juce::jmax (128 - n, 0), (int) std::nearbyint ((p0 + p1) / 2.0 - (n - 1) / 2.0));
    const int y = juce::jlimit (0, juce::jmax (canvas->getHeight() - l.RRH, 0), (int) std::nearbyint ((128 - k - n) * lc));
    if (viewport.getViewedComponent() == canvas.get())
        viewport.setViewPosition (0, y);
}

void DetailPianoRollOverlay::updateZoomButtonStates()
{
    if (zoomCluster == nullptr)
        return;
    zoomCluster->button (ZoomCluster::pitchIn).setEnabled (state.canZoomPitchIn());
    zoomCluster->button (ZoomCluster::pitchOut).setEnabled (state.canZoomPitchOut());
    zoomCluster->button (ZoomCluster::timeOut).setEnabled (state.canZoomTimeOut());
    zoomCluster->button (ZoomCluster::timeIn).setEnabled (state.canZoomTimeIn());
}

// The canvas must have its new height before fitViewToNotes works out the scroll position. The old
// position is not kept, so each pitch zoom centres the notes again.
void DetailPianoRollOverlay::setVisiblePitchRows (double rows)
{
    if (canvas == nullptr)
        return;
    state.setVisiblePitchRows (rows);
    updateZoomButtonStates();
    updateCanvasMetrics (false);
    fitViewToNotes();
    repaint();
}

void DetailPianoRollOverlay::zoomPitchIn() { setVisiblePitchRows (juce::jlimit (12.0, 128.0, state.visiblePitchRows() - 4.0)); }

void DetailPianoRollOverlay::fitPitchRange() { setVisiblePitchRows (initialVisiblePitchRows (state.pattern())); }

void DetailPianoRollOverlay::zoomPitchOut() { setVisiblePitchRows (juce::jlimit (12.0, 128.0, state.visiblePitchRows() + 4.0)); }

void DetailPianoRollOverlay::zoomTimeOut()
{
    state.zoomTimeOut();
    setTimeView (state.viewStartBeats(), state.viewLengthBeats());
}

void DetailPianoRollOverlay::showWholeFile()
{
    resetTimeView();
    setTooltip ({});
    if (canvas != nullptr)
        canvas->setTooltip ({});
    updateZoomButtonStates();
    repaint();
}

void DetailPianoRollOverlay::zoomTimeIn()
{
    state.zoomTimeIn();
    setTimeView (state.viewStartBeats(), state.viewLengthBeats());
}

void DetailPianoRollOverlay::logInitialScroll (const juce::String& prefix) const
{
    const auto l = layout();
    const auto& pattern = state.pattern();
    QuilloLog::write (prefix + juce::String (l.IW) + "x" + juce::String (l.RRH) + " canvasH="
                      + juce::String (canvas != nullptr ? canvas->getHeight() : 0) + " empty=" + (pattern.notes.empty() ? "1" : "0")
                      + " min=" + juce::String (pattern.lowestPitch) + " max=" + juce::String (pattern.highestPitch)
                      + " pending=" + (state.initialScrollPending() ? "1" : "0"));
}

// Posts the scroll instead of making it now, so it runs after the layout in progress. Several
// layouts before the message arrives post several; the first that succeeds clears the pending flag
// and the others return. Nothing is posted without a message manager or once it has been told to
// stop.
void DetailPianoRollOverlay::scheduleInitialScroll()
{
    if (! state.initialScrollPending())
        return;
    logInitialScroll ("[DetailRoll] initialScroll schedule bounds=");
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->hasStopMessageBeenSent())
        return;
    quillo::ui::WindowWorkers::postIfAlive ({ windowLifetime, asyncCancelled }, [safe = juce::Component::SafePointer<DetailPianoRollOverlay> (this)]
                                            {
                                                if (safe != nullptr)
                                                    safe->applyInitialScroll();
                                            });
}

// A return for lack of room leaves the pending flag set, so the next resized() tries again. The
// log line for success is written before the flag is cleared and therefore shows pending=1.
void DetailPianoRollOverlay::applyInitialScroll()
{
    if (! state.initialScrollPending() || canvas == nullptr)
        return logInitialScroll ("[DetailRoll] initialScroll skip pendingOrCanvas bounds=");
    const auto l = layout();
    if (l.W - 112 < 13 || l.RRH < 1)
        return logInitialScroll ("[DetailRoll] initialScroll skip emptyBounds bounds=");
    if (canvas->getHeight() / 128.0 <= 0.0)
        return logInitialScroll ("[DetailRoll] initialScroll skip laneHeight bounds=");
    fitViewToNotes();
    logInitialScroll ("[DetailRoll] initialScroll applied bounds=");
    state.setInitialScrollPending (false);
    repaint();
}

//==== Loop gestures, playhead and transport =======================================
double DetailPianoRollOverlay::noteAreaNormForX (int x) const { return state.noteAreaNormForX (noteArea (layout()), x); }

bool DetailPianoRollOverlay::isNearLoopEdge (int x, double norm) const { return state.isNearLoopEdge (noteArea (layout()), x, norm); }

// An empty function means free movement. The modifiers are read at each mouse move, so pressing or
// releasing Shift changes the snapping during a drag.
std::function<double (double)> DetailPianoRollOverlay::gestureSnap (juce::ModifierKeys mods) const
{
    return shouldSnap (mods) ? snapNorm : std::function<double (double)>();
}

void DetailPianoRollOverlay::beginLoopGesture (int x, juce::ModifierKeys mods, bool allowMove, bool noSeek)
{
    const auto l = layout();
    if (l.G >= l.IW - scrollBarThickness)
        return;
    state.beginLoopGesture (noteArea (l), x, gestureSnap (mods), allowMove, noSeek);
}

void DetailPianoRollOverlay::updateLoopGesture (int x, juce::ModifierKeys mods)
{
    if (! state.updateLoopGesture (noteArea (layout()), x, gestureSnap (mods)))
        return;
    loopFillsWindowButton->setEnabled (state.loop().active);
    repaint();
}

// A gesture ends in one of three ways: nothing was under way; the earlier region is back, which
// may also be a click that seeks; or the region is new and is reported. Only the last needs
// another drag file.
void DetailPianoRollOverlay::endLoopGesture()
{
    const auto end = state.endLoopGesture();
    if (end.kind == DetailRollModel::GestureEnd::none)
        return;
    if (end.kind == DetailRollModel::GestureEnd::restored)
    {
        loopFillsWindowButton->setEnabled (state.loop().active);
        repaint();
        if (end.seek && onSeek)
            onSeek (end.seekNorm);
        return;
    }
    if (onLoopChanged)
        onLoopChanged (state.loop().start, state.loop().end);
    rebuildDragFileAsync();
}

// For regions set from outside: it does not call onLoopChanged, so the window gets no echo of its
// own value. Returning early when the state reports no change also saves a drag file build.
void DetailPianoRollOverlay::setLoopRegion (double start, double end, bool active)
{
    if (! state.setLoopRegion (start, end, active))
        return;
    if (loopFillsWindowButton != nullptr)
        loopFillsWindowButton->setEnabled (active);
    updateStatusDisplay();
    repaint();
    rebuildDragFileAsync();
}

void DetailPianoRollOverlay::setPlayhead (float norm, double axisBeats)
{
    const auto move = state.setPlayhead (norm, axisBeats);
    if (move.viewReset)
        showTimeViewOnCanvas();
    if (move.viewPaged)
        setTimeView (state.viewStartBeats(), state.viewLengthBeats());
    const float oldNorm = move.oldNorm;
    const double auditionAxis = juce::jmax (0.0, state.playhead().auditionAxisBeats);
    if (canvas != nullptr && std::abs (canvas->axisBeats - auditionAxis) >= 1e-6)
    {
        canvas->axisBeats = auditionAxis;
        canvas->repaint();
    }
    updateTransportButton();
    updateLcdDisplay();

    const auto l = layout();
    // Repaints a narrow strip around the old and the new line instead of the whole overlay: a line
    // at x 400 covers 392 to 408. A negative position means there is no line to erase or draw.
    for (float n : { oldNorm, state.playhead().norm })
        if (n >= 0.0f && l.NW >= 1 && l.RRH >= 1)
        {
            const int x = state.beatToX (noteArea (l), n * overlayAxis());
            const int x0 = juce::jmax (0, x - 8);
            repaint (x0, l.T, juce::jmin (l.W, x + 8) - x0, juce::jmin (l.H, l.T + l.RH + l.RRH + l.VH) - l.T);
        }
}

// Drives two animations, the blink of an armed launch and the transposition flash, and stops the
// timer once neither is left. The methods that start one of them start the timer too, and leave it
// to this one to end it.
void DetailPianoRollOverlay::timerCallback()
{
    if (state.tickArmBlink() && playButton != nullptr)
        repaint (playButton->getBounds().expanded (12).getIntersection (getLocalBounds()));
    if (state.tickFlash())
        repaint();
    if (! state.playhead().launchArmed && state.flashAlpha() <= 0.0f)
        stopTimer();
}

//==== What the window sets ========================================================
void DetailPianoRollOverlay::setLibraryFile (juce::int64 id, bool matchByPath) { state.setLibraryFile (id, matchByPath); }

void DetailPianoRollOverlay::setTempo (double bpm)
{
    if (state.setTempo (bpm))
        updateLcdDisplay();
}

// The view is kept in beats of the overlay's axis, so it is reset if that axis changes and
// otherwise left as the user zoomed it. The old axis is read first, because the new thumb axis may
// change it.
void DetailPianoRollOverlay::setThumbAxis (double beats)
{
    const double before = overlayAxis();
    state.setThumbAxis (beats);
    if (std::abs (canvas->axisBeats - beats) >= 1e-6)
    {
        canvas->axisBeats = beats;
        canvas->repaint();
    }
    if (std::abs (overlayAxis() - before) > 1e-6)
        resetTimeView();
    repaint();
}

void DetailPianoRollOverlay::setLaunchArmed (bool armed)
{
    if (! state.setLaunchArmed (armed))
        return;
    updateTransportButton();
    if (armed && ! isTimerRunning())
        startTimer (33);
    // The blink rings reach beyond the button: a stop clears them there too.
    if (playButton != nullptr)
        repaint (playButton->getBounds().expanded (12).getIntersection (getLocalBounds()));
}

void DetailPianoRollOverlay::setSoundDiffersFromPicture (bool differs)
{
    if (differs == state.transposition().soundDiffersFromPicture)
        return;
    state.setSoundDiffersFromPicture (differs);
    updateStatusDisplay();
}

void DetailPianoRollOverlay::setPitchRemappedByChain (bool remapped)
{
    if (remapped == state.transposition().pitchRemappedByChain)
        return;
    state.setPitchRemappedByChain (remapped);
    updateTransposeDisplay();
    fitViewToNotes();
}

void DetailPianoRollOverlay::storedOffsetsFromLookup()
{
    state.setOffsets (0, 0);
    if (state.libraryFileId() > 0 && storeTransposeDelta && storedTransposeLookup)
    {
        const auto stored = storedTransposeLookup (state.libraryFileId());
        state.setOffsets (stored.first, stored.second);
    }
}

// Call this after storeTransposeDelta and storedTransposeLookup are set, or the offsets stay 0.
// baked says that the given notes already contain the stored transposition, which is then recorded
// in semitones: octave -1 and semitone +2 make -10. In other cases 0 is recorded.
void DetailPianoRollOverlay::takeOpeningTransposition (bool baked)
{
    storedOffsetsFromLookup();
    const auto& t = state.transposition();
    state.setBakedSemitones (baked && transpositionPersisted() ? 12 * t.octave + t.semitone : 0);
    updateTransposeDisplay();
    fitViewToNotes();
}

//==== Transpose, Key Shift, reload and drag file ==================================
int DetailPianoRollOverlay::canvasPitchOffset() const { return state.canvasPitchOffset (transpositionPersisted()); }

// Does nothing if steppedOffsets leaves the offsets unchanged. Saved offsets go to the library as
// a difference and are read back, so the display shows what is stored; temporary ones live in the
// state alone. The drag file is rebuilt last, when its signature can see the new offsets.
void DetailPianoRollOverlay::applyTransposeDelta (int dO, int dS)
{
    const auto& now = state.transposition();
    const auto [o, s] = state.steppedOffsets (dO, dS);
    if (o == now.octave && s == now.semitone)
        return;
    // Taken before setOffsets, because now is bound by reference and may change with it.
    const int cO = o - now.octave, cS = s - now.semitone;
    if (transpositionPersisted())
    {
        storeTransposeDelta (cO, cS);
        if (storedTransposeLookup)
        {
            const auto stored = storedTransposeLookup (state.libraryFileId());
            state.setOffsets (stored.first, stored.second);
        }
    }
    else
        state.setOffsets (o, s);
    state.flashTransposition (cO * 12 + cS);
    startTimer (33);

    repaint();
    updateTransposeDisplay();
    fitViewToNotes();
    if (onTransposeChanged)
        onTransposeChanged (state.transposition().octave);
    rebuildDragFileAsync();
}

// Takes over offsets that are already stored, so it neither stores them again nor calls
// onTransposeChanged. They are limited to -4 to 4 octaves and -11 to 11 semitones, and ignored
// while the overlay's offsets are temporary.
void DetailPianoRollOverlay::takeStoredTransposition (int octave, int semitone)
{
    octave = juce::jlimit (-4, 4, octave);
    semitone = juce::jlimit (-11, 11, semitone);
    const auto& now = state.transposition();
    if (! transpositionPersisted() || (octave == now.octave && semitone == now.semitone))
        return;
    state.setOffsets (octave, semitone);
    updateTransposeDisplay();
    rebuildDragFileAsync();
}

// Brings labels, buttons and canvas in line with the offsets. A button is enabled while one more
// step stays in range: octave down from -3 still reaches -4, and at -4 it is off. The tooltips say
// whether a change is saved or temporary, chosen by the same test that applyTransposeDelta uses.
void DetailPianoRollOverlay::updateTransposeDisplay()
{
    const int octaveOffset = state.transposition().octave, semitoneOffset = state.transposition().semitone;
    octaveLabel.setText (formatOctaveLabelText (octaveOffset), juce::dontSendNotification);
    semitoneLabel.setText (formatSemitoneLabelText (semitoneOffset), juce::dontSendNotification);
    const bool saved = transpositionPersisted();
    const auto setUp = [saved] (IconButton* b, bool enabled, const char* persisted, const char* temporary)
    {
        if (b == nullptr)
            return;
        b->setEnabled (enabled);
        b->setTooltip (TRANS (saved ? persisted : temporary));
    };
    setUp (octaveDownButton.get(), octaveOffset >= -3, NEEDS_TRANS ("Transpose down by 1 octave (saved in the library)"),
           NEEDS_TRANS ("Transpose down by 1 octave (temporary)"));
    setUp (octaveUpButton.get(), octaveOffset < 4, NEEDS_TRANS ("Transpose up by 1 octave (saved in the library)"),
           NEEDS_TRANS ("Transpose up by 1 octave (temporary)"));
    setUp (semitoneDownButton.get(), semitoneOffset >= -10, NEEDS_TRANS ("Transpose down by 1 semitone (saved in the library)"),
           NEEDS_TRANS ("Transpose down by 1 semitone (temporary)"));
    setUp (semitoneUpButton.get(), semitoneOffset <= 10, NEEDS_TRANS ("Transpose up by 1 semitone (saved in the library)"),
           NEEDS_TRANS ("Transpose up by 1 semitone (temporary)"));
    if (canvas != nullptr)
    {
        canvas->pitchOffset = canvasPitchOffset();
        canvas->clearHover();
        canvas->repaint();
    }
    repaint();
}

void DetailPianoRollOverlay::setKeyShift (bool active, juce::String keyName)
{
    if (! state.setKeyShift (active, keyName))
        return;
    keyShiftButton->active = active;
    keyShiftButton->label = state.keyShiftLabel();
    keyShiftButton->repaint();
    resized();
    repaint();
}

// Puts another file into the open overlay. The state is replaced first, then the offsets are
// looked up under the new id, since the pitch offset and the scroll position depend on them. The
// canvas gets the new pattern and an axis of 0, which stays until setPlayhead or setThumbAxis
// brings another.
void DetailPianoRollOverlay::reload (NotePattern newPattern, juce::File newFile, juce::String newName, juce::int64 newId,
                                     bool patternHasStoredTranspose)
{
    state.reload (std::move (newPattern), std::move (newFile), std::move (newName), newId);
    // Makes updateTransportButton below see a difference when Play is due, so the button is set
    // again for the new file.
    transportShowsStop = true;

    storedOffsetsFromLookup();
    const auto& t = state.transposition();
    state.setBakedSemitones (patternHasStoredTranspose && transpositionPersisted() ? t.octave * 12 + t.semitone : 0);

    updateTransposeDisplay();
    fitViewToNotes();
    stopTimer();

    titleLabel.setText (state.displayName(), juce::dontSendNotification);
    titleLabel.setTooltip (state.file().getFullPathName());

    if (canvas != nullptr)
    {
        canvas->pattern = state.pattern();
        canvas->clearHover();
        canvas->repaint();
        if (canvas->axisBeats != 0.0)
        {
            canvas->axisBeats = 0.0;
            canvas->repaint();
        }
        resetTimeView();
        canvas->pitchOffset = canvasPitchOffset();
        canvas->clearHover();
        canvas->repaint();
    }

    updateTransportButton();
    updateLcdDisplay();
    updateTransposeDisplay();
    updateStatusDisplay();
    updateCanvasMetrics (false);
    if (isShowing())
        scheduleInitialScroll();
    grabKeyboardFocus();
    repaint();

    // The signature holds the path but not the notes, so an older file for the same path could
    // still match it.
    cachedDragValid = false;
    rebuildDragFileAsync();
}

// Takes new notes for the same file, so title, id and offsets stay. The time view is reset only if
// the state reports a changed axis; otherwise the user's zoom survives the update.
void DetailPianoRollOverlay::updatePattern (NotePattern newPattern)
{
    const bool axisChanged = state.setPattern (std::move (newPattern));
    if (canvas != nullptr)
    {
        canvas->pattern = state.pattern();
        canvas->clearHover();
        canvas->repaint();
    }
    if (axisChanged)
        resetTimeView();
    updateStatusDisplay();
    repaint();
    cachedDragValid = false;
    rebuildDragFileAsync();
}

// An unchanged result returns before anything is repainted or rebuilt. Otherwise the baked
// semitones go in first and reach the canvas through updateTransposeDisplay, since updatePattern
// does not set the pitch offset.
void DetailPianoRollOverlay::updateChainPattern (NotePattern newPattern, int newBakedSemitones)
{
    if (newBakedSemitones == state.transposition().bakedSemitones && samePattern (newPattern, state.pattern()))
        return;
    state.setBakedSemitones (newBakedSemitones);
    updateTransposeDisplay();
    updatePattern (std::move (newPattern));
}

DetailPianoRollOverlay::DragFileSignature DetailPianoRollOverlay::currentDragSignature() const
{
    DragFileSignature sig;
    const auto& loop = state.loop();
    const int octaveOffset = state.transposition().octave, semitoneOffset = state.transposition().semitone;
    sig.sourcePath = state.file().getFullPathName();
    sig.octaveOffset = octaveOffset;
    sig.semitoneOffset = semitoneOffset;
    // A loop over the whole file counts as none, and unused edges are set to 0 and 1, so that
    // leftover values do not make two equal files look different.
    sig.loopApplied = loop.active && ! loop.wholeFile();
    sig.loopStart = sig.loopApplied ? loop.start : 0.0;
    sig.loopEnd = sig.loopApplied ? loop.end : 1.0;
    sig.axisBeats = overlayAxis();
    sig.chainRevision = chainRevisionProvider ? chainRevisionProvider() : -1;
    if (dragSpecProvider)
    {
        const bool saved = transpositionPersisted();
        // Saved offsets are passed as 0, since they are already stored under the library id;
        // temporary ones exist only here and have to be handed over.
        sig.spec = dragSpecProvider (state.libraryFileId(), sig.sourcePath, saved ? 0 : octaveOffset, saved ? 0 : semitoneOffset);
    }
    else
    {
        sig.spec.sourcePath = sig.sourcePath;
        sig.spec.needsRender = false;
    }
    if (const auto& ai = sig.spec.autoInstrument)
        sig.drumKey = "drum|" + ai->collection + "|" + ai->classification + "|" + ai->fileName + "|" + (ai->inDrumFolder ? "1" : "0");
    return sig;
}

// Prepares the file for the current state unless it is cached or the same build is under way. A
// change during a build is noticed when its result arrives, so this can be called after each
// change, however quickly they follow one another.
void DetailPianoRollOverlay::rebuildDragFileAsync()
{
    auto sig = currentDragSignature();
    if (sig.sourcePath.isEmpty())
        return;
    if (cachedDragValid && cachedDragSignature.sameAs (sig) && cachedDragFile.existsAsFile())
        return;
    if (dragBuildInFlight && pendingDragSignature.sameAs (sig))
        return;
    pendingDragSignature = sig;
    dragBuildInFlight = true;
    // The job works on its own copy of the signature and touches no member of the overlay; the
    // SafePointer is looked into only in the posted part, as the overlay may be gone by then.
    dragPool.addJob ([safe = juce::Component::SafePointer<DetailPianoRollOverlay> (this), lifetime = windowLifetime, cancelled = asyncCancelled,
                      sig = std::move (sig)]() mutable
    {
        auto result = buildDragFile (sig);
        quillo::ui::WindowWorkers::postIfAlive ({ lifetime, cancelled }, [safe, sig = std::move (sig), result]() mutable
        {
            if (safe == nullptr)
                return;
            auto& self = *safe.getComponent();
            // Cleared before the check below, or the repeated call could take this finished build
            // for one still under way.
            self.dragBuildInFlight = false;
            // The state moved on while the file was built, so this result is dropped and a build
            // for the present state is started.
            if (! self.currentDragSignature().sameAs (sig))
                return self.rebuildDragFileAsync();
            if (! result.existsAsFile())
                return;
            self.cachedDragFile = result;
            self.cachedDragSignature = std::move (sig);
            self.cachedDragValid = true;
        });
    });
}

// Runs on the pool or, from startDrag, in the drag call itself, so it reads nothing but the
// signature. An empty File means that a step failed.
juce::File DetailPianoRollOverlay::buildDragFile (const DragFileSignature& sig)
{
    const juce::File source (sig.spec.sourcePath.isNotEmpty() && juce::File::isAbsolutePath (sig.spec.sourcePath)
                                 ? juce::File (sig.spec.sourcePath)
                                 : juce::File());
    if (! existingFile (source))
        return {};
    const auto f = MidiDragExport::renderDragFile (sig.spec, {});
    if (! existingFile (f))
        return {};
    if (! sig.loopApplied)
        return f;
    // An axis of 0 or less is passed as no value. If the cut fails the result is empty, not the
    // uncut file, so a drag does not deliver more than the loop.
    const auto g = MidiDragExport::filterMidiByLoopRegion (f, (float) sig.loopStart, (float) sig.loopEnd,
                                                           sig.axisBeats > 0.0 ? std::optional<double> (sig.axisBeats) : std::nullopt,
                                                           {}, {});
    return existingFile (g) ? g : juce::File();
}
