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
struct KnobSpec
{
    RotaryValueKnob& knob;
    const char* label;
    int minimum, maximum;
    int& value;
    std::function<juce::String (int)> format;
    const char* tooltip;
    const char* key;
};

juce::String bool01 (bool b) { return b ? "1" : "0"; }
} // namespace

QuilloHooksPanel::QuilloHooksPanel (AuditionPort& a, QuilloSettings& s) : audition (a), settings (s)
{
    setName ("Hooks");
    wireHelpCard (*this, helpButton, helpCard, ToolHelpText::Tool::Hooks, focusBeforeHelp);
    addAndMakeVisible (fileThumbnail);
    emptyLabel.setText (juce::translate ("No motifs found"), juce::dontSendNotification);
    emptyLabel.setFont (uiFont (13.0f));
    emptyLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    emptyLabel.setJustificationType (juce::Justification::centred);
    addChildComponent (emptyLabel);

    knobs.minLen = settings.getHooksMinLen();
    knobs.maxLen = settings.getHooksMaxLen();
    knobs.tolerance = settings.getHooksTolerance();
    knobs.minFrequency = settings.getHooksMinFrequency();
    configureKnobs();

    cardsViewport.setScrollBarsShown (true, false);
    cardsViewport.setViewedComponent (&cardsContent, false);
    addAndMakeVisible (cardsViewport);

    wireSelectedFileLoop (fileThumbnail, [this] (double start, double end) { if (onLoopRegionChanged) onLoopRegionChanged (start, end); },
                          [this] { if (onLoopRegionCleared) onLoopRegionCleared(); });
    fileThumbnail.snapFraction = [this] (double fraction)
    {
        double beats = 0.0;
        if (auditionOwner == 1 && topPlaying)
            beats = audition.getAuditionState().lengthBeats;
        if (! (beats > 0.0) && ! filePattern.notes.empty() && filePattern.lastNoteEndBeats > 0.0)
            beats = AuditionEngine::snappedLoopBeats (filePattern.lastNoteEndBeats, filePattern.beatsPerBar);
        return snapFractionToBeats (fraction, beats);
    };
    updateGutter();
}

QuilloHooksPanel::~QuilloHooksPanel()
{
    guard.gone->store (true);
    stopTimer();
    pool.stop (-1);
    destroyCards();
}

void QuilloHooksPanel::configureKnobs()
{
    static const char* const toleranceNames[] = { "Exact", "1/32", "1/16", "1/8" };
    const std::vector<KnobSpec> specs {
        { minLenKnob, "Min. length", 2, 6, knobs.minLen, {}, "Minimum motif length in notes - higher = fewer, longer motifs",
          "hooksMinLen" },
        { maxLenKnob, "Max. length", 6, 12, knobs.maxLen, {}, "Maximum motif length in notes", "hooksMaxLen" },
        { toleranceKnob, "Tolerance", 0, 3, knobs.tolerance,
          [] (int v) { return v == 0 ? juce::translate ("Exact") : juce::String (toleranceNames[juce::jlimit (0, 3, v)]); },
          "Timing tolerance - rounds rhythms to this grid so humanized repeats still match", "hooksTolerance" },
        { minFrequencyKnob, "Min. frequency", 2, 4, knobs.minFrequency,
          [] (int v) { return juce::String (v) + juce::String (juce::CharPointer_UTF8 ("\xc3\x97")); },
          "How often a pattern must repeat to count as a motif", "hooksMinFrequency" },
    };
    for (const auto& spec : specs)
    {
        auto& knob = spec.knob;
        knob.label = juce::translate (spec.label);
        knob.minValue = spec.minimum;
        knob.maxValue = spec.maximum;
        knob.value = knob.defaultValue = spec.value;
        if (spec.format)
            knob.formatValue = spec.format;
        knob.setTooltip (juce::translate (spec.tooltip));
        int* field = &spec.value;
        knob.onValueChange = [this, field] (int v)
        {
            *field = v;
            startTimer (200);
        };
        const juce::Identifier key (spec.key);
        const int lo = spec.minimum, hi = spec.maximum;
        knob.onDragEnd = [this, field, key, lo, hi] { settings.setValue (key, juce::jlimit (lo, hi, *field)); };
        addAndMakeVisible (knob);
    }
}

void QuilloHooksPanel::timerCallback()
{
    stopTimer();
    if (isActiveTool && hasFile)
        maybeDispatch();
}

