/*
 * Drives the whole tool: it reads the chips and boxes into a selection, sends a request built from
 * it to a worker, and turns the returned files into cards that can be played, saved, recycled,
 * sent on or dragged. Worker results come back to the message thread with a serial number, and the
 * model decides whether they still belong to the current request or source. What is audible is
 * tracked by playingCard or sourcePlaying, so playback has to stop before another audition starts
 * or the cards are destroyed. A change to the chips must refresh the control states first and the
 * layout second, because the parameter rows come and go with the chips.
 */
#include "ui/variations/VariationsPanel.h"

#include "app/text/CaseMapping.h"

#include "app/json/FiniteNumber.h"
#include "app/log/QuilloLog.h"
#include "core/audition/AuditionEngine.h"
#include "core/midi/NotePatternExtractor.h"
#include "master/playback/GridCellLoads.h"
#include "ui/notes/BrowserLaunchMode.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/toolkit/CountText.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/ToolHelpText.h"
#include "ui/variations/ThumbnailLoopWiring.h"
#include "ui/variations/VariationResultFiles.h"

namespace
{
using quillo::ui::PillToggle;
using quillo::ui::StyledButton;
using quillo::ui::uiFont;

constexpr juce::uint32 accent = 0xffff8c00, secondaryText = 0xff8a8a8a, titleText = 0xffe8e8e8, amber = 0xffffc24b;

juce::String filesCreatedText (int files) { return quillo::ui::countText (files, NEEDS_TRANS ("%d file created"), NEEDS_TRANS ("%d files created")); }

void styleLabel (juce::Label& label, const juce::String& text, juce::uint32 colour, juce::Font font)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
    label.setFont (font);
    label.setBorderSize ({});
    // At 1.0 JUCE does not squeeze the letters; text that is too wide is shortened instead.
    label.setMinimumHorizontalScale (1.0f);
}

// Fills a box with ids counted from 1, since JUCE keeps 0 for no selection. The token functions
// look up id - 1, so the items must stay in the order of their tokens. defaultId is such an id
// too: 5 in the shrink box picks "1.25x".
void fillCombo (juce::ComboBox& box, juce::LookAndFeel& lnf, const juce::StringArray& items, int defaultId,
                const juce::String& tooltip, bool translate)
{
    for (int i = 0; i < items.size(); ++i)
        box.addItem (translate ? juce::translate (items[i]) : items[i], i + 1);
    box.setSelectedId (defaultId, juce::dontSendNotification);
    box.setTooltip (juce::translate (tooltip));
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff141414));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3a3a));
    // The box does not own the look and feel; the destructor has to detach it again.
    box.setLookAndFeel (&lnf);
}

// Compares first, because the refresh methods call this on many small changes and most of the time
// nothing needs a repaint.
void setCaption (juce::Button& button, const juce::String& text)
{
    if (button.getButtonText() != text)
    {
        button.setButtonText (text);
        button.repaint();
    }
}

void setSelectedFlag (StyledButton& button, bool selected)
{
    if (button.selected != selected)
        button.setSelected (selected);
}

// Halves round away from zero; a position without an axis stays where it is.
double snapToAxis (double fraction, double axis) { return snapFractionToBeats (fraction, axis); }

// The length in beats that snapSourcePosition falls back on when no running audition reports one.
double patternAxis (const NotePattern& p)
{
    return AuditionEngine::displayAxisBeats (p.lastEventBeats, p.lastNoteEndBeats, p.beatsPerBar);
}
} // namespace

//==============================================================================
VariationsPanel::VariationsPanel (quillo::ui::AuditionPort& a, quillo::ui::GridPort& g, quillo::ui::LibraryPort& l,
                                  QuilloSettings& s, quillo::ui::WindowWorkers& workers, quillo::ui::WindowWorkers::Flag lifetime)
    : audition (a), grid (g), library (l), settings (s), windowLifetime (std::move (lifetime)), pool (workers, 1, juce::Thread::Priority::low)
{
    // Source section.
    addAndMakeVisible (sourceHeader);
    addAndMakeVisible (sourceThumbnail);
    // The thumbnail only reports what the user does with the loop handles. The panel answers
    // through the callbacks below, as the reaction differs between a browsed source and a recycled
    // one.
    sourceThumbnail.getModel().setLooks ({ .showKeyboard = true, .showBars = true });
    sourceThumbnail.callbacks().onLoopChanged = [this] (double start, double end) { sourceLoopChanged (start, end); };
    sourceThumbnail.callbacks().onDoubleClick = [this] { sourceLoopReset(); };
    sourceThumbnail.callbacks().snapFraction = [this] (double f) { return snapSourcePosition (f); };
    sourceHeader.onPlay = [this] { toggleSourcePlay(); };
    sourceHeader.onToggle = [this] { toggleSection (sourceHeader); };
    updateOriginalGutter();

    // Methods section.
    addAndMakeVisible (methodsHeader);
    methodsHeader.onToggle = [this] { toggleSection (methodsHeader); };
    // The false keeps ownership here: the content is a member of the panel and must not be deleted
    // by the viewport.
    methodsViewport.setViewedComponent (&methodsContent, false);
    methodsViewport.setScrollBarsShown (true, false);
    addAndMakeVisible (methodsViewport);

    // Tips for the first nine chips, matched by their on-screen position. The null entry leaves
    // the motif extractor without a tooltip.
    static const char* const ruleTips[] = {
        NEEDS_TRANS ("Creates intelligent melodic and harmonic variations (best for melodic content, not drums)"),
        NEEDS_TRANS ("Statistical pattern-based variations (best for monophonic melodies, bass lines, arpeggios)"),
        NEEDS_TRANS ("Generates bass lines from chord progressions (needs 2+ note chords)"),
        NEEDS_TRANS ("Subtractive variants tuned for drum content. Strongest variants first; non-drum sources fall back to velocity polish."),
        NEEDS_TRANS ("Detects and rearranges chords, melodies, or drums"),
        NEEDS_TRANS ("Contracts or stretches note timing by the chosen factor"),
        nullptr,
        NEEDS_TRANS ("Flips pitches around an axis, plays the file backwards, or both. Always the same result, never random."),
        NEEDS_TRANS ("Builds a chord track that fits the melody. The first file is the best fit, the others try other chords."),
    };
    const auto chips = chipsOnScreen();
    for (int i = 0; i < 9; ++i)
    {
        auto* chip = chips[(size_t) i];
        chip->setLabel (juce::translate (chip->label));
        if (ruleTips[i] != nullptr)
            chip->setTooltip (juce::translate (ruleTips[i]));
        chip->onChange = [this] (bool) { chipChanged(); };
        methodsContent.addAndMakeVisible (*chip);
    }
    methodsContent.addAndMakeVisible (paramStrip);
    // The strip is the backdrop of the parameter rows, so it goes behind its siblings; otherwise
    // it would cover the chips added before it.
    paramStrip.toBack();

    buildParameterRows();

    // Also in on-screen order, where piano, bass and drums come before the drum pattern. Sorting
    // these by the Method enum would swap the last two tips.
    static const char* const aiTips[] = { NEEDS_TRANS ("Uses AI to continue melodic patterns"), NEEDS_TRANS ("Generates melodies from chord progressions (AI)"),
                                          NEEDS_TRANS ("Creates an AI piano, bass, and drum arrangement from the notes"),
                                          NEEDS_TRANS ("Generates AI drum patterns from the notes") };
    for (int i = 9; i < 13; ++i)
    {
        auto* chip = chips[(size_t) i];
        chip->setLabel (juce::translate (chip->label));
        chip->aiBadge = true;
        chip->onChange = [this] (bool) { chipChanged(); };
        chip->setEnabled (true);
        chip->setTooltip (juce::translate (aiTips[i - 9]));
        methodsContent.addAndMakeVisible (*chip);
    }

    // Amount row, generate, results header.
    styleLabel (amountLabel, juce::translate ("Amount"), secondaryText, uiFont (11.0f));
    addAndMakeVisible (amountLabel);
    for (size_t i = 0; i < amountButtons.size(); ++i)
    {
        // The buttons stand for 2, 4, 6 and so on. The click handler repeats this formula to find
        // which one to highlight, so both must change together.
        const int number = 2 + 2 * (int) i;
        auto& button = amountButtons[i];
        button = std::make_unique<StyledButton> (juce::String (number), StyledButton::Secondary);
        button->setTooltip (juce::translate ("Number of variations to generate"));
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button->setSelected (number == model.amount());
        button->onClick = [this, number]
        {
            model.setAmount (number);
            for (size_t k = 0; k < amountButtons.size(); ++k)
                setSelectedFlag (*amountButtons[k], 2 + 2 * (int) k == number);
            updateControlState();
        };
        addAndMakeVisible (*button);
    }
    generateButton.setButtonText (quillo::text::toUpperCase (juce::translate ("Generate")));
    generateButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    generateButton.onClick = [this] { generate(); };
    addAndMakeVisible (generateButton);
    styleLabel (generateInfoLabel, {}, secondaryText, uiFont (11.0f));
    addAndMakeVisible (generateInfoLabel);
    styleLabel (resultsTitleLabel, juce::translate ("Generated Variations"), titleText, uiFont (13.0f, juce::Font::bold));
    addAndMakeVisible (resultsTitleLabel);
    styleLabel (filesCreatedLabel, filesCreatedText (0), secondaryText, uiFont (11.0f));
    addAndMakeVisible (filesCreatedLabel);
    styleLabel (resultsSummaryLabel, {}, secondaryText, uiFont (11.0f));
    addAndMakeVisible (resultsSummaryLabel);

    cardsButton.setButtonText (juce::translate ("Cards"));
    cardsButton.setTooltip (juce::translate ("Cards"));
    listButton.setButtonText (juce::translate ("List"));
    listButton.setTooltip (juce::translate ("List"));
    cardsButton.onClick = [this] { setViewMode (ViewMode::Cards); };
    listButton.onClick = [this] { setViewMode (ViewMode::List); };
    helpButton.setTooltip (juce::translate ("Help"));
    helpButton.setTitle (quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::Variations).title);
    helpButton.onClick = [this] { showHelp(); };
    for (auto* b : { &cardsButton, &listButton, &helpButton })
    {
        b->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*b);
    }
    addChildComponent (helpOverlay);

    // The starting view is applied by hand, because setViewMode does nothing unless the model
    // reports a change.
    cardsButton.setSelected (model.viewMode() == ViewMode::Cards);
    listButton.setSelected (model.viewMode() == ViewMode::List);
    resultsContent.viewMode = (int) model.viewMode();
    resultsContent.repaint();
    resultsViewport.setViewedComponent (&resultsContent, false);
    resultsViewport.setScrollBarsShown (true, false);
    addAndMakeVisible (resultsViewport);

    // Footer.
    selectAllButton.setButtonText (juce::translate ("Select All"));
    selectAllButton.setTooltip (juce::translate ("Select or unselect all variations"));
    // This button and the drag button carry a count in their caption, so their text is first set
    // by updateFooterCounts at the end of the constructor.
    saveSelectedButton.setTooltip (juce::translate ("Save the selected variations to your library"));
    saveAllButton.setButtonText (juce::translate ("Save All"));
    saveAllButton.setTooltip (juce::translate ("Save all variations to your library"));
    dragSelectedButton.setTooltip (juce::translate ("Drag the selected variations to your DAW or desktop"));
    selectAllButton.onClick = [this] { selectAll(); };
    saveSelectedButton.onClick = [this] { saveAll (true); };
    saveAllButton.onClick = [this] { saveAll (false); };
    for (auto* b : { &selectAllButton, &saveSelectedButton, &saveAllButton })
    {
        b->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*b);
    }
    dragSelectedButton.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    // The list is built when the callback runs, so it follows the selection of that moment and the
    // copies are not made ahead of time.
    dragSelectedButton.filesToDrag = [this] { return selectedFilesForDrag(); };
    addAndMakeVisible (dragSelectedButton);

    // First pass over the derived state. It comes last because it reads the chips, boxes and
    // captions set up above.
    updateControlState();
    updateHeaderSummaries();
    updateFooterCounts();
}

