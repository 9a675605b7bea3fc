/*
 * Carries a chosen file from selection to drawn result and handles the panel's input. setFile and
 * setActiveTab update the model and then ask for a dispatch; the lane's job posts its outcome
 * back, and acceptResult stores it in the model before thumbnail, chips, gutter, groove strip and
 * layout are refreshed from there. Painting and mouse handling share rectangles: resized places
 * chips and tabs, while the copy button's rectangle is set during painting, so it can be hit once
 * an overview with enough room has been drawn. Background answers must pass the guard's flag and
 * generation test before they touch the panel.
 */
#include "ui/analysis/AnalysisPanel.h"

#include "app/activity/QuilloActivity.h"
#include "app/json/FiniteNumber.h"
#include "app/threads/CallAfterAtLeast.h"
#include "ui/analysis/ToolPanelParts.h"
#include "app/log/QuilloLog.h"
#include "app/platform/DesktopOpen.h"
#include "app/settings/QuilloSettings.h"
#include "core/audition/AuditionEngine.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/analysis/AnalysisSimilar.h"
#include "ui/analysis/AnalysisTexts.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/ToolHelpText.h"
#include "ui/variations/ThumbnailLoopWiring.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
const juce::Colour background { 0xff242424 }, cardFill { 0xff141414 }, outline { 0xff3a3a3a }, textColour { 0xffe8e8e8 },
    dimText { 0xff8a8a8a }, accent { 0xffff8c00 };

// The escapes are UTF-8 bytes and go through CharPointer_UTF8, because a juce::String made from a
// plain char pointer expects ASCII.
juce::String dash() { return juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94")); }
juce::String analysingText() { return juce::translate (juce::CharPointer_UTF8 ("Analysing\xe2\x80\xa6")); }
juce::String orDash (const juce::String& s) { return s.isEmpty() ? dash() : s; }

// NEEDS_TRANS merely marks the literals for translation; juce::translate runs at each use. The
// positions matter: index 0 to 2 also selects the chip in chipAreas, in the model and in
// applyChips.
const char* const chipNames[] = { NEEDS_TRANS ("Chords"), NEEDS_TRANS ("Tracks"), NEEDS_TRANS ("Out of scale") };
const char* const tabNames[] = { NEEDS_TRANS ("Overview"), NEEDS_TRANS ("Groove"), NEEDS_TRANS ("Similar files") };
} // namespace

QuilloAnalysisPanel::QuilloAnalysisPanel (AuditionPort& a, LibraryPort& l, QuilloSettings& s, ::NotePatternCache& cache,
                                          WindowWorkers& workers, WindowWorkers::Flag lifetime)
    : audition (a), library (l), settings (s), patternCache (cache), windowLifetime (std::move (lifetime)), analysisPool (workers, 1),
      similarPool (workers, 1)
{
    setName ("Analysis");
    thumbnail.getModel().setLooks ({ .showKeyboard = true, .showBars = true, .showVelocityLane = true, .velocityLaneHeight = 36 });
    addAndMakeVisible (thumbnail);
    // The file's own feel at full strength: nothing scales it here.
    grooveStrip.timingPercent = 100;
    grooveStrip.velocityPercent = 100;
    addChildComponent (grooveStrip);

    wireHelpCard (*this, helpButton, helpCard, ToolHelpText::Tool::Analysis, focusBeforeHelp);

    // Both settings default to 0, so without a stored value the panel opens on the overview.
    model.restoreView (settings.getWholeValue ("analysisSubtab", 0), settings.getWholeValue ("analysisSimilarityMode", 0));
    similarContent = std::make_unique<SimilarContent> (*this);
    similarViewport = std::make_unique<SimilarViewport> (*this);
    // The false keeps ownership with the similarContent pointer; a viewport that owned it too
    // would delete it twice. The viewport member is declared later and so is destroyed first,
    // while its content still exists.
    similarViewport->setViewedComponent (similarContent.get(), false);
    similarViewport->setScrollBarsShown (true, false);
    addChildComponent (*similarViewport);

    // The owner assigns onLoopChanged and onLoopReset after construction, so the wired lambdas
    // look at them when called and do nothing while they are empty.
    wireSelectedFileLoop (thumbnail, [this] (double start, double end) { if (onLoopChanged) onLoopChanged (start, end); },
                          [this] { if (onLoopReset) onLoopReset(); });
    thumbnail.callbacks().snapFraction = [this] (double fraction) { return snapFraction (fraction); };
    updateGutter();
}

