/*
 * Shows one MIDI file beside the parts it splits into, and lets the user preview, select, drag and
 * send them. A new file or changed control makes an extraction due in the model; a short timer
 * then runs it on the message thread and setCards builds the cards. Patterns are loaded and
 * transformed on a worker lane, and their results are applied if the model's generation and
 * version numbers still match. The original, a single card and the mix share one audition port, so
 * starting one clears the marks of the others. Layout runs from top to bottom, handing the unused
 * height down.
 */
#include "ui/split/SplitPanel.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "core/audition/AuditionEngine.h"
#include "core/midi/NotePatternExtractor.h"
#include "core/split/SplitModeDetect.h"
#include "ui/keyshift/KeyShiftBadge.h"
#include "ui/notes/BrowserLaunchMode.h"
#include "ui/split/SplitPreviewChain.h"
#include "ui/toolkit/CountText.h"
#include "ui/toolkit/FeatureIcons.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/ToolHelpText.h"
#include "ui/variations/ThumbnailLoopWiring.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
using quillo::ui::StyledButton;
using quillo::ui::uiFont;

constexpr juce::uint32 secondaryText = 0xff8a8a8a;
constexpr juce::uint32 primaryText = 0xffe8e8e8;

void styleLabel (juce::Label& label, juce::uint32 colour, float size, int style)
{
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
    label.setFont (uiFont (size, style));
    // Without JUCE's default border the text starts at the label's left edge, in line with the
    // boxes placed at the same x.
    label.setBorderSize ({});
}

// Rounded up, so that a fractional width does not cost the last glyph its room.
int textWidth (const juce::Font& font, const juce::String& text) { return (int) std::ceil (font.getStringWidthFloat (text)); }

bool usableFile (const juce::String& path) { return path.isNotEmpty() && juce::File (path).existsAsFile(); }

const juce::Identifier splitTool ("split");
} // namespace

//==============================================================================
SplitPanel::SplitPanel (quillo::ui::AuditionPort& a, quillo::ui::GridPort& g, quillo::ui::ToolSettingsPort& t,
                        quillo::ui::OutputPort& o, QuilloSettings& s, quillo::ui::WindowWorkers& workers,
                        quillo::ui::WindowWorkers::Flag lifetime)
    : audition (a), grid (g), toolSettings (t), output (o), settings (s), windowLifetime (std::move (lifetime)),
      model (s.getBrowseSplitInstruments(), s.getBrowseSplitVoiceCount(), s.getBrowseSplitVoiceDirection())
{
    // updateModeControls runs at the end of buildVoiceOptions and dereferences the tabs and the
    // voice and order buttons, so those must exist by then. The help card is added last and
    // therefore lies above the other children.
    buildModeTabs();
    pool = std::make_unique<quillo::ui::WindowWorkers::Lane> (workers, 1);
    buildOriginalPreview();
    buildModeLabels();
    buildStatusAndPill();
    buildPartBoxes();
    buildVoiceOptions();
    buildResultsHeader();
    buildSelectionBar();
    buildInstrumentRow();
    buildHelpAndResults();
}

// The three mode tabs.
void SplitPanel::buildModeTabs()
{
    // NEEDS_TRANS marks the literals for the translation files and leaves them in English; the
    // lookup is done by TRANS when the tab is made.
    const char* tabNames[] = { NEEDS_TRANS ("By Channels"), NEEDS_TRANS ("By Drums"), NEEDS_TRANS ("By Voice") };
    for (int i = 0; i < 3; ++i)
    {
        modeTabs[(size_t) i] = std::make_unique<ModeTab> (TRANS (tabNames[i]));
        // switchMode casts this index straight to SplitMode, so the order of the captions has to
        // follow the enum.
        modeTabs[(size_t) i]->onClick = [this, i] { switchMode (i); };
        addAndMakeVisible (*modeTabs[(size_t) i]);
    }
    modeTabs[0]->setTooltip (TRANS ("By Channels - every MIDI channel becomes its own part. Set output channels on each part."));
}

// The original file's title, details and thumbnail, with its loop and snap.
void SplitPanel::buildOriginalPreview()
{
    styleLabel (fileTitleLabel, primaryText, 13.0f, juce::Font::plain);
    styleLabel (fileInfoLabel, secondaryText, 11.0f, juce::Font::plain);
    fileTitleLabel.setText (TRANS ("No file selected"), juce::dontSendNotification);
    addAndMakeVisible (fileTitleLabel);
    addAndMakeVisible (fileInfoLabel);

    originalThumbnail.getModel().setLooks ({ .showKeyboard = true, .showBars = true });
    originalThumbnail.callbacks().onLoopChanged = [this] (double start, double end)
    {
        if (hooks.onLoopChanged)
            hooks.onLoopChanged (start, end);
    };
    originalThumbnail.callbacks().onDoubleClick = [this]
    {
        if (hooks.onLoopReset)
            hooks.onLoopReset();
    };
    // A fraction of the thumbnail's width must be turned into beats before it can snap. While the
    // original plays, the port's reported length is the axis; otherwise the axis is worked out
    // from the pattern last given to showOnOriginal.
    originalThumbnail.callbacks().snapFraction = [this] (double fraction)
    {
        const auto state = audition.getAuditionState();
        const double beats = originalPlaying && state.lengthBeats > 0.0
                                 ? state.lengthBeats
                                 : AuditionEngine::displayAxisBeats (shownOriginalPattern.lastEventBeats,
                                                                     shownOriginalPattern.lastNoteEndBeats,
                                                                     shownOriginalPattern.beatsPerBar);
        return snapFractionToBeats (fraction, beats);
    };
    addAndMakeVisible (originalThumbnail);
}

// The mode controls' help button and labels, and the hidden mode captions.
void SplitPanel::buildModeLabels()
{
    modeHelpButton.setWantsKeyboardFocus (false);
    // Added hidden, as are the mode labels and boxes; updateModeControls shows those that belong
    // to the chosen mode.
    addChildComponent (modeHelpButton);

    for (auto* label : { &sourcePartLabel, &drumMapLabel, &voicesLabel, &orderLabel })
    {
        styleLabel (*label, secondaryText, 11.0f, juce::Font::bold);
        addChildComponent (*label);
    }
    sourcePartLabel.setText (TRANS ("Source part"), juce::dontSendNotification);
    drumMapLabel.setText (TRANS ("Drum-Map Preset"), juce::dontSendNotification);
    voicesLabel.setText (TRANS ("Voices"), juce::dontSendNotification);
    orderLabel.setText (TRANS ("Order"), juce::dontSendNotification);
    styleLabel (splitModeLabel, secondaryText, 11.0f, juce::Font::bold);
    styleLabel (modeControlsLabel, secondaryText, 11.0f, juce::Font::plain);
    splitModeLabel.setText (TRANS ("Split mode"), juce::dontSendNotification);
    modeControlsLabel.setText (TRANS ("Mode controls"), juce::dontSendNotification);
    addChildComponent (splitModeLabel);
    addChildComponent (modeControlsLabel);
}

// The status text and the transform pill of the first row.
void SplitPanel::buildStatusAndPill()
{
    styleLabel (statusLabel, secondaryText, 11.0f, juce::Font::plain);
    statusLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (statusLabel);

    transformPill.onApplyChanged = [this] (bool) { onPillApplyChanged(); };
    transformPill.onToggle = [this] (SplitTransformPill::Transform t) { onPillToggle (t); };
    // The pill's width comes from its label texts, so a new label means that the whole first row
    // has to be shared out again.
    transformPill.onLayoutChanged = [this] { resized(); };
    addAndMakeVisible (transformPill);
}

// The source part and drum-map boxes; a change re-extracts.
void SplitPanel::buildPartBoxes()
{
    for (auto* box : { &sourcePartBox, &drumMapBox })
    {
        box->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff141414));
        box->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3a3a));
        box->setLookAndFeel (&comboLookAndFeel);
        addChildComponent (*box);
    }
    // A placeholder item, so the box shows a caption before a file has been analyzed.
    sourcePartBox.addItem (TRANS ("Source part"), 1);
    sourcePartBox.setSelectedId (1, juce::dontSendNotification);
    sourcePartBox.setTooltip (TRANS ("Choose which part of the source file to split"));
    sourcePartBox.onChange = [this]
    {
        model.requestExtraction();
        maybeScheduleExtract();
    };
    populateDrumMapBox();
    drumMapBox.setTooltip (TRANS ("Drum map used to name and route drum lanes"));
    drumMapBox.onChange = [this]
    {
        // The file name is stored rather than the item id, because ids follow the sorted folder
        // listing and shift when a map is added or removed.
        settings.setBrowseSplitDrumMap (model.drumMapFileOf (drumMapBox.getSelectedId()));
        model.requestExtraction();
        maybeScheduleExtract();
    };
}

// The voice count and order buttons.
void SplitPanel::buildVoiceOptions()
{
    // A voice option stores its choice, then re-extracts like any other control.
    const auto voiceOption = [this] (const juce::String& caption, const juce::String& tooltip, std::function<void()> store)
    {
        auto button = std::make_unique<StyledButton> (caption, StyledButton::Secondary);
        button->setTooltip (tooltip);
        // Unlike the two box handlers this makes no requestExtraction call, so an extraction
        // follows only if the model reports one due once store has run.
        button->onClick = [this, store = std::move (store)]
        {
            store();
            refreshVoiceButtons();
            maybeScheduleExtract();
        };
        addChildComponent (*button);
        return button;
    };
    // Button i stands for i + 2 voices, so the four buttons offer 2 to 5; refreshVoiceButtons uses
    // the same offset. The count is captured by value because i changes as the loop goes on.
    for (int i = 0; i < 4; ++i)
        voiceCountButtons[(size_t) i] = voiceOption (juce::String (i + 2), TRANS ("Number of voices to split into"), [this, n = i + 2]
        {
            model.setVoiceCount (n);
            settings.setBrowseSplitVoiceCount (n);
        });
    const char* orderNames[] = { NEEDS_TRANS ("Bottom Up"), NEEDS_TRANS ("Top Down"), NEEDS_TRANS ("Pitch Range") };
    // Directions are numbered from 1 in the model and the settings, so button 0 stores 1 and
    // button 2 stores 3.
    for (int i = 0; i < 3; ++i)
        orderButtons[(size_t) i] = voiceOption (TRANS (orderNames[i]),
                                                TRANS ("Order in which voices are assigned: bottom-up, top-down, or by pitch range"),
                                                [this, d = i + 1]
                                                {
                                                    model.setVoiceDirection (d);
                                                    settings.setBrowseSplitVoiceDirection (d);
                                                });
    refreshVoiceButtons();
    updateModeControls();
}

