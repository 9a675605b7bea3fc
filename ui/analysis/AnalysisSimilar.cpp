// The analysis tool's "Similar files" sub-tab: duplicates and similar library
// files of the selected file, searched on the panel's second pool.

#include "ui/analysis/AnalysisSimilar.h"

#include "app/text/CaseMapping.h"

#include "app/log/QuilloLog.h"
#include "app/platform/DesktopOpen.h"
#include "app/settings/QuilloSettings.h"
#include "core/audition/TransformChain.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/analysis/AnalysisJob.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
const juce::Colour textColour { 0xffe8e8e8 }, dimText { 0xff8a8a8a }, outline { 0xff3a3a3a }, accent { 0xffff8c00 };
const char* const modeNames[] = { NEEDS_TRANS ("Combined"), NEEDS_TRANS ("Melody"), NEEDS_TRANS ("Rhythm"), NEEDS_TRANS ("Chords"), NEEDS_TRANS ("Arpeggios") };
constexpr int bandHeight = 44;

// Scores run from 0 to 1. The value is rounded and then clamped, so 0.726 gives 73% and 1.2 gives
// 100%.
juce::String percentOf (float score)
{
    const int percent = juce::jlimit (0, 100, (int) std::nearbyint (score * 100.0f));
    return juce::String (percent) + "%";
}
} // namespace

// Builds the second text line of a similar row. A negative score leaves its part out, while zero
// still shows as 0%. Scores of 0.8, -1 and 0.5 give the Melody part with 80% and the Chords part
// with 50%, and no Rhythm part.
juce::String similarScoreLine (const LibraryBrowse::SuggestionRecord& r)
{
    juce::StringArray parts;
    const std::pair<const char*, float> scores[] = { { NEEDS_TRANS ("Melody"), r.melodySimilarity }, { NEEDS_TRANS ("Rhythm"), r.rhythmSimilarity },
                                                     { NEEDS_TRANS ("Chords"), r.chordSimilarity } };
    for (const auto& [label, score] : scores)
        if (score >= 0.0f)
            parts.add (juce::translate (label) + " " + percentOf (score));
    return parts.joinIntoString (juce::String (" ") + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + " ");
}

// Width of the filled part of the match bar. The score is clamped first, so the fill stays inside
// its track: 80 pixels at 0.75 give 60, and a score of 1.3 gives the full 80.
int similarMatchWidth (int trackWidth, float score)
{
    return juce::jmax (0, (int) std::nearbyint ((float) trackWidth * juce::jlimit (0.0f, 1.0f, score)));
}

//==== Dispatch and result ==========================================================
void QuilloAnalysisPanel::maybeDispatchSimilar()
{
    // Can be called whenever the tab, file, mode or strictness may have changed. The model decides
    // whether a search is due, and without a new generation nothing here is touched, so rows on
    // show stay as they are.
    const int strictness = settings.getAnalysisDuplicateStrictness();
    const auto started = model.beginSimilarRequest (strictness);
    if (! started)
        return;
    // playingSimilarRow is a plain pointer into similarRows, so it is cleared together with the
    // rows. The layout then runs with the model already loading and gives room to the heading
    // alone.
    playingSimilarRow = nullptr;
    similarRows.clear();
    layoutSimilarContent();

    const int generation = *started;
    // The earlier search is told to stop through the flag it shares. The new search needs a flag
    // object of its own, because setting the old one back to false would withdraw that request.
    if (similarCancelFlag != nullptr)
        similarCancelFlag->store (true);
    similarCancelFlag = std::make_shared<std::atomic<bool>> (false);
    similarPool.removePendingJobs();
    repaint();

    // Everything the search needs is copied before the call, and the callback holds a SafePointer
    // instead of this, since the panel may be deleted before the result arrives.
    const auto flag = guard.gone;
    const auto cancel = similarCancelFlag;
    const auto id = model.getFile().id;
    const int mode = model.getSimilarityMode();
    juce::Component::SafePointer<QuilloAnalysisPanel> safe (this);
    library.findSimilar (similarPool, id, mode, strictness, cancel, { flag },
                         [safe, flag, generation] (SimilarSearchResult found)
                         {
                             // The panel pointer is tested first because the guard and the model
                             // are its members. The generation captured at the start is then
                             // compared with the current one, so a result from before a reset or a
                             // newer search is not shown.
                             if (safe == nullptr || ! safe->guard.accepts (flag, generation, safe->model.getSimilarGeneration()))
                                 return;
                             safe->acceptSimilarResult (std::move (found.duplicates), std::move (found.similar));
                         });
}