// The flags are raised before the lanes stop, so an answer already posted is refused and a running
// search can see its cancel flag. The rows are cleared by hand because member order would
// otherwise destroy them after the content and viewport.
QuilloAnalysisPanel::~QuilloAnalysisPanel()
{
    guard.gone->store (true);
    if (similarCancelFlag != nullptr)
        similarCancelFlag->store (true);
    analysisPool.stop (-1);
    similarPool.stop (-1);
    similarRows.clear();
}

//==== Requests ====================================================================
void QuilloAnalysisPanel::setFile (const LibraryBrowse::FileRecord& record)
{
    // What belongs to the previous file is cleared only when takeFile reports a change. On false
    // the thumbnail and similar list stay as they are, but the repaint and the dispatch requests
    // below still run.
    if (model.takeFile (record))
    {
        thumbnail.setPattern (std::nullopt);
        // Four beats a bar stands until acceptResult sets a pattern, which brings its own metre.
        thumbnail.getModel().setBeatsPerBar (4.0);
        thumbnail.getModel().setFile (model.hasFile() ? juce::File (record.filePath) : juce::File());
        thumbnail.repaint();
        resetSimilar();
        applyChips();
        resized();
        updateGutter();
        updateGrooveStrip();
        // Reads the path from the model, so it has to come after takeFile.
        applyStoredLoopRegion();
    }
    repaint();
    // A file chosen while the tab is inactive is not analysed yet; setActiveTab asks again when
    // the tab becomes active.
    if (model.isActive() && model.hasFile())
        maybeDispatch();
    maybeDispatchSimilar();
}

void QuilloAnalysisPanel::setActiveTab (bool active)
{
    // setActive tells whether this call is the one that activated the tab, so repeating the same
    // state does not ask for another analysis.
    const bool justActive = model.setActive (active);
    updateGrooveStrip();
    if (justActive)
        maybeDispatch();
    maybeDispatchSimilar();
}

void QuilloAnalysisPanel::maybeDispatch()
{
    // The model decides whether a request is due and gives it a generation; an empty optional
    // means there is nothing to start, which lets callers ask freely.
    const auto request = model.beginRequest();
    if (! request)
        return;
    const int generation = request->generation;
    const auto flag = guard.gone;
    const auto path = request->path;
    // The job runs off the message thread, so it gets copies of path, generation and flag. It
    // passes the SafePointer along without dereferencing it; that happens in the posted callback.
    juce::Component::SafePointer<QuilloAnalysisPanel> safe (this);
    analysisPool.addJob ([safe, lifetime = windowLifetime, flag, generation, path]
    {
        // Sharing the outcome spares the callback from copying report, pattern and segments
        // whenever it is passed on.
        auto outcome = std::make_shared<AnalysisOutcome> (runFileAnalysis (juce::File (path)));
        quillo::ui::WindowWorkers::postIfAlive ({ lifetime, flag }, [safe, flag, generation, outcome]
        {
            // The null test covers a deleted panel, the guard a closing one or an outdated
            // request: an answer of generation 3 is dropped when the model has reached 4.
            if (safe == nullptr || ! safe->guard.accepts (flag, generation, safe->model.getGeneration()))
                return;
            safe->acceptResult (std::move (*outcome));
        });
    });
}

void QuilloAnalysisPanel::acceptResult (AnalysisOutcome outcome)
{
    // The model takes the outcome first, since every refresh below reads it from there. An empty
    // note list clears the thumbnail's pattern instead of setting an empty one.
    model.takeResult (std::move (outcome));
    const auto& pattern = model.getPattern();
    // The pattern brings the file's own metre: its bar lines follow the time signature.
    if (pattern.notes.empty())
        thumbnail.setPattern (std::nullopt);
    else
        thumbnail.setPattern (pattern);
    applyChips();
    applyStoredLoopRegion();
    // The gutter was built before the notes were known; its buttons depend on noteListHasNotes,
    // which this result can change.
    updateGutter();
    QuilloLog::write (analysisLogLine (model.getReport()));
    updateGrooveStrip();
    resized();
    repaint();
}

//==== Thumbnail ===================================================================
void QuilloAnalysisPanel::applyLoopRegion()
{
    applyStoredLoopRegion();
}

void QuilloAnalysisPanel::applyStoredLoopRegion()
{
    showStoredLoopRegion (thumbnail, loopRegions, model.getFile().filePath);
}