// The results header: the view switch, Play all and Auto-assign.
void SplitPanel::buildResultsHeader()
{
    cardsButton.setButtonText (TRANS ("Cards"));
    listButton.setButtonText (TRANS ("List"));
    cardsButton.iconPath = SplitIcons::cardsViewIcon;
    listButton.iconPath = SplitIcons::listViewIcon;
    cardsButton.onClick = [this] { setViewMode (cardsView); };
    listButton.onClick = [this] { setViewMode (listView); };
    cardsButton.setTooltip (TRANS ("Cards"));
    listButton.setTooltip (TRANS ("List"));
    cardsButton.setSelected (model.viewMode() == cardsView);
    listButton.setSelected (model.viewMode() == listView);
    resultsContent.headerShown = model.viewMode() == listView;
    addAndMakeVisible (cardsButton);
    addAndMakeVisible (listButton);

    dragSelectedButton.setButtonText (TRANS ("Drag Selected ({count})").replace ("{count}", "0"));
    dragSelectedButton.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    dragSelectedButton.setTooltip (TRANS ("Drag the selected split parts to your DAW or desktop"));
    dragSelectedButton.iconPath = SplitIcons::dragHandleIcon;
    dragSelectedButton.setEnabled (false);
    sendToStackButton.setButtonText (TRANS ("Send to MidiStack"));
    sendToStackButton.setTooltip (TRANS ("Send the selected parts to one MidiStack column, one row each"));
    sendToStackButton.iconPath = SplitIcons::sendToStackIcon;
    sendToStackButton.setEnabled (false);
    // The provider is asked while a drag is starting, so it works from the selection of that
    // moment.
    dragSelectedButton.partsProvider = [this] { return selectedDragFiles(); };
    sendToStackButton.onClick = [this] { sendSelectedToStack(); };
    playAllButton.setButtonText (TRANS ("Play all"));
    playAllButton.setTooltip (TRANS ("Play all audible parts together"));
    playAllButton.iconPath = SplitIcons::playAllIcon;
    playAllButton.setEnabled (false);
    playAllButton.onClick = [this] { playAllClicked(); };
    addAndMakeVisible (playAllButton);

    autoAssignButton.setButtonText (TRANS ("Auto-assign"));
    // Two buttons share one action: one sits in the results header, the other in the list's own
    // header row above the instrument column. layoutResults shows exactly one of them.
    for (auto* button : { &autoAssignButton, &listAutoAssignButton })
    {
        button->setTooltip (TRANS ("Auto-assign a General MIDI instrument to each channel from its name"));
        button->iconPath = [] (juce::Rectangle<float> r) { return FeatureIcons::autoAssign (r); };
    }
    autoAssignButton.onClick = [this] { autoAssign(); };
    listAutoAssignButton.onClick = [this] { autoAssign(); };
    addAndMakeVisible (autoAssignButton);
    resultsContent.addAndMakeVisible (listAutoAssignButton);
}

// The selection bar: the count, Deselect, Drag Selected and Send to MidiStack.
void SplitPanel::buildSelectionBar()
{
    styleLabel (selectedLabel, primaryText, 13.0f, juce::Font::bold);
    addChildComponent (selectedLabel);
    deselectButton.setButtonText (TRANS ("Deselect"));
    deselectButton.setTooltip (TRANS ("Deselect all parts"));
    // Cards that are not selected are left alone. The closing updateDragSelected finds a count of
    // zero and triggers the layout that removes the selection bar.
    deselectButton.onClick = [this]
    {
        for (auto& card : cards)
            if (card->isSelected())
                card->setSelected (false, true);
        updateDragSelected();
    };
    addChildComponent (deselectButton);
    addChildComponent (dragSelectedButton);
    addChildComponent (sendToStackButton);
}

// The instrument row of a drum or voice split.
void SplitPanel::buildInstrumentRow()
{
    styleLabel (instrumentRowLabel, secondaryText, 11.0f, juce::Font::plain);
    addChildComponent (instrumentRowLabel);
    instrumentMenuButton.setLookAndFeel (&menuButtonLookAndFeel);
    instrumentMenuButton.setColour (juce::TextButton::textColourOffId, juce::Colour (secondaryText));
    instrumentMenuButton.setTooltip (TRANS ("Choose the General MIDI instrument for this channel"));
    instrumentMenuButton.onClick = [this] { showInstrumentMenu (chosenSourceChannel(), instrumentMenuButton); };
    addChildComponent (instrumentMenuButton);
}

// The help button and card, and the results' viewport.
void SplitPanel::buildHelpAndResults()
{
    const auto help = quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::Split);
    helpButton.setTooltip (TRANS ("Help"));
    helpButton.setTitle (help.title);
    helpButton.onClick = [this]
    {
        const auto content = quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::Split);
        helpCard.setContent (content.title, content.intro, content.items);
        helpCard.show();
    };
    addAndMakeVisible (helpButton);

    // The false leaves ownership with the panel: resultsContent is a member, and the viewport must
    // not delete it.
    resultsViewport.setViewedComponent (&resultsContent, false);
    resultsViewport.setScrollBarsShown (true, false);
    addAndMakeVisible (resultsViewport);
    updateOriginalGutter();
    addChildComponent (helpCard);
}

SplitPanel::~SplitPanel()
{
    // Raised before the lane is stopped, so that jobs still queued return at their first check
    // instead of loading patterns nobody will see.
    cancelFlag->store (true);
    // JUCE asserts when a look and feel is destroyed while a component still refers to it.
    // Clearing the pointers here removes any dependence on the order in which the members are
    // destroyed.
    sourcePartBox.setLookAndFeel (nullptr);
    drumMapBox.setLookAndFeel (nullptr);
    instrumentMenuButton.setLookAndFeel (nullptr);
    pool->stop (-1);
    // Still needs the audition port and the card list, since a playing card is stopped before it
    // is destroyed.
    clearCards();
    pool.reset();
}

// Takes ownership of the header; passing null removes the present one.
void SplitPanel::setOriginalHeader (std::unique_ptr<juce::Component> header)
{
    // Taken out of the child list first, as the move assignment below destroys the old header.
    if (originalHeader != nullptr)
        removeChildComponent (originalHeader.get());
    originalHeader = std::move (header);
    // Inserted at the help card's index, which pushes the card up by one, so an open help card
    // still covers the header.
    if (originalHeader != nullptr)
        addAndMakeVisible (*originalHeader, getIndexOfChildComponent (&helpCard));
    resized();
}

void SplitPanel::toggleOriginalCollapsed()
{
    model.toggleOriginalCollapsed();
    resized();
    repaint();
}

//==============================================================================
void SplitPanel::setFile (const LibraryBrowse::FileRecord& record)
{
    // Playback is stopped while the model still describes the old file. Then everything derived
    // from that file is emptied before the new record is shown, so a file that is not found leaves
    // no stale pattern or cards behind.
    stopAudition();
    model.setFile (record);

    originalThumbnail.setPattern (std::nullopt);
    hideOriginalPlayhead();
    originalThumbnail.repaint();
    // Looks the loop up by file path, so it has to come after the model has taken the new record.
    applyLoopRegion();
    shownOriginalPattern = {};
    clearCards();
    // The folder is read again for each file, so maps added or removed since the last one are
    // picked up.
    populateDrumMapBox();

    if (model.file().found)
    {
        const juce::File file (model.file().filePath);
        fileTitleLabel.setText (model.file().fileName.isNotEmpty() ? model.file().fileName : file.getFileName(),
                                juce::dontSendNotification);
        juce::StringArray info;
        info.add (model.file().tempo >= 1 ? TRANS ("{tempo} BPM").replace ("{tempo}", juce::String (model.file().tempo)) : TRANS ("Tempo -"));
        info.add (model.file().key.isNotEmpty() ? TRANS ("Key {key}").replace ("{key}", model.file().key) : TRANS ("Key -"));
        info.add (TRANS (model.file().trackCount == 1 ? "{count} track" : "{count} tracks").replace ("{count}", juce::String (model.file().trackCount)));
        fileInfoLabel.setText (info.joinIntoString (" - "), juce::dontSendNotification);
        // The length of the details text decides whether it gets one line or two, so the layout
        // follows the text.
        resized();
        statusLabel.setText (TRANS ("Select Split tab to extract"), juce::dontSendNotification);
        originalThumbnail.getModel().setFile (file);
        originalThumbnail.getModel().setDisplayName (juce::File::createLegalFileName (file.getFileName()));
        originalThumbnail.repaint();
        updateOriginalGutter();
        populateSourcePartBox();
        updateModeControls();
        // The order matters. The analysis fills the source part box that the extraction options
        // read, and the thumbnail is scheduled last because it steps back when an extraction is
        // pending. While the panel is hidden the first two return at once and the third just notes
        // that it is owed.
        ensureSourceAnalyzed();
        maybeScheduleExtract();
        scheduleOriginalThumb();
    }
    else
    {
        // Cancels a thumbnail still owed to the previous file, which the poll tick would otherwise
        // try to load.
        originalThumbPending = false;
        populateSourcePartBox();
        updateModeControls();
        fileTitleLabel.setText (TRANS ("No file selected"), juce::dontSendNotification);
        fileInfoLabel.setText ({}, juce::dontSendNotification);
        statusLabel.setText ({}, juce::dontSendNotification);
        originalThumbnail.getModel().setFile (juce::File());
        updateOriginalGutter();
    }
}