//==== Requests ====================================================================
juce::String QuilloHooksPanel::currentRequestKey() const
{
    return fileVersionKey (record.filePath) + "|" + juce::String (knobs.minLen) + "," + juce::String (knobs.maxLen) + ","
           + juce::String (knobs.tolerance) + "," + juce::String (knobs.minFrequency);
}

void QuilloHooksPanel::setActiveTool (bool active)
{
    const bool was = isActiveTool;
    isActiveTool = active;
    if (active && ! was && hasFile)
        maybeDispatch();
}

void QuilloHooksPanel::maybeDispatch()
{
    if (record.filePath.isEmpty())
        return;
    const auto fileKey = fileVersionKey (record.filePath);
    const auto key = currentRequestKey();
    // An equal key stops only while its job runs or its result is still held.
    if (key == requestKey && (inFlight || sourceValid || cachedSource != nullptr))
        return;
    inFlight = true;
    requestKey = key;
    emptyLabel.setVisible (false);
    const int thisGeneration = ++generation;
    auto reuse = sourceKey == fileKey ? cachedSource : nullptr;
    const auto flag = guard.gone;
    const auto path = record.filePath;
    const auto knobCopy = knobs;
    juce::Component::SafePointer<QuilloHooksPanel> safe (this);
    pool.addJob ([safe, flag, thisGeneration, path, reuse, knobCopy]
    {
        auto outcome = std::make_shared<ExtractionOutcome> (runExtraction (path, reuse, knobCopy));
        juce::MessageManager::callAsync ([safe, flag, thisGeneration, outcome]
        {
            if (flag->load() || safe == nullptr || ! safe->guard.accepts (flag, thisGeneration, safe->generation))
                return;
            safe->applyOutcome (std::move (*outcome));
        });
    });
}

std::shared_ptr<const QuilloHooksPanel::SourceData> QuilloHooksPanel::readSource (const juce::File& file)
{
    auto report = FileAnalysis::analyze (file);
    auto source = std::make_shared<SourceData>();
    source->notes = std::move (report.melodicNotes);
    source->ticksPerQuarter = report.ppq;
    if (! report.timeSignatures.empty() && report.timeSignatures.front().denominator > 0)
        source->beatsPerBar = report.timeSignatures.front().numerator * 4.0 / report.timeSignatures.front().denominator;
    for (const auto& ts : report.timeSignatures)
        source->meters.push_back ({ ts.tick, ts.numerator, ts.denominator });
    if (! report.tempoMap.empty() && report.tempoMap.front().bpm > 0.0)
        source->tempoBpm = report.tempoMap.front().bpm;
    source->valid = report.valid;
    source->hasKey = report.hasHarmony;
    source->keyRoot = report.scaleRootPc;
    source->keyIsMinor = report.scaleType == "Minor";
    return source;
}

QuilloHooksPanel::ExtractionOutcome QuilloHooksPanel::runExtraction (const juce::String& path,
                                                                     std::shared_ptr<const SourceData> reuse,
                                                                     const HookFinder::Knobs& knobs)
{
    ExtractionOutcome out;
    out.source = reuse != nullptr ? std::move (reuse) : readSource (juce::File (path));
    const auto& source = *out.source;
    if (! source.valid)
        return out;
    HookScorer::KeyInfo key { source.keyRoot, source.keyIsMinor };
    out.found = HookFinder::find (source.notes, source.ticksPerQuarter, source.meters, source.hasKey ? &key : nullptr, knobs);
    if (source.ticksPerQuarter > 0 && ! source.notes.empty())
        out.loop = detectLoopSuggestion (source.notes, source.ticksPerQuarter, source.beatsPerBar);
    return out;
}