// Needs a length in beats before it can snap. A running audition's length comes first, then one
// derived from the pattern's last note end; with neither, the fraction is returned unchanged and
// the drag stays free.
double QuilloAnalysisPanel::snapFraction (double fraction) const
{
    double beats = 0.0;
    if (model.isPlaying())
        beats = audition.getAuditionState().lengthBeats;
    const auto& pattern = model.getPattern();
    // Written as a negated comparison so that NaN also counts as no length; beats <= 0.0 would let
    // it through.
    if (! (beats > 0.0))
    {
        if (! model.hasNoteList() || ! (pattern.lastNoteEndBeats > 0.0))
            return fraction;
        beats = AuditionEngine::snappedLoopBeats (pattern.lastNoteEndBeats, pattern.beatsPerBar);
    }
    return snapFractionToBeats (fraction, beats);
}

void QuilloAnalysisPanel::setPlaying (bool nowPlaying)
{
    // The model reports whether the state changed, so the window's repeated polling does not
    // rebuild the gutter each time.
    if (model.setPlaying (nowPlaying))
        updateGutter();
}

// Builds the three button actions anew and hands them over with the current state. The actions
// hold a SafePointer and check the model again when clicked, because file and notes may have
// changed since the buttons were made.
void QuilloAnalysisPanel::updateGutter()
{
    juce::Component::SafePointer<QuilloAnalysisPanel> safe (this);
    auto play = [safe]
    {
        if (safe != nullptr && safe->onPlayToggle)
            safe->onPlayToggle();
    };
    auto expand = [safe]
    {
        if (safe == nullptr || ! safe->onOpenDetail || ! safe->model.noteListHasNotes())
            return;
        const juce::File file (safe->model.getFile().filePath);
        safe->onOpenDetail (safe->model.getPattern(), file, file.getFileNameWithoutExtension(), ThumbLoopAccessor {});
    };
    auto drag = [safe]
    {
        if (safe == nullptr || ! safe->model.hasFile() || safe->model.getFile().filePath.isEmpty())
            return;
        // The path to drag comes from the file that loopFilteredDragFile returns, not straight
        // from the record.
        const auto dragged = safe->thumbnail.loopFilteredDragFile (juce::File (safe->model.getFile().filePath));
        ExternalFileDrag::start (juce::StringArray (dragged.getFullPathName()), false, &safe->thumbnail);
        QuilloActivity::logExportDrag ("analysis", 1);
    };
    thumbnail.setGutterButtons (selectedFileGutter (model.isPlaying(), model.hasFile(), model.noteListHasNotes(), play, expand, drag));
}

void QuilloAnalysisPanel::updateGrooveStrip()
{
    // Clearing the template while hidden keeps an earlier file's groove from staying in the strip.
    const bool shown = model.showsGroove();
    if (shown)
        grooveStrip.setTemplate (model.getReport().groove);
    else
        grooveStrip.clearTemplate();
    grooveStrip.setVisible (shown);
}

const char* QuilloAnalysisPanel::chipName (int index)
{
    // Out-of-range indexes are clamped: -1 gives "Chords" and 5 gives "Out of scale". The name
    // comes back untranslated.
    return chipNames[juce::jlimit (0, 2, index)];
}

// Pushes the chip states and the current report into the thumbnail, so it must run after either
// changes. A chip that is off sends an empty or false value, which removes what an earlier call
// had set.
void QuilloAnalysisPanel::applyChips()
{
    const auto& report = model.getReport();
    thumbnail.getModel().setChordSegments (model.chipOn (0) ? model.getChordSegments() : std::vector<ChordSegment> {});
    thumbnail.getModel().setVelocityShading (false);
    thumbnail.getModel().setColourByChannel (model.chipOn (1));
    std::array<bool, 12> foreign {};
    for (size_t i = 0; i < 12; ++i)
        foreign[i] = report.foreignPitchClasses[i];
    // Chip 2 alone is not enough: without a harmony result the highlight stays off, whatever the
    // foreign array holds.
    thumbnail.getModel().setPitchClassHighlight (model.chipOn (2) && report.hasHarmony, foreign);
    thumbnail.repaint();
}

juce::String QuilloAnalysisPanel::tempoValueText() const
{
    return analysisTempoText (model.getFile().tempo, model.getReport());
}