// Reads the loop kept for the current file and shows it on the thumbnail. With no hook, no file or
// nothing stored, the region is the whole width, 0 to 1, and inactive.
void SplitPanel::applyLoopRegion()
{
    std::optional<juce::Range<float>> stored;
    if (hooks.loopStore && model.file().found && model.file().filePath.isNotEmpty())
        stored = hooks.loopStore (model.file().filePath);
    originalLoopStart = stored ? (double) stored->getStart() : 0.0;
    originalLoopEnd = stored ? (double) stored->getEnd() : 1.0;
    originalLoopActive = stored.has_value();
    // During a loop drag the fields are updated but the thumbnail is not, so the region does not
    // jump under the user's mouse.
    if (! originalThumbnail.getModel().isLoopGestureActive())
    {
        originalThumbnail.setLoopRegion (originalLoopStart, originalLoopEnd, originalLoopActive);
        originalThumbnail.repaint();
    }
}

// Empties the results and everything that counts on them. The original's playback is left alone,
// and so is the model's mix flag, which runExtractIfNeeded reads after calling this.
void SplitPanel::clearCards()
{
    // playingCard points into the cards vector, so the sound is stopped and the pointer dropped
    // before the cards are destroyed.
    if (playingCard != nullptr)
    {
        audition.stopAudition();
        playingCard->setPlaying (false);
        playingCard = nullptr;
    }
    auditionSeenPlaying = false;
    while (! cards.empty())
        cards.pop_back();
    partFiles.clear();
    resultsContent.setSize (0, 0);
    resultsViewport.repaint();
    // With no cards left the count is zero, so this also closes the selection bar if it was open.
    updateDragSelected();
    refreshMuteSoloUi();
}

void SplitPanel::populateDrumMapBox()
{
    drumMapBox.clear (juce::dontSendNotification);
    drumMapBox.addItem (TRANS ("(GM Standard)"), 1);
    const auto folder = PathProvider::forUser().getDrumMappingsFolder();
    if (! folder.isDirectory())
        folder.createDirectory();
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.csv", juce::File::FollowSymlinks::yes);
    // findChildFiles promises no order, and the item ids and the model's name list both depend on
    // position, so the files are sorted before either is built.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    juce::StringArray names;
    for (const auto& file : files)
    {
        names.add (file.getFileName());
        // The name has already been added, so the first file gets id 2, the second 3, and so on;
        // id 1 is the built-in map.
        drumMapBox.addItem (file.getFileNameWithoutExtension(), names.size() + 1);
    }
    model.setDrumMapFiles (names);
    const auto stored = settings.getBrowseSplitDrumMap();
    const int index = stored.isEmpty() ? -1 : model.drumMapFiles().indexOf (stored);
    // Undoes the id rule above: index 0 selects id 2. A stored name that is no longer in the
    // folder falls back to id 1 on screen, while the setting keeps it, because no change
    // notification is sent.
    drumMapBox.setSelectedId (index >= 0 ? index + 2 : 1, juce::dontSendNotification);
}

void SplitPanel::populateSourcePartBox()
{
    // Clearing also drops the selection, and nothing is selected here; ensureSourceAnalyzed
    // follows up with selectDetectedSourcePart. Part i has id i + 1, since JUCE reserves id 0 for
    // no selection.
    sourcePartBox.clear (juce::dontSendNotification);
    for (size_t i = 0; i < model.sourceParts().size(); ++i)
    {
        const auto& part = model.sourceParts()[i];
        // The count is filled in before the name, so a part name containing "{count}" is shown as
        // it is.
        sourcePartBox.addItem (TRANS ("{name} ({count} notes)").replace ("{count}", juce::String (part.noteCount)).replace ("{name}", shownPartName (part.name)),
                               (int) i + 1);
    }
    if (model.sourceParts().empty())
        sourcePartBox.addItem (TRANS ("Source part"), 1);
}

// Derives the visibility and enabled state of the mode controls from model.mode() alone, so it can
// be called again after any change. It moves nothing: a change of mode also needs resized, as
// switchMode does.
void SplitPanel::updateModeControls()
{
    for (int i = 0; i < 3; ++i)
    {
        modeTabs[(size_t) i]->selected = i == (int) model.mode();
        modeTabs[(size_t) i]->repaint();
    }
    const bool drums = model.mode() == SplitMode::ByDrum, voices = model.mode() == SplitMode::ByVoice;
    modeHelpButton.setVisible (drums || voices);
    sourcePartBox.setVisible (drums || voices);
    sourcePartLabel.setVisible (drums || voices);
    drumMapBox.setVisible (drums);
    drumMapLabel.setVisible (drums);
    voicesLabel.setVisible (voices);
    orderLabel.setVisible (voices);
    for (auto& b : voiceCountButtons)
        b->setVisible (voices);
    for (auto& b : orderButtons)
        b->setVisible (voices);
    instrumentRowLabel.setVisible (drums || voices);
    instrumentMenuButton.setVisible (drums || voices);
    // The channel mode gets the voice text too, which has no effect because the button is hidden
    // there.
    modeHelpButton.setTooltip (drums ? TRANS ("Split a drum part into named drum lanes using the selected map.")
                                     : TRANS ("Split a source part into pitch voices with a fixed assignment order."));
    // Without source parts the box holds just its placeholder, so there is nothing to choose from.
    sourcePartBox.setEnabled ((drums || voices) && ! model.sourceParts().empty());
    drumMapBox.setEnabled (drums);
    for (auto& b : voiceCountButtons)
        b->setEnabled (voices);
    for (auto& b : orderButtons)
        b->setEnabled (voices);
    refreshChannelControlsUi();
    refreshVoiceButtons();
}

void SplitPanel::refreshVoiceButtons()
{
    for (int i = 0; i < 4; ++i)
        voiceCountButtons[(size_t) i]->setSelected (model.voiceCount() == i + 2);
    for (int i = 0; i < 3; ++i)
        orderButtons[(size_t) i]->setSelected (model.voiceDirection() == i + 1);
}

void SplitPanel::setViewMode (ViewMode v)
{
    if (! model.setViewMode (v))
        return;
    // The existing cards are rearranged, not rebuilt, so selection, patterns and playback survive
    // a change of view.
    for (auto& card : cards)
        card->setLayoutMode (v == listView ? SplitChannelCard::LayoutMode::row : SplitChannelCard::LayoutMode::card);
    resultsContent.headerShown = v == listView;
    resultsContent.repaint();
    cardsButton.setSelected (v == cardsView);
    listButton.setSelected (v == listView);
    resized();
}

// Stops at once if the model turns the change down. Otherwise the controls are shown or hidden
// first and then laid out, as the height of the top region depends on the mode.
void SplitPanel::switchMode (int index)
{
    if (! model.switchMode ((SplitMode) index))
        return;
    updateModeControls();
    resized();
    // Replaces the user's choice in the box with the detected part before currentOptions can read
    // it for the new mode.
    selectDetectedSourcePart();
    maybeScheduleExtract();
    repaint();
}

// Catches up on work put off while the panel was hidden. The calls below test isShowing
// themselves, so this can run for hiding as well as for showing.
void SplitPanel::visibilityChanged()
{
    if (! isShowing())
        helpCard.close();
    ensureSourceAnalyzed();
    if (originalThumbPending)
        scheduleOriginalThumb();
    maybeScheduleExtract();
}

// Subscribes to the window's two polls. The fast one carries out pending redraws and the slow one
// refreshes the pill.
void SplitPanel::followPoll (quillo::ui::WindowEvents& events)
{
    pollTick = events.tick.subscribe ([this] (const quillo::ui::PollTick&)
    {
        if (! isShowing())
            return;
        // The flag is cleared before the redraw, so several changes between two ticks cost one
        // redraw. A hidden panel has returned above with the flag still set, and so redraws on its
        // first tick after being shown.
        if (std::exchange (chainRedrawPending, false))
            redrawAfterChainChange();
        if (originalThumbPending)
            scheduleOriginalThumb();
    });
    pollSlowTick = events.slowTick.subscribe ([this] (const quillo::ui::PollTick&)
    {
        if (isShowing())
            refreshTransformPill();
    });
}

void SplitPanel::timerCallback()
{
    // JUCE timers repeat until stopped; this one is meant to fire once for each scheduled
    // extraction.
    stopTimer();
    runExtractIfNeeded();
}

//==============================================================================
void SplitPanel::ensureSourceAnalyzed()
{
    // isShowing is tested first, so a hidden panel does not call startSourceAnalysis and the
    // analysis is still to be had when the panel appears.
    if (! isShowing() || ! model.startSourceAnalysis())
        return;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        QuilloLog::write ("Split skipped: not on message thread");
        return;
    }

    juce::MidiFile file;
    juce::MidiMessageSequence merged;
    int ticksPerQuarter = 0;
    std::vector<ChannelInfo> channels;
    std::vector<SourcePart> parts;
    SplitMode detected = SplitMode::ByChannel;
    // A file that cannot be loaded leaves parts empty and the mode at ByChannel. Both are still
    // handed to the model below, which leaves the source part box with its placeholder.
    if (grid.loadChannelParts (model.file(), file, merged, ticksPerQuarter, channels))
    {
        detected = SplitModeDetect::detectMode (channels);
        for (const auto& c : channels)
            parts.push_back ({ c.name, c.channel, c.noteCount, c.program });
    }
    QuilloLog::write ("split: source analyzed, " + juce::String ((int) parts.size()) + " parts, "
                      + juce::String ((int) (juce::Time::getMillisecondCounterHiRes() - started)) + " ms");

    model.setSourceParts (std::move (parts), detected);
    // The items must exist before selectDetectedSourcePart can select one by id, so the box is
    // filled first.
    populateSourcePartBox();
    selectDetectedSourcePart();
    updateModeControls();
}

void SplitPanel::selectDetectedSourcePart()
{
    sourcePartBox.setSelectedId (model.detectedSourcePartIndex() + 1, juce::dontSendNotification);
}