// Creates the controls of the parameter rows and their starting values. Where they sit is decided
// by layoutMethodsFlow, and whether they show by updateConditionalControlVisibility, so a new
// control has to be added in those two as well.
void VariationsPanel::buildParameterRows()
{
    const auto rowLabel = [this] (juce::Label& label, const char* text)
    {
        styleLabel (label, juce::translate (text), accent, uiFont (11.0f, juce::Font::bold));
        methodsContent.addAndMakeVisible (label);
    };
    rowLabel (shrinkLabel, NEEDS_TRANS ("Shrink / Expand"));
    // Not translated: buildRequest sends the text of the chosen item itself as the expansion
    // factor.
    fillCombo (shrinkFactorBox, comboLnF, { "0.1x", "0.25x", "0.5x", "0.75x", "1.25x", "1.5x", "2.0x", "3.0x", "4.0x" }, 5,
               NEEDS_TRANS ("Time-shrink/stretch factor for the Shrink variation"), false);
    methodsContent.addAndMakeVisible (shrinkFactorBox);
    rowLabel (motifLabel, NEEDS_TRANS ("Motif Extractor"));
    fillCombo (motifFormBox, comboLnF, { NEEDS_TRANS ("Repeat"), NEEDS_TRANS ("Alternate"), NEEDS_TRANS ("Call & Response"), NEEDS_TRANS ("Build") }, 1,
               NEEDS_TRANS ("Song form for the Motif Extractor variation"), true);
    methodsContent.addAndMakeVisible (motifFormBox);

    rowLabel (mirrorLabel, NEEDS_TRANS ("Mirror"));
    // One type starts switched on, so turning on the mirror chip alone is already enough for
    // Generate to be enabled.
    flipPitchesToggle.setOn (true, false);
    const std::pair<PillToggle*, const char*> mirrorChips[] = {
        { &flipPitchesToggle, NEEDS_TRANS ("Flip the pitches around the chosen axis") },
        { &backwardsToggle, NEEDS_TRANS ("Play the notes in reverse order") },
        { &flipBackwardsToggle, NEEDS_TRANS ("Flip the pitches and reverse the order") } };
    for (const auto& [chip, tip] : mirrorChips)
    {
        chip->setLabel (juce::translate (chip->label));
        chip->setTooltip (juce::translate (tip));
        chip->onChange = [this] (bool) { chipChanged(); };
        methodsContent.addChildComponent (*chip);
    }

    rowLabel (pitchAxisLabel, NEEDS_TRANS ("Pitch axis"));
    fillCombo (pitchAxisBox, comboLnF, { NEEDS_TRANS ("Range center"), NEEDS_TRANS ("Key root"), NEEDS_TRANS ("First note") }, 1, NEEDS_TRANS ("The note the pitches are flipped around"), true);
    fillCombo (pitchScaleBox, comboLnF, { NEEDS_TRANS ("In key"), NEEDS_TRANS ("Chromatic") }, 1, NEEDS_TRANS ("In key keeps the result on notes the file already uses"), true);
    methodsContent.addAndMakeVisible (pitchAxisBox);
    methodsContent.addAndMakeVisible (pitchScaleBox);
    styleLabel (drumPitchNoteLabel, juce::translate ("Drum tracks keep their pitches."), secondaryText, uiFont (11.0f));
    methodsContent.addAndMakeVisible (drumPitchNoteLabel);

    rowLabel (chordGenLabel, NEEDS_TRANS ("Chord Generator"));
    fillCombo (chordRhythmBox, comboLnF, { NEEDS_TRANS ("Follow melody"), NEEDS_TRANS ("Every 2 bars"), NEEDS_TRANS ("Every bar"), NEEDS_TRANS ("Every half bar"), NEEDS_TRANS ("Block chords"), NEEDS_TRANS ("Offbeat stabs") },
               3, NEEDS_TRANS ("When the chords play"), true);
    fillCombo (chordTypeBox, comboLnF, { NEEDS_TRANS ("Triads"), NEEDS_TRANS ("7th chords"), NEEDS_TRANS ("9th chords") }, 1, NEEDS_TRANS ("How many notes each chord has"), true);
    methodsContent.addAndMakeVisible (chordRhythmBox);
    methodsContent.addAndMakeVisible (chordTypeBox);

    methodsContent.addChildComponent (aiBadge);
    styleLabel (creativityLabel, juce::translate ("Creativity"), amber, uiFont (11.0f));
    methodsContent.addAndMakeVisible (creativityLabel);

    creativitySlider.setSliderStyle (juce::Slider::LinearHorizontal);
    creativitySlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    creativitySlider.setRange (0.5, 1.5, 0.05);
    const auto stored = settings.loadObject().getProperty ("browseVariationsTemperature", 1.0);
    // A stored value that is not a finite number becomes 1.0 and one out of range is clamped, so 3
    // turns into 1.5. No notification is sent, so loading the setting does not write it straight
    // back.
    creativitySlider.setValue (juce::jlimit (0.5, 1.5, quillo::json::finiteNumber (stored, 1.0)), juce::dontSendNotification);
    creativitySlider.setColour (juce::Slider::thumbColourId, juce::Colour (amber));
    creativitySlider.setColour (juce::Slider::trackColourId, juce::Colour (amber));
    creativitySlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff141414));
    creativitySlider.setTooltip (juce::translate ("AI Creativity: Lower values (0.5) = conservative, Higher values (1.5) = creative"));
    // A drag writes the settings file once, when it ends.
    creativitySlider.onDragStart = [this] { sliderHeld = true; };
    creativitySlider.onDragEnd = [this]
    {
        sliderHeld = false;
        writeCreativity();
    };
    creativitySlider.onValueChange = [this]
    {
        // A change made without a drag gets no onDragEnd, so it is written here at once.
        if (! sliderHeld && ! creativitySlider.isMouseButtonDown())
            writeCreativity();
    };
    methodsContent.addAndMakeVisible (creativitySlider);
}

