/*
 * Draws and drives the hooks tool: knob changes, a new file or opening the tab lead to
 * maybeDispatch, which asks the model for a request and runs the extraction on a worker lane. The
 * answer comes back through applyOutcome, which updates the model first and then the thumbnail,
 * gutter, cards and layout from it. Each request carries a generation number, which is compared
 * with the model's when the answer arrives. Layout hands out height from top to bottom, and
 * painting reuses the bounds that resized stored.
 */
#include "ui/hooks/HooksPanel.h"

#include "app/activity/QuilloActivity.h"
#include "ui/analysis/ToolPanelParts.h"
#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "core/analysis/FileAnalysis.h"
#include "core/audition/AuditionEngine.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/ToolHelpText.h"
#include "ui/variations/ThumbnailLoopWiring.h"

namespace quillo::ui
{
namespace
{
// One row of the knob table. The member pointer names the setting inside HookFinder::Knobs, which
// lets a single loop wire up all four knobs; key is the name the value is saved under.
struct KnobSpec
{
    RotaryValueKnob& knob;
    const char* label;
    int minimum, maximum;
    int HookFinder::Knobs::*field;
    std::function<juce::String (int)> format;
    const char* tooltip;
    const char* key;
};

juce::String bool01 (bool b) { return b ? "1" : "0"; }
} // namespace

QuilloHooksPanel::QuilloHooksPanel (AuditionPort& a, QuilloSettings& s, WindowWorkers& workers, WindowWorkers::Flag lifetime)
    : audition (a), settings (s), windowLifetime (std::move (lifetime)), pool (workers, 1)
{
    setName ("Hooks");
    wireHelpCard (*this, helpButton, helpCard, ToolHelpText::Tool::Hooks, focusBeforeHelp);
    // The loop strip under the thumbnail starts past its keyboard strip.
    fileThumbnail.getModel().setLooks ({ .showKeyboard = true, .showBars = true });
    addAndMakeVisible (fileThumbnail);
    emptyLabel.setText (juce::translate ("No motifs found"), juce::dontSendNotification);
    emptyLabel.setFont (uiFont (13.0f));
    emptyLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    emptyLabel.setJustificationType (juce::Justification::centred);
    addChildComponent (emptyLabel);

    HookFinder::Knobs stored;
    stored.minLen = settings.getHooksMinLen();
    stored.maxLen = settings.getHooksMaxLen();
    stored.tolerance = settings.getHooksTolerance();
    stored.minFrequency = settings.getHooksMinFrequency();
    // The stored values must reach the model before configureKnobs, which reads each knob's
    // starting value back from it.
    model.setKnobs (stored);
    configureKnobs();

    cardsViewport.setScrollBarsShown (true, false);
    cardsViewport.setViewedComponent (&cardsContent, false);
    addAndMakeVisible (cardsViewport);

    // Both callbacks are tested when they fire, so the owner may assign them after construction.
    wireSelectedFileLoop (fileThumbnail, [this] (double start, double end) { if (onLoopRegionChanged) onLoopRegionChanged (start, end); },
                          [this] { if (onLoopRegionCleared) onLoopRegionCleared(); });
    // Snapping needs the length of the axis in beats. While the whole file plays, the audition's
    // own length is used; otherwise, or if that length is zero, it is worked out from the file
    // pattern. With neither, snapFractionToBeats receives 0 beats.
    fileThumbnail.callbacks().snapFraction = [this] (double fraction)
    {
        double beats = 0.0;
        if (model.getAuditionOwner() == HooksPanelModel::wholeFile && model.isTopPlaying())
            beats = audition.getAuditionState().lengthBeats;
        const auto& filePattern = model.getFilePattern();
        if (! (beats > 0.0) && ! filePattern.notes.empty() && filePattern.lastNoteEndBeats > 0.0)
            beats = AuditionEngine::snappedLoopBeats (filePattern.lastNoteEndBeats, filePattern.beatsPerBar);
        return snapFractionToBeats (fraction, beats);
    };
    updateGutter();
}

QuilloHooksPanel::~QuilloHooksPanel()
{
    // The flag goes up before the lane is stopped, so an answer posted by a job that is just
    // finishing finds the panel marked as gone. The cards are destroyed here while the members
    // they were wired to still exist.
    guard.gone->store (true);
    stopTimer();
    pool.stop (-1);
    destroyCards();
}

// Fills the knobs from the model and connects them to it. The ranges of the two length knobs meet
// at 6, so the minimum length set here can't exceed the maximum.
void QuilloHooksPanel::configureKnobs()
{
    // Static, so the formatting lambda below can use it without a capture and after this function
    // has returned.
    static const char* const toleranceNames[] = { "Exact", "1/32", "1/16", "1/8" };
    const std::vector<KnobSpec> specs {
        { minLenKnob, NEEDS_TRANS ("Min. length"), 2, 6, &HookFinder::Knobs::minLen, {}, NEEDS_TRANS ("Minimum motif length in notes - higher = fewer, longer motifs"),
          "hooksMinLen" },
        { maxLenKnob, NEEDS_TRANS ("Max. length"), 6, 12, &HookFinder::Knobs::maxLen, {}, NEEDS_TRANS ("Maximum motif length in notes"), "hooksMaxLen" },
        { toleranceKnob, NEEDS_TRANS ("Tolerance"), 0, 3, &HookFinder::Knobs::tolerance,
          [] (int v) { return v == 0 ? juce::translate ("Exact") : juce::String (toleranceNames[juce::jlimit (0, 3, v)]); },
          NEEDS_TRANS ("Timing tolerance - rounds rhythms to this grid so humanized repeats still match"), "hooksTolerance" },
        { minFrequencyKnob, NEEDS_TRANS ("Min. frequency"), 2, 4, &HookFinder::Knobs::minFrequency,
          [] (int v) { return juce::String (v) + juce::String (juce::CharPointer_UTF8 ("\xc3\x97")); },
          NEEDS_TRANS ("How often a pattern must repeat to count as a motif"), "hooksMinFrequency" },
    };
    for (const auto& spec : specs)
    {
        auto& knob = spec.knob;
        knob.label = juce::translate (spec.label);
        knob.minValue = spec.minimum;
        knob.maxValue = spec.maximum;
        knob.value = knob.defaultValue = model.getKnobs().*spec.field;
        if (spec.format)
            knob.formatValue = spec.format;
        knob.setTooltip (juce::translate (spec.tooltip));
        // The table is local to this function while the knob callbacks live on, so they capture
        // copies of the field, key and limits rather than the row itself.
        const auto field = spec.field;
        knob.onValueChange = [this, field] (int v)
        {
            model.setKnob (field, v);
            // Each change restarts the 200 ms wait, so a drag with steps 50 ms apart leads to one
            // extraction after it pauses, not one per step.
            startTimer (200);
        };
        const juce::Identifier key (spec.key);
        const int lo = spec.minimum, hi = spec.maximum;
        // Saving waits for the end of the drag, while the model already follows each step. The
        // clamp keeps the saved value within the knob's range.
        knob.onDragEnd = [this, field, key, lo, hi] { settings.setValue (key, juce::jlimit (lo, hi, model.getKnobs().*field)); };
        addAndMakeVisible (knob);
    }
}

void QuilloHooksPanel::timerCallback()
{
    // Makes the timer fire once per pause. If the tab is inactive by then, nothing is lost: the
    // model holds the new knobs, and opening the tab dispatches with them.
    stopTimer();
    if (model.isActiveTool() && model.hasFile())
        maybeDispatch();
}

//==== Requests ====================================================================
void QuilloHooksPanel::setActiveTool (bool active)
{
    if (model.setActiveTool (active))
        maybeDispatch();
}

// May be called freely, because beginRequest returns nothing when there is no file or when the
// same request is already running or answered.
void QuilloHooksPanel::maybeDispatch()
{
    const auto request = model.beginRequest();
    if (! request)
        return;
    emptyLabel.setVisible (false);
    // The job works on these copies and not on the model, which the message thread may change
    // while it runs.
    const int thisGeneration = request->generation;
    auto reuse = request->reuse;
    const auto flag = guard.gone;
    const auto path = request->path;
    const auto knobCopy = request->knobs;
    juce::Component::SafePointer<QuilloHooksPanel> safe (this);
    pool.addJob ([safe, lifetime = windowLifetime, flag, thisGeneration, path, reuse, knobCopy]
    {
        // Held by a shared pointer so the posted callback can be copied without copying the notes;
        // the result is moved out once it is accepted.
        auto outcome = std::make_shared<ExtractionOutcome> (HooksPanelModel::runExtraction (path, reuse, knobCopy));
        quillo::ui::WindowWorkers::postIfAlive ({ lifetime, flag }, [safe, flag, thisGeneration, outcome]
        {
            // Runs on the message thread, where the safe pointer may be read. If request 5 was
            // followed by request 6, the answer to 5 arrives with generation 5 against the model's
            // 6 and has to be dropped.
            if (safe == nullptr || ! safe->guard.accepts (flag, thisGeneration, safe->model.getGeneration()))
                return;
            safe->applyOutcome (std::move (*outcome));
        });
    });
}

// Takes over an accepted answer. The order matters: card playback ends first, then the model
// changes, and after that the views are refreshed from the model.
void QuilloHooksPanel::applyOutcome (ExtractionOutcome outcome)
{
    const int owner = model.getAuditionOwner();
    // Card auditions stop because their cards are about to be replaced; whole-file playback
    // carries on. This is a range test, so it depends on the order of the owner values in their
    // enum.
    if (owner >= HooksPanelModel::loopSuggestion && owner <= HooksPanelModel::gemCard)
    {
        audition.stopAudition();
        model.auditionStopped();
    }
    model.takeOutcome (std::move (outcome));

    const auto& filePattern = model.getFilePattern();
    if (filePattern.notes.empty())
        fileThumbnail.setPattern (std::nullopt);
    else
        fileThumbnail.setPattern (filePattern);

    // Classes are listed per source note, and they fit the thumbnail because the file pattern
    // keeps the notes in the same order.
    fileThumbnail.getModel().setNoteClasses (model.noteClasses(), model.coloursNotesByCard());
    fileThumbnail.getModel().setFlaggedNotes ({});
    // The gutter is told whether there are notes to open, which may have changed with the new
    // pattern.
    updateGutter();

    rebuildCards();
    emptyLabel.setVisible (filePattern.notes.empty());
    const auto& source = model.getSource();
    QuilloLog::write ("[Hooks] valid=" + bool01 (model.isSourceValid()) + " notes="
                      + juce::String (source != nullptr ? (int) source->notes.size() : 0)
                      + " patterns=" + juce::String ((int) model.getFound().patterns.size()));
    // A valid loop suggestion takes 16 pixels above the thumbnail, so a new result can move
    // everything below it.
    resized();
    repaint();
}

// Empties just the views. The model's own result is cleared separately, in takeFile.
void QuilloHooksPanel::clearResult()
{
    destroyCards();
    fileThumbnail.setPattern (std::nullopt);
    fileThumbnail.getModel().setNoteClasses ({}, false);
    fileThumbnail.getModel().setFlaggedNotes ({});
}

// Shows a file, or none if the record has no path. takeFile tells a different file from a refresh
// of the current one; a refresh keeps the cards, playhead and thumbnail pattern and just renews
// the names and gutter.
void QuilloHooksPanel::setFile (const LibraryBrowse::FileRecord& newRecord)
{
    const bool another = model.takeFile (newRecord);
    const auto& record = model.getRecord();
    const bool hasFile = model.hasFile();
    fileThumbnail.getModel().setFile (hasFile ? juce::File (record.filePath) : juce::File());
    fileThumbnail.getModel().setDisplayName (hasFile ? juce::File::createLegalFileName (record.fileName) : juce::String());

    if (another)
    {
        fileThumbnail.getGutter().setPlaying (false);
        fileThumbnail.getModel().setPlayheadFraction (-1.0f);
        fileThumbnail.getModel().setPlaybackAxisBeats (0.0);

        clearResult();
        emptyLabel.setVisible (hasFile);
        resized();
        updateGutter();
        applyStoredLoopRegion();
        repaint();
    }
    else
    {
        updateGutter();
    }
    // Also reached on a refresh, where beginRequest turns away a request that is already answered
    // or running.
    if (model.isActiveTool() && hasFile)
        maybeDispatch();
}

//==== The file thumbnail ===========================================================
void QuilloHooksPanel::applyLoopRegion()
{
    applyStoredLoopRegion();
}

void QuilloHooksPanel::applyStoredLoopRegion()
{
    showStoredLoopRegion (fileThumbnail, loopRegionStore, model.getRecord().filePath);
}

// Rebuilds the gutter buttons from the model's present state, so it has to run again whenever the
// play state, the file or its notes change. The click handlers hold a safe pointer and read the
// model when clicked, not when built.
void QuilloHooksPanel::updateGutter()
{
    juce::Component::SafePointer<QuilloHooksPanel> safe (this);
    auto play = [safe]
    {
        if (safe == nullptr)
            return;
        auto& m = safe->model;
        // The model records the owner and the pending start before the callback reaches the
        // audition, so state reports that follow find both in place.
        const bool starting = m.toggleFilePlay();
        QuilloLog::write ("Hooks.topPlayTrigger starting=" + bool01 (starting) + " owner=" + juce::String (m.getAuditionOwner())
                          + " pending=" + bool01 (m.isAuditionPending()) + " topPlaying=" + bool01 (m.isTopPlaying()));
        if (safe->onToggleFileAudition)
            safe->onToggleFileAudition();
    };
    auto expand = [safe]
    {
        if (safe == nullptr || ! safe->onOpenPianoRoll || safe->model.getFilePattern().notes.empty()
            || safe->model.getRecord().filePath.isEmpty())
            return;
        const juce::File file (safe->model.getRecord().filePath);
        safe->onOpenPianoRoll (safe->model.getFilePattern(), file, file.getFileNameWithoutExtension(), ThumbLoopAccessor {}, 0.0);
    };
    auto drag = [safe]
    {
        if (safe == nullptr || ! safe->model.hasFile() || safe->model.getRecord().filePath.isEmpty())
            return;
        safe->dragFileOut (safe->fileThumbnail.loopFilteredDragFile (juce::File (safe->model.getRecord().filePath)), safe->fileThumbnail,
                           "hooks");
    };
    fileThumbnail.setGutterButtons (selectedFileGutter (model.isTopPlaying(), model.hasFile(), ! model.getFilePattern().notes.empty(), play, expand, drag));
}

void QuilloHooksPanel::dragFileOut (const juce::File& file, juce::Component& from, const juce::String& surface)
{
    if (! file.existsAsFile())
        return;
    ExternalFileDrag::start (juce::StringArray (file.getFullPathName()), false, &from);
    QuilloActivity::logExportDrag (surface, 1);
}

//==== Layout ======================================================================
void QuilloHooksPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! chevronBounds.contains (e.getEventRelativeTo (this).getPosition()))
        return;
    model.toggleCollapsed();
    chevron.setFlipped (model.isCollapsed(), true);
    resized();
    repaint();
}