//==== Mouse =======================================================================
juce::String QuilloAnalysisPanel::currentTooltipAt (juce::Point<int> p) const
{
    static const char* const chipTips[] = { NEEDS_TRANS ("Show chord frames in the thumbnail"), NEEDS_TRANS ("Colour notes by track"),
                                            NEEDS_TRANS ("Highlight out-of-scale notes in red") };
    static const char* const tabTips[] = { NEEDS_TRANS ("All analysis results: harmony, pitch classes, playing style, file"),
                                           NEEDS_TRANS ("Same info as the main Groove tab - apply it there"),
                                           NEEDS_TRANS ("Duplicates and similar files in the library") };
    // Copy and chip tips need just a file, while mouseDown also wants a valid result, so a chip
    // can explain itself during the analysis. Tabs answer even without a file.
    if (model.hasFile())
    {
        if (copyButtonArea.contains (p))
            return juce::translate ("Copy analysis to clipboard (Alt/Option-click: save as text file)");
        for (int i = 0; i < 3; ++i)
            if (chipAreas[(size_t) i].contains (p))
                return juce::translate (chipTips[i]);
    }
    for (int i = 0; i < 3; ++i)
        if (tabAreas[(size_t) i].contains (p))
            return juce::translate (tabTips[i]);
    return {};
}

void QuilloAnalysisPanel::mouseMove (const juce::MouseEvent& e)
{
    // Positions are converted to panel coordinates, as the event may have started in a child
    // component.
    const auto p = e.getEventRelativeTo (this).getPosition();
    const auto tip = currentTooltipAt (p);
    if (tip != getTooltip())
        setTooltip (tip);
    int chip = -1, tab = -1;
    for (int i = 0; i < 3; ++i)
    {
        if (model.hasFile() && chipAreas[(size_t) i].contains (p))
            chip = i;
        if (tabAreas[(size_t) i].contains (p))
            tab = i;
    }
    const bool copy = model.hasFile() && copyButtonArea.contains (p);
    // Repaints when a hover target changes, not on each mouse movement.
    if (chip != hoveredChip || copy != copyHovered || tab != hoveredTab)
    {
        hoveredChip = chip;
        copyHovered = copy;
        hoveredTab = tab;
        repaint();
    }
}

void QuilloAnalysisPanel::mouseExit (const juce::MouseEvent&)
{
    setTooltip ({});
    // -1 means no hover; without this reset the last chip or tab would stay highlighted after the
    // pointer has left.
    hoveredChip = hoveredTab = -1;
    copyHovered = false;
    repaint();
}

void QuilloAnalysisPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).getPosition();
    // Export and chips act on a result, so they need a valid one. The tabs below stay clickable
    // without it, and the first area hit ends the handling.
    if (model.hasFile() && model.isValid())
    {
        if (copyButtonArea.contains (p))
        {
            exportAnalysis (e.mods.isAltDown());
            return;
        }
        for (int i = 0; i < 3; ++i)
            if (chipAreas[(size_t) i].contains (p))
            {
                // When the model refuses the toggle, nothing has changed and the refresh is
                // skipped.
                if (! model.toggleChip (i))
                    return;
                applyChips();
                resized();
                repaint();
                return;
            }
    }
    for (int i = 0; i < 3; ++i)
        if (tabAreas[(size_t) i].contains (p))
        {
            selectSubtab (i);
            return;
        }
}

void QuilloAnalysisPanel::selectSubtab (int tab)
{
    if (! model.selectSubtab (tab))
        return;
    // Stores the model's value rather than the argument, so the setting matches the tab actually
    // shown.
    settings.setValue ("analysisSubtab", model.getSubtab());
    maybeDispatchSimilar();
    updateGrooveStrip();
    resized(); // lays out the similar content too
    repaint();
}

void QuilloAnalysisPanel::visibilityChanged()
{
    hideHelpWhenHidden (*this, helpCard, focusBeforeHelp);
}