// The model holds the collapsed state and the header only mirrors it. A header other than the
// source header is taken for the methods header. The layout runs again because the freed height
// goes to the sections below.
void VariationsPanel::toggleSection (LocalHeader& header)
{
    if (&header == &sourceHeader)
        model.toggleSourceCollapsed();
    else
        model.toggleMethodsCollapsed();
    header.collapsed = &header == &sourceHeader ? model.isSourceCollapsed() : model.isMethodsCollapsed();
    updateHeaderSummaries();
    resized();
    repaint();
}

// The chip flow and the parameter rows depend on which chips are on.
void VariationsPanel::chipChanged()
{
    updateControlState();
    resized();
}

void VariationsPanel::writeCreativity() { settings.setBrowseVariationsTemperature (creativitySlider.getValue()); }

// The order matters. The flag goes up first, so a running job gives up at its next check and
// posted results are dropped. Then the pool stops while the members the jobs refer to still exist.
// The cards go next, which also ends any audition, and the boxes let go of the look and feel last.
VariationsPanel::~VariationsPanel()
{
    destroyedFlag->store (true);
    pool.stop (-1);
    clearCards();
    for (auto* box : { &shrinkFactorBox, &motifFormBox, &pitchAxisBox, &pitchScaleBox, &chordRhythmBox, &chordTypeBox })
        box->setLookAndFeel (nullptr);
}

// For layout and tooltips. Do not index it by Method: position 11 holds piano, bass and drums
// here, but 11 is drumPattern in the enum.
std::array<PillToggle*, VariationRequest::methodCount> VariationsPanel::chipsOnScreen()
{
    return { &melodyYToggle, &melodyMarkovToggle, &bassFromChordToggle, &drumVariationToggle, &shuffleToggle,
             &shrinkExpandToggle, &motifExtractorToggle, &mirrorToggle, &chordGeneratorToggle, &melodyContinuationToggle,
             &chordBasedMelodyToggle, &pianoBassDrumsToggle, &drumPatternToggle };
}

std::array<const PillToggle*, VariationRequest::methodCount> VariationsPanel::chipsInRequestOrder() const { return requestOrder (*this); }

// The enum value is the index, which is why this goes through the request order and not the screen
// order.
PillToggle& VariationsPanel::getChip (VariationRequest::Method method) { return *requestOrder (*this)[(size_t) method]; }

// 0 is pitch, 1 is time and any other number gives the chip for both, the order selection() uses
// for mirrorTypes.
PillToggle& VariationsPanel::getMirrorTypeChip (int type)
{
    return type == 0 ? flipPitchesToggle : type == 1 ? backwardsToggle : flipBackwardsToggle;
}

void VariationsPanel::visibilityChanged()
{
    // Hiding the panel also closes the help, so it is not still open when the panel comes back.
    if (! isShowing() && helpOverlay.isVisible())
        helpOverlay.close();
    schedulePendingSourcePattern();
}

// Can be called as often as needed: scheduleSourcePattern clears the pending flag when it starts
// the job, so later calls find nothing to do.
void VariationsPanel::schedulePendingSourcePattern()
{
    if (model.isSourcePatternPending() && isShowing())
        scheduleSourcePattern();
}

void VariationsPanel::followPoll (quillo::ui::WindowEvents& events)
{
    // isShowing also depends on the parents, and a parent being shown does not call
    // visibilityChanged on this component. The tick catches that case.
    pollTick = events.tick.subscribe ([this] (const quillo::ui::PollTick&) { schedulePendingSourcePattern(); });
}

//==== Method selection and requests ============================================
VariationRequest::Selection VariationsPanel::selection() const
{
    VariationRequest::Selection s;
    // Position i has to be Method i, because the id table and the AI test read the flags by that
    // number.
    const auto chips = chipsInRequestOrder();
    for (size_t i = 0; i < chips.size(); ++i)
        s.on[i] = chips[i]->getToggleState();
    s.mirrorTypes = { flipPitchesToggle.getToggleState(), backwardsToggle.getToggleState(), flipBackwardsToggle.getToggleState() };
    s.amount = model.amount();
    return s;
}

int VariationsPanel::selectedMethodCount() const { return VariationRequest::methodCountOf (selection()); }
int VariationsPanel::expectedFileCount() const { return VariationRequest::expectedFileCount (selection()); }
std::vector<juce::String> VariationsPanel::selectedMirrorTypes() const { return VariationRequest::mirrorTypesOf (selection()); }

// Playing backwards alone moves no pitch, so it needs no axis or scale. This one test decides both
// the visibility of those rows and the height reserved for them.
bool VariationsPanel::mirrorUsesPitch() const
{
    return mirrorToggle.getToggleState() && (flipPitchesToggle.getToggleState() || flipBackwardsToggle.getToggleState());
}

// Derives the status line, enabled states and visibility from one snapshot of the chips and the
// model. Call it after either changes. It moves nothing, so a change that adds or removes a
// parameter row needs resized() afterwards.
void VariationsPanel::updateControlState()
{
    const auto s = selection();
    const int m = VariationRequest::methodCountOf (s);
    const bool mirrorOn = s.on[VariationRequest::mirror];
    const bool mirrorOnly = mirrorOn && m == 1;
    generateInfoLabel.setText (VariationRequest::infoLine (s), juce::dontSendNotification);

    setCaption (generateButton, model.isGenerating() ? juce::translate ("Generating...") : quillo::text::toUpperCase (juce::translate ("Generate")));
    // Needs an idle panel, at least one method and a source that was found. Mirror without a type
    // would ask for zero files, so it blocks the button as well. generate() relies on this state
    // as its guard.
    generateButton.setEnabled (! model.isGenerating() && m > 0 && model.sourceRecord().found
                               && (! mirrorOn || ! VariationRequest::mirrorTypesOf (s).empty()));
    // The number of mirror files comes from the chosen types, so the amount has no meaning while
    // mirror is the only method.
    for (auto& button : amountButtons)
        button->setEnabled (! model.isGenerating() && ! mirrorOnly);

    const bool idle = ! model.isGenerating();
    shrinkFactorBox.setEnabled (idle && shrinkExpandToggle.getToggleState());
    motifFormBox.setEnabled (idle && motifExtractorToggle.getToggleState());
    chordRhythmBox.setEnabled (idle && chordGeneratorToggle.getToggleState());
    chordTypeBox.setEnabled (idle && chordGeneratorToggle.getToggleState());
    for (auto* chip : { &flipPitchesToggle, &backwardsToggle, &flipBackwardsToggle })
        chip->setEnabled (idle && mirrorOn);
    // Not tied to the mirror chip, because these two boxes are hidden whenever no pitch is
    // flipped.
    pitchAxisBox.setEnabled (idle);
    pitchScaleBox.setEnabled (idle);

    // Creativity applies to the AI methods, so its slider is live as soon as one of them is on,
    // even during a generation.
    bool anyAi = false;
    for (int method = 0; method < VariationRequest::methodCount; ++method)
        anyAi = anyAi || (VariationRequest::isAiMethod (method) && s.on[(size_t) method]);
    creativityLabel.setEnabled (anyAi);
    creativitySlider.setEnabled (anyAi);

    updateConditionalControlVisibility();
    updateHeaderSummaries();
}