// Stores the result and builds the rows for it. The model must be filled first, because both
// rebuildSimilarRows and layoutSimilarContent read their lists and counts from it.
void QuilloAnalysisPanel::acceptSimilarResult (std::vector<LibraryBrowse::SuggestionRecord> duplicates,
                                               std::vector<LibraryBrowse::SuggestionRecord> similar)
{
    model.takeSimilarResult (std::move (duplicates), std::move (similar));
    // The sizes come from the model because the parameters have been moved from by now.
    QuilloLog::write ("[Analysis] similar dups=" + juce::String ((int) model.getDuplicates().size())
                      + " sims=" + juce::String ((int) model.getSimilar().size()));
    similarRows.clear();
    playingSimilarRow = nullptr;
    rebuildSimilarRows();
    layoutSimilarContent();
    repaint();
}

// Empties the tab. The model's reset raises the generation, so a late result is refused even if
// the search finishes despite the cancel flag. The layout comes last, when rows and results are
// already gone.
void QuilloAnalysisPanel::resetSimilar()
{
    model.resetSimilar();
    similarRows.clear();
    playingSimilarRow = nullptr;
    clearSimilarHover();
    if (similarCancelFlag != nullptr)
        similarCancelFlag->store (true);
    similarViewport->setViewPosition (0, 0);
    layoutSimilarContent();
}

// Drops the highlighted chip and the tooltip. It repaints only if a chip was highlighted, which
// keeps it cheap for the calls from scrolling and from each layout of a hidden tab.
void QuilloAnalysisPanel::clearSimilarHover()
{
    const bool was = hoveredSimilarChip >= 0;
    hoveredSimilarChip = -1;
    if (similarContent->getTooltip().isNotEmpty())
        similarContent->setTooltip ({});
    if (was)
        similarContent->repaint();
}

// Appends one row per record and does not clear old ones, so the caller empties similarRows first.
// Duplicates go in before similar files, and layoutSimilarContent relies on that order when it
// hands out positions.
void QuilloAnalysisPanel::rebuildSimilarRows()
{
    auto add = [this] (const LibraryBrowse::SuggestionRecord& record, bool duplicate)
    {
        auto row = std::make_unique<SimilarFileRow> (*this, record, duplicate);
        auto& preview = row->preview;
        preview.getModel().setFile (juce::File (record.filePath));
        preview.getModel().setDisplayName ({});
        preview.getModel().setFileMissing (false);
        preview.setPattern (std::nullopt);
        // The pattern is requested before the cache is asked for it. A ready pattern is shown at
        // once, and otherwise any entry state except 1 marks the preview's file as missing.
        // refreshSimilarPreviews can correct this later.
        patternCache.request (record.id, record.filePath, record.lastModified);
        if (const auto* ready = patternCache.getReady (record.id))
            preview.setPattern (*ready);
        else if (patternCache.getEntryState (record.id) != 1)
            preview.getModel().setFileMissing (true);
        // A file may already be playing when the rows are built. updateSimilarPlayback looks for
        // the row only when the id changes, so the playing look and the pointer have to be set
        // here.
        row->setPlayingLook (record.id == model.getPlayingFileId());
        if (record.id == model.getPlayingFileId())
            playingSimilarRow = row.get();
        row->resized();
        row->repaint();
        similarContent->addAndMakeVisible (*row);
        similarRows.push_back (std::move (row));
    };
    for (const auto& r : model.getDuplicates())
        add (r, true);
    for (const auto& r : model.getSimilar())
        add (r, false);
}

// Brings existing rows up to date with the pattern cache without rebuilding them, so hover,
// playing look and scroll position stay as they are. A pattern that has become ready also takes
// back an earlier missing mark.
void QuilloAnalysisPanel::refreshSimilarPreviews()
{
    for (auto& row : similarRows)
    {
        if (const auto* ready = patternCache.getReady (row->record.id))
        {
            row->preview.setPattern (*ready);
            row->preview.getModel().setFileMissing (false);
        }
        else
        {
            const int state = patternCache.getEntryState (row->record.id);
            // States 1 and 2 leave the preview's look alone. Other states mark the file as
            // missing, once.
            if (state != 1 && state != 2 && ! row->preview.getModel().isFileMissing())
                row->preview.getModel().setFileMissing (true);
        }
        row->preview.repaint();
    }
}