//==== Layout ======================================================================
void QuilloAnalysisPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    if (helpCard.isVisible())
        helpCard.setBounds (getLocalBounds());
    // Right-aligned with a 6 pixel margin: at W = 400 the button spans 372 to 394. Below a width
    // of 28 it stays at x = 0 instead of going negative.
    helpButton.setBounds (juce::jmax (W, 28) - 28, 6, 22, 22);
    // Holds back 34 pixels for the help button: at W = 400 the title row is 346 wide and ends at
    // 356, 16 before the button. The nested limits keep the width from going below zero in a
    // narrow panel.
    titleArea = { 10, 10, juce::jmax (0, W - 20 - juce::jmin (34, juce::jmax (0, W - 20))), juce::jmax (0, juce::jmin (H - 20, 28)) };

    // Chips in the title row.
    const auto chipFont = uiFont (11.0f, juce::Font::bold);
    const int titleEnd = titleArea.getX() + textWidth (uiFont (13.0f, juce::Font::bold), juce::translate ("Analysis"));
    std::array<int, 3> widths {};
    // Starts at 12 for the two 6 pixel gaps between three chips.
    int total = 12;
    for (size_t i = 0; i < 3; ++i)
        total += (widths[i] = textWidth (chipFont, juce::translate (chipNames[i])) + 24);
    // Centres the chips in the title row but keeps them 8 pixels clear of the title. With a row of
    // 346 from x = 10 and a total of 260, the centred start is 53; a title ending at 65 moves it
    // to 73.
    int x = juce::jmax (titleEnd + 8, titleArea.getX() + (titleArea.getWidth() - total) / 2);
    const int room = juce::jmax (0, titleArea.getRight() - x);
    // Too little room is taken from the later chips first. With room 150 and wanted widths 70, 65
    // and 105, the first keeps 70, the second gets 44 and the third 24, which with both gaps makes
    // 150 again.
    if (total > room)
    {
        widths[0] = juce::jmin (widths[0], juce::jmax (0, room - 60));
        widths[1] = juce::jmin (widths[1], juce::jmax (0, room - widths[0] - 6 - 30));
        widths[2] = juce::jmax (0, room - widths[0] - widths[1] - 12);
    }
    const int chipY = titleArea.getY() + (titleArea.getHeight() - 20) / 2;
    for (size_t i = 0; i < 3; ++i)
    {
        // A chip without width gets an empty rectangle, which paint skips and no mouse position
        // can hit.
        chipAreas[i] = widths[i] > 0 ? juce::Rectangle<int> (x, chipY, widths[i], 20) : juce::Rectangle<int>();
        x += widths[i] + 6;
    }

    const int innerW = juce::jmax (0, W - 20);
    const int bottom = juce::jmax (0, H - 10);
    int y = titleArea.getBottom() + 8;
    // Cuts the next strip from the top, limited to what is left, plus an 8 pixel gap. At H = 600
    // the thumbnail spans 46 to 232 and the tabs 240 to 270; at H = 240 the thumbnail gets 184 and
    // the tabs get no height.
    auto take = [&] (int wanted)
    {
        const int h = juce::jlimit (0, juce::jmax (0, bottom - y), wanted);
        juce::Rectangle<int> r (10, juce::jmin (y, bottom), innerW, h);
        y = juce::jmin (bottom, y + h + 8);
        return r;
    };
    thumbnail.setBounds (take (186));
    tabStripArea = take (30);
    const int w3 = innerW / 3;
    tabAreas[0] = tabStripArea.withWidth (w3);
    tabAreas[1] = tabStripArea.withX (tabStripArea.getX() + w3).withWidth (juce::jmin (w3, innerW - w3));
    // The last tab takes the rounding rest, so the strip is filled to its edge: 380 pixels split
    // into 126, 126 and 128.
    tabAreas[2] = tabStripArea.withX (tabAreas[1].getRight()).withRight (tabStripArea.getRight());
    contentArea = { 10, juce::jmin (y, bottom), innerW, juce::jmax (0, bottom - y) };
    grooveStripArea = contentArea.withHeight (juce::jmin (contentArea.getHeight(), 96));
    grooveStrip.setBounds (grooveStripArea);
    // The viewport is created late in the constructor; the test allows a layout pass before that.
    if (similarViewport != nullptr)
        layoutSimilarContent();
}