// The conditions here must match the ones layoutMethodsFlow counts its rows by. If they drift
// apart, a control shows without a place or a row stays empty.
void VariationsPanel::updateConditionalControlVisibility()
{
    const bool body = methodsBodyVisible;
    const bool shrink = shrinkExpandToggle.getToggleState(), motif = motifExtractorToggle.getToggleState();
    const bool mirror = mirrorToggle.getToggleState(), chord = chordGeneratorToggle.getToggleState();
    const bool ai = melodyContinuationToggle.getToggleState() || chordBasedMelodyToggle.getToggleState()
                    || pianoBassDrumsToggle.getToggleState() || drumPatternToggle.getToggleState();
    // With the section collapsed, body is false and hides the row whatever its chip says.
    const auto show = [body] (juce::Component& c, bool on) { c.setVisible (body && on); };
    show (shrinkLabel, shrink);
    show (shrinkFactorBox, shrink);
    show (motifLabel, motif);
    show (motifFormBox, motif);
    // The casts give the list one element type, since the label and the toggles are different
    // classes.
    for (juce::Component* c : { (juce::Component*) &mirrorLabel, (juce::Component*) &flipPitchesToggle,
                                (juce::Component*) &backwardsToggle, (juce::Component*) &flipBackwardsToggle })
        show (*c, mirror);
    for (juce::Component* c : { (juce::Component*) &pitchAxisLabel, (juce::Component*) &pitchAxisBox,
                                (juce::Component*) &pitchScaleBox, (juce::Component*) &drumPitchNoteLabel })
        show (*c, mirrorUsesPitch());
    for (juce::Component* c : { (juce::Component*) &chordGenLabel, (juce::Component*) &chordRhythmBox, (juce::Component*) &chordTypeBox })
        show (*c, chord);
    for (juce::Component* c : { (juce::Component*) &aiBadge, (juce::Component*) &creativityLabel, (juce::Component*) &creativitySlider })
        show (*c, ai);
    show (paramStrip, shrink || motif || mirror || chord || ai);
}

juce::File VariationsPanel::sourceFile() const { return model.sourceFile(); }

bool VariationsPanel::sourceUsable() const { return model.sourceUsable(); }

void VariationsPanel::updateHeaderSummaries()
{
    const auto file = sourceFile();
    const auto path = file.getFullPathName();
    sourceHeader.title = model.sourceTitle();
    sourceHeader.summary = model.sourceSummary();
    methodsHeader.title = juce::translate ("Variation methods");
    methodsHeader.summary = juce::String::fromUTF8 (" \xc2\xb7 ")
                            + juce::translate ("{count} selected").replace ("{count}", juce::String (selectedMethodCount()));
    sourceHeader.repaint();
    methodsHeader.repaint();
    // The disk is asked at each refresh, so a file deleted in the meantime turns the button off
    // the next time this runs.
    sourceHeader.playButton.setEnabled (path.isNotEmpty() && file.existsAsFile());
}

void VariationsPanel::updateFooterCounts()
{
    int s = 0;
    for (const auto& card : cards)
        s += card->isSelected() ? 1 : 0;
    // The two captions are compared as one string, so the layout runs once at most and not at all
    // when the count is unchanged. resized() does not come back here, so there is no loop.
    const auto before = saveSelectedButton.getButtonText() + dragSelectedButton.getButtonText();
    setCaption (saveSelectedButton, juce::translate ("Save Selected ({count})").replace ("{count}", juce::String (s)));
    setCaption (dragSelectedButton, juce::translate ("Drag Selected ({count})").replace ("{count}", juce::String (s)));
    // A longer count may no longer fit the footer's one row.
    if (saveSelectedButton.getButtonText() + dragSelectedButton.getButtonText() != before)
        resized();
    selectAllButton.setEnabled (! cards.empty());
    saveAllButton.setEnabled (! cards.empty());
    saveSelectedButton.setEnabled (s > 0);
    dragSelectedButton.setEnabled (s > 0);
}

VariationRequest::Request VariationsPanel::buildRequest() const
{
    const auto s = selection();
    VariationRequest::Request request;
    request.sourcePath = model.sourceFile().getFullPathName();
    const auto& ids = VariationRequest::algorithmIds();
    // Ids are added in table order, whatever order the chips were pressed in.
    for (size_t i = 0; i < ids.size(); ++i)
        if (s.on[i])
            request.algorithmIds.add (ids[i]);
    request.amount = model.requestAmount();
    request.expansionFactor = shrinkFactorBox.getText();
    request.arrangement = motifFormToken (motifFormBox.getSelectedId());
    request.temperature = creativitySlider.getValue();
    // Without the mirror method the parameters remain an empty var; the same goes for the chord
    // parameters below.
    if (s.on[VariationRequest::mirror])
    {
        request.mirrorParameters = VariationRequest::mirrorParameters (VariationRequest::mirrorTypesOf (s), pitchAxisBox.getSelectedId(),
                                                                       pitchScaleBox.getSelectedId(), model.sourceKeyRoot());
    }
    if (s.on[VariationRequest::chordGenerator])
        request.chordParameters = VariationRequest::chordParameters (chordRhythmBox.getSelectedId(), chordTypeBox.getSelectedId());
    return request;
}

// Starts a generation and returns at once; the cards arrive later through setCards. The previous
// results are removed right away, so the list stays empty while the worker runs.
void VariationsPanel::generate()
{
    if (! generateButton.isEnabled())
        return;
    auto request = buildRequest();
    if (request.algorithmIds.isEmpty())
        return;
    // The serial returned here travels with the job and is compared again when the result comes
    // back. The estimate is taken now, because the chips may change before then.
    request.serial = model.beginGeneration (request.algorithmIds.size(), expectedFileCount());
    updateControlState();
    clearCards();
    filesCreatedLabel.setText (filesCreatedText (0), juce::dontSendNotification);

    // The job owns its request and holds its own copies of the two lifetime flags, so it can test
    // them without touching the panel.
    pool.addJob ([this, lifetime = windowLifetime, flag = destroyedFlag, request = std::move (request), &proc = library]
    {
        // Held by a shared pointer so that the callback can be copied on its way to the message
        // thread without copying the notes of every file.
        auto cardsMade = std::make_shared<std::vector<GeneratedCardData>> (
            VariationRequest::run (proc, request, [flag] { return flag->load(); }));
        if (flag->load())
            return;
        quillo::ui::WindowWorkers::postIfAlive ({ lifetime, flag }, [this, cardsMade, serial = request.serial]
        {
            // A result whose request is no longer current is thrown away and leaves the cards as
            // they are.
            if (! model.isCurrentRequest (serial))
                return;
            setCards (*cardsMade);
            // Must come before the refresh below, which enables Generate and the amount buttons
            // again only when the model is no longer generating.
            model.finishGeneration();
            updateControlState();
        });
    });
}

//==== Results ====================================================================
void VariationsPanel::setCards (const std::vector<GeneratedCardData>& records)
{
    // Also ends a running audition, so no pointer to an old card is left when the new ones are
    // made.
    clearCards();
    const auto stem = model.exportStem();
    for (const auto& record : records)
    {
        auto card = std::make_unique<VariationCard> (record.file, record.algorithmId, record.label,
                                                     VariationCard::exportNameFor (stem, record.algorithmId, record.label),
                                                     record.pattern);
        auto* c = card.get();
        // A card starts in the Cards layout, so only the List view has to switch it.
        if (model.viewMode() == ViewMode::List)
            c->setLayoutMode (VariationCard::LayoutMode::List);
        // The callbacks keep the plain pointer c. It stays valid when the unique_ptr moves into
        // the vector, because the card itself does not move. The detail hook is copied here, so
        // replacing it later does not reach cards that already exist.
        c->setActions ({ [this, c] { playCard (*c); }, hooks.onOpenDetail, [this, c] { sendCardToStack (*c); },
                         [this, c] { saveCard (*c); }, [this, c] { recycleCard (*c); }, [this] { updateFooterCounts(); } });
        // The two small functions let the thumbnail's loop editing ask at any time whether this
        // card is the one playing and how long its axis is.
        wireThumbnailLoop (c->getThumbnail(), audition, c->getLoopRegion(), [this, c] { return playingCard == c; },
                           [c] { return c->loopAxisBeats(); });
        cards.push_back (std::move (card));
        resultsContent.addAndMakeVisible (*c);
    }
    const int made = (int) records.size();
    filesCreatedLabel.setText (filesCreatedText (made), juce::dontSendNotification);
    // Puts what was made beside what was expected, so a shortfall shows: one method asked for 4
    // files that produced 3 reads as 3 files, 1 method, 4.
    resultsSummaryLabel.setText (quillo::ui::countText (made, NEEDS_TRANS ("%d file"), NEEDS_TRANS ("%d files")) + juce::String::fromUTF8 (" \xc2\xb7 ")
                                     + quillo::ui::countText (model.requestedMethodCount(), NEEDS_TRANS ("%d method"), NEEDS_TRANS ("%d methods"))
                                     + juce::String::fromUTF8 (" \xe2\x86\x92 ") + juce::String (model.expectedFiles()),
                                 juce::dontSendNotification);
    // New cards start unselected, so the caption may still say "Unselect All" from the previous
    // set.
    setCaption (selectAllButton, juce::translate ("Select All"));
    updateFooterCounts();
    resized();
}