// Has two parts: the rows are searched only when the playing id changes, while the playhead of the
// playing row is updated on every call.
void QuilloAnalysisPanel::updateSimilarPlayback (juce::int64 playingId, float position, double axis)
{
    if (model.setPlayingFileId (playingId))
    {
        // The old row must be switched off before the pointer moves on, since later calls reach
        // only the row it points to and the old playhead would stay on screen.
        if (playingSimilarRow != nullptr)
            playingSimilarRow->setPlayingLook (false);
        playingSimilarRow = nullptr;
        for (auto& row : similarRows)
            if (row->record.id == playingId)
            {
                playingSimilarRow = row.get();
                row->setPlayingLook (true);
                break;
            }
    }
    if (playingSimilarRow != nullptr)
    {
        auto& preview = playingSimilarRow->preview;
        // Without a playing id the playhead gets -1 and the axis 0, the same values setPlayingLook
        // uses to clear them. The preview is repainted only when showPlayhead returns true.
        if (preview.getModel().showPlayhead (playingId > 0 ? position : -1.0, playingId > 0 ? axis : 0.0))
            preview.repaint();
    }
}

//==== Layout ======================================================================
QuilloAnalysisPanel::SimilarColumns QuilloAnalysisPanel::similarRowColumns (juce::Rectangle<int> row, bool isDuplicate) const
{
    // Splits a row into columns, for both the rows and their header, so labels and contents line
    // up. Fixed columns are taken from the right and then from the left, and the name gets the
    // rest. For a similar row 600 wide with a 120 wide browser button, the button covers 474 to
    // 594, key and tempo 366 to 466, match 278 to 358, play 6 to 32, preview 40 to 124 and the
    // name 132 to 270.
    SimilarColumns c;
    const int h = juce::jmax (0, row.getHeight());
    const int inner = juce::jmax (0, row.getWidth() - 12);
    int left = row.getX() + 6, right = left + inner;
    const auto font = uiFont (13.0f);
    auto takeRight = [&] (int wanted)
    {
        // Width and gap are both cut to the space left, so left and right never cross and a narrow
        // row gives columns of width zero, not negative ones.
        const int w = juce::jmin (right - left, wanted);
        juce::Rectangle<int> r (right - w, row.getY(), w, h);
        right -= w;
        right -= juce::jmin (right - left, 8);
        return r;
    };
    auto takeLeft = [&] (int wanted)
    {
        const int w = juce::jmin (right - left, wanted);
        juce::Rectangle<int> r (left, row.getY(), w, h);
        left += w;
        left += juce::jmin (right - left, 8);
        return r;
    };
    if (isDuplicate)
        c.finder = takeRight (textWidth (font, juce::translate (quillo::platform::fileManagerName())) + 28);
    c.showInBrowser = takeRight (textWidth (font, juce::translate ("Show in browser")) + 28);
    c.keyBpm = takeRight (100);
    // Below 300 inner pixels, a row narrower than 312, the match bar and the preview are dropped
    // in favour of the name. Duplicates have no match bar at any width.
    if (! isDuplicate && inner >= 300)
    {
        const auto column = takeRight (80);
        // The bar is 8 pixels high and centred, which puts it 18 pixels down in a row of 44.
        c.match = column.withY (row.getY() + (h - 8) / 2).withHeight (juce::jmin (8, h));
    }
    c.play = takeLeft (26);
    if (inner >= 300)
        c.preview = takeLeft (84);
    c.name = { left, row.getY(), juce::jmax (0, right - left), h };
    return c;
}