//==== Painting ====================================================================
void QuilloAnalysisPanel::paintCard (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& label,
                                     const juce::String& value, const juce::String& subLine) const
{
    g.setColour (cardFill);
    g.fillRoundedRectangle (area.toFloat(), 4.0f);
    g.setColour (outline);
    // Pulled in by half a pixel so the one-pixel outline lies inside the card and is not cut at
    // its edge.
    g.drawRoundedRectangle (area.toFloat().reduced (0.5f), 4.0f, 1.0f);
    auto inner = area.reduced (8, 6);
    g.setColour (dimText);
    g.setFont (uiFont (10.0f));
    g.drawFittedText (label, inner.removeFromTop (14), juce::Justification::centredLeft, 1);
    g.setColour (textColour);
    // Groove cards of height 76 get the large value font, overview cards of 44 the small one. At
    // 44 the inner height is 32, used up by the label's 14 and the value's 18, which leaves
    // nothing for a sub-line.
    const bool big = area.getHeight() > 60;
    g.setFont (uiFont (big ? 18.0f : 13.0f, juce::Font::bold));
    g.drawFittedText (orDash (value), inner.removeFromTop (big ? 26 : 18), juce::Justification::centredLeft, 1, 0.85f);
    if (subLine.isNotEmpty())
    {
        g.setColour (dimText);
        g.setFont (uiFont (10.0f));
        g.drawFittedText (subLine, inner.removeFromTop (14), juce::Justification::centredLeft, 1);
    }
}

void QuilloAnalysisPanel::paintPlaceholder (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text) const
{
    g.setColour (dimText.withAlpha (0.8f));
    g.setFont (uiFont (12.0f));
    g.drawFittedText (text, area, juce::Justification::centred, 2);
}

juce::String QuilloAnalysisPanel::contentPlaceholder() const
{
    if (! model.hasFile())
        return juce::translate ("Select a file to analyse");
    // Pending is tested before valid, so a running request shows as such even while a valid result
    // is held.
    if (model.isPending())
        return analysingText();
    if (model.isValid())
        return {};
    // The no-notes text needs a finished attempt without a valid result. Before the first attempt
    // the panel says it is analysing, so a fresh file does not look like a failure.
    return model.isAttempted() ? juce::translate ("No analysable notes found") : analysingText();
}

void QuilloAnalysisPanel::paint (juce::Graphics& g)
{
    const auto& report = model.getReport();
    const auto& fileRecord = model.getFile();
    const bool hasFile = model.hasFile(), analysisValid = model.isValid();
    const int activeSubtab = model.getSubtab();
    g.fillAll (background);
    // Emptied on each paint and set again by paintOverview when the button is drawn. Otherwise a
    // click on another sub-tab could hit a button that is no longer visible.
    copyButtonArea = {};
    g.setColour (textColour);
    g.setFont (uiFont (13.0f, juce::Font::bold));
    g.drawText (juce::translate ("Analysis"), titleArea, juce::Justification::centredLeft, true);

    // The third chip is painted disabled when there is no harmony result, matching applyChips,
    // which then leaves the highlight off.
    const bool outOfScaleUsable = analysisValid && report.hasHarmony;
    const std::array<bool, 3> chipOn { model.chipOn (0), model.chipOn (1), model.chipOn (2) };
    for (size_t i = 0; i < 3; ++i)
        if (! chipAreas[i].isEmpty())
            paintQuilloPill (g, chipAreas[i], juce::translate (chipNames[i]), chipOn[i], hoveredChip == (int) i,
                             i == 2 && ! outOfScaleUsable, false);

    for (int i = 0; i < 3; ++i)
        paintQuilloTab (g, tabAreas[(size_t) i], juce::translate (tabNames[i]), activeSubtab == i,
                        activeSubtab != i && hoveredTab == i);

    if (activeSubtab == 2)
    {
        // The list paints itself; the hint sits under it once there are results.
        if (hasFile && fileRecord.id > 0 && model.isSimilarLoaded() && ! (model.getDuplicates().empty() && model.getSimilar().empty()))
        {
            const auto dot = juce::String (" ") + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + " ";
            g.setColour (dimText);
            g.setFont (uiFont (10.0f));
            g.drawText (juce::translate ("Play = audition") + dot + juce::translate ("Switch only through Show in browser"),
                        contentArea.withTop (contentArea.getBottom() - juce::jmin (contentArea.getHeight(), 16)),
                        juce::Justification::centredLeft, true);
        }
        return;
    }

    const auto placeholder = contentPlaceholder();
    if (placeholder.isNotEmpty())
    {
        paintPlaceholder (g, contentArea, placeholder);
        return;
    }
    if (activeSubtab == 0)
        paintOverview (g, contentArea);
    else
        paintGroove (g, contentArea);
}