// Gathers quick changes into one extraction and shows the status text straight away, before the
// work blocks the message thread.
void SplitPanel::maybeScheduleExtract()
{
    if (! isShowing() || ! model.extractionDue())
        return;
    model.noteExtractionScheduled (juce::Time::getMillisecondCounterHiRes());
    statusLabel.setText (TRANS ("Splitting..."), juce::dontSendNotification);
    // A running timer is not restarted, so a stream of changes cannot keep putting the work off:
    // changes at 0, 30 and 60 ms give one extraction at about 80 ms, with the options as they
    // stand then.
    if (! isTimerRunning())
        startTimer (80);
}

SplitPartOptions SplitPanel::currentOptions() const
{
    return model.options (sourcePartBox.getSelectedId(), drumMapBox.getSelectedId());
}

// Extracts the parts, rebuilds the cards and updates the original's thumbnail, all in one call on
// the message thread.
void SplitPanel::runExtractIfNeeded()
{
    // Tested again because time has passed since scheduling: the panel may be hidden, or another
    // call may have done the work already. If hidden, the extraction remains due and
    // visibilityChanged schedules it later.
    if (! isShowing() || ! model.extractionDue())
        return;
    model.beginExtraction();
    // New parts start unselected, also when a drag or send flushes the extraction.
    clearCards();
    const int generation = model.nextExtractGeneration();
    const auto options = currentOptions();
    const auto key = SplitPanelModel::extractionKey (model.file().filePath, options);
    // The same file with the same options yields the same parts in the same order, so mute and
    // solo states can be kept and a playing mix may go on. With a different key they would apply
    // to other parts.
    const bool sameKey = key == model.lastExtractKey();
    if (model.isMixPlaying() && ! sameKey)
        stopMix();

    NotePattern pattern;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        QuilloLog::write ("Split skipped: not on message thread");
        // beginExtraction has already been called, so the model must be told that no result will
        // follow.
        model.abandonExtraction();
        return;
    }

    ActivityEvent event;
    event.category = ActivityCategory::Transform;
    event.name = "transform.split.apply";
    event.message = "Applied multitrack split";
    event.details.set ("mode", juce::String ((int) model.mode()));
    QuilloActivity::dispatch (event);

    bool failed = false;
    auto parts = grid.extractSplitPartsFromRecord (model.file(), options, &failed, &pattern);
    const auto finished = juce::Time::getMillisecondCounterHiRes();
    const double requestedAt = model.finishExtraction();
    // A request time of zero means that none was noted; the wait is then logged as 0 rather than
    // as the whole clock value.
    const double waited = requestedAt > 0.0 ? started - requestedAt : 0.0;
    QuilloLog::write ("split: extracted " + juce::String ((int) parts.size()) + " parts, work "
                      + juce::String ((int) (finished - started)) + " ms, waited " + juce::String ((int) waited) + " ms");

    // Drops the result if a later extraction was numbered while this one ran, so that older parts
    // do not replace newer ones.
    if (! model.isCurrentExtraction (generation))
        return;

    const size_t count = parts.size();
    setCards (std::move (parts), sameKey);
    model.setLastExtractKey (key);
    // The cards the mix was started from have just been replaced, so it is started again from the
    // new ones.
    if (model.isMixPlaying() && sameKey)
        startMixAudition (true);

    if (count > 0 && ! pattern.notes.empty())
    {
        // Takes a new number so that a thumbnail job still under way for this file cannot
        // overwrite the pattern shown below.
        model.nextOriginalRender();
        rawOriginalPattern = pattern;
        // Both lists are indexed by the track tag of the notes: entry 0 is for the source and
        // entry i + 1 for card i, so three parts give four entries. They have to grow together, or
        // colours and transforms would land on different parts.
        originalDrumTracks.assign (1, model.mode() == SplitMode::ByDrum);
        std::vector<juce::Colour> palette { juce::Colour (0xff6a6a6a) };
        for (const auto& card : cards)
        {
            originalDrumTracks.push_back (model.isDrumPart (card->getPart()));
            palette.push_back (juce::Colour (splitVoiceColour (card->getPart().channel)));
        }
        originalThumbnail.setTrackPalette (palette);
        // The untransformed pattern appears at once; the version with the transforms replaces it
        // when the worker has finished.
        showOnOriginal (pattern);
        redrawOriginalThroughChain();
    }
    else if (! originalThumbnail.getModel().hasPattern() || originalThumbnail.getModel().getPattern().notes.empty())
    {
        // Nothing usable came out and no notes are on show, so the thumbnail is loaded directly
        // from the file instead.
        scheduleOriginalThumb();
    }

    statusLabel.setText (count == 0 ? TRANS ("No parts found") : quillo::ui::countText ((juce::int64) count, NEEDS_TRANS ("%d part extracted"), NEEDS_TRANS ("%d parts extracted")),
                         juce::dontSendNotification);
}

//==============================================================================
bool SplitPanel::hasCard (const SplitChannelCard* card) const
{
    // Compares addresses without dereferencing card, so a late worker result can ask about a card
    // that has since been destroyed.
    return std::any_of (cards.begin(), cards.end(), [card] (const auto& c) { return c.get() == card; });
}

// Replaces the cards with one for each part, wires its actions and queues the loading of its
// pattern. The cards appear before their patterns do.
void SplitPanel::setCards (std::vector<quillo::master::SplitPartDto> parts, bool keepMuteSolo)
{
    const size_t n = parts.size();
    model.resetMuteSolo (n, keepMuteSolo);
    // The selection is carried over by position, and only if as many cards stood here as there are
    // new parts. runExtractIfNeeded empties the list beforehand, so after an extraction there is
    // nothing to carry over.
    std::vector<bool> selection;
    for (const auto& card : cards)
        selection.push_back (card->isSelected());
    clearCards();

    const int generation = model.cardRenderGeneration();
    for (size_t i = 0; i < n; ++i)
    {
        auto card = std::make_unique<SplitChannelCard> (parts[i], model.mode(), menuButtonLookAndFeel);
        // Moving the unique_ptr into cards later leaves the object where it is, so this pointer
        // remains valid for the callbacks as long as the card is in the list.
        auto* c = card.get();
        c->setLayoutMode (model.viewMode() == listView ? SplitChannelCard::LayoutMode::row : SplitChannelCard::LayoutMode::card);
        SplitChannelCard::Actions actions;
        actions.play = [this, c]
        {
            // While the mix runs, the play button acts within it. Otherwise a second press on the
            // sounding card stops it, and a press on another card starts that one in its place.
            if (model.isMixPlaying())
                playCardInMix (c);
            else if (playingCard == c)
            {
                audition.stopAudition();
                playingCard = nullptr;
                c->setPlaying (false);
                auditionSeenPlaying = false;
            }
            else
            {
                startCardAudition (c);
            }
        };
        actions.select = [this, c] { selectCard (c); };
        actions.mute = [this, c] { toggleMute (c); };
        actions.solo = [this, c] { toggleSolo (c); };
        actions.send = [this, c] { sendCardToStack (*c); };
        actions.instrument = [this, c]
        {
            // Looked up at the time of the click. A card that is not found gives -1, and the menu
            // is then opened for channel 0.
            const int index = cardIndex (c);
            showInstrumentMenu (index >= 0 ? outputChannelOf ((size_t) index) : 0, c->getInstrumentButton());
        };
        actions.remap = [this, c] { showRemapMenu (*c); };
        // Taken when the card is built, so a hook assigned afterwards reaches the cards of the
        // next setCards, not the present ones.
        actions.openPianoRoll = hooks.onOpenPianoRoll;
        // Whether the part is drums is fixed here for the life of the card, but chainProvider
        // calls chainFor anew each time, so it follows the current transform settings.
        const bool drums = model.isDrumPart (c->getPart());
        actions.chainProvider = [this, drums] (const quillo::master::SplitPartDto&)
        { return std::optional<TransformChain> (chainFor (drums)); };
        actions.dragFileProvider = [this] (const quillo::master::SplitPartDto& part)
        {
            // If no rendered file came about, the drag still has the plain extracted part to
            // offer.
            const auto rendered = renderPartDragFile (part);
            return rendered.existsAsFile() ? rendered : part.file;
        };
        c->setActions (std::move (actions));
        wireThumbnailLoop (c->getThumbnail(), audition, c->getLoopRegion(), [this, c] { return playingCard == c; },
                           [c] { return c->loopAxisBeats(); });
        if (selection.size() == n && selection[i])
            c->setSelected (true, false);
        cards.push_back (std::move (card));
        resultsContent.addAndMakeVisible (*c);

        // Chain, version and file are copied on the message thread, so the worker need not touch
        // the card or the panel.
        const auto chain = chainFor (drums);
        const int version = model.chainVersion();
        const auto file = c->getPart().file;
        runOnPool (
            [file, chain]
            {
                Rendered r;
                r.raw = NotePatternExtractor::extract (file);
                r.shown = patternThroughChain (r.raw, [chain] (int) { return chain; });
                return r;
            },
            [generation, version, c] (SplitPanel& panel, Rendered r)
            {
                // The address test alone could match a new card allocated where an old one stood,
                // so the generation must agree as well.
                if (panel.model.cardRenderGeneration() != generation || ! panel.hasCard (c))
                    return;
                c->setRawPattern (std::move (r.raw));
                // If the transforms changed during loading, r.shown is out of date. The raw
                // pattern is stored above in either case, because redrawAfterChainChange passed
                // this card over while it had no notes, and the redraw below needs them.
                if (panel.model.chainVersion() == version)
                {
                    c->showPattern (r.shown);
                    return;
                }
                QuilloLog::write ("split: thumb loaded after redraw, redrawing card");
                panel.scheduleCardRedraw (c);
            });
    }

    resultsContent.channelColumns = model.mode() == SplitMode::ByChannel;
    updateDragSelected();
    refreshMuteSoloUi();
    refreshChannelControlsUi();
    layoutResultCards();
}

void SplitPanel::selectCard (SplitChannelCard* card)
{
    card->setSelected (! card->isSelected(), true);
    updateDragSelected();
}

std::array<juce::Rectangle<int>, SplitLayout::rowColumnCount> SplitPanel::resultRowColumns (juce::Rectangle<int> area,
                                                                                            bool channelColumns)
{
    return SplitLayout::resultRowColumns (area, channelColumns);
}