// Places the viewport, sizes the content and fills the heading and chip bounds that painting and
// mouse handling read. It has to run after each change to the rows, the results, the sub-tab or
// the area.
void QuilloAnalysisPanel::layoutSimilarContent()
{
    const bool showing = model.getSubtab() == 2;
    similarViewport->setVisible (showing);
    similarViewport->setEnabled (showing);
    if (! showing)
        clearSimilarHover();

    auto area = contentArea;
    area.removeFromBottom (juce::jmin (area.getHeight(), 16));
    similarViewport->setBounds (area);

    const bool withId = model.hasFile() && model.getFile().id > 0;
    const bool results = withId && ! model.isSimilarLoading() && model.isSimilarLoaded();
    const int dups = (int) model.getDuplicates().size(), sims = (int) model.getSimilar().size();
    // These heights must match the steps taken below. Two headings of 20 and 22, two column
    // headers of 18 and a gap of 8 make 86, and each row takes 44 plus 1. Two duplicates and three
    // similar files need 86 + 225 = 311.
    int needed = 22;
    if (results && dups > 0)
        needed = 86 + 45 * (dups + sims);
    else if (results && sims > 0)
        needed = 40 + 45 * sims;
    const int w = juce::jmax (1, similarViewport->getMaximumVisibleWidth());
    similarContent->setSize (w, juce::jmax (0, similarViewport->getMaximumVisibleHeight(), needed));

    // Cleared first, because an empty rectangle means not shown: it is neither painted nor hit by
    // the mouse.
    similarChipBounds = {};
    headingBounds = {};
    if (withId)
    {
        int y = 0;
        const int H = similarContent->getHeight();
        auto take = [&] (int height)
        {
            const int hh = juce::jmin (juce::jmax (0, H - y), height);
            juce::Rectangle<int> r (0, y, w, hh);
            y += hh;
            return r;
        };
        // The index runs on from the duplicates into the similar files, matching the order in
        // rebuildSimilarRows. The size check covers a count larger than the number of rows.
        size_t rowIndex = 0;
        auto placeRows = [&] (int count)
        {
            for (int i = 0; i < count && rowIndex < similarRows.size(); ++i)
            {
                similarRows[rowIndex++]->setBounds (take (bandHeight));
                take (1);
            }
        };
        if (! results || (dups == 0 && sims == 0))
        {
            // While loading or without matches, only the similar heading is placed, so the mode
            // chips stay within reach.
            headingBounds[1] = take (22);
        }
        else
        {
            if (dups > 0)
            {
                headingBounds[0] = take (20);
                headingBounds[2] = take (18);
                placeRows (dups);
                take (8);
            }
            headingBounds[1] = take (22);
            headingBounds[3] = take (18);
            placeRows (sims);
        }

        const auto r = headingBounds[1];
        const auto chipFont = uiFont (11.0f, juce::Font::bold);
        // Chips start 10 pixels after the heading text and stop at the first one that does not
        // fit. The remaining ones keep empty bounds and cannot be clicked.
        int x = r.getX() + textWidth (chipFont, juce::translate ("Similar files")) + 10;
        for (size_t i = 0; i < 5; ++i)
        {
            const int cw = textWidth (chipFont, juce::translate (modeNames[i])) + 24;
            if (x + cw > r.getRight())
                break;
            similarChipBounds[i] = { x, r.getY() + r.getHeight() / 2 - 10, cw, 20 };
            x += cw + 5;
        }
    }
    similarContent->repaint();
}

// Uses the same column split as the rows, so it must be given the same width. Columns without
// width get no label.
void QuilloAnalysisPanel::paintColumnHeader (juce::Graphics& g, juce::Rectangle<int> area, bool isDuplicate) const
{
    if (area.isEmpty())
        return;
    const auto c = similarRowColumns (area, isDuplicate);
    g.setColour (dimText.withAlpha (0.8f));
    g.setFont (uiFont (11.0f, juce::Font::bold));
    auto label = [&g] (const char* text, juce::Rectangle<int> r, juce::Justification j)
    {
        if (r.getWidth() > 0 && r.getHeight() > 0)
            g.drawFittedText (quillo::text::toUpperCase (juce::translate (text)), r, j, 1, 0.75f);
    };
    label (NEEDS_TRANS ("Preview"), c.preview, juce::Justification::centredLeft);
    label (NEEDS_TRANS ("Name / Score"), c.name, juce::Justification::centredLeft);
    // The match column is only as high as its bar, so it is stretched to the header's height to
    // give the label room.
    if (! isDuplicate)
        label (NEEDS_TRANS ("Match"), c.match.withY (area.getY()).withHeight (area.getHeight()), juce::Justification::centredLeft);
    label (NEEDS_TRANS ("Key/BPM"), c.keyBpm, juce::Justification::centredRight);
}