void VariationsPanel::setViewMode (ViewMode mode)
{
    if (! model.setViewMode (mode))
        return;
    for (auto& card : cards)
        card->setLayoutMode (mode == ViewMode::List ? VariationCard::LayoutMode::List : VariationCard::LayoutMode::Cards);
    resultsContent.viewMode = (int) mode;
    resultsContent.repaint();
    setSelectedFlag (cardsButton, mode == ViewMode::Cards);
    setSelectedFlag (listButton, mode == ViewMode::List);
    // Needed beyond the cards themselves, because the height kept free for results is 70 in the
    // List view and 158 in the Cards view.
    resized();
}

void VariationsPanel::clearCards()
{
    // Comes first: playingCard points at one of these cards, and the audition was started with the
    // address of its loop region.
    stopAudition();
    // The content lets go of its children before they are deleted, so it is not told about each
    // one separately.
    resultsContent.removeAllChildren();
    while (! cards.empty())
        cards.pop_back();
    cards.shrink_to_fit();
    resultsContent.setSize (0, 0);
    resultsViewport.repaint();
    // The count of created files is not reset here; callers that start afresh set that label
    // themselves.
    resultsSummaryLabel.setText ({}, juce::dontSendNotification);
    updateFooterCounts();
}

void VariationsPanel::setInfo (const juce::String& text) { generateInfoLabel.setText (text, juce::dontSendNotification); }

// The outcome goes to the status line. A card saved before is left alone without a message, so
// pressing twice does not store the file twice.
void VariationsPanel::saveCard (VariationCard& card)
{
    if (card.isSaved())
        return;
    // Results are ordinary files that can disappear while their card is still on screen.
    if (! card.fileUsable())
    {
        setInfo (juce::translate ("The variation file no longer exists."));
        return;
    }
    if (library.saveVariationToLibrary (card.getFile(), card.getExportName()))
    {
        card.markSaved();
        setInfo (juce::translate ("Saved to library"));
    }
    else
    {
        setInfo (juce::translate ("Save failed"));
    }
}

// Every card writes its own outcome to the one status line, so after a batch the line shows the
// last card handled.
void VariationsPanel::saveAll (bool selectedOnly)
{
    for (auto& card : cards)
        if (! card->isSaved() && (! selectedOnly || card->isSelected()))
            saveCard (*card);
}

void VariationsPanel::selectAll()
{
    if (cards.empty())
        return;
    // With 2 of 5 cards selected the press selects the other 3; only when all 5 are selected does
    // it clear them.
    bool all = true;
    for (const auto& card : cards)
        all = all && card->isSelected();
    const bool select = ! all;
    for (auto& card : cards)
        card->setSelected (select);
    setCaption (selectAllButton, juce::translate (select ? "Unselect All" : "Select All"));
    // setSelected does not tell the panel, so the counts are refreshed once here instead of once
    // per card.
    updateFooterCounts();
}

// Makes a result the new source while keeping the cards on screen, so several rounds can start
// from the same set. The loop of a recycled source is kept in the model and not in the region
// store.
void VariationsPanel::recycleCard (VariationCard& card)
{
    // The source is about to change under whatever is playing, and the detail view closes with it.
    // Both happen even if the file turns out to be gone.
    stopAudition();
    if (hooks.onCloseDetail)
        hooks.onCloseDetail();
    if (! card.fileUsable())
    {
        setInfo (juce::translate ("The variation file no longer exists."));
        return;
    }
    const int serial = model.recycle (card.getFile());
    // The old notes are taken away at once, so they do not stand under the new name while the
    // worker reads the file.
    sourceThumbnail.setPattern (NotePattern {});
    sourceThumbnail.repaint();
    sourceThumbnail.setLoopRegion (0.0, 1.0, false);
    sourceThumbnail.getModel().setFile (card.getFile());
    sourceThumbnail.getModel().setDisplayName (juce::File::createLegalFileName (card.getFile().getFileName()));
    sourceThumbnail.repaint();
    updateOriginalGutter();
    updateHeaderSummaries();

    // Unlike scheduleSourcePattern this does not wait for the panel to be showing.
    pool.addJob ([this, lifetime = windowLifetime, flag = destroyedFlag, path = card.getFile().getFullPathName(), serial]
    {
        auto pattern = NotePatternExtractor::extract (juce::File (path));
        if (flag->load())
            return;
        quillo::ui::WindowWorkers::postIfAlive ({ lifetime, flag }, [this, serial, pattern = std::move (pattern)]
        {
            // If another source was chosen while this file was being read, its notes are dropped.
            if (model.isCurrentSource (serial))
                setSourcePattern (pattern);
        });
    });

    // The mark belongs to one card at a time. The loop clears this card too, so setting it has to
    // come after.
    for (auto& other : cards)
        other->setRecycledSource (false);
    card.setRecycledSource (true);
    // The control refresh rewrites the status line: the outcome goes in after it.
    updateControlState();
    setInfo (juce::translate ("Recycled as source"));
    resized();
}

void VariationsPanel::sendCardToStack (VariationCard& card)
{
    // The method decides the row if it can; otherwise the source's classification does, as a
    // shuffled or mirrored result stays the kind of part it was.
    const int row = VariationResultFiles::stackRowFor (card.getAlgorithmId(), model.sourceClassification());
    // Tempo and key are taken from the source record, not from the generated file.
    const auto placement = grid.sendVariationToStack (card.getFile(), row, model.sourceRecord().tempo, model.sourceRecord().key, juce::File(), false);
    using Status = quillo::ui::GridPort::StackCellPlacement::Status;
    // A full grid gets its own message. Every other status but Placed is reported as a plain
    // failure.
    if (placement.status == Status::GridFull)
    {
        setInfo (juce::translate ("Stack is full"));
        return;
    }
    if (placement.status != Status::Placed)
    {
        setInfo (juce::translate ("Variation send failed"));
        return;
    }
    const auto labels = grid.getMidiStackRowLabels();
    // The label is looked up by the row the grid reports back, not by the row that was asked for.
    const auto label = labels[placement.row];
    // Columns count from 0 but are shown from 1, so row "Bass" with column 2 reads "-> Bass 3".
    card.getSendButton().showSentConfirmation ("-> " + label + " " + juce::String (placement.column + 1));
    card.getSendButton().repaint();
    setInfo (juce::translate ("Sent to {place}").replace ("{place}", label + " " + juce::String (placement.column + 1)));
    if (hooks.onStackChanged)
        hooks.onStackChanged();
}

// Selected cards whose file has disappeared are left out, so the drag can hold fewer files than
// the button's count. The order is that of the cards.
juce::StringArray VariationsPanel::selectedFilesForDrag() const
{
    std::vector<VariationResultFiles::DragItem> items;
    for (const auto& card : cards)
        if (card->isSelected() && card->fileUsable())
            items.push_back ({ card->getFile(), card->getExportName() });
    return VariationResultFiles::copyForDrag (items);
}

void VariationsPanel::showHelp()
{
    const auto content = quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::Variations);
    helpOverlay.setContent (content.title, content.intro, content.items);
    helpOverlay.show();
    // resized() gives the overlay its bounds only while it is visible, so this has to follow
    // show().
    resized();
}

//==== Auditions ==================================================================
AuditionLaunchMode VariationsPanel::auditionLaunchMode() const { return browserAuditionLaunchMode (audition); }

// A press on the playing card stops it; a press on another card stops whatever runs, the source
// included, and starts that one.
void VariationsPanel::playCard (VariationCard& card)
{
    if (playingCard == &card)
    {
        stopAudition();
        return;
    }
    if (playingCard != nullptr || sourcePlaying)
        stopAudition();
    startCardAudition (card);
}

void VariationsPanel::startCardAudition (VariationCard& card)
{
    audition.auditionFile (card.getFile(), TransformChain {}, 0.0, nullptr, &card.getLoopRegion(), false, auditionLaunchMode(), -1.0, false, 0,
                            nullptr);
    playingCard = &card;
    // The engine may not report itself active right after the start. Until it has done so once,
    // updatePlayhead must not take an inactive state for the end.
    auditionSeenPlaying = false;
    card.setPlaying (true);
}

void VariationsPanel::toggleSourcePlay()
{
    if (sourcePlaying)
    {
        stopAudition();
        return;
    }
    if (sourceUsable())
    {
        if (playingCard != nullptr)
            stopAudition();
        // Reads the stored loop again before playing, so a change made elsewhere is heard. For a
        // recycled source this returns early and the model's loop is used.
        applyLoopRegion();
        audition.auditionFile (sourceFile(), TransformChain {}, 0.0, nullptr, &model.sourceLoop(), true, auditionLaunchMode(), -1.0, false,
                                0, nullptr);
        auditionSeenPlaying = false;
        showSourcePlaying (true);
    }
    // Reached when nothing could start as well, which turns the buttons off if the file is gone.
    updateOriginalGutter();
}