// Places the cards and sizes the scrolled content for the present view. It reads the viewport's
// size, so the viewport must have its bounds first.
void SplitPanel::layoutResultCards()
{
    const int W = std::max (0, resultsViewport.getWidth());
    const int H = std::max (0, resultsViewport.getHeight());
    const int n = (int) cards.size();
    const int scrollBar = resultsViewport.getScrollBarThickness();
    if (model.viewMode() == listView)
    {
        const auto list = SplitLayout::listLayout (W, H, n, scrollBar);
        for (int i = 0; i < n; ++i)
            cards[(size_t) i]->setBounds (list.row (i));
        // Channel columns are requested outright, as the button is shown in the list view of the
        // channel mode and nowhere else. It takes the last 24 px of the 104 px instrument column.
        const auto instrument = resultRowColumns ({ 0, 0, list.contentWidth, 20 }, true)[SplitLayout::instrument];
        listAutoAssignButton.setBounds (instrument.getRight() - 24, 0, 24, 20);
        // The content's position within the viewport is the scroll offset, so it is kept while the
        // size changes.
        resultsContent.setBounds (resultsContent.getX(), resultsContent.getY(), list.contentWidth, list.contentHeight);
        resultsContent.repaint();
        return;
    }

    // The tile height follows the height of the whole panel, not that of the viewport, so it
    // switches at the same 151 px as the rest of the layout.
    const auto grid = SplitLayout::cardsGrid (W, H, n, getHeight(), scrollBar);
    for (int i = 0; i < n; ++i)
        cards[(size_t) i]->setBounds (grid.tile (i));
    resultsContent.setBounds (resultsContent.getX(), resultsContent.getY(), grid.contentWidth, grid.contentHeight);
    if (n > 0 && (grid.tileWidth <= 0 || grid.rows == 0))
        QuilloLog::write ("Split result-card layout anomaly: viewport=" + juce::String (W) + "x" + juce::String (H)
                          + " contentW=" + juce::String (grid.contentWidth)
                          + " viewportVisible=" + juce::String (resultsViewport.isVisible() ? 1 : 0)
                          + " panelVisible=" + juce::String (isVisible() ? 1 : 0) + " cols=" + juce::String (grid.columns)
                          + " cardW=" + juce::String (grid.tileWidth) + " rows=" + juce::String (grid.rows)
                          + " first=" + cards.front()->getBounds().toString()
                          + " last=" + cards.back()->getBounds().toString());
}

//==============================================================================
TransformChain SplitPanel::globalTransforms() const
{
    TransformChain chain;
    chain.keyShift = toolSettings.makeKeyShiftParams();
    chain.groove = toolSettings.makeGrooveParams();
    chain.chordFit = toolSettings.makeChordFitSettings();
    return chain;
}

// Gives the transforms for a part as set now. With Apply off the chain is a default one, so
// callers can run patterns through it without a case of their own.
TransformChain SplitPanel::chainFor (bool drums) const
{
    if (! transformPill.applyOn)
        return {};
    return splitPreviewChain (globalTransforms(), model.file().key, drums);
}

// The chain of chainFor plus a log line. The audition starts use this one; redraws call chainFor
// directly, which keeps them from filling the log card by card.
TransformChain SplitPanel::previewChain (bool drums) const
{
    const auto chain = chainFor (drums);
    QuilloLog::write (juce::String ("split: preview chain apply=") + (transformPill.applyOn ? "1" : "0")
                      + " drum=" + (drums ? "1" : "0") + " keyShift=" + (chain.keyShift.enabled ? "1" : "0")
                      + " groove=" + (chain.groove.enabled ? "1" : "0") + " chordFit=" + (chain.chordFit.enabled ? "1" : "0")
                      + " sourceKey='" + model.file().key + "'");
    return chain;
}

// Runs job on the worker lane and hands its result to apply together with the panel. job must work
// from captured copies alone, since the panel may change or be destroyed while it runs; apply is
// the place to touch components.
void SplitPanel::runOnPool (std::function<Rendered()> job, std::function<void (SplitPanel&, Rendered)> apply)
{
    // SafePointer becomes null when the component is deleted, so a result posted before that and
    // delivered after it is dropped.
    juce::Component::SafePointer<SplitPanel> safe (this);
    auto flag = cancelFlag;
    // The lambda is mutable because apply is moved out of its captures further down.
    pool->addJob ([safe, lifetime = windowLifetime, flag, job = std::move (job), apply = std::move (apply)]() mutable
    {
        if (flag->load())
            return;
        auto result = job();
        quillo::ui::WindowWorkers::postIfAlive ({ lifetime, flag }, [safe, apply = std::move (apply), result = std::move (result)]() mutable
        {
            if (safe != nullptr)
                apply (*safe, std::move (result));
        });
    });
}

void SplitPanel::showOnOriginal (const NotePattern& pattern)
{
    // Kept beside the thumbnail's own copy, since the loop snap works out its beat axis from it
    // while the original is stopped.
    shownOriginalPattern = pattern;
    originalThumbnail.setPattern (pattern);
    originalThumbnail.repaint();
}

// Renders the original anew with the current transforms, part by part. It starts from the raw
// pattern, so repeated changes do not pile up on notes already transformed.
void SplitPanel::redrawOriginalThroughChain()
{
    if (rawOriginalPattern.notes.empty())
        return;
    std::vector<TransformChain> chains;
    for (const bool drums : originalDrumTracks)
        chains.push_back (chainFor (drums));
    const auto fallback = chainFor (false);
    // A new number makes results of earlier renders stale, so with several changes in a row the
    // last one queued is the one shown.
    const int generation = model.nextOriginalRender();
    const auto raw = rawOriginalPattern;
    runOnPool (
        [raw, chains, fallback]
        {
            Rendered r;
            // The tag of a note picks the chain of its part, as laid out in originalDrumTracks. A
            // tag outside the list, such as -1, gets the chain for parts that are not drums.
            r.shown = patternThroughChain (raw, [&] (int tag)
            { return tag >= 0 && tag < (int) chains.size() ? chains[(size_t) tag] : fallback; });
            return r;
        },
        [generation] (SplitPanel& panel, Rendered r)
        {
            if (panel.model.originalRenderGeneration() == generation)
                panel.showOnOriginal (r.shown);
        });
}

// Renders one card's raw pattern through the current chain. The card must have received its raw
// pattern already.
void SplitPanel::scheduleCardRedraw (SplitChannelCard* card)
{
    if (card == nullptr)
        return;
    const auto chain = chainFor (model.isDrumPart (card->getPart()));
    const int generation = model.cardRenderGeneration();
    const int version = model.chainVersion();
    const auto raw = card->getRawPattern();
    runOnPool (
        [raw, chain]
        {
            Rendered r;
            r.shown = patternThroughChain (raw, [chain] (int) { return chain; });
            return r;
        },
        [generation, version, card] (SplitPanel& panel, Rendered r)
        {
            // A changed version means that redrawAfterChainChange has queued a newer render for
            // this card, so this one is dropped instead of flashing old notes.
            if (panel.model.cardRenderGeneration() != generation || panel.model.chainVersion() != version || ! panel.hasCard (card))
                return;
            card->showPattern (r.shown);
        });
}

// Loads the thumbnail's pattern from the file itself, without transforms. It does so just when the
// panel is showing and no extraction is about to supply the pattern.
void SplitPanel::scheduleOriginalThumb()
{
    if (! model.file().found)
        return;
    if (! isShowing())
    {
        // The poll tick and visibilityChanged look at this flag and come back here.
        originalThumbPending = true;
        return;
    }
    originalThumbPending = false;
    if (originalThumbnail.getModel().hidesLoadingText() != model.isExtractPending())
    {
        originalThumbnail.getModel().setHideLoadingText (model.isExtractPending());
        originalThumbnail.repaint();
    }
    if (model.isExtractPending())
    {
        QuilloLog::write ("split: original thumb waits for extract");
        // No pending flag is needed: the extraction either shows its own pattern or calls this
        // method again when there are no notes to show.
        return;
    }
    const int generation = model.nextOriginalRender();
    const juce::File file (model.file().filePath);
    runOnPool (
        [file]
        {
            Rendered r;
            r.shown = NotePatternExtractor::extract (file);
            return r;
        },
        [generation] (SplitPanel& panel, Rendered r)
        {
            if (panel.model.originalRenderGeneration() == generation)
                panel.showOnOriginal (r.shown);
        });
}

void SplitPanel::redrawAfterChainChange()
{
    redrawOriginalThroughChain();
    // Raised before the redraws are queued, so they carry the new version and those still under
    // way with the old one are discarded.
    model.nextChainVersion();
    // Cards without notes are skipped. One whose pattern is still loading notices the new version
    // when it arrives and queues its own redraw.
    for (auto& card : cards)
        if (! card->getRawPattern().notes.empty())
            scheduleCardRedraw (card.get());
}

// Rebuilds the play, expand and drag buttons. Their state is passed in as values, so this has to
// be called after originalPlaying or the file changes.
void SplitPanel::updateOriginalGutter()
{
    const bool enabled = model.file().found && usableFile (model.file().filePath);
    originalThumbnail.setGutterButtons (ThumbnailGutter::playExpandDragButtons (
        originalPlaying, enabled, [this] { toggleOriginalPlay(); }, [this] { openOriginalPianoRoll(); },
        [this] { originalThumbnail.exportSourceFile(); }));
}

void SplitPanel::toggleOriginalPlay()
{
    // The start sets the flags and buttons itself; the stop below does so by hand, with
    // originalPlaying cleared before showOriginalStopped reads it.
    if (! originalPlaying)
    {
        startOriginalAudition();
        return;
    }
    audition.stopAudition();
    originalPlaying = false;
    auditionSeenPlaying = false;
    showOriginalStopped();
}

void SplitPanel::openOriginalPianoRoll()
{
    if (! hooks.onOpenPianoRoll || ! originalThumbnail.getModel().hasPattern())
        return;
    const juce::File file (model.file().filePath);
    hooks.onOpenPianoRoll (originalThumbnail.getModel().getPattern(), file, file.getFileNameWithoutExtension(), ThumbLoopAccessor {},
                     chainFor (model.mode() == SplitMode::ByDrum));
}