void QuilloAnalysisPanel::paintOverview (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto& report = model.getReport();
    const auto& fileRecord = model.getFile();
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The three blocks appear by available height: the cards end at 46, the histogram at 166, and
    // the groups start at 174. At the limit of 196 the groups get 20 pixels, just enough for their
    // titles.
    if (h >= 48)
    {
        const auto progLabel = juce::translate ("Progression") + " " + dash() + " " + harmonyScaleLabel (report, dash());
        // Three cards of 96 and three gaps of 8 take 312; the progression card gets the rest, 68
        // pixels at w = 380, and never a negative width.
        const int last = juce::jmax (0, w - 3 * 96 - 24);
        paintCard (g, { x, y + 2, 96, 44 }, juce::translate ("Key"), fileRecord.key, {});
        paintCard (g, { x + 104, y + 2, 96, 44 }, juce::translate ("Tempo"), tempoValueText(), {});
        paintCard (g, { x + 208, y + 2, 96, 44 }, juce::translate ("Type"), fileRecord.midiClassification, {});
        paintCard (g, { x + 312, y + 2, last, 44 }, progLabel, progressionText (report), {});
    }
    if (h >= 168)
    {
        const auto title = juce::translate ("Pitch classes (histogram)");
        const auto titleFont = uiFont (11.0f, juce::Font::bold);
        const auto copyText = juce::translate ("Copy data to clipboard"), copiedText = juce::translate ("Copied");
        // Sized for the longer of the two labels, so the button keeps its width when the text
        // switches to "Copied" and back.
        const int pillW = juce::jmax (textWidth (titleFont, copyText), textWidth (titleFont, copiedText)) + 24;
        int titleW = w;
        // When title and button do not fit side by side the button is left out; its area then
        // stays empty from paint, so it cannot be clicked either.
        if (w >= textWidth (titleFont, title) + pillW + 32)
        {
            copyButtonArea = { x + w - pillW, y + 54, pillW, 20 };
            titleW = w - pillW - 8;
            paintQuilloPill (g, copyButtonArea, model.showsCopied() ? copiedText : copyText, model.showsCopied(), copyHovered, false, false);
        }
        g.setColour (dimText);
        g.setFont (titleFont);
        g.drawText (title, x, y + 54, titleW, 20, juce::Justification::centredLeft, true);

        int largest = 0;
        for (const int c : report.pitchClassHistogram)
            largest = juce::jmax (largest, c);
        const int column = juce::jmax (1, w / 12);
        for (int i = 0; i < 12; ++i)
        {
            const int cx = x + i * column;
            // The last column takes the rounding rest: at w = 380 eleven columns are 31 wide and
            // the twelfth is 39.
            const int cw = i == 11 ? juce::jmax (0, x + w - cx) : column;
            const int trackW = cw - 6 < 1 ? 0 : cw - 6;
            const juce::Rectangle<float> track ((float) (cx + 3), (float) (y + 74), (float) trackW, 73.0f);
            g.setColour (outline.withAlpha (0.4f));
            g.fillRoundedRectangle (track, 2.0f);
            if (largest > 0)
            {
                // Bars are relative to the highest count, which fills all 73 pixels; 10 against a
                // highest of 40 gives 18.25, drawn as 18. The surrounding test avoids a division
                // by zero for an empty histogram.
                const int bar = (int) std::round ((double) report.pitchClassHistogram[(size_t) i] / largest * 73.0);
                g.setColour (accent);
                g.fillRoundedRectangle (track.withTop (track.getBottom() - (float) bar), 2.0f);
            }
            g.setColour (dimText);
            g.setFont (uiFont (10.0f));
            g.drawText (pitchClassName (i), cx, y + 150, cw, 16, juce::Justification::centred, false);
        }
    }
    if (h >= 196)
    {
        // The fixed indexes below rely on analysisMetaGroups returning its three groups in the
        // same order for any report.
        const auto groups = buildMetaGroups();
        // Percentages of the width without the two 8 pixel gaps, rounded down: w = 380 gives 94
        // and 101, and the third group takes the remaining 169.
        const int w1 = (w - 16) * 26 / 100, w2 = (w - 16) * 28 / 100;
        const int top = y + 174, height = h - 176;
        paintMetaGroup (g, { x, top, w1, height }, groups[0], 84, false);
        paintMetaGroup (g, { x + w1 + 8, top, w2, height }, groups[1], 84, false);
        paintMetaGroup (g, { x + w1 + w2 + 16, top, juce::jmax (0, w - w1 - w2 - 16), height }, groups[2], 96, true);
    }
}