void QuilloHooksPanel::visibilityChanged()
{
    hideHelpWhenHidden (*this, helpCard, focusBeforeHelp);
}

void QuilloHooksPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const int C = juce::jmax (0, W - 20);
    if (helpCard.isVisible())
        helpCard.setBounds (getLocalBounds());
    helpButton.setBounds (W < 29 ? 0 : W - 28, 6, 22, 22);
    // The header shrinks with the panel: a height of 40 leaves 20 of its 28 pixels, and below 20
    // it is 0. paint repeats this formula, and the two must agree.
    const int header = juce::jmax (0, juce::jmin (H - 20, 28));
    const int titleW = textWidth (uiFont (13.0f, juce::Font::bold), juce::translate ("Hooks"));
    chevronBounds = { 22 + titleW, header / 2 + 2, 16, 16 };

    const int bottom = juce::jmax (0, H - 10);
    int y = 10 + header;
    // Cuts the next strip from the space left and moves y past it and its gap. With bottom at 200
    // and y at 170, asking for 150 yields 30 and sets y to 200, so later strips come out with no
    // height instead of overlapping.
    auto take = [&] (int height, int gap)
    {
        const int h = juce::jlimit (0, juce::jmax (0, bottom - y), height);
        juce::Rectangle<int> r (10, juce::jmin (y, bottom), C, h);
        y = juce::jmin (bottom, y + h + gap);
        return r;
    };
    y = juce::jmin (bottom, y + 8);
    const bool collapsed = model.isCollapsed();
    // Empty bounds tell paintLoopStrip that there is nothing to draw.
    loopStripBounds = {};
    if (! collapsed && model.getLoop().valid)
        loopStripBounds = take (16, 0);
    fileThumbnail.setVisible (! collapsed);
    if (! collapsed)
        fileThumbnail.setBounds (take (150, 8));
    const auto knobRow = take (76, 8);
    // Four knobs share the row with three gaps of 12. A width of 500 gives 116 each; at 300 the
    // minimum of 84 applies, and the last knob is cut to the 12 pixels that remain.
    const int knobW = juce::jmax (84, (C - 36) / 4);
    int x = knobRow.getX();
    for (auto* knob : { &minLenKnob, &maxLenKnob, &toleranceKnob, &minFrequencyKnob })
    {
        const int w = juce::jmax (0, juce::jmin (knobW, knobRow.getRight() - x));
        knob->setBounds (x, knobRow.getY(), w, knobRow.getHeight());
        x += w + 12;
    }
    const juce::Rectangle<int> cards (10, juce::jmin (y, bottom), C, juce::jmax (0, bottom - y));
    cardsViewport.setBounds (cards);
    emptyLabel.setBounds (cards);
    layoutCards();
}

void QuilloHooksPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    const int header = juce::jmax (0, juce::jmin (getHeight() - 20, 28));
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (uiFont (13.0f, juce::Font::bold));
    g.drawText (juce::translate ("Hooks"), 10, 10, juce::jmax (0, getWidth() - 20), header, juce::Justification::centredLeft, true);
    chevron.paint (g, chevronBounds.toFloat(), juce::Colour (0xff8a8a8a));
    if (model.hasFile())
    {
        g.setColour (juce::Colour (0xff8a8a8a));
        g.setFont (uiFont (11.0f));
        // The file name starts 8 pixels after the chevron and ends 10 pixels before the help
        // button, whose left edge is at the width minus 28.
        const int left = chevronBounds.getRight() + 8;
        g.drawText (model.getRecord().fileName, left, 10, juce::jmax (0, getWidth() - 38 - left), header, juce::Justification::centredLeft, true);
    }
    paintLoopStrip (g);
}

void QuilloHooksPanel::paintLoopStrip (juce::Graphics& g)
{
    if (loopStripBounds.isEmpty())
        return;
    const auto thumb = fileThumbnail.getBounds();
    // The offset of 24 and the 64 taken off the width have to match the thumbnail's note area for
    // the bracket to line up. A thumbnail 464 wide with a loop fraction of 0.25 gives a 100 pixel
    // line; very narrow ones fall back to the 8 pixel minimum.
    const int thumbW = thumb.getWidth() < 66 ? 1 : thumb.getWidth();
    const float left = (float) (thumb.getX() + 24);
    const float length = juce::jmax (8.0f, (float) ((thumbW - 64) * model.getLoopEndFraction()));
    const float top = (float) loopStripBounds.getY() + 2.0f;
    const float tickBottom = (float) loopStripBounds.getBottom() - 1.0f;
    const juce::Colour colour (kLoopColour);
    g.setColour (colour.withAlpha (0.9f));
    g.drawLine (left, top, left + length, top, 1.0f);
    g.drawLine (left, top, left, tickBottom, 1.0f);
    g.drawLine (left + length, top, left + length, tickBottom, 1.0f);
    g.setColour (colour);
    g.setFont (uiFont (9.0f, juce::Font::bold));
    // The number is put in after translation, so a translated text can place it anywhere.
    const auto text = juce::translate ("Loop suggestion: Bars 1-{count}").replace ("{count}", juce::String (model.getLoop().bars));
    g.drawText (text, juce::Rectangle<float> ((float) (thumb.getX() + 28), top + 2.0f, juce::jmax (0.0f, length - 8.0f),
                                              (float) loopStripBounds.getHeight() - 2.0f),
                juce::Justification::centred, false);
}
} // namespace quillo::ui