//==============================================================================
void SplitPanel::hideCardPlayheads()
{
    // A fraction of -1 hides the playhead. Cards already in that state are skipped, so frequent
    // calls cause no needless repaints.
    for (auto& card : cards)
        if (card->getThumbnail().getModel().getPlayheadFraction() != -1.0f || card->getThumbnail().getModel().getPlaybackAxisBeats() != 0.0)
        {
            card->getThumbnail().getModel().setPlayheadFraction (-1.0f);
            card->getThumbnail().getModel().setPlaybackAxisBeats (0.0);
            card->getThumbnail().repaint();
        }
}

void SplitPanel::hideOriginalPlayhead()
{
    if (originalThumbnail.getModel().getPlayheadFraction() != -1.0f || originalThumbnail.getModel().getPlaybackAxisBeats() != 0.0)
    {
        originalThumbnail.getModel().setPlayheadFraction (-1.0f);
        originalThumbnail.getModel().setPlaybackAxisBeats (0.0);
        originalThumbnail.repaint();
    }
}

// Stops whatever this panel is playing and clears the marks of all three sources, including those
// left over when nothing sounds.
void SplitPanel::stopAudition()
{
    // The port comes from outside the panel, so it is stopped just when one of the panel's own
    // sources is playing; otherwise choosing a file could cut off sound started elsewhere.
    if (playingCard != nullptr || originalPlaying || model.isMixPlaying())
    {
        audition.stopAudition();
        if (playingCard != nullptr)
            playingCard->setPlaying (false);
    }
    playingCard = nullptr;
    originalPlaying = false;
    model.setMixPlaying (false);
    hideCardPlayheads();
    refreshMuteSoloUi();
    auditionSeenPlaying = false;
    originalThumbnail.getGutter().setPlaying (false);
    hideOriginalPlayhead();
}

// Clears the marks of the card and the mix without stopping the port, because its callers go on to
// start another audition. originalPlaying is left to them.
void SplitPanel::forgetCardAndMix()
{
    if (playingCard != nullptr)
        playingCard->setPlaying (false);
    playingCard = nullptr;
    model.setMixPlaying (false);
    hideCardPlayheads();
    refreshMuteSoloUi();
}

// originalPlaying must be false before this is called, because updateOriginalGutter builds the
// play button from it.
void SplitPanel::showOriginalStopped()
{
    originalThumbnail.getGutter().setPlaying (false);
    hideOriginalPlayhead();
    updateOriginalGutter();
}

// Plays the whole source file through the transforms. In drum mode the file as a whole is treated
// as drums.
void SplitPanel::startOriginalAudition()
{
    forgetCardAndMix();
    // A missing file leaves nothing marked as playing and says so in the status text, instead of
    // starting an audition that cannot sound.
    if (! usableFile (model.file().filePath))
    {
        statusLabel.setText (TRANS ("Original preview failed"), juce::dontSendNotification);
        originalPlaying = auditionSeenPlaying = false;
        showOriginalStopped();
        return;
    }
    // Read again at each start, so a loop stored since the file was chosen is the one played.
    applyLoopRegion();
    const quillo::ui::AuditionPort::LoopRegion loop { originalLoopStart, originalLoopEnd, originalLoopActive };
    audition.auditionFile (juce::File (model.file().filePath), previewChain (model.mode() == SplitMode::ByDrum), 0.0,
                            &model.channelPrograms(), &loop, true, browserAuditionLaunchMode (audition), -1.0, false, 0, nullptr);
    originalPlaying = true;
    auditionSeenPlaying = false;
    originalThumbnail.getGutter().setPlaying (true);
    updateOriginalGutter();
}

// Plays one part with its own loop region and a chain chosen by whether that part is drums, which
// can differ from card to card.
void SplitPanel::startCardAudition (SplitChannelCard* card)
{
    forgetCardAndMix();
    // Cleared before showOriginalStopped, so the original's button returns to its play state.
    originalPlaying = false;
    showOriginalStopped();

    audition.auditionFile (card->getPart().file, previewChain (model.isDrumPart (card->getPart())), 0.0, &model.channelPrograms(),
                            &card->getLoopRegion(), false, browserAuditionLaunchMode (audition), -1.0, false, 0, nullptr);
    playingCard = card;
    auditionSeenPlaying = false;
    card->setPlaying (true);
}

// Starts the present source again so that changed transforms are heard. With nothing playing it
// does nothing.
void SplitPanel::restartAudition()
{
    // The pointer is passed by value, which matters here: forgetCardAndMix sets playingCard to
    // null before startCardAudition uses its argument.
    if (playingCard != nullptr)
        startCardAudition (playingCard);
    else if (originalPlaying)
        startOriginalAudition();
    else if (model.isMixPlaying())
        startMixAudition (true);
}

//==============================================================================
void SplitPanel::updateDragSelected()
{
    // Counted from the cards on each call, so there is no separate number to keep in step with
    // them.
    int count = 0;
    for (const auto& card : cards)
        count += card->isSelected() ? 1 : 0;
    // The count is the selection label's; the buttons keep to what they do.
    const auto caption = [this] (juce::Button& button, const juce::String& text)
    {
        // In a compact bar the buttons show their icons alone. Comparing with the present text
        // avoids a repaint when nothing has changed.
        const auto shown = selectionBarCompact ? juce::String() : text;
        if (button.getButtonText() != shown)
        {
            button.setButtonText (shown);
            button.repaint();
        }
    };
    caption (dragSelectedButton, TRANS ("Drag Selected"));
    dragSelectedButton.setEnabled (count > 0);
    caption (sendToStackButton, TRANS ("Send to MidiStack"));
    sendToStackButton.setEnabled (count > 0);
    selectedLabel.setText (TRANS ("Selected ({count})").replace ("{count}", juce::String (count)), juce::dontSendNotification);
    // The bar appears or goes as the count leaves or reaches zero, so 0 to 1 lays out again and 1
    // to 2 does not. resized calls back into this method, and the recursion ends there because
    // layoutSelectionBar has updated anySelected by then.
    if ((count > 0) != anySelected)
        resized();
}

// Brings the pill in line with the tool settings, which can change outside the panel; the slow
// poll calls it for that reason.
void SplitPanel::refreshTransformPill()
{
    if (! isShowing())
        return;
    // Builds the chain a pitched part would get and looks at whether the key shift survives. If it
    // is switched on but missing from the chain, the pill shows it as unavailable for this file.
    const bool keyEffective = splitPreviewChain (globalTransforms(), model.file().key, false).keyShift.enabled;
    const auto keyShift = toolSettings.getKeyShiftConfig();
    const bool keyOn = keyShift.enabled;
    const auto badge = quillo::ui::keyShiftBadgeText (keyShift, true);
    // The order is key shift, groove, chord fit. onPillToggle finds a state by subtracting 1 from
    // the transform's value, so the order must not change.
    const std::array<bool, 3> states { keyOn, toolSettings.getGrooveConfig().enabled, toolSettings.getChordFitConfig().enabled };
    const bool unavailable = keyOn && ! keyEffective;
    const auto keyLabel = badge.isEmpty() ? TRANS ("Key") : TRANS ("Key {key}").replace ("{key}", badge);
    // With nothing changed the call ends here; otherwise each slow tick would lay out the whole
    // panel again.
    if (keyLabel == transformPill.labels[1] && states == transformPill.on && unavailable == transformPill.keyUnavailable)
        return;
    transformPill.labels[1] = keyLabel;
    transformPill.on = states;
    transformPill.keyUnavailable = unavailable;
    if (transformPill.onLayoutChanged)
        transformPill.onLayoutChanged();
    transformPill.repaint();
}

// What is heard comes first, then what is seen: the audition restarts with the new chain and the
// patterns are rendered through it.
void SplitPanel::onPillApplyChanged()
{
    restartAudition();
    redrawAfterChainChange();
}

void SplitPanel::onPillToggle (SplitTransformPill::Transform t)
{
    // The state before the click, so the hook below receives its opposite.
    const bool on = transformPill.on[(size_t) t - 1];
    // Switching a transform on while Apply is off would change nothing audible, so Apply is
    // switched on with it. Switching one off leaves Apply as it is.
    if (! on && ! transformPill.applyOn)
    {
        transformPill.applyOn = true;
        transformPill.repaint();
    }
    if (hooks.onTransformToggled)
        hooks.onTransformToggled (t, ! on);
    // Called after the hook, so that it reads the settings as the hook left them.
    refreshTransformPill();
    onPillApplyChanged();
}

//==============================================================================
SplitPanel::LayoutMetrics SplitPanel::layoutMetrics() const
{
    LayoutMetrics m;
    m.compact = SplitLayout::isCompact (getHeight());
    // pad is twice the margin B in both densities, so t is the width between equal margins: a
    // roomy panel 400 px wide has content from x 10 to 390.
    m.pad = m.pick (12, 20);
    m.B = m.pick (6, 10);
    m.gap = m.pick (4, 6);
    m.rowH = m.pick (20, 24);
    m.t = std::max (0, getWidth() - m.pad);
    return m;
}

void SplitPanel::resized()
{
    // Each step consumes height from top and leaves the rest to the next. The results begin below
    // top.height, however much of it the steps above have used.
    const auto m = layoutMetrics();
    auto top = layoutTopRows (m);
    layoutOriginalPreview (m, top);
    layoutModeControls (m, top.y, top.remaining);
    layoutResults (m, top.height);
    helpCard.setBounds (getLocalBounds());
}