//==== Rows ========================================================================
QuilloAnalysisPanel::SimilarFileRow::SimilarFileRow (QuilloAnalysisPanel& owner, LibraryBrowse::SuggestionRecord r, bool duplicate)
    : panel (owner), record (std::move (r)), isDuplicate (duplicate)
{
    playButton.setTooltip (juce::translate ("Play"));
    preview.setGutterWidth (24);
    // Mouse events pass through the preview to the row, so the row stays highlighted while the
    // mouse is over it.
    preview.setInterceptsMouseClicks (false, false);
    nameLabel.setFont (uiFont (11.0f));
    nameLabel.setText (record.fileName, juce::dontSendNotification);
    scoreLabel.setFont (uiFont (10.0f));
    scoreLabel.setColour (juce::Label::textColourId, dimText);
    // The text is read from the member, because the parameter was moved into it. Duplicates show
    // their path here, and similar files show their scores.
    scoreLabel.setText (isDuplicate ? record.filePath : similarScoreLine (record), juce::dontSendNotification);
    for (auto* c : std::initializer_list<juce::Component*> { &playButton, &preview, &nameLabel, &scoreLabel, &showButton })
        addAndMakeVisible (c);
    addChildComponent (finderButton);
    finderButton.setVisible (isDuplicate);

    // Works as a toggle on the playing id in the model. The button does not change its own look,
    // which follows when updateSimilarPlayback is given the new id.
    playButton.onClick = [this]
    {
        if (record.id == panel.model.getPlayingFileId())
            panel.audition.stopAudition();
        else
            panel.audition.publishLibraryAudition (record.id, TransformChain {}, 0.0, false, AuditionLaunchMode::Immediate, true,
                                                    false, false);
    };
    showButton.onClick = [this]
    {
        if (panel.onShowInBrowser)
            panel.onShowInBrowser (record.id);
    };
    finderButton.onClick = [this] { quillo::platform::revealInFileManager (juce::File (record.filePath)); };
}

void QuilloAnalysisPanel::SimilarFileRow::setPlayingLook (bool on)
{
    isPlaying = on;
    playButton.playing = on;
    playButton.repaint();
    nameLabel.setColour (juce::Label::textColourId, on ? accent : textColour);
    if (! on)
    {
        preview.getModel().setPlayheadFraction (-1.0f);
        preview.getModel().setPlaybackAxisBeats (0.0);
        preview.repaint();
    }
}

// Places the children and keeps the match and key areas for paint, which draws those two itself.
// In a row of 44 the play button sits 9 pixels down, the preview 2, the 30 pixel text block 7 and
// the text buttons 10.
void QuilloAnalysisPanel::SimilarFileRow::resized()
{
    const auto c = panel.similarRowColumns (getLocalBounds(), isDuplicate);
    matchArea = c.match;
    keyBpmArea = c.keyBpm;
    const int pw = juce::jmin (c.play.getWidth(), 26);
    playButton.setBounds (c.play.getCentreX() - pw / 2, c.play.getY() + (c.play.getHeight() - 26) / 2, pw, 26);
    const int ph = juce::jmin (c.preview.getHeight(), 40);
    preview.setBounds (c.preview.getX(), c.preview.getY() + (c.preview.getHeight() - ph) / 2, c.preview.getWidth(), ph);
    preview.setVisible (c.preview.getWidth() > 0 && c.preview.getHeight() > 0);
    const int ny = c.name.getY() + (juce::jmax (0, c.name.getHeight()) - 30) / 2;
    nameLabel.setBounds (c.name.getX() + 2, ny, juce::jmax (0, c.name.getWidth() - 4), 16);
    scoreLabel.setBounds (c.name.getX() + 2, ny + 16, juce::jmax (0, c.name.getWidth() - 4), 14);
    auto button = [] (juce::Rectangle<int> col) { return col.withY (col.getY() + (col.getHeight() - 24) / 2).withHeight (24); };
    showButton.setBounds (button (c.showInBrowser));
    finderButton.setBounds (button (c.finder));
}

void QuilloAnalysisPanel::SimilarFileRow::paint (juce::Graphics& g)
{
    if (hovered)
    {
        g.setColour (juce::Colour (0xff343434));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    }
    if (! isDuplicate && ! matchArea.isEmpty())
    {
        g.setColour (outline.withAlpha (0.4f));
        g.fillRoundedRectangle (matchArea.toFloat(), 3.0f);
        g.setColour (accent.withAlpha (0.75f));
        // The fill is drawn over the full track from the same left edge, so a score of 0.5 covers
        // 40 of 80 pixels.
        g.fillRoundedRectangle (matchArea.withWidth (similarMatchWidth (matchArea.getWidth(), record.score)).toFloat(), 3.0f);
    }
    if (! keyBpmArea.isEmpty())
    {
        g.setColour (dimText);
        g.setFont (uiFont (11.0f));
        g.drawText (record.key + "  " + juce::String (record.tempo), keyBpmArea, juce::Justification::centredRight, true);
    }
}