void QuilloAnalysisPanel::exportAnalysis (bool toFile)
{
    // Checked here as well as in mouseDown, because the method is public and can be called without
    // a click.
    if (! model.hasFile() || ! model.isValid())
        return;
    const auto& fileRecord = model.getFile();
    const auto text = analysisExportText (fileRecord, model.getReport());
    if (! toFile)
    {
        juce::SystemClipboard::copyTextToClipboard (text);
        model.setShowsCopied (true);
        repaint();
        juce::Component::SafePointer<QuilloAnalysisPanel> safe (this);
        // Puts the button text back after at least 1200 ms. The panel may be gone by then, so the
        // callback tests the flag and the pointer before touching the model.
        quillo::callAfterAtLeast (1200, [safe, flag = guard.gone]
        {
            if (flag->load() || safe == nullptr)
                return;
            safe->model.setShowsCopied (false);
            safe->repaint();
        });
        return;
    }
    // The time comes through the replaceable clock, so the file name can be made predictable.
    const auto file = analysisExportFile (analysisExportFolder(), fileRecord.fileName, clock());
    // Written whole as UTF-8 without a byte-order mark; the lines already end in CR LF.
    if (file.replaceWithText (text, false, false, nullptr))
    {
        QuilloLog::write ("[Analysis] export written to: " + file.getFullPathName());
        quillo::platform::revealInFileManager (file);
    }
    else
    {
        QuilloLog::write ("[Analysis] export FAILED: " + file.getFullPathName());
    }
}

void QuilloAnalysisPanel::paintMetaGroup (juce::Graphics& g, juce::Rectangle<int> area, const MetaGroup& group, int labelWidth,
                                          bool hideMissing) const
{
    if (area.getHeight() < 20)
        return;
    g.setColour (dimText);
    g.setFont (uiFont (10.0f, juce::Font::bold));
    g.drawText (group.title, area.removeFromTop (20), juce::Justification::centredLeft, true);
    const int labelW = juce::jmin (labelWidth, area.getWidth());
    for (const auto& row : group.rows)
    {
        // Tested before the height check, so a hidden row uses up no line and the next one moves
        // up.
        if (hideMissing && row.missing)
            continue;
        // Rows that no longer fit whole are dropped: an area of 100 has room for the title and
        // five rows.
        if (area.getHeight() < 16)
            break;
        auto line = area.removeFromTop (16);
        g.setColour (dimText);
        g.setFont (uiFont (11.0f));
        g.drawText (row.label, line.removeFromLeft (labelW), juce::Justification::centredLeft, true);
        g.setColour (textColour);
        g.drawFittedText (row.value, line, juce::Justification::centredLeft, 1, 0.85f);
    }
}

void QuilloAnalysisPanel::paintGroove (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto& report = model.getReport();
    // A valid analysis can still lack a groove; the sub-tab then shows a dash instead of cards
    // with empty values.
    if (! report.hasGroove)
    {
        paintPlaceholder (g, area, dash());
        return;
    }
    const int x = area.getX(), w = area.getWidth();
    const int top = grooveStripArea.getBottom() + 8;
    // Both card rows are drawn or neither. They need 160 pixels below the strip and its gap, so
    // with a full strip of 96 the content area must be at least 264 high.
    if (top + 76 + 8 + 76 > area.getBottom())
        return;
    const int third = (w - 16) / 3;
    paintCard (g, { x, top, third, 76 }, juce::translate ("Base"), "1/16", {});
    paintCard (g, { x + third + 8, top, third, 76 }, juce::translate ("Length"),
               juce::translate ("{count} Bars").replace ("{count}", juce::String (report.grooveLengthBars)), {});
    paintCard (g, { x + 2 * third + 16, top, juce::jmax (0, w - 2 * third - 16), 76 }, juce::translate ("Loop"),
               juce::translate (report.grooveLoopFriendly ? "Yes" : "No"), {});
    const int half = (w - 8) / 2;
    paintCard (g, { x, top + 84, half, 76 }, juce::translate ("Swing"),
               juce::String ((int) std::round (report.grooveSwingPercent)) + "%", {});
    // Tightness is held as a fraction and scaled here, so 0.87 reads 87%; the swing above is
    // already a percentage and is merely rounded.
    paintCard (g, { x + half + 8, top + 84, juce::jmax (0, w - half - 8), 76 }, juce::translate ("Tightness"),
               juce::String ((int) std::round (report.grooveTightness * 100.0)) + "%", {});
}
} // namespace quillo::ui