SplitPanel::TopLayout SplitPanel::layoutTopRows (const LayoutMetrics& m)
{
    const int w = getWidth(), h = getHeight();
    const int B = m.B, gap = m.gap, rowH = m.rowH, t = m.t, pad = m.pad;
    const auto pick = [&m] (int small, int large) { return m.pick (small, large); };

    // The first row's widths: pill, status, and what is left for the mode tabs.
    const int rowWidth = t - std::min (t, 34);
    // a is what remains of the row as the pill, a gap and the status text are taken out; the tabs
    // get the rest. With t = 600 in a roomy panel and a 150 px pill, 566 shrinks to 416, 410 and
    // then 210 for the tabs.
    int a = rowWidth;
    const auto pillFont = uiFont (11.0f);
    int needed = 64;
    for (const auto& label : transformPill.labels)
        needed += textWidth (pillFont, label);
    // The separate segments are shown only if the row has room for them besides 388 px for the
    // status and tabs. Otherwise the pill shrinks to its first label plus 16 px.
    const bool shown = a - 2 * gap - 388 >= needed;
    if (! shown)
        needed = textWidth (pillFont, transformPill.labels[0]) + 16;
    const int p = std::min (a, needed);
    a -= p;
    a -= std::min (a, gap);
    const int s = std::min (a, juce::jlimit (120, 220, t / 3));
    a -= s;

    // The top region.
    const int base = pick (58, 72);
    // The wished height is the base plus the controls of the mode plus the preview if it is open.
    // A roomy voice split with preview asks for 72 + 138 + 84 = 294.
    int desired = base;
    if (model.mode() == SplitMode::ByDrum)
        desired += pick (50, 62) + pick (4, 6);
    else if (model.mode() == SplitMode::ByVoice)
        desired += pick (104, 132) + pick (4, 6);
    if (! model.isOriginalCollapsed())
        desired += pick (60, 84);
    TopLayout top;
    // Keeps 120 px for the results unless that would go below the base. In a 300 px panel the 294
    // from above is cut to 180, while a channel split's 156 is granted in full.
    top.height = std::min (h, std::min (std::max (base, h - 120), desired));
    const int u = std::max (0, top.height - pad);

    splitModeLabel.setVisible (false);
    modeControlsLabel.setVisible (false);
    helpButton.setBounds (std::max (w, 28) - 28, 6, 22, 22);

    // First row: pill, status, tabs.
    const int r = std::min (u, rowH);
    // The bounds may stay the same when the segments come or go, so the pill is repainted
    // explicitly.
    if (shown != transformPill.segmentsShown)
    {
        transformPill.segmentsShown = shown;
        transformPill.repaint();
    }
    const int pillH = pick (16, 18);
    transformPill.setBounds (B + rowWidth - p, B + (r - pillH) / 2, p, pillH);
    statusLabel.setBounds (B + a, B, s, r);
    const auto tabs = SplitLayout::modeTabs (B, B, a, r);
    for (int i = 0; i < 3; ++i)
        modeTabs[(size_t) i]->setBounds (tabs[(size_t) i]);

    // Hands over where the first row ends and what is left of the region. u leaves out the
    // margins, so the later rows stop short of the region's lower edge.
    top.y = B + r;
    top.remaining = u - r;
    return top;
}

// Moves down by at most what is left and returns that amount. Callers use it as the row's height,
// so rows shrink to nothing at the end of the region rather than running into the results: with 10
// left, asking for 22 gives 10.
int SplitPanel::TopLayout::advance (int amount)
{
    const int taken = std::min (std::max (0, remaining), amount);
    y += taken;
    remaining -= taken;
    return taken;
}

void SplitPanel::layoutOriginalPreview (const LayoutMetrics& m, TopLayout& top)
{
    const int B = m.B, gap = m.gap, t = m.t;
    const auto pick = [&m] (int small, int large) { return m.pick (small, large); };

    // Below the tabs: the original file's header and preview.
    top.advance (gap);
    const int headerH = top.advance (22);
    // advance has moved y past the header already, so its height is subtracted again for the
    // position.
    if (originalHeader != nullptr)
        originalHeader->setBounds (B, top.y - headerH, t, headerH);

    const bool preview = ! model.isOriginalCollapsed();
    originalThumbnail.setVisible (preview);
    fileTitleLabel.setVisible (preview);
    fileInfoLabel.setVisible (preview);
    if (preview)
    {
        top.advance (gap);
        const int y = top.y;
        const int th = std::min (std::max (0, top.remaining), pick (56, 78));
        // The preview may grow to its maximum but leaves a gap and up to a third of the width for
        // the text. Roomy with t = 600: 600 - 10 - 200 = 390 for the preview and 200 for the title
        // and details.
        const int tw = std::min ({ t, pick (300, 440), std::max (0, t - pick (4, 10) - std::min (t / 3, pick (120, 200))) });
        originalThumbnail.setBounds (B, y, tw, th);
        const int g = std::min (t - tw, pick (4, 10));
        const int tt = std::min (th, pick (18, 20));
        fileTitleLabel.setBounds (B + tw + g, y, t - tw - g, tt);
        const int infoGap = std::min (th - tt, pick (1, 2));
        // A line too long for the room beside the preview (a longer language's) takes a second line.
        const int iw = t - tw - g;
        const auto infoFont = fileInfoLabel.getFont();
        // JUCE labels squeeze text horizontally before cutting it, and a minimum scale of 0 stands
        // for the font default. The second line is therefore granted only if the text is too wide
        // even when squeezed.
        const float squeeze = fileInfoLabel.getMinimumHorizontalScale() > 0.0f ? fileInfoLabel.getMinimumHorizontalScale()
                                                                                : juce::Font::getDefaultMinimumHorizontalScaleFactor();
        const bool twoLines = infoFont.getStringWidthFloat (fileInfoLabel.getText()) * squeeze > (float) (iw - fileInfoLabel.getBorderSize().getLeftAndRight());
        fileInfoLabel.setBounds (B + tw + g, y + tt + infoGap, iw, std::min (th - tt - infoGap, pick (13, 15) * (twoLines ? 2 : 1)));
        top.advance (th);
    }

    // Then the box of the chosen mode's controls.
    top.advance (gap);
}

void SplitPanel::layoutModeControls (const LayoutMetrics& m, int y, int remaining)
{
    const int B = m.B, t = m.t;
    const auto pick = [&m] (int small, int large) { return m.pick (small, large); };

    // Takes the rest of the top region. paint draws a frame from this rectangle, and the controls
    // are placed inside it with an inset on each side.
    modeControlsBox = { B, y, t, std::max (0, remaining) };
    ModeControlsArea area;
    area.x = modeControlsBox.getX() + pick (6, 9);
    area.y = modeControlsBox.getY() + pick (5, 8);
    area.width = std::max (0, t - pick (12, 18));
    area.height = std::max (0, modeControlsBox.getHeight() - pick (10, 16));
    area.labelH = std::min (area.height, pick (10, 12));
    area.helpSize = pick (16, 18);
    if (model.mode() == SplitMode::ByChannel)
        modeControlsBox = {};
    else if (model.mode() == SplitMode::ByDrum)
        layoutDrumControls (m, area);
    else
        layoutVoiceControls (m, area);
}

void SplitPanel::layoutDrumControls (const LayoutMetrics& m, ModeControlsArea area)
{
    const int ix = area.x, iy = area.y, iw = area.width, lh = area.labelH, q = area.helpSize, gap = m.gap;
    const int ih = area.height - lh;
    const int ch = std::min (ih, m.rowH + 2);
    const int qs = std::min (iw, q);
    modeHelpButton.setBounds (ix + iw - qs + (qs - q) / 2, iy + lh + (ch - q) / 2, q, q);
    const int rest = iw - qs - std::min (iw - qs, gap);
    const int mapW = m.pick (150, 230);
    // The map box claims its width first and the source box gets the remainder. Roomy with iw =
    // 500: 18 for help and a gap of 6 leave 476, so the source gets 240 and the map 230. In a
    // narrow panel the source box shrinks first.
    const int sw = std::max (0, rest - gap - mapW);
    sourcePartLabel.setBounds (ix, iy, std::min (iw, sw), lh);
    const int labelLeft = std::max (0, iw - sourcePartLabel.getWidth() - gap);
    drumMapLabel.setBounds (sourcePartLabel.getRight() + gap, iy, std::min (labelLeft, mapW), lh);
    sourcePartBox.setBounds (ix, iy + lh, std::min (rest, sw), ch);
    const int boxLeft = std::max (0, rest - sourcePartBox.getWidth() - gap);
    drumMapBox.setBounds (sourcePartBox.getRight() + gap, iy + lh, std::min (boxLeft, mapW), ch);
}

// Two columns: source part and voice count at the left, the order buttons at the right with the
// help button above them.
void SplitPanel::layoutVoiceControls (const LayoutMetrics& m, ModeControlsArea area)
{
    const int ix = area.x, iy = area.y, iw = area.width, ih = area.height, lh = area.labelH, q = area.helpSize;
    const int gap = m.gap, rowH = m.rowH;
    const auto pick = [&m] (int small, int large) { return m.pick (small, large); };

    const int cg = pick (8, 14);
    // The left column gets 48 percent of the width without the gap. Roomy with iw = 500: 486 * 48
    // / 100 = 233, which leaves 253 for the right column.
    const int lw = std::min (iw, std::max (0, (iw - cg) * 48 / 100));
    const int rx = ix + lw + std::min (iw - lw, cg);
    const int rw = std::max (0, ix + iw - rx);
    int ly = iy, left = ih;
    // Works like TopLayout::advance for the left column, but also returns the y at which the piece
    // starts, so calls without a used result serve as gaps.
    const auto take = [&] (int amount)
    {
        const int taken = std::min (std::max (0, left), amount);
        const int top = ly;
        ly += taken;
        left -= taken;
        return std::pair<int, int> (top, taken);
    };
    const auto [labelY, labelH] = take (lh);
    sourcePartLabel.setBounds (ix, labelY, lw, labelH);
    take (2);
    const auto [boxY, boxH] = take (rowH);
    sourcePartBox.setBounds (ix, boxY, lw, boxH);
    take (gap);
    const auto [voicesY, voicesH] = take (pick (10, 12));
    voicesLabel.setBounds (ix, voicesY, lw, voicesH);
    take (2);
    const int bh = std::min (std::max (0, left), pick (24, 30));
    // The voice buttons are centred vertically in whatever height the column has left.
    const int by = ly + (std::max (0, left) - bh) / 2;
    // Four buttons of 34 with gaps of 5 need 151 px. When there is less, the later ones shrink
    // first; room may turn negative, which the loop treats as zero.
    int bx = ix, room = lw;
    for (auto& button : voiceCountButtons)
    {
        const int bw = std::min (std::max (0, room), 34);
        button->setBounds (bx, by, bw, bh);
        bx += bw + 5;
        room -= bw + 5;
    }
    const int qs = std::min (rw, q);
    // The help button is taller than the label row and is centred on it: 18 against 12 moves it up
    // by 3 px.
    modeHelpButton.setBounds (ix + iw - qs + (qs - q) / 2, iy - (q - lh) / 2, q, q);
    orderLabel.setBounds (rx, iy, std::max (0, rw - qs - std::min (rw - qs, 2)), lh);
    // The order buttons start level with the source box and count their own height down to the
    // bottom of the area, independent of the left column.
    int oy = boxY, orderLeft = std::max (0, iy + ih - boxY);
    for (auto& button : orderButtons)
    {
        const int oh = std::min (orderLeft, pick (22, 26));
        button->setBounds (rx, oy, rw, oh);
        oy += oh + 4;
        orderLeft = std::max (0, orderLeft - oh - 4);
    }
}