void QuilloHooksPanel::applyOutcome (ExtractionOutcome outcome)
{
    if (auditionOwner >= 2 && auditionOwner <= 4)
    {
        audition.stopAudition();
        auditionOwner = 0;
        auditionCardIndex = -1;
    }
    hookFilePaths = {};
    inFlight = false;
    sourceValid = outcome.source != nullptr && outcome.source->valid;
    cachedSource = outcome.source;
    sourceKey = requestKey.upToLastOccurrenceOf ("|", false, false);
    motifs = std::move (outcome.found.patterns);
    scores = std::move (outcome.found.scores);
    clips = std::move (outcome.found.clips);
    gemNoteIndices = std::move (outcome.found.gemNotes);
    hasGem = outcome.found.hasGem;
    gemStartTick = outcome.found.gemStartTick;
    gemScore = outcome.found.gemScore;
    gemClip = outcome.found.gemClip;
    loop = outcome.loop;

    filePattern = cachedSource != nullptr ? patternFromEvents (cachedSource->notes, cachedSource->ticksPerQuarter, cachedSource->beatsPerBar)
                                          : NotePattern {};
    if (filePattern.notes.empty())
        fileThumbnail.setPattern (std::nullopt);
    else
        fileThumbnail.setPattern (filePattern);

    fileThumbnail.noteClasses.clear();
    fileThumbnail.colourByNoteClass = false;
    if (cachedSource != nullptr && (! motifs.empty() || hasGem))
    {
        std::vector<int> classes (cachedSource->notes.size(), -1);
        auto mark = [&classes] (int note, int value)
        {
            if (juce::isPositiveAndBelow (note, (int) classes.size()) && classes[(size_t) note] == -1)
                classes[(size_t) note] = value;
        };
        for (size_t i = 0; i < motifs.size() && i < 4; ++i)
            for (const auto& occurrence : motifs[i].occurrences)
                for (const int note : occurrence.noteIndices)
                    mark (note, (int) i);
        if (hasGem)
            for (const int note : gemNoteIndices)
                mark (note, 4);
        fileThumbnail.noteClasses = std::move (classes);
        fileThumbnail.colourByNoteClass = true;
    }
    fileThumbnail.flaggedNotes.clear();
    updateGutter();

    loopEndFraction = 0.0;
    if (loop.valid && ! filePattern.notes.empty())
    {
        const double axis = AuditionEngine::displayAxisBeats (filePattern.lastEventBeats, filePattern.lastNoteEndBeats,
                                                              filePattern.beatsPerBar);
        loopEndFraction = axis > 0.0 ? juce::jlimit (0.0, 1.0, loop.bars * filePattern.beatsPerBar / axis) : 0.0;
        loop.valid = loopEndFraction > 0.0;
    }
    else
    {
        loop.valid = false;
    }
    rebuildCards();
    emptyLabel.setVisible (filePattern.notes.empty());
    QuilloLog::write ("[Hooks] valid=" + bool01 (sourceValid) + " notes="
                      + juce::String (cachedSource != nullptr ? (int) cachedSource->notes.size() : 0)
                      + " patterns=" + juce::String ((int) motifs.size()));
    resized();
    repaint();
}

void QuilloHooksPanel::clearResult()
{
    filePattern = {};
    cachedSource.reset();
    sourceKey.clear();
    motifs.clear();
    scores.clear();
    clips.clear();
    gemNoteIndices.clear();
    hasGem = false;
    gemStartTick = 0;
    gemScore = -1;
    gemClip = {};
    loop = {};
    loopEndFraction = 0.0;
    destroyCards();
    hookFilePaths = {};
    fileThumbnail.setPattern (std::nullopt);
    fileThumbnail.noteClasses.clear();
    fileThumbnail.colourByNoteClass = false;
    fileThumbnail.flaggedNotes.clear();
}

void QuilloHooksPanel::setFile (const QuilloDatabase::FileRecord& newRecord)
{
    const auto fileKey = fileVersionKey (newRecord.filePath);
    const bool held = cachedSource != nullptr && sourceKey == fileKey;
    const bool same = fileKey.isNotEmpty() && requestKey.startsWith (fileKey + "|") && (sourceValid || inFlight || held);
    record = newRecord;
    hasFile = record.filePath.isNotEmpty();
    fileThumbnail.file = hasFile ? juce::File (record.filePath) : juce::File();
    fileThumbnail.displayName = hasFile ? juce::File::createLegalFileName (record.fileName) : juce::String();

    if (! same)
    {
        // Card bookkeeping belongs to the file: a refresh of the same file keeps it.
        auditionOwner = 0;
        auditionCardIndex = -1;
        auditionPending = false;
        topPlaying = false;
        fileThumbnail.gutter.setPlaying (false);
        fileThumbnail.playheadFraction = -1.0f;
        fileThumbnail.playbackAxisBeats = 0.0;

        ++generation;
        inFlight = sourceValid = false;
        clearResult();
        emptyLabel.setVisible (hasFile);
        // Another file: an equal key later must dispatch again.
        requestKey.clear();
        resized();
        updateGutter();
        applyStoredLoopRegion();
        repaint();
    }
    else
    {
        updateGutter();
    }
    if (isActiveTool && hasFile)
        maybeDispatch();
}

//==== The file thumbnail ===========================================================
void QuilloHooksPanel::applyLoopRegion()
{
    applyStoredLoopRegion();
}

void QuilloHooksPanel::applyStoredLoopRegion()
{
    showStoredLoopRegion (fileThumbnail, loopRegionStore, record.filePath);
}