void QuilloAnalysisPanel::SimilarFileRow::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void QuilloAnalysisPanel::SimilarFileRow::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

//==== Content =====================================================================
void QuilloAnalysisPanel::SimilarContent::paint (juce::Graphics& g)
{
    const auto all = getLocalBounds();
    if (! panel.model.hasFile())
    {
        panel.paintPlaceholder (g, all, juce::translate ("Select a file to analyse"));
        return;
    }
    // Matches the id test in beginSimilarRequest: without a library row no search can start, so a
    // loading text would never go away.
    if (panel.model.getFile().id < 1)
    {
        panel.paintPlaceholder (g, all, juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94")));
        return;
    }
    g.setFont (uiFont (11.0f, juce::Font::bold));
    g.setColour (dimText);
    const auto& h = panel.headingBounds;
    if (! h[0].isEmpty())
        g.drawText (juce::translate ("Duplicates"), h[0], juce::Justification::centredLeft, true);
    g.setColour (dimText);
    g.setFont (uiFont (11.0f, juce::Font::bold));
    g.drawText (juce::translate ("Similar files"), h[1], juce::Justification::centredLeft, true);
    for (size_t i = 0; i < 5; ++i)
        if (! panel.similarChipBounds[i].isEmpty())
            paintQuilloPill (g, panel.similarChipBounds[i], juce::translate (modeNames[i]), panel.model.getSimilarityMode() == (int) i,
                             panel.hoveredSimilarChip == (int) i, false, false);
    const auto below = all.withTrimmedTop (h[1].getBottom());
    // Not loaded counts as loading, which also covers the time between a reset and the next
    // search.
    if (panel.model.isSimilarLoading() || ! panel.model.isSimilarLoaded())
        panel.paintPlaceholder (g, below, juce::translate (juce::CharPointer_UTF8 ("Analysing\xe2\x80\xa6")));
    else if (panel.model.getDuplicates().empty() && panel.model.getSimilar().empty())
        panel.paintPlaceholder (g, below, juce::translate ("No similar files"));
    // Both header areas are empty until there are results to list, and paintColumnHeader returns
    // at once for an empty area.
    panel.paintColumnHeader (g, h[2], true);
    panel.paintColumnHeader (g, h[3], false);
}

void QuilloAnalysisPanel::SimilarContent::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    juce::String tip;
    if (panel.headingBounds[0].contains (p))
        tip = juce::translate ("Files with identical musical content. Shown for cleanup - nothing is deleted automatically, removal is always manual.");
    else if (panel.headingBounds[1].contains (p))
        tip = juce::translate ("Files with similar musical content, compared by the selected type. Same search as 'Find similar' in the browser context menu.");
    // Tooltip and highlight are touched only when they differ, since this runs on every mouse
    // move. The chips lie inside the similar heading, so its tooltip shows over them too.
    if (tip != getTooltip())
        setTooltip (tip);
    int chip = -1;
    for (size_t i = 0; i < 5; ++i)
        if (panel.similarChipBounds[i].contains (p))
            chip = (int) i;
    if (chip != panel.hoveredSimilarChip)
    {
        panel.hoveredSimilarChip = chip;
        repaint();
    }
}

void QuilloAnalysisPanel::SimilarContent::mouseExit (const juce::MouseEvent&)
{
    panel.clearSimilarHover();
}

void QuilloAnalysisPanel::SimilarContent::mouseDown (const juce::MouseEvent& e)
{
    if (! panel.model.hasFile())
        return;
    // A click on the chip already chosen does nothing, because chooseSimilarityMode returns false
    // for it. Otherwise the model changes first, as the stored setting, the layout and the new
    // search all read the mode from there.
    for (size_t i = 0; i < 5; ++i)
        if (panel.similarChipBounds[i].contains (e.getPosition()) && panel.model.chooseSimilarityMode ((int) i))
        {
            panel.settings.setValue ("analysisSimilarityMode", panel.model.getSimilarityMode());
            panel.similarViewport->setViewPosition (0, 0);
            panel.layoutSimilarContent();
            panel.maybeDispatchSimilar();
            repaint();
            panel.repaint();
            return;
        }
}

void QuilloAnalysisPanel::SimilarViewport::visibleAreaChanged (const juce::Rectangle<int>&)
{
    // Scrolling moves the chips under a resting mouse without a mouse move, so the highlight and
    // tooltip could belong to something no longer there.
    panel.clearSimilarHover();
}
} // namespace quillo::ui