void SplitPanel::layoutResults (const LayoutMetrics& m, int topH)
{
    const int B = m.B, t = m.t;
    const auto pick = [&m] (int small, int large) { return m.pick (small, large); };

    // The results header and the selection bar.
    int R = std::max (0, getHeight() - m.pad - topH);
    // From here ry is the next free y and R the height still free below it. The two must be
    // changed together, also by layoutSelectionBar, which takes them by reference.
    const int y0 = topH + B;
    const int hh = std::min (R, pick (18, 24));
    R -= hh;
    const auto captionFont = uiFont (13.0f, juce::Font::bold);
    const int wList = textWidth (captionFont, TRANS ("List")), wCards = textWidth (captionFont, TRANS ("Cards"));
    const int wAuto = textWidth (captionFont, TRANS ("Auto-assign"));
    // Reserves room for the wider of the two captions with a two-digit count, so the button keeps
    // its width when playback starts or the count changes.
    const int playW = std::max (textWidth (captionFont, TRANS ("Play all") + " (99)"),
                                textWidth (captionFont, TRANS ("Stop all") + " (99)")) + 50;
    // In the list view of a channel split the button moves into the list's header row; in the
    // other cases it belongs up here.
    const bool headerAuto = model.viewMode() == cardsView || model.mode() != SplitMode::ByChannel;
    autoAssignButton.setVisible (headerAuto);
    listAutoAssignButton.setVisible (! headerAuto);
    // The constants repeat the layout below: 50 beside each of the two view captions and a gap of
    // 6 make 106, and 50 plus 6 go with Auto-assign. playW includes its own 50. A changed width
    // below has to be changed here too.
    const bool narrow = playW + wList + wCards + 106 + (headerAuto ? wAuto + 56 : 0) > t;

    int ry = y0 + hh;
    layoutSelectionBar (m, captionFont, ry, R);

    // Captions are rewritten just when the header changes between wide and narrow. In the narrow
    // form they are empty, and each button is 30 px wide with its icon.
    if (narrow != headerNarrow)
    {
        headerNarrow = narrow;
        const auto caption = [narrow] (juce::Button& b, const juce::String& text)
        {
            const auto wanted = narrow ? juce::String() : text;
            if (b.getButtonText() != wanted)
            {
                b.setButtonText (wanted);
                b.repaint();
            }
        };
        caption (autoAssignButton, TRANS ("Auto-assign"));
        caption (cardsButton, TRANS ("Cards"));
        caption (listButton, TRANS ("List"));
        updateDragSelected();
        refreshMuteSoloUi();
    }

    // The view switch is placed from the right and the rest from the left with what remains.
    // Auto-assign comes last and is therefore the first to shrink.
    int right = B + t, left = t;
    const int listW = std::min (left, narrow ? 30 : wList + 50);
    listButton.setBounds (right - listW, y0, listW, hh);
    left -= listW;
    right -= listW;
    const int cardsW = std::min (left, narrow ? 30 : wCards + 50);
    cardsButton.setBounds (right - cardsW, y0, cardsW, hh);
    left -= cardsW;
    // The frame behind the two buttons. One that got no width is left out of it.
    viewSwitchBox = cardsButton.getBounds().isEmpty() ? listButton.getBounds()
                    : listButton.getBounds().isEmpty() ? cardsButton.getBounds()
                                                       : cardsButton.getBounds().getUnion (listButton.getBounds());
    left -= std::min (left, 6);
    const int playAllW = std::min (left, narrow ? 30 : playW);
    playAllButton.setBounds (B, y0, playAllW, hh);
    left -= playAllW;
    const int autoGap = std::min (left, 6);
    left -= autoGap;
    if (headerAuto)
        autoAssignButton.setBounds (B + playAllW + autoGap, y0, std::min (left, narrow ? 30 : wAuto + 50), hh);
    else
        autoAssignButton.setBounds ({});
    // The boxes are drawn by paint and are not components, so moving them does not cause a repaint
    // by itself.
    repaint();

    // The instrument row, then the results.
    if (model.mode() != SplitMode::ByChannel)
    {
        const int rh = std::min (R, 22);
        const int itemH = std::max (rh, 2) - 2;
        const int menuW = std::min (t, 150);
        instrumentMenuButton.setBounds (B + t - menuW, ry + 2, menuW, itemH);
        const int labelGap = std::min (6, t - menuW);
        instrumentRowLabel.setBounds (B, ry + 2, std::max (0, t - menuW - labelGap), itemH);
        // Both lines work from the old R, so ry has to move before R is reduced.
        ry += rh + std::min (R - rh, 4);
        R -= rh + std::min (R - rh, 4);
    }
    resultsViewport.setBounds (B, ry, t, std::max (0, R));
    // Comes after the viewport's bounds, from which the cards take their width and height.
    layoutResultCards();
}

// Places the selection bar and moves ry and R past it. Without a selection the bar takes no
// height, so the results move up.
void SplitPanel::layoutSelectionBar (const LayoutMetrics& m, const juce::Font& captionFont, int& ry, int& R)
{
    const int B = m.B, t = m.t;
    // Set before updateDragSelected is called below. That method compares its count with this flag
    // and would otherwise call resized again without end.
    anySelected = std::any_of (cards.begin(), cards.end(), [] (const auto& c) { return c->isSelected(); });
    for (juce::Component* c : { (juce::Component*) &selectedLabel, (juce::Component*) &deselectButton,
                                (juce::Component*) &dragSelectedButton, (juce::Component*) &sendToStackButton })
        c->setVisible (anySelected);
    if (! anySelected)
    {
        selectionBarBox = {};
        updateDragSelected();
        return;
    }

    // The gap, the bar and the gap below it are each limited to what is left. In a roomy panel
    // with R = 200 they take 4 + 26 + 4, which leaves 166.
    const int barGap = std::min (R, 4);
    ry += barGap;
    R -= barGap;
    const int bh = std::min (R, m.pick (22, 26));
    selectionBarBox = { B, ry, t, bh };
    ry += bh;
    R -= bh;
    const int after = std::min (R, 4);
    ry += after;
    R -= after;
    int l = std::max (0, t - 12);
    const int x0 = B + 6, by = selectionBarBox.getY() + 2, buttonH = std::max (bh, 4) - 4;
    // Measured with 99, so the label keeps its width, and the bar its form, as the count goes from
    // 1 to 99.
    const int sel = textWidth (captionFont, TRANS ("Selected ({count})").replace ("{count}", "99"));
    const int des = textWidth (captionFont, TRANS ("Deselect")) + 26;
    const int drag = textWidth (captionFont, TRANS ("Drag Selected")) + 50;
    const int send = textWidth (captionFont, TRANS ("Send to MidiStack")) + 50;
    selectionBarCompact = sel + des + drag + send + 20 > l;
    // Applies the compact flag just computed to the button captions before the widths are given
    // out.
    updateDragSelected();
    // Send and then Drag take their widths from the right, so they outlast the others in a narrow
    // bar. The count label follows from the left, and Deselect gets what remains.
    const int sendW = std::min (l, selectionBarCompact ? 30 : send);
    sendToStackButton.setBounds (x0 + l - sendW, by, sendW, buttonH);
    l -= sendW;
    l -= std::min (l, 4);
    const int dragW = std::min (l, selectionBarCompact ? 30 : drag);
    dragSelectedButton.setBounds (x0 + l - dragW, by, dragW, buttonH);
    l -= dragW;
    const int selW = std::min (l, sel + 8);
    selectedLabel.setBounds (x0, by, selW, buttonH);
    l -= selW;
    const int deGap = std::min (l, 4);
    l -= deGap;
    deselectButton.setBounds (x0 + selW + deGap, by, std::min (l, des), buttonH);
}

// Paints the background and the frames behind the child components. The rectangles come from the
// last resized call, so nothing is measured here.
void SplitPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    // Empty rectangles are how the layout marks a box as absent, so they are skipped. The outline
    // is inset by half a pixel to keep its 1 px stroke on whole pixels.
    const auto box = [&g] (juce::Rectangle<int> r, float corner, juce::uint32 fill, juce::uint32 outline)
    {
        if (r.getWidth() <= 0 || r.getHeight() <= 0)
            return;
        g.setColour (juce::Colour (fill));
        g.fillRoundedRectangle (r.toFloat(), corner);
        g.setColour (juce::Colour (outline));
        g.drawRoundedRectangle (r.toFloat().getX() + 0.5f, r.toFloat().getY() + 0.5f, std::max (0.0f, r.getWidth() - 1.0f),
                                std::max (0.0f, r.getHeight() - 1.0f), corner, 1.0f);
    };
    box (modeControlsBox, 7.0f, 0xff141414, 0xff3a3a3a);
    box (viewSwitchBox, 5.0f, 0xff141414, 0xff3a3a3a);
    box (selectionBarBox, 4.0f, 0x29ff8c00, 0x4cff8c00);
    // The border goes on last, so that no box can cover it.
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);
}