void QuilloHooksPanel::updateGutter()
{
    juce::Component::SafePointer<QuilloHooksPanel> safe (this);
    auto play = [safe]
    {
        if (safe == nullptr)
            return;
        const bool starting = ! safe->topPlaying;
        safe->auditionOwner = starting ? 1 : 0;
        safe->auditionCardIndex = -1;
        safe->auditionPending = starting;
        QuilloLog::write ("Hooks.topPlayTrigger starting=" + bool01 (starting) + " owner=" + juce::String (safe->auditionOwner)
                          + " pending=" + bool01 (safe->auditionPending) + " topPlaying=" + bool01 (safe->topPlaying));
        if (safe->onToggleFileAudition)
            safe->onToggleFileAudition();
    };
    auto expand = [safe]
    {
        if (safe == nullptr || ! safe->onOpenPianoRoll || safe->filePattern.notes.empty() || safe->record.filePath.isEmpty())
            return;
        const juce::File file (safe->record.filePath);
        safe->onOpenPianoRoll (safe->filePattern, file, file.getFileNameWithoutExtension(), ThumbLoopAccessor {}, 0.0);
    };
    auto drag = [safe]
    {
        if (safe == nullptr || ! safe->hasFile || safe->record.filePath.isEmpty())
            return;
        safe->dragFileOut (safe->fileThumbnail.loopFilteredDragFile (juce::File (safe->record.filePath)), safe->fileThumbnail,
                           "hooks");
    };
    fileThumbnail.setGutterButtons (selectedFileGutter (topPlaying, hasFile, ! filePattern.notes.empty(), play, expand, drag));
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
    collapsed = ! collapsed;
    chevron.setFlipped (collapsed, true);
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
    const int header = juce::jmax (0, juce::jmin (H - 20, 28));
    const int titleW = textWidth (uiFont (13.0f, juce::Font::bold), juce::translate ("Hooks"));
    chevronBounds = { 22 + titleW, header / 2 + 2, 16, 16 };

    const int bottom = juce::jmax (0, H - 10);
    int y = 10 + header;
    auto take = [&] (int height, int gap)
    {
        const int h = juce::jlimit (0, juce::jmax (0, bottom - y), height);
        juce::Rectangle<int> r (10, juce::jmin (y, bottom), C, h);
        y = juce::jmin (bottom, y + h + gap);
        return r;
    };
    y = juce::jmin (bottom, y + 8);
    loopStripBounds = {};
    if (! collapsed && loop.valid)
        loopStripBounds = take (16, 0);
    fileThumbnail.setVisible (! collapsed);
    if (! collapsed)
        fileThumbnail.setBounds (take (150, 8));
    const auto knobRow = take (76, 8);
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
    if (hasFile)
    {
        g.setColour (juce::Colour (0xff8a8a8a));
        g.setFont (uiFont (11.0f));
        const int left = chevronBounds.getRight() + 8;
        g.drawText (record.fileName, left, 10, juce::jmax (0, getWidth() - 38 - left), header, juce::Justification::centredLeft, true);
    }
    paintLoopStrip (g);
}

void QuilloHooksPanel::paintLoopStrip (juce::Graphics& g)
{
    if (loopStripBounds.isEmpty())
        return;
    const auto thumb = fileThumbnail.getBounds();
    const int thumbW = thumb.getWidth() < 66 ? 1 : thumb.getWidth();
    const float left = (float) (thumb.getX() + 24);
    const float length = juce::jmax (8.0f, (float) ((thumbW - 64) * loopEndFraction));
    const float top = (float) loopStripBounds.getY() + 2.0f;
    const float tickBottom = (float) loopStripBounds.getBottom() - 1.0f;
    const juce::Colour colour (kLoopColour);
    g.setColour (colour.withAlpha (0.9f));
    g.drawLine (left, top, left + length, top, 1.0f);
    g.drawLine (left, top, left, tickBottom, 1.0f);
    g.drawLine (left + length, top, left + length, tickBottom, 1.0f);
    g.setColour (colour);
    g.setFont (uiFont (9.0f, juce::Font::bold));
    const auto text = juce::translate ("Loop suggestion") + ": " + juce::translate ("Bars") + " 1-" + juce::String (loop.bars);
    g.drawText (text, juce::Rectangle<float> ((float) (thumb.getX() + 28), top + 2.0f, juce::jmax (0.0f, length - 8.0f),
                                              (float) loopStripBounds.getHeight() - 2.0f),
                juce::Justification::centred, false);
}
} // namespace quillo::ui