void VariationsPanel::showSourcePlaying (bool playing)
{
    sourcePlaying = playing;
    sourceThumbnail.getGutter().setPlaying (playing);
    // A fraction of 0 or more is a visible playhead, so -1 hides it. The test avoids a repaint
    // when there is nothing to clear.
    if (! playing && (sourceThumbnail.getModel().getPlayheadFraction() >= 0.0f || sourceThumbnail.getModel().getPlaybackAxisBeats() != 0.0))
    {
        sourceThumbnail.getModel().setPlayheadFraction (-1.0f);
        sourceThumbnail.getModel().setPlaybackAxisBeats (0.0);
        sourceThumbnail.repaint();
    }
    setSelectedFlag (sourceHeader.playButton, playing);
    sourceHeader.playButton.playing = playing;
    sourceHeader.playButton.repaint();
    sourceHeader.playButton.setTooltip (juce::translate (playing ? "Stop" : "Play"));
}

// Can be called at any time; with nothing playing it only resets the flag. The engine is told to
// stop only if this panel started something, so an audition from elsewhere is left running.
void VariationsPanel::stopAudition()
{
    if (playingCard != nullptr || sourcePlaying)
    {
        audition.stopAudition();
        // The pointer is emptied before the card is told, so code that runs in response already
        // finds no playing card.
        if (auto* card = std::exchange (playingCard, nullptr))
            card->setPlaying (false);
    }
    auditionSeenPlaying = false;
    if (sourcePlaying)
    {
        showSourcePlaying (false);
        updateOriginalGutter();
    }
}

// Meant to be called repeatedly while something plays. It moves the playhead of the card or the
// source, and it notices when playback has ended by itself.
void VariationsPanel::updatePlayhead()
{
    if (playingCard == nullptr && ! sourcePlaying)
        return;
    const auto state = audition.getAuditionState();
    if (state.active)
    {
        auditionSeenPlaying = true;
        auto& thumb = playingCard != nullptr ? playingCard->getThumbnail() : sourceThumbnail;
        if (thumb.getModel().showPlayhead (state.progress, state.lengthBeats))
            thumb.repaint();
        return;
    }
    // Inactive but not yet seen playing means the start is still pending, so the card keeps its
    // playing look.
    if (! auditionSeenPlaying)
        return;
    if (auto* card = std::exchange (playingCard, nullptr))
        card->setPlaying (false);
    if (sourcePlaying)
    {
        // The processor ended on its own: nothing to stop there.
        showSourcePlaying (false);
        updateOriginalGutter();
    }
    auditionSeenPlaying = false;
}

//==== Source =====================================================================
void VariationsPanel::setFile (const LibraryBrowse::FileRecord& record, const juce::String& classification)
{
    // False means the model keeps its present source. The titles are refreshed and the cards, the
    // loop and the audition stay.
    if (! model.setFile (record, classification))
    {
        updateHeaderSummaries();
        return;
    }
    // The same file keeps playing; a new one stops what played.
    stopAudition();
    sourceThumbnail.setPattern (std::nullopt);
    // Needs the model to hold the new record already, since the stored region is looked up by its
    // path.
    applyLoopRegion();
    sourceThumbnail.getModel().setFile (record.filePath.isNotEmpty() ? juce::File (record.filePath) : juce::File());
    sourceThumbnail.getModel().setDisplayName (juce::File::createLegalFileName (juce::File (record.filePath).getFileName()));
    sourceThumbnail.repaint();
    updateOriginalGutter();
    clearCards();
    filesCreatedLabel.setText (filesCreatedText (0), juce::dontSendNotification);
    if (record.found)
    {
        updateControlState();
        // Comes after the thumbnail was emptied, so the notes that arrive later are not wiped out
        // again.
        scheduleSourcePattern();
    }
    else
    {
        // A record that was not found may still carry a path, so the file and name set above are
        // taken back.
        sourceThumbnail.getModel().setFile (juce::File());
        sourceThumbnail.getModel().setDisplayName ({});
        sourceThumbnail.repaint();
        updateControlState();
        updateHeaderSummaries();
    }
}

void VariationsPanel::scheduleSourcePattern()
{
    if (! model.sourceRecord().found)
        return;
    // A hidden panel only remembers that notes are wanted. Stepping through ten files while it is
    // hidden therefore reads one of them, the one current when it shows again.
    if (! isShowing())
    {
        model.setSourcePatternPending (true);
        return;
    }
    model.setSourcePatternPending (false);
    // Path and serial are copied now, because the worker must not read the model.
    pool.addJob ([this, lifetime = windowLifetime, flag = destroyedFlag, path = model.sourceRecord().filePath, serial = model.sourceSerial()]
    {
        // An empty path gives an empty pattern without trying to open a file.
        auto pattern = path.isNotEmpty() ? NotePatternExtractor::extract (juce::File (path)) : NotePattern {};
        if (flag->load())
            return;
        quillo::ui::WindowWorkers::postIfAlive ({ lifetime, flag }, [this, serial, pattern = std::move (pattern)]
        {
            if (model.isCurrentSource (serial))
                setSourcePattern (pattern);
        });
    });
}

// The notes go to two places: the model needs them to find the length for snapping, the thumbnail
// to draw them.
void VariationsPanel::setSourcePattern (const NotePattern& pattern)
{
    model.setSourcePattern (pattern);
    sourceThumbnail.setPattern (pattern);
    sourceThumbnail.repaint();
}

// Brings the play button and the thumbnail's two side buttons in line with the source. Call it
// after the source, its file or the playing state changes.
void VariationsPanel::updateOriginalGutter()
{
    const bool usable = sourceUsable();
    const auto stopText = juce::translate (sourcePlaying ? "Stop" : "Play");
    if (sourceHeader.playButton.playing != sourcePlaying)
    {
        sourceHeader.playButton.playing = sourcePlaying;
        sourceHeader.playButton.setSelected (sourcePlaying);
    }
    sourceHeader.playButton.setTooltip (stopText);
    sourceHeader.playButton.setEnabled (usable);

    // The enabled state and the handler are values inside the config, so the buttons are built
    // again as a whole at each call.
    ThumbnailGutter::ButtonConfig expand;
    expand.id = "expand";
    expand.tooltip = expand.label = juce::translate ("Open detailed piano roll");
    expand.enabled = usable;
    expand.onClick = [this]
    {
        // The notes are read by the worker, so the button can be pressed before they are there;
        // then nothing opens.
        if (! hooks.onOpenDetail || ! sourceThumbnail.getModel().hasPattern())
            return;
        const auto file = sourceFile();
        hooks.onOpenDetail (sourceThumbnail.getModel().getPattern(), file, file.getFileNameWithoutExtension(), ThumbLoopAccessor {});
    };
    ThumbnailGutter::ButtonConfig drag;
    drag.id = "drag";
    drag.tooltip = drag.label = juce::translate ("Drag MIDI file to DAW or desktop");
    drag.enabled = usable;
    drag.onDrag = [this] { sourceThumbnail.exportSourceFile(); };
    sourceThumbnail.setGutterButtons ({ expand, drag });
}

// Takes the loop of a browsed source from the region store and sets it in both the model and the
// thumbnail, which must agree. Without a stored region the loop is off and the handles span 0 to
// 1.
void VariationsPanel::applyLoopRegion()
{
    // A recycled source keeps the loop the user set here; reading the store would overwrite it.
    if (model.recycledSourceExists())
        return;
    std::optional<quillo::ui::LoopRegionStore::Region> stored;
    if (loopRegionStore != nullptr && model.sourceRecord().found && model.sourceRecord().filePath.isNotEmpty())
        stored = loopRegionStore->findRegion (model.sourceRecord().filePath);
    if (stored)
    {
        model.setSourceLoop ({ (double) stored->start, (double) stored->end, true });
        sourceThumbnail.setLoopRegion (stored->start, stored->end, true);
    }
    else
    {
        model.setSourceLoop ({});
        sourceThumbnail.setLoopRegion (0.0, 1.0, false);
    }
}

// For a browsed source the change is only passed to the hook, and nothing is set here. For a
// recycled source the panel itself is the owner, so it updates the model, the handles and the
// running audition.
void VariationsPanel::sourceLoopChanged (double start, double end)
{
    if (! model.recycledSourceExists())
    {
        if (hooks.onLoopChanged)
            hooks.onLoopChanged (start, end);
        return;
    }
    model.setSourceLoop ({ start, end, true });
    sourceThumbnail.setLoopRegion (start, end, true);
    // Only while the source plays. Otherwise the source's loop would be applied to a card's
    // audition.
    if (sourcePlaying)
    {
        audition.setBrowserLoopRegion (true, start, end);
    }
}

