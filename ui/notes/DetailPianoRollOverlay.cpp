#include "ui/notes/DetailPianoRollOverlay.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "core/audition/AuditionEngine.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace
{
constexpr int scrollBarThickness = 12;

bool wholeFile (double start, double end) { return start <= 0.0001 && end >= 0.9999; }

// The pattern's end rounded up to whole bars, else 16 beats.
double patternAxis (const NotePattern& p)
{
    const double e = p.lastEventBeats > 0.0 ? p.lastEventBeats : p.lastNoteEndBeats;
    return e > 0.0 ? AuditionEngine::snappedLoopBeats (e, p.beatsPerBar) : 16.0;
}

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

//==== Texts ========================================================================
juce::String formatOctaveLabelText (int n) { return TRANS ("Octave") + " " + (n > 0 ? "+" + juce::String (n) : juce::String (n)); }

juce::String formatSemitoneLabelText (int n)
{
    return TRANS ("Semitone") + " " + (n > 0 ? "+" + juce::String (n) : juce::String (n));
}

juce::String noteNameFromMidi (int pitch)
{
    static const char* names[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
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
    if (p.highestPitch - p.lowestPitch < 7)
        return 12.0;
    return juce::jmin (128.0, (double) (p.highestPitch - p.lowestPitch + 5));
}

bool DetailPianoRollOverlay::DragFileSignature::sameAs (const DragFileSignature& o) const
{
    return sourcePath == o.sourcePath && octaveOffset == o.octaveOffset && semitoneOffset == o.semitoneOffset
           && loopApplied == o.loopApplied && loopStart == o.loopStart && loopEnd == o.loopEnd && axisBeats == o.axisBeats
           && chainRevision == o.chainRevision && drumKey == o.drumKey;
}

//==== Construction =================================================================
DetailPianoRollOverlay::DetailPianoRollOverlay (NotePattern patternIn, juce::File fileIn, juce::String nameIn)
    : pattern (std::move (patternIn)), file (std::move (fileIn))
{
    displayName = nameIn.isNotEmpty() ? nameIn : file.getFileNameWithoutExtension();
    keyShiftLabel = TRANS ("Key Shift");
    visiblePitchRows = initialVisiblePitchRows (pattern);

    setLookAndFeel (&lookAndFeel);
    setOpaque (false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);

    juce::Component::SafePointer<DetailPianoRollOverlay> safe (this);
    canvas = std::make_unique<RollCanvas> (pattern);
    canvas->onWheel = [this] (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) { return handleTimeWheel (e, w); };
    const auto toOverlayX = [this] (int x) { return getLocalPoint (canvas.get(), juce::Point<int> (x, 0)).x; };
    canvas->onNoteAreaMouseDown = [this, toOverlayX] (int x, juce::ModifierKeys m) { beginLoopGesture (toOverlayX (x), m, false, false); };
    canvas->onNoteAreaMouseDrag = [this, toOverlayX] (int x, juce::ModifierKeys m) { updateLoopGesture (toOverlayX (x), m); };
    canvas->onMouseUp = [this] { endLoopGesture(); };
    canvas->onDoubleClick = [this]
    {
        loopGesture = 0;
        if (loopActive && onLoopReset)
            onLoopReset();
    };
    canvas->isNearLoopHandle = [this, toOverlayX] (int x)
    {
        const int ox = toOverlayX (x);
        return loopActive && (isNearLoopEdge (ox, loopStartNorm) || isNearLoopEdge (ox, loopEndNorm));
    };
    canvas->onPanStart = [this]
    {
        panAnchorStartBeats = viewStartBeats;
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

    titleLabel.setText (displayName, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setFont (quillo::ui::uiFont (16.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    titleLabel.setTooltip (file.getFullPathName());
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
    setUpValueLabel (octaveLabel, formatOctaveLabelText (octaveOffset), [this] { applyTransposeDelta (-octaveOffset, 0); });
    setUpValueLabel (semitoneLabel, formatSemitoneLabelText (semitoneOffset), [this] { applyTransposeDelta (0, -semitoneOffset); });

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
        if (! loopActive)
            return;
        const double a = overlayAxis();
        setTimeView (a * loopStartNorm, juce::jmax ((loopEndNorm - loopStartNorm) * a, 1.0));
        setTooltip ({});
        canvas->setTooltip ({});
    });
    loopFillsWindowButton->setEnabled (false);

    snapButton = makeButton ("Snap", {}, DetailButton::snap, {}, [this]
    {
        setSnapEnabled (! snapEnabled);
        if (onSnapChanged)
            onSnapChanged (snapEnabled);
    });
    setSnapEnabled (snapEnabled);

    zoomGroupToggleButton = makeButton ("Zoom buttons", {}, DetailButton::zoomToggle, {}, [this]
    {
        setZoomGroupVisible (! zoomGroupVisible);
        if (onZoomGroupVisibleChanged)
            onZoomGroupVisibleChanged (zoomGroupVisible);
    });
    setZoomGroupVisible (zoomGroupVisible);

    dragButton = std::make_unique<DragButton> ("Drag");
    dragButton->iconKind = DetailButton::drag;
    dragButton->setTooltip (TRANS ("Drag to DAW"));
    dragButton->onDragStart = [this] { startDrag(); };
    addAndMakeVisible (*dragButton);

    keyShiftButton = std::make_unique<KeyShiftButton> ("Key Shift");
    keyShiftButton->setTooltip (TRANS ("Toggle Key Shift: transposes the preview into the target key."));
    keyShiftButton->label = keyShiftLabel;
    keyShiftButton->onClick = [this] { if (onKeyShiftToggled) onKeyShiftToggled (! keyShiftActive); };
    addAndMakeVisible (*keyShiftButton);

    helpButton = makeButton ("?", "?", DetailButton::none, TRANS ("Show piano roll help and keyboard shortcuts"),
                             [this] { if (onShowHelp) onShowHelp(); });
    closeButton = makeButton ("X", "X", DetailButton::none, {}, [this] { exitModalState (0); });

    updateTransportButton();
    updateTransposeDisplay();
    updateLcdDisplay();
    updateStatusDisplay();
}

DetailPianoRollOverlay::~DetailPianoRollOverlay()
{
    asyncCancelled->store (true);
    dragPool.stop (2000);
    stopTimer();
    viewport.setViewedComponent (nullptr, false);
    setLookAndFeel (nullptr);
}

//==== Layout =======================================================================
double DetailPianoRollOverlay::overlayAxis() const
{
    if (thumbAxisBeats > 0.0)
        return thumbAxisBeats;
    if (auditionAxisBeats > 0.0)
        return auditionAxisBeats;
    return patternAxis (pattern);
}

int DetailPianoRollOverlay::computeGutterWidth() const
{
    const int w = (int) std::ceil (juce::Font (12.0f).getStringWidthFloat ("C#8"));
    return juce::jmax (w, 38) + 18;
}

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
    if (transposeControlsVisible)
    {
        const auto font = quillo::ui::uiFont (11.0f, juce::Font::bold);
        const auto insets = octaveLabel.getBorderSize();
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
    if (transposeControlsVisible)
        keyShiftButton->setBounds (dragButton->getRight() + 10, l.HH + 11,
                                   (int) std::ceil (quillo::ui::KeyBadge::font().getStringWidthFloat (keyShiftLabel)) + 25, 18);
    closeButton->setBounds (l.CW + 18, R, 30, 30);
    helpButton->setBounds (closeButton->getX() - 36, R, 30, 30);
    const int titleX = (transposeControlsVisible ? keyShiftButton->getRight() : dragButton->getRight()) + 10;
    titleLabel.setBounds (titleX, R, juce::jmax (helpButton->getX() - titleX, 12) - 12, 30);

    viewport.setBounds (62, l.T + l.RH, l.IW, l.RRH);
    zoomCluster->setBounds (l.IW - 26, l.T + l.RH + l.RRH - 104, 72, 98);
    zoomCluster->toFront (false);
    loopFillsWindowButton->setBounds (l.IW + 26, l.Z + l.SH / 2 - 10, 24, 20);
    snapButton->setBounds (loopFillsWindowButton->getX() - 30, loopFillsWindowButton->getY(), 24, 20);
    zoomGroupToggleButton->setBounds (snapButton->getX() - 30, loopFillsWindowButton->getY(), 24, 20);
    statusLabel.setBounds (74, l.Z, juce::jmax (0, zoomGroupToggleButton->getX() - 82), l.SH);

    updateCanvasMetrics (! initialScrollPending);
    if (initialScrollPending)
        scheduleInitialScroll();
}

void DetailPianoRollOverlay::setTransposeControlsVisible (bool visible)
{
    if (visible == transposeControlsVisible)
        return;
    transposeControlsVisible = visible;
    for (juce::Component* c : { (juce::Component*) &octaveLabel, (juce::Component*) &semitoneLabel,
                                (juce::Component*) octaveDownButton.get(), (juce::Component*) octaveUpButton.get(),
                                (juce::Component*) semitoneDownButton.get(), (juce::Component*) semitoneUpButton.get(),
                                (juce::Component*) keyShiftButton.get() })
        c->setVisible (visible);
    resized();
}

void DetailPianoRollOverlay::setSnapEnabled (bool enabled)
{
    snapEnabled = enabled;
    snapButton->active = enabled;
    snapButton->setTooltip (enabled ? TRANS ("Snap on: loop edges snap to the beat. Hold Shift to move freely.")
                                    : TRANS ("Snap off: loop edges move freely. Hold Shift to snap."));
    snapButton->repaint();
}

void DetailPianoRollOverlay::setZoomGroupVisible (bool visible)
{
    zoomGroupVisible = visible;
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
        return plain && call (onSeek, juce::jlimit (0.0, 1.0, lastPlayheadNorm - 0.1));
    if (code == juce::KeyPress::rightKey)
        return plain && call (onSeek, juce::jlimit (0.0, 1.0, lastPlayheadNorm + 0.1));

    const auto is = [code, ch] (std::initializer_list<int> chars)
    {
        for (int c : chars)
            if (code == c || (int) ch == c)
                return true;
        return false;
    };
    const bool up = is ({ '+', '=', '*' }) || code == juce::KeyPress::numberPadAdd;
    const bool down = is ({ '-', '_' }) || code == juce::KeyPress::numberPadSubtract;
    if ((up || down) && transposeControlsVisible)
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

void DetailPianoRollOverlay::updateTransportButton()
{
    if (playButton == nullptr)
        return;
    const bool showStop = playheadVisible && ! launchArmed;
    if (showStop == transportShowsStop)
        return;
    transportShowsStop = showStop;
    playButton->glyph = showStop ? TRANS ("Stop") : TRANS ("Play");
    playButton->setTooltip (playButton->glyph);
    playButton->iconKind = showStop ? DetailButton::stop : DetailButton::play;
    playButton->active = showStop;
    playButton->repaint();
}

void DetailPianoRollOverlay::updateLcdDisplay()
{
    const auto b = playheadBeatsValid ? formatBarBeatText (playheadBeats, pattern.beatsPerBar) : juce::String ("--.--");
    const auto p = tempoBpm > 0.0 ? juce::String (tempoBpm, 1) + " BPM" : juce::String ("BPM");
    lcdLabel.setText (b + " | " + p, juce::dontSendNotification);
}

void DetailPianoRollOverlay::updateStatusDisplay()
{
    const double e = pattern.lastEventBeats > 0.0 ? pattern.lastEventBeats : pattern.lastNoteEndBeats;
    const double L = thumbAxisBeats > 0.0 ? thumbAxisBeats : (e > 0.0 ? AuditionEngine::snappedLoopBeats (e, pattern.beatsPerBar) : 16.0);
    const double B = pattern.beatsPerBar > 0.0 ? pattern.beatsPerBar : 4.0;

    juce::StringArray items;
    items.add (TRANS ("{n} notes").replace ("{n}", juce::String ((int) pattern.notes.size())));
    const bool noRange = pattern.notes.empty() || pattern.highestPitch < pattern.lowestPitch;
    items.add (TRANS ("Range") + " "
               + (noRange ? juce::String ("--")
                          : noteNameFromMidi (juce::jlimit (0, 127, pattern.lowestPitch)) + "-"
                                + noteNameFromMidi (juce::jlimit (0, 127, pattern.highestPitch))));
    items.add (TRANS ("Length") + " " + juce::String (juce::jmax (1, (int) std::ceil (L / B))) + " " + TRANS ("Bars").toLowerCase());
    items.add (TRANS ("Loop") + " "
               + (loopActive ? formatBarBeatText (loopStartNorm * L, pattern.beatsPerBar) + "-"
                                   + formatBarBeatText (loopEndNorm * L, pattern.beatsPerBar)
                             : TRANS ("Off").toLowerCase()));
    if (soundDiffersFromPicture)
        items.add (TRANS ("Picture and sound differ"));
    statusLabel.setText (items.joinIntoString ("  |  "), juce::dontSendNotification);
}

//==== Mouse on the overlay ========================================================
bool DetailPianoRollOverlay::inRulerNotePart (const Layout& l, juce::Point<int> p) const
{
    return p.x >= l.noteX() && p.x < l.noteX() + l.NW && p.y >= l.T && p.y < l.T + l.RH;
}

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

void DetailPianoRollOverlay::mouseMove (const juce::MouseEvent& e)
{
    const auto l = layout();
    const auto p = e.getPosition();
    auto cursor = juce::MouseCursor::NormalCursor;
    juce::String tip;
    if (loopActive && inRulerNotePart (l, p))
    {
        const double n = noteAreaNormForX (p.x);
        if (isNearLoopEdge (p.x, loopStartNorm))
        {
            cursor = juce::MouseCursor::LeftRightResizeCursor;
            tip = TRANS ("Loop start handle");
        }
        else if (isNearLoopEdge (p.x, loopEndNorm))
        {
            cursor = juce::MouseCursor::LeftRightResizeCursor;
            tip = TRANS ("Loop end handle");
        }
        else if (! wholeFile (loopStartNorm, loopEndNorm) && loopStartNorm < n && n < loopEndNorm)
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
        loopGesture = 0;
        if (loopActive && onLoopReset)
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
    if (! existingFile (file))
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
void DetailPianoRollOverlay::resetTimeView()
{
    viewStartBeats = 0.0;
    viewLengthBeats = juce::jmax (overlayAxis(), 1.0);
    if (canvas != nullptr)
    {
        canvas->viewStartBeats = viewStartBeats;
        canvas->viewLengthBeats = viewLengthBeats;
        canvas->clearHover();
        canvas->repaint();
    }
}

void DetailPianoRollOverlay::setTimeView (double s, double len)
{
    const double c = juce::jmax (overlayAxis(), 1.0);
    viewLengthBeats = juce::jlimit (1.0, c, len);
    viewStartBeats = juce::jlimit (0.0, juce::jmax (c - viewLengthBeats, 0.0), s);
    if (canvas != nullptr)
    {
        canvas->viewStartBeats = viewStartBeats;
        canvas->viewLengthBeats = viewLengthBeats;
        canvas->clearHover();
        canvas->repaint();
    }
    setTooltip ({});
    updateZoomButtonStates();
    repaint();
}

bool DetailPianoRollOverlay::handleTimeWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const double d = std::abs (wheel.deltaY) > 0.0001f ? wheel.deltaY : wheel.deltaX;
    if (std::abs (d) <= 0.0001)
        return false;
    const double x = getLocalPoint (event.eventComponent, event.position).x;
    const auto l = layout();
    if (event.mods.isCommandDown() || event.mods.isCtrlDown())
    {
        if (l.NW < 1 || l.RRH < 1)
            return true;
        const double A = overlayAxis();
        const double t = juce::jlimit (0.0, 1.0, (x - 62 - l.G) / l.NW);
        const double b = viewLengthBeats > 0.0 ? viewStartBeats + t * viewLengthBeats : viewStartBeats;
        const double len = juce::jlimit (juce::jmin (A, 1.0), A, viewLengthBeats * std::pow (1.2, -4.0 * d));
        setTimeView (b - t * len, len);
    }
    else if (event.mods.isShiftDown())
        setTimeView (viewStartBeats + d * viewLengthBeats * 0.15, viewLengthBeats);
    else
        return false;
    setTooltip ({});
    if (canvas != nullptr)
        canvas->setTooltip ({});
    return true;
}

void DetailPianoRollOverlay::panBy (juce::Point<int> delta)
{
    const auto l = layout();
    if (l.NW > 0)
        setTimeView (panAnchorStartBeats - viewLengthBeats / l.NW * delta.x, viewLengthBeats);
    if (canvas != nullptr && viewport.getViewedComponent() == canvas.get())
        viewport.setViewPosition (0, juce::jlimit (0, juce::jmax (canvas->getHeight() - viewport.getHeight(), 0),
                                                   panAnchorScrollY - delta.y));
}

void DetailPianoRollOverlay::updateCanvasMetrics (bool preserveScroll)
{
    const auto l = layout();
    if (canvas == nullptr || l.W - 112 < 13 || l.RRH < 1)
        return;
    const int y0 = preserveScroll ? viewport.getViewPositionY() : 0;
    canvas->keyboardWidth = l.G;
    const double lane = l.RRH / visiblePitchRows;
    const int hc = lane > 6.0 ? juce::jmax (l.RRH, (int) std::round (128.0 * lane)) : juce::jmax (l.RRH, 768);
    const int wc = juce::jmax (l.IW - scrollBarThickness, 1);
    canvas->setSize (wc, hc);
    canvas->viewStartBeats = viewStartBeats;
    canvas->viewLengthBeats = viewLengthBeats;
    canvas->clearHover();
    canvas->repaint();
    if (preserveScroll && viewport.getViewedComponent() == canvas.get())
        viewport.setViewPosition (0, juce::jlimit (0, juce::jmax (hc - l.RRH, 0), y0));
}

void DetailPianoRollOverlay::fitViewToNotes()
{
    const auto l = layout();
    if (canvas == nullptr || l.W - 112 < 13 || l.RRH < 1)
        return;
    const double lc = canvas->getHeight() / 128.0;
    if (lc <= 0.0)
        return;
    const int shift = (pitchRemappedByChain && transpositionPersisted()) ? 0 : 12 * octaveOffset + semitoneOffset - bakedSemitones;
    int p1 = 72, p0 = 48;
    if (! pattern.notes.empty() && pattern.highestPitch >= pattern.lowestPitch)
    {
        p1 = juce::jlimit (0, 127, pattern.highestPitch + shift);
        p0 = juce::jlimit (0, 127, pattern.lowestPitch + shift);
    }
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
    const double c = juce::jmax (overlayAxis(), 1.0);
    zoomCluster->button (ZoomCluster::pitchIn).setEnabled (visiblePitchRows > 12.0);
    zoomCluster->button (ZoomCluster::pitchOut).setEnabled (visiblePitchRows < 128.0);
    zoomCluster->button (ZoomCluster::timeOut).setEnabled (viewLengthBeats < c - 0.000001);
    zoomCluster->button (ZoomCluster::timeIn).setEnabled (viewLengthBeats > juce::jmin (c, 1.0) + 0.000001);
}

void DetailPianoRollOverlay::setVisiblePitchRows (double rows)
{
    if (canvas == nullptr)
        return;
    visiblePitchRows = rows;
    updateZoomButtonStates();
    updateCanvasMetrics (false);
    fitViewToNotes();
    repaint();
}

void DetailPianoRollOverlay::zoomPitchIn() { setVisiblePitchRows (juce::jlimit (12.0, 128.0, visiblePitchRows - 4.0)); }

void DetailPianoRollOverlay::fitPitchRange() { setVisiblePitchRows (initialVisiblePitchRows (pattern)); }

void DetailPianoRollOverlay::zoomPitchOut() { setVisiblePitchRows (juce::jlimit (12.0, 128.0, visiblePitchRows + 4.0)); }

void DetailPianoRollOverlay::zoomTimeOut()
{
    const double len = juce::jlimit (1.0, juce::jmax (overlayAxis(), 1.0), 1.5 * viewLengthBeats);
    setTimeView (viewStartBeats + viewLengthBeats / 2.0 - len / 2.0, len);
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
    const double len = juce::jlimit (1.0, juce::jmax (overlayAxis(), 1.0), viewLengthBeats * 2.0 / 3.0);
    setTimeView (viewStartBeats + viewLengthBeats / 2.0 - len / 2.0, len);
}

void DetailPianoRollOverlay::logInitialScroll (const juce::String& prefix) const
{
    const auto l = layout();
    QuilloLog::write (prefix + juce::String (l.IW) + "x" + juce::String (l.RRH) + " canvasH="
                      + juce::String (canvas != nullptr ? canvas->getHeight() : 0) + " empty=" + (pattern.notes.empty() ? "1" : "0")
                      + " min=" + juce::String (pattern.lowestPitch) + " max=" + juce::String (pattern.highestPitch)
                      + " pending=" + (initialScrollPending ? "1" : "0"));
}

void DetailPianoRollOverlay::scheduleInitialScroll()
{
    if (! initialScrollPending)
        return;
    logInitialScroll ("[DetailRoll] initialScroll schedule bounds=");
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->hasStopMessageBeenSent())
        return;
    juce::MessageManager::callAsync ([cancelled = asyncCancelled, safe = juce::Component::SafePointer<DetailPianoRollOverlay> (this)]
    {
        if (! cancelled->load() && safe != nullptr)
            safe->applyInitialScroll();
    });
}

void DetailPianoRollOverlay::applyInitialScroll()
{
    if (! initialScrollPending || canvas == nullptr)
        return logInitialScroll ("[DetailRoll] initialScroll skip pendingOrCanvas bounds=");
    const auto l = layout();
    if (l.W - 112 < 13 || l.RRH < 1)
        return logInitialScroll ("[DetailRoll] initialScroll skip emptyBounds bounds=");
    if (canvas->getHeight() / 128.0 <= 0.0)
        return logInitialScroll ("[DetailRoll] initialScroll skip laneHeight bounds=");
    fitViewToNotes();
    logInitialScroll ("[DetailRoll] initialScroll applied bounds=");
    initialScrollPending = false;
    repaint();
}

//==== Loop gestures, playhead and transport =======================================
int DetailPianoRollOverlay::beatToX (const Layout& l, double b) const
{
    int offset = 0;
    if (viewLengthBeats > 0.0)
        offset = juce::jmax (0, juce::jmin ((int) (l.NW * (b - viewStartBeats) / viewLengthBeats), l.NW - 1));
    return l.noteX() + offset;
}

double DetailPianoRollOverlay::noteAreaNormForX (int x) const
{
    const auto l = layout();
    if (l.NW <= 0)
        return 0.0;
    const double t = juce::jlimit (0.0, 1.0, (double) (x - 62 - l.G) / l.NW);
    const double b = viewLengthBeats > 0.0 ? viewStartBeats + t * viewLengthBeats : viewStartBeats;
    return juce::jlimit (0.0, 1.0, b / juce::jmax (1.0, overlayAxis()));
}

bool DetailPianoRollOverlay::isNearLoopEdge (int x, double norm) const
{
    const auto l = layout();
    const double b = norm * overlayAxis();
    if (l.NW < 1 || b < viewStartBeats || b > viewStartBeats + viewLengthBeats)
        return false;
    return std::abs (x - beatToX (l, b)) < 8;
}

double DetailPianoRollOverlay::gesturePosition (int x, juce::ModifierKeys mods) const
{
    double n = layout().NW < 1 ? 0.0 : noteAreaNormForX (x);
    if (shouldSnap (mods))
        n = snapNorm (n);
    return n;
}

void DetailPianoRollOverlay::beginLoopGesture (int x, juce::ModifierKeys mods, bool allowMove, bool noSeek)
{
    const auto l = layout();
    if (l.G >= l.IW - scrollBarThickness)
        return;
    if (loopActive)
    {
        if (isNearLoopEdge (x, loopStartNorm))
        {
            loopGesture = 1;
            return;
        }
        if (isNearLoopEdge (x, loopEndNorm))
        {
            loopGesture = 2;
            return;
        }
        if (allowMove && loopEndNorm > loopStartNorm)
        {
            const double n = noteAreaNormForX (x);
            if (loopStartNorm < n && n < loopEndNorm && ! wholeFile (loopStartNorm, loopEndNorm))
            {
                loopGesture = 4;
                moveGrabNorm = n;
                moveStartLoopStart = loopStartNorm;
                moveStartLoopEnd = loopEndNorm;
                return;
            }
        }
    }
    savedLoopStart = loopStartNorm;
    savedLoopEnd = loopEndNorm;
    savedLoopActive = loopActive;
    gestureMadeRegion = false;
    gestureNoSeek = noSeek;
    gestureAnchorRawNorm = l.NW < 1 ? 0.0 : noteAreaNormForX (x);
    gestureAnchorNorm = shouldSnap (mods) ? snapNorm (gestureAnchorRawNorm) : gestureAnchorRawNorm;
    loopGesture = 3;
}

void DetailPianoRollOverlay::updateLoopGesture (int x, juce::ModifierKeys mods)
{
    if (loopGesture == 0)
        return;
    const auto l = layout();
    const double n = gesturePosition (x, mods);
    const double w = 10.0 / (l.NW > 1 ? l.NW : 1) * viewLengthBeats / juce::jmax (1.0, overlayAxis());
    switch (loopGesture)
    {
        case 1:
            loopStartNorm = n < 0.0 ? 0.0 : juce::jmax (0.0, juce::jmin (n, loopEndNorm - w));
            break;
        case 2:
            loopEndNorm = n < loopStartNorm + w ? juce::jmin (1.0, loopStartNorm + w) : juce::jmin (n, 1.0);
            break;
        case 3:
        {
            const double lo = juce::jmin (n, gestureAnchorNorm), hi = juce::jmax (n, gestureAnchorNorm);
            if (hi - lo < w)
                return;
            loopStartNorm = lo;
            loopEndNorm = hi;
            loopActive = true;
            loopFillsWindowButton->setEnabled (true);
            gestureMadeRegion = true;
            break;
        }
        case 4:
        {
            const double d = moveStartLoopEnd - moveStartLoopStart;
            const double s = juce::jlimit (0.0, juce::jmax (0.0, 1.0 - d), n - moveGrabNorm + moveStartLoopStart);
            loopStartNorm = s;
            loopEndNorm = s + d;
            break;
        }
        default:
            break;
    }
    repaint();
}

void DetailPianoRollOverlay::endLoopGesture()
{
    if (loopGesture == 0)
        return;
    const int g = loopGesture;
    loopGesture = 0;
    if (g == 3 && ! (gestureMadeRegion && loopActive && loopEndNorm - loopStartNorm > 0.01))
    {
        loopStartNorm = savedLoopStart;
        loopEndNorm = savedLoopEnd;
        loopActive = savedLoopActive;
        loopFillsWindowButton->setEnabled (savedLoopActive);
        repaint();
        if (! gestureNoSeek && onSeek)
            onSeek (gestureAnchorRawNorm);
        return;
    }
    if (onLoopChanged)
        onLoopChanged (loopStartNorm, loopEndNorm);
    rebuildDragFileAsync();
}

void DetailPianoRollOverlay::setLoopRegion (double start, double end, bool active)
{
    if (loopGesture != 0)
        return; // the window's polling must not fight the user's drag
    start = juce::jlimit (0.0, 1.0, start);
    end = juce::jlimit (start, 1.0, end);
    if (start == loopStartNorm && end == loopEndNorm && active == loopActive
        && (loopFillsWindowButton == nullptr || loopFillsWindowButton->isEnabled() == active))
        return;
    loopStartNorm = start;
    loopEndNorm = end;
    loopActive = active;
    if (loopFillsWindowButton != nullptr)
        loopFillsWindowButton->setEnabled (active);
    updateStatusDisplay();
    repaint();
    rebuildDragFileAsync();
}

void DetailPianoRollOverlay::setPlayhead (float norm, double axisBeats)
{
    const double oldAxis = overlayAxis();
    const float oldNorm = playheadNorm;
    playheadNorm = norm < 0.0f ? -1.0f : juce::jmin (norm, 1.0f);
    playheadVisible = playheadNorm >= 0.0f;
    const double a = axisBeats > 0.0 ? axisBeats : thumbAxisBeats;
    if (playheadVisible)
    {
        lastPlayheadNorm = playheadNorm;
        playheadBeats = playheadNorm * (a > 0.0 ? a : overlayAxis());
        playheadBeatsValid = true;
    }
    auditionAxisBeats = a > 0.0 ? a : 0.0;
    if (std::abs (overlayAxis() - oldAxis) > 1e-6)
        resetTimeView();
    if (playheadVisible)
    {
        const double axis = overlayAxis();
        const double p = playheadNorm * axis;
        if (viewLengthBeats < axis - 1e-6 && (p < viewStartBeats || p > viewStartBeats + viewLengthBeats))
            setTimeView (std::floor (p / viewLengthBeats) * viewLengthBeats, viewLengthBeats);
    }
    if (canvas != nullptr && std::abs (canvas->axisBeats - juce::jmax (0.0, auditionAxisBeats)) >= 1e-6)
    {
        canvas->axisBeats = juce::jmax (0.0, auditionAxisBeats);
        canvas->repaint();
    }
    updateTransportButton();
    updateLcdDisplay();

    const auto l = layout();
    for (float n : { oldNorm, playheadNorm })
        if (n >= 0.0f && l.NW >= 1 && l.RRH >= 1)
        {
            const int x = beatToX (l, n * overlayAxis());
            const int x0 = juce::jmax (0, x - 8);
            repaint (x0, l.T, juce::jmin (l.W, x + 8) - x0, juce::jmin (l.H, l.T + l.RH + l.RRH + l.VH) - l.T);
        }
}

void DetailPianoRollOverlay::timerCallback()
{
    if (launchArmed)
    {
        armBlinkPhase += 1.0f / 33.0f;
        if (armBlinkPhase >= 1.0f)
            armBlinkPhase -= 1.0f;
        if (playButton != nullptr)
            repaint (playButton->getBounds().expanded (12).getIntersection (getLocalBounds()));
    }
    if (flashAlpha > 0.0f)
    {
        flashAlpha = juce::jmax (0.0f, flashAlpha - 0.075f);
        if (flashAlpha <= 0.0f)
            flashText.clear();
        repaint();
    }
    if (! launchArmed && flashAlpha <= 0.0f)
        stopTimer();
}

//==== Transpose, Key Shift, reload and drag file ==================================
int DetailPianoRollOverlay::canvasPitchOffset() const
{
    return (pitchRemappedByChain && transpositionPersisted()) ? 0 : octaveOffset * 12 + semitoneOffset - bakedSemitones;
}

void DetailPianoRollOverlay::applyTransposeDelta (int dO, int dS)
{
    const int o = juce::jlimit (-4, 4, octaveOffset + dO);
    const int s = juce::jlimit (-11, 11, semitoneOffset + dS);
    if (o == octaveOffset && s == semitoneOffset)
        return;
    const int cO = o - octaveOffset, cS = s - semitoneOffset;
    if (transpositionPersisted())
    {
        storeTransposeDelta (cO, cS);
        if (storedTransposeLookup)
        {
            const auto stored = storedTransposeLookup (libraryFileId);
            octaveOffset = juce::jlimit (-4, 4, stored.first);
            semitoneOffset = juce::jlimit (-11, 11, stored.second);
        }
    }
    else
    {
        octaveOffset = o;
        semitoneOffset = s;
    }
    const int t = cO * 12 + cS;
    const auto amount = std::abs (t) == 1 ? TRANS ("1 semitone") : juce::String (std::abs (t)) + " " + TRANS ("semitones");
    flashText = (t >= 1 ? "+" : "-") + amount;
    flashAlpha = 1.0f;
    startTimer (33);

    repaint();
    updateTransposeDisplay();
    fitViewToNotes();
    if (onTransposeChanged)
        onTransposeChanged (octaveOffset);
    rebuildDragFileAsync();
}

void DetailPianoRollOverlay::takeStoredTransposition (int octave, int semitone)
{
    octave = juce::jlimit (-4, 4, octave);
    semitone = juce::jlimit (-11, 11, semitone);
    if (! transpositionPersisted() || (octave == octaveOffset && semitone == semitoneOffset))
        return;
    octaveOffset = octave;
    semitoneOffset = semitone;
    updateTransposeDisplay();
    rebuildDragFileAsync();
}

void DetailPianoRollOverlay::updateTransposeDisplay()
{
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
    setUp (octaveDownButton.get(), octaveOffset >= -3, "Transpose down by 1 octave (saved in the library)",
           "Transpose down by 1 octave (temporary)");
    setUp (octaveUpButton.get(), octaveOffset < 4, "Transpose up by 1 octave (saved in the library)",
           "Transpose up by 1 octave (temporary)");
    setUp (semitoneDownButton.get(), semitoneOffset >= -10, "Transpose down by 1 semitone (saved in the library)",
           "Transpose down by 1 semitone (temporary)");
    setUp (semitoneUpButton.get(), semitoneOffset <= 10, "Transpose up by 1 semitone (saved in the library)",
           "Transpose up by 1 semitone (temporary)");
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
    const auto label = active ? TRANS ("Key Shift: ") + keyName : TRANS ("Key Shift");
    if (active == keyShiftActive && label == keyShiftLabel)
        return;
    keyShiftActive = active;
    keyShiftLabel = label;
    keyShiftButton->active = active;
    keyShiftButton->label = label;
    keyShiftButton->repaint();
    resized();
    repaint();
}

void DetailPianoRollOverlay::reload (NotePattern newPattern, juce::File newFile, juce::String newName, juce::int64 newId,
                                     bool patternHasStoredTranspose)
{
    pattern = std::move (newPattern);
    file = std::move (newFile);
    displayName = newName.isNotEmpty() ? newName : file.getFileNameWithoutExtension();
    libraryFileId = newId;

    viewStartBeats = 0.0;
    playheadVisible = launchArmed = false;
    armBlinkPhase = 0.0f;
    transportShowsStop = true;
    playheadNorm = -1.0f;
    auditionAxisBeats = 0.0;
    loopGesture = 0;
    gestureMadeRegion = false;
    octaveOffset = semitoneOffset = 0;
    lastPlayheadNorm = 0.0;
    playheadBeats = 0.0;
    playheadBeatsValid = false;

    if (libraryFileId > 0 && storeTransposeDelta && storedTransposeLookup)
    {
        const auto stored = storedTransposeLookup (libraryFileId);
        octaveOffset = juce::jlimit (-4, 4, stored.first);
        semitoneOffset = juce::jlimit (-11, 11, stored.second);
    }
    bakedSemitones = patternHasStoredTranspose && transpositionPersisted() ? octaveOffset * 12 + semitoneOffset : 0;

    updateTransposeDisplay();
    fitViewToNotes();
    flashText.clear();
    flashAlpha = 0.0f;
    stopTimer();
    initialScrollPending = true;
    visiblePitchRows = initialVisiblePitchRows (pattern);

    titleLabel.setText (displayName, juce::dontSendNotification);
    titleLabel.setTooltip (file.getFullPathName());

    if (canvas != nullptr)
    {
        canvas->pattern = pattern;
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

    cachedDragValid = false;
    rebuildDragFileAsync();
}

void DetailPianoRollOverlay::updatePattern (NotePattern newPattern)
{
    const double oldAxis = overlayAxis();
    pattern = std::move (newPattern);
    if (canvas != nullptr)
    {
        canvas->pattern = pattern;
        canvas->clearHover();
        canvas->repaint();
    }
    if (std::abs (overlayAxis() - oldAxis) > 1e-6)
        resetTimeView();
    updateStatusDisplay();
    repaint();
    cachedDragValid = false;
    rebuildDragFileAsync();
}

void DetailPianoRollOverlay::updateChainPattern (NotePattern newPattern, int newBakedSemitones)
{
    if (newBakedSemitones == bakedSemitones && samePattern (newPattern, pattern))
        return;
    bakedSemitones = newBakedSemitones;
    updateTransposeDisplay();
    updatePattern (std::move (newPattern));
}

DetailPianoRollOverlay::DragFileSignature DetailPianoRollOverlay::currentDragSignature() const
{
    DragFileSignature sig;
    sig.sourcePath = file.getFullPathName();
    sig.octaveOffset = octaveOffset;
    sig.semitoneOffset = semitoneOffset;
    sig.loopApplied = loopActive && ! wholeFile (loopStartNorm, loopEndNorm);
    sig.loopStart = sig.loopApplied ? loopStartNorm : 0.0;
    sig.loopEnd = sig.loopApplied ? loopEndNorm : 1.0;
    sig.axisBeats = overlayAxis();
    sig.chainRevision = chainRevisionProvider ? chainRevisionProvider() : -1;
    if (dragSpecProvider)
    {
        const bool saved = transpositionPersisted();
        sig.spec = dragSpecProvider (libraryFileId, sig.sourcePath, saved ? 0 : octaveOffset, saved ? 0 : semitoneOffset);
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
    dragPool.addJob ([safe = juce::Component::SafePointer<DetailPianoRollOverlay> (this), cancelled = asyncCancelled,
                      sig = std::move (sig)]() mutable
    {
        auto result = buildDragFile (sig);
        juce::MessageManager::callAsync ([safe, cancelled, sig = std::move (sig), result]() mutable
        {
            if (cancelled->load() || safe == nullptr)
                return;
            auto& self = *safe.getComponent();
            self.dragBuildInFlight = false;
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
    const auto g = MidiDragExport::filterMidiByLoopRegion (f, (float) sig.loopStart, (float) sig.loopEnd,
                                                           sig.axisBeats > 0.0 ? std::optional<double> (sig.axisBeats) : std::nullopt,
                                                           {}, {});
    return existingFile (g) ? g : juce::File();
}