// The counterpart of sourceLoopChanged with the same split between browsed and recycled sources.
// Resetting means the full range from 0 to 1 with the loop off.
void VariationsPanel::sourceLoopReset()
{
    if (! model.recycledSourceExists())
    {
        if (hooks.onLoopReset)
            hooks.onLoopReset();
        return;
    }
    model.setSourceLoop ({});
    sourceThumbnail.setLoopRegion (0.0, 1.0, false);
    if (sourcePlaying)
    {
        audition.setBrowserLoopRegion (false, 0.0, 1.0);
    }
}

double VariationsPanel::snapSourcePosition (double fraction) const
{
    double axis = 0.0;
    // While the source plays, the length the engine reports comes first, so the handles snap to
    // what is heard. A card's audition does not count, as its length says nothing about the
    // source.
    if (sourcePlaying)
    {
        const auto state = audition.getAuditionState();
        if (state.lengthBeats > 0.0)
            axis = state.lengthBeats;
    }
    // Not playing, or no length reported yet: the length is worked out from the notes.
    if (axis <= 0.0)
        axis = patternAxis (model.sourcePattern());
    return snapToAxis (fraction, axis);
}

//==== Layout =====================================================================
void VariationsPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);
}

void VariationsPanel::setMethodsBodyVisible (bool visible)
{
    // Set before the last call, which reads it to decide on the parameter controls.
    methodsBodyVisible = visible;
    methodsViewport.setVisible (visible);
    for (auto* chip : chipsOnScreen())
        chip->setVisible (visible);
    // Only provisional: the call below hides the strip again if no parameter row is needed.
    paramStrip.setVisible (visible);
    updateConditionalControlVisibility();
}

// Flows the chips and stacks the parameter rows, and returns the height they need. With place
// false it only measures, apart from nothing being moved the arithmetic is the same, so both
// passes agree for one width. Only the width of area is read; positions count from the top left of
// methodsContent.
int VariationsPanel::layoutMethodsFlow (juce::Rectangle<int> area, bool place)
{
    const bool compact = isCompact();
    const int w = std::max (0, area.getWidth());
    const int chipHeight = compact ? 22 : 28, gap = compact ? 4 : 6, pitch = compact ? 25 : 33;
    int x = 0, y = 0;
    bool first = true;
    for (auto* chip : chipsOnScreen())
    {
        // A chip wider than the whole row is cut to the row.
        const int cw = std::min (chip->preferredChipWidth(), w);
        if (! first)
        {
            x += gap;
            // With w 300 and a gap of 6, chips of 140 and 150 end at 296. A third of 100 would end
            // at 402, so it starts the next row 33 px lower.
            if (x + cw > w)
            {
                x = 0;
                y += pitch;
            }
        }
        first = false;
        if (place)
            chip->setBounds (x, y, cw, chipHeight);
        x += cw;
    }
    const int chipsBottom = y + chipHeight;

    const bool shrink = shrinkExpandToggle.getToggleState(), motif = motifExtractorToggle.getToggleState();
    const bool mirror = mirrorToggle.getToggleState(), pitchRows = mirrorUsesPitch(), chord = chordGeneratorToggle.getToggleState();
    const bool ai = melodyContinuationToggle.getToggleState() || chordBasedMelodyToggle.getToggleState()
                    || pianoBassDrumsToggle.getToggleState() || drumPatternToggle.getToggleState();
    // Mirror takes three rows when pitches are flipped: the types, the axis with the scale, and
    // the note about drums.
    const int rows = (shrink ? 1 : 0) + (motif ? 1 : 0) + (mirror ? (pitchRows ? 3 : 1) : 0) + (chord ? 1 : 0) + (ai ? 1 : 0);
    if (rows == 0)
    {
        if (place)
            paramStrip.setBounds ({});
        return chipsBottom;
    }

    const int rh = compact ? 19 : 22, rowGap = compact ? 2 : 5, p = compact ? 4 : 6;
    const int s = chipsBottom + (compact ? 3 : 6);
    // Four rows at normal size give 4 * 22 + 3 * 5 + 2 * 6 = 115.
    const int stripHeight = rows * rh + (rows - 1) * rowGap + 2 * p;
    if (! place)
        return s + stripHeight;

    paramStrip.setBounds (0, s, w, stripHeight);
    // The 8 and 12 are twice the padding p, so they have to change with it.
    const int iw = std::max (0, w - (compact ? 8 : 12));
    const int lw = std::min (iw, compact ? 105 : 132);
    // Where the controls start: 6 + 132 + 8 = 146 at normal size. In a very narrow panel the label
    // takes all the width and the gap shrinks to nothing.
    const int cx = p + lw + std::min (iw - lw, 8);
    int ry = s + p;
    // Places a control on the row after what is already there: at most the width left.
    int used = 0;
    const auto put = [&] (juce::Component& c, int width)
    {
        const int rest = std::max (0, iw - used);
        const int cw = std::min (rest, width);
        c.setBounds (p + used, ry, cw, rh);
        used += cw;
    };
    const auto gapOf = [&] (int g) { used += std::min (std::max (0, iw - used), g); };
    const auto startRow = [&] (juce::Label& label)
    {
        label.setBounds (p, ry, lw, rh);
        // used counts from the padding, so this puts the first control of a row at cx, in line
        // with the creativity slider.
        used = cx - p;
    };
    const auto nextRow = [&] { ry += rh + rowGap; };
    // A label, a box, a 6 px gap and a second box of 84 / 100 px.
    const auto twoBoxRow = [&] (juce::Label& label, juce::Component& first, int firstWidth, juce::Component& second)
    {
        startRow (label);
        put (first, firstWidth);
        gapOf (6);
        put (second, compact ? 84 : 100);
        nextRow();
    };

    if (shrink)
    {
        startRow (shrinkLabel);
        put (shrinkFactorBox, compact ? 72 : 82);
        nextRow();
    }
    if (motif)
    {
        startRow (motifLabel);
        put (motifFormBox, compact ? 110 : 150);
        nextRow();
    }
    if (mirror)
    {
        startRow (mirrorLabel);
        bool firstChip = true;
        for (auto* chip : { &flipPitchesToggle, &backwardsToggle, &flipBackwardsToggle })
        {
            if (! firstChip)
                gapOf (4);
            firstChip = false;
            put (*chip, chip->preferredChipWidth());
        }
        nextRow();
        if (pitchRows)
        {
            twoBoxRow (pitchAxisLabel, pitchAxisBox, compact ? 92 : 110, pitchScaleBox);
            // The note has no control beside it and takes the full inner width.
            drumPitchNoteLabel.setBounds (p, ry, iw, rh);
            nextRow();
        }
    }
    if (chord)
        twoBoxRow (chordGenLabel, chordRhythmBox, compact ? 110 : 130, chordTypeBox);
    if (ai)
    {
        // The badge and the creativity label share the label column, and the slider fills the
        // rest. This is the last row, so there is no step to a next one.
        const int badge = std::min (lw, quillo::ui::aiBadgeWidth());
        aiBadge.setBounds (p, ry, badge, rh);
        const int labelGap = std::min (lw - badge, 6);
        creativityLabel.setBounds (p + badge + labelGap, ry, std::max (0, lw - badge - labelGap), rh);
        creativitySlider.setBounds (cx, ry, std::max (0, p + iw - cx), rh);
    }
    return s + stripHeight;
}

// Lays out from top to bottom with y as the next free line and r as the height left. Each section
// takes at most what is left, so in a window that is too small the lower ones shrink to zero and
// do not get a negative size.
void VariationsPanel::resized()
{
    const int H = getHeight(), W = getWidth();
    const bool compact = isCompact();
    if (helpOverlay.isVisible())
        helpOverlay.setBounds (getLocalBounds());

    const int m = compact ? 6 : 10;
    const int cw = std::max (0, W - 2 * m);
    int r = std::max (0, H - 2 * m);
    int y = m;
    // Height kept free for results as soon as there are cards: 20 for the list header plus one row
    // of 50, or one card row of 158.
    const int reserve = cards.empty() ? 0 : (model.viewMode() == ViewMode::List ? 70 : 158);

    helpButton.setBounds (W < 29 ? 0 : W - 28, 6, 22, 22);

    int h = std::min (r, 26);
    sourceHeader.setBounds (m, m, std::max (0, cw - 34), h);
    y += h;
    r -= h;

    if (model.isSourceCollapsed())
        sourceThumbnail.setVisible (false);
    else
    {
        sourceThumbnail.setVisible (true);
        // The gap and the thumbnail together: 6 + 120 = 126, or 3 + 70 = 73 when compact.
        const int a = std::min (r, compact ? 73 : 126);
        const int g = std::min (a, compact ? 3 : 6);
        sourceThumbnail.setBounds (m, y + g, cw, std::min (a - g, compact ? 70 : 120));
        y += a;
        r -= a;
    }

    h = std::min (r, 26);
    methodsHeader.setBounds (m, y, cw, h);
    y += h;
    r -= h;

    if (model.isMethodsCollapsed())
        setMethodsBodyVisible (false);
    else
    {
        setMethodsBodyVisible (true);
        // What the methods may use. The 104 is what follows below: amount row 50, results header
        // 24, one footer row 26 and a gap of 4. Compact it is 35 + 18 + 22 + 4 = 79. A second
        // footer row is not counted and comes out of the results.
        const int budget = std::max (0, r - reserve - (compact ? 79 : 104));
        int need = layoutMethodsFlow ({ 0, 0, cw, 0 }, false);
        int inner = cw;
        if (budget < need)
        {
            // Too tall means a scroll bar, which takes width. Narrower chips rows may wrap more
            // often, so the height is measured again.
            inner = std::max (0, cw - methodsViewport.getScrollBarThickness());
            need = layoutMethodsFlow ({ 0, 0, inner, 0 }, false);
        }
        h = std::min ({ r, need, budget });
        methodsViewport.setBounds (m, y, cw, h);
        y += h;
        r -= h;
        methodsContent.setSize (inner, need);
        // Must use the width that was just measured, or the content would not match its height.
        layoutMethodsFlow ({ 0, 0, inner, need }, true);
    }

    // Amount row.
    const int rh = std::min (r, compact ? 35 : 50);
    r -= rh;
    const int ih = std::min (rh, compact ? 21 : 26);
    const int labelWidth = std::min (cw, 48);
    amountLabel.setBounds (m, y, labelWidth, ih);
    int x = m + labelWidth;
    int remaining = cw - labelWidth;
    for (auto& button : amountButtons)
    {
        const int bw = std::min (remaining, compact ? 24 : 28);
        button->setBounds (x, compact ? y : y + 1, bw, std::max (0, compact ? ih : ih - 2));
        x += bw;
        remaining -= bw;
        const int g = std::min (remaining, compact ? 3 : 4);
        x += g;
        remaining -= g;
    }
    const int g5 = std::min (remaining, 5);
    x += g5;
    remaining -= g5;
    // Generate gets whatever width the label and the amount buttons leave.
    generateButton.setBounds (x, y, std::max (0, remaining), ih);
    const int infoGap = std::min (rh - ih, compact ? 2 : 6);
    generateInfoLabel.setBounds (m, y + ih + infoGap, cw, std::max (0, rh - ih - infoGap));
    y += rh;

    // Results header.
    const int hh = std::min (r, compact ? 18 : 24);
    r -= hh;
    {
        auto row = juce::Rectangle<int> (m, y, cw, hh);
        // At least the English widths, wider where a translation needs it.
        const auto fit = [] (const juce::Button& b, int least) { return std::max (least, StyledButton::widthToFit (b.getButtonText(), true)); };
        // The order of these cuts is the order of importance: the view buttons first, then the
        // title and the file count. The summary gets the rest and is the first to run out of room.
        listButton.setBounds (row.removeFromRight (std::min (row.getWidth(), fit (listButton, 54))));
        cardsButton.setBounds (row.removeFromRight (std::min (row.getWidth(), fit (cardsButton, 62))));
        // The title keeps no more than its text and a gap need, so the count beside it reads whole.
        const auto titleWidth = resultsTitleLabel.getBorderSize().getLeftAndRight() + 8
                                + (int) std::ceil (resultsTitleLabel.getFont().getStringWidthFloat (resultsTitleLabel.getText()));
        resultsTitleLabel.setBounds (row.removeFromLeft (std::min ({ row.getWidth(), 170, titleWidth })));
        filesCreatedLabel.setBounds (row.removeFromRight (std::min (row.getWidth(), 92)));
        resultsSummaryLabel.setBounds (row);
    }
    y += hh;

    // Footer.
    // One row of four while every text fits its quarter, else two rows of two.
    const int rowH = std::min (r, compact ? 22 : 26);
    bool oneRow = true;
    // Tested with the present captions, so the result can change with the selected count; that is
    // why updateFooterCounts calls resized().
    for (const StyledButton* b : { (const StyledButton*) &selectAllButton, (const StyledButton*) &saveSelectedButton,
                                   (const StyledButton*) &saveAllButton, (const StyledButton*) &dragSelectedButton })
        oneRow = oneRow && b->textFitsWidth (cw / 4);
    const int fh = oneRow ? rowH : std::min (r, 2 * rowH);
    // The footer sits at the bottom edge, and the room between y and fy goes to the results.
    const int fy = y + (r - fh);
    if (oneRow)
    {
        const int q = cw / 4;
        selectAllButton.setBounds (m, fy, q, fh);
        const int w2 = std::min (cw - q, q);
        saveSelectedButton.setBounds (m + q, fy, w2, fh);
        const int w3 = std::min (cw - q - w2, q);
        saveAllButton.setBounds (m + q + w2, fy, w3, fh);
        // Takes the remainder of the division: with cw 403 the first three get 100 and this one
        // 103.
        dragSelectedButton.setBounds (m + q + w2 + w3, fy, std::max (0, cw - q - w2 - w3), fh);
    }
    else
    {
        // The lower row is measured from the footer's bottom, so with too little height the rows
        // overlap and do not leave the panel.
        const int half = cw / 2, lower = fy + fh - rowH;
        selectAllButton.setBounds (m, fy, half, rowH);
        saveAllButton.setBounds (m + half, fy, cw - half, rowH);
        saveSelectedButton.setBounds (m, lower, half, rowH);
        dragSelectedButton.setBounds (m + half, lower, cw - half, rowH);
    }

    const int above = r - fh;
    resultsViewport.setBounds (m, y, cw, std::max (0, above - std::min (above, 4)));
    // Has to come after the viewport got its bounds, because the card sizes follow from them.
    layoutResults();
}

// Places the cards in the content and sizes the content for scrolling. The scroll bar's width is
// taken off beforehand when it will be needed, so no card ends up under it.
void VariationsPanel::layoutResults()
{
    const int vw = std::max (0, resultsViewport.getWidth()), vh = std::max (0, resultsViewport.getHeight());
    const int n = (int) cards.size();
    const int bar = resultsViewport.getScrollBarThickness();
    if (model.viewMode() == ViewMode::List)
    {
        // 20 px for the column captions and 50 per row, of which the row itself uses 42. Three
        // cards need 170.
        const int needed = n * 50 + 20;
        const int width = vh < needed ? std::max (0, vw - bar) : vw;
        for (int i = 0; i < n; ++i)
            cards[(size_t) i]->setBounds (0, 20 + 50 * i, width, 42);
        // At least as tall as the viewport, so the header and background cover it even with few
        // rows.
        resultsContent.setSize (width, std::max (needed, vh));
        resultsContent.repaint();
        return;
    }

    int width = vw;
    // Two columns need 408 px: two cards of 200 and a gap of 8.
    int cols = width > 407 ? 2 : 1;
    // Rounds up, so five cards in two columns take three rows.
    int rows = (n + cols - 1) / cols;
    if (vh < rows * 158)
    {
        width = std::max (0, vw - bar);
        // The bar can cost a column: a width of 412 less a bar of 8 is 404, which leaves one. The
        // row count then has to follow.
        cols = width > 407 ? 2 : 1;
        rows = (n + cols - 1) / cols;
    }
    const int cardWidth = (width - 8 * (cols - 1)) / cols;
    // Cards are 150 high in steps of 158. With a card width of 206, the fourth card sits at x 214,
    // y 158.
    for (int i = 0; i < n; ++i)
        cards[(size_t) i]->setBounds ((cardWidth + 8) * (i % cols), (i / cols) * 158, std::max (0, cardWidth), 150);
    resultsContent.setSize (width, std::max (rows * 158, vh));
    // Nothing is corrected here; the sizes are only logged. The test for n comes first because the
    // message reads the first and the last card.
    if (n > 0 && (cardWidth <= 0 || rows == 0))
    {
        const auto bounds = [] (juce::Rectangle<int> b)
        { return juce::String (b.getX()) + " " + juce::String (b.getY()) + " " + juce::String (b.getWidth()) + " " + juce::String (b.getHeight()); };
        QuilloLog::write ("Variations result-card layout anomaly: viewport=" + juce::String (vw) + "x" + juce::String (vh)
                          + " contentW=" + juce::String (width) + " viewportVisible=" + juce::String (resultsViewport.isVisible() ? 1 : 0)
                          + " panelVisible=" + juce::String (isVisible() ? 1 : 0) + " cols=" + juce::String (cols)
                          + " cardW=" + juce::String (std::max (cardWidth, 0)) + " rows=" + juce::String (rows)
                          + " first=" + bounds (cards.front()->getBounds()) + " last=" + bounds (cards.back()->getBounds()));
    }
}
