// The header bar: its controls, their actions and its row of the layout.
#include "ui/editor/BrowseEditor.h"
#include "ui/overlays/OverlayHost.h"

#include "app/log/QuilloLog.h"
#include "app/version/BuildInfo.h"
#include "master/audition/AuditionController.h"
#include "master/midiout/MidiOutputSink.h"
#include "master/playback/GridRows.h"
#include "master/processor/MasterProcessor.h"
#include "master/synth/SystemSynthEngine.h"
#include "ui/about/AboutOverlay.h"
#include "ui/editor/HeaderImages.h"
#include "ui/editor/HeaderSeparator.h"
#include "ui/editor/IconPlateButton.h"
#include "ui/editor/ShellWidgets.h"
#include "ui/shell/UiScale.h"
#include "ui/fileops/McpActivityIndicator.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/help/HelpOverlay.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/toolkit/HeaderButtons.h"
#include "ui/toolkit/QuilloFonts.h"

using quillo::ui::uiFont;

QuilloBrowseEditor::HeaderSeparator::HeaderSeparator()
{
    // Mouse clicks pass through the strip, so a press on it reaches whatever lies behind.
    setInterceptsMouseClicks (false, false);
}

void QuilloBrowseEditor::HeaderSeparator::paint (juce::Graphics& g)
{
    // The alpha byte 0xbf is 191 of 255, so about a quarter of the background shows through.
    g.fillAll (juce::Colour (0xbf3a3a3a));
}

// Creates the controls and adds them to content without giving them bounds. layoutHeader() does
// that and dereferences the pointers made here, so this must run before the first layout. The
// order inside matters too: buildOutputBar() has to come before the first use of outputBar, and
// wireOutputPicker() fills callbacks on the picker it made.
void QuilloBrowseEditor::buildHeaderControls()
{
    aboutButton = std::make_unique<IconPlateButton>();
    aboutButton->image = quillo::ui::headerImage (quillo::ui::aboutImageName (processorRef.wrapperType));
    aboutButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    aboutButton->setTooltip (TRANS ("About Quillo"));
    aboutButton->setTitle (TRANS ("About Quillo"));
    aboutButton->onClick = [this] { showAbout(); };
    content->addAndMakeVisible (*aboutButton);

    // The plate shows the tool program's face while it works with the library.
    mcpActivity = std::make_unique<quillo::ui::McpActivityIndicator>();
    // The button's state and frame are plain fields, so nothing redraws by itself and each frame
    // has to ask for the repaint.
    mcpActivity->onFrame = [this] (quillo::ui::McpActivityState::State state, int frame) {
        aboutButton->activityState = (int) state;
        aboutButton->frame = frame;
        aboutButton->repaint();
    };
    mcpActivity->onActiveChanged = [this] (bool active) {
        // Just the tooltip follows the activity. The title, which screen readers announce, stays
        // "About Quillo".
        aboutButton->setTooltip (active ? TRANS ("An AI is working with Quillo via MCP.") : TRANS ("About Quillo"));
    };
    // Started after both callbacks are in place, so the first tick, 250 ms later, already finds
    // them.
    mcpActivity->startTimer (250);

    versionLabel.setText ("Quillo V" + quillo::build::versionNumbers(), juce::dontSendNotification);
    versionLabel.setFont (uiFont (13.0f, juce::Font::bold));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    // The text may be squeezed to three quarters of its width before it is cut, which is needed
    // because layoutHeader() gives this label at most 152 pixels.
    versionLabel.setMinimumHorizontalScale (0.75f);
    versionLabel.setJustificationType (juce::Justification::centredLeft);
    versionLabel.setInterceptsMouseClicks (false, false);
    content->addAndMakeVisible (versionLabel);

    firstSeparator = std::make_unique<HeaderSeparator>();
    content->addAndMakeVisible (*firstSeparator);

    const auto gear = quillo::ui::headerImage ("gear.png");
    auto settingsImage = std::make_unique<juce::ImageButton> ("Settings");
    // One picture serves the three states: 85 percent opaque at rest, full under the mouse, and
    // full with a faint white tint while pressed. The first flag keeps the button from taking the
    // picture's size, since layoutHeader() sets it; the next two scale the picture to the button
    // in proportion.
    settingsImage->setImages (false, true, true, gear, 0.85f, {}, gear, 1.0f, {}, gear, 1.0f, juce::Colour (0x22ffffff));
    settingsImage->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    settingsImage->setTooltip (TRANS ("Settings"));
    settingsImage->setTitle (TRANS ("Settings"));
    settingsImage->onClick = [this] { showSettings(); };
    settingsButton = std::move (settingsImage);
    content->addAndMakeVisible (*settingsButton);

    helpButton = std::make_unique<quillo::ui::HelpChipButton>();
    helpButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    helpButton->setTooltip (TRANS ("Help"));
    helpButton->onClick = [this] { showHelp(); };
    content->addAndMakeVisible (*helpButton);

    buildOutputBar();
    auto& bar = *outputBar;
    bar.previewLabel.setFont (uiFont (11.0f, juce::Font::bold));
    bar.picker.instrumentLabel = TRANS ("Auto");
    // JUCE refers to the look-and-feel and makes no copy, so this member must outlive its use by
    // the picker and the scale box.
    bar.picker.setLookAndFeel (&lookAndFeel);
    bar.picker.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Without keyboard focus the picker can't swallow keys such as Space, which the window handles
    // itself.
    bar.picker.setWantsKeyboardFocus (false);
    secondSeparator = std::make_unique<HeaderSeparator>();
    content->addAndMakeVisible (*secondSeparator);
    // Shares the settings button's picture. A valid image here also makes layoutHeader() widen the
    // button by 18 pixels.
    bar.dawSetupButton.iconImage = gear;

    stopAllButton = std::make_unique<quillo::ui::EkgStopButton>();
    stopAllButton->text = TRANS ("Stop All");
    stopAllButton->setTooltip (TRANS ("Stop all playback"));
    stopAllButton->onClick = [this] { stopAll(); };
    content->addAndMakeVisible (*stopAllButton);

    scaleLabel.setText (TRANS ("UI Scale"), juce::dontSendNotification);
    scaleLabel.setJustificationType (juce::Justification::centredRight);
    scaleLabel.setFont (uiFont (11.0f));
    scaleLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    // A scale of 1 forbids squeezing the text, so layoutHeader() measures it and makes the label
    // wide enough.
    scaleLabel.setMinimumHorizontalScale (1.0f);
    scaleLabel.setInterceptsMouseClicks (false, false);
    content->addAndMakeVisible (scaleLabel);

    scaleBox.setName ("UI Scale");
    scaleBox.setTitle (TRANS ("UI scale"));
    scaleBox.setLookAndFeel (&lookAndFeel);
    scaleBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff141414));
    scaleBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffe8e8e8));
    scaleBox.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff8a8a8a));
    scaleBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3a3a));
    scaleBox.setTooltip (TRANS ("UI Scale"));
    content->addAndMakeVisible (scaleBox);
    // The box is filled before onChange is attached, so a change sent synchronously during filling
    // finds no handler and can't rescale the window or write the setting.
    refreshScaleBox();
    scaleBox.onChange = [this] { chooseScaleId (scaleBox.getSelectedId()); };
    wireOutputPicker();
}

void QuilloBrowseEditor::showAbout()
{
    (new quillo::ui::AboutOverlay (quillo::ui::AboutOverlay::buildVersionString()))->launchModal (this);
}

// Valid once buildHeaderControls() has run; before that there is no button to refer to.
juce::Button& QuilloBrowseEditor::getHelpButton() const noexcept
{
    return *helpButton;
}

// Connects the picker to the processor. The callbacks write the choice to the processor first and
// refresh the header afterwards, because refreshOutputChoices() reads the mode, receiver and
// instrument back from there. Reversing the steps would show the previous choice until a later
// slow tick.
void QuilloBrowseEditor::wireOutputPicker()
{
    using Kind = quillo::ui::OutputPreviewPicker::Target::Kind;
    using Mode = QuilloMasterProcessor::UnifiedOutputMode;
    auto& picker = outputBar->picker;
    picker.onTargetChosen = [this] (const quillo::ui::OutputPreviewPicker::Target& target)
    {
        // A choice that arrives once the window is closed is dropped before it touches the
        // processor.
        if (closedFlag->load())
            return;
        juce::String mode;
        switch (target.kind)
        {
            case Kind::receiver:
                // An offline entry keeps the stored Receiver.
                if (target.live)
                    processorRef.setAuditionReceiver (target.uuid);
                // For a live target the uuid is already stored at this point, so the mode is not
                // switched on while the previous receiver is still selected.
                processorRef.applyUnifiedOutputMode (Mode::receiver, true);
                mode = "receiver";
                break;
            case Kind::internalSynth:
                processorRef.applyUnifiedOutputMode (Mode::systemSynth, true);
                mode = "gm";
                break;
            case Kind::thisTrack:
                processorRef.applyUnifiedOutputMode (Mode::direct, true);
                mode = "direct";
                break;
            // A kind outside the three cases leaves before the dispatch, so neither a mode change
            // is announced nor the audition republished.
            default: return;
        }
        // The uuid goes out with a receiver choice; the other two modes send an empty string in
        // its place.
        quillo::ui::HeaderOutputChoices::dispatchOutputModeSet (mode, target.kind == Kind::receiver ? target.uuid : juce::String());
        // Must follow applyUnifiedOutputMode(), since it reads the new mode to decide whether the
        // running clip has to be sent again.
        republishAuditionForOutputChange();
        refreshOutputChoices();
        updateAuditionUi();
    };
    picker.onInstrumentChosen = [this] (int program, bool drums)
    {
        if (closedFlag->load())
            return;
        auto& audition = processorRef.getAuditionController();
        audition.auditionGmDrums.store (drums);
        // The notes held on the direct output end at the next block (the host-output
        // silencing is the processor's one request for that).
        processorRef.getGridRows().hostPanicRequested.store (true);
        auto& synth = processorRef.getSystemSynth();
        // The audio thread sends all 16 channel programs again on its next block.
        synth.synthProgramsDirty.store (true);
        // Choosing drums leaves the stored instrument and the synth's forced program as they were,
        // so the last melodic choice is kept.
        if (! drums)
        {
            // -1 stands for the automatic instrument and 0 to 127 are fixed programs. A program of
            // 200 becomes 127 and -5 becomes -1.
            const int forced = juce::jlimit (-1, 127, program);
            audition.auditionGmInstrument = forced;
            synth.setForcedProgram (forced);
        }
        // Picking an instrument also switches the output to the system synth, whatever the mode
        // was before.
        processorRef.applyUnifiedOutputMode (Mode::systemSynth, true);
        republishAuditionForOutputChange();
        refreshOutputChoices();
        updateAuditionUi();
    };
    // Removing the receiver stores an empty uuid and falls back to the direct output. Both are set
    // before the refresh, which would otherwise read the old pair.
    picker.onRemove = [this]
    {
        if (closedFlag->load())
            return;
        processorRef.setAuditionReceiver ({});
        processorRef.applyUnifiedOutputMode (Mode::direct, true);
        refreshOutputChoices();
        updateAuditionUi();
    };
}

// Stops the audition and the stack first, so no new notes are started by them, and then asks the
// three destinations (host, MIDI device and built-in synth) to silence what still sounds.
void QuilloBrowseEditor::stopAll()
{
    // Library ids used by the audition start at 1, so -1 means that no file is being auditioned.
    currentAuditionFileId = -1;
    processorRef.stopAudition();
    processorRef.stopStack();
    // The audio thread silences all 16 host channels at its next block's last sample.
    processorRef.getGridRows().hostPanicRequested.store (true);
    auto& engine = processorRef.getMidiOutputSink().getEngine();
    const auto device = engine.deviceState.load() == 1 ? engine.getOpenedName() : juce::String();
    QuilloLog::write ("[Panic] preview destinations: device=" + (device.isNotEmpty() ? device : juce::String ("<none>"))
                      + ", built-in synth packet queued for the next block");
    processorRef.getMidiOutputSink().panic();
    // This is a request flag like the host one: the call returns at once and the synth is silenced
    // later, not by this line.
    processorRef.synthPanicRequested.store (true);
    // The grid, buttons and playhead are updated here so that the stop shows at once, without
    // waiting for the next slow tick.
    if (getMidiStackGrid() != nullptr)
        getMidiStackGrid()->refresh();
    updateAuditionUi();
    updatePlayhead();
}

// Combo box ids count from 1 and 0 means nothing is selected, so id 1 picks step 0 and id 3 picks
// step 2. The range test must come first: with id 0 the unsigned subtraction would wrap to a huge
// index.
void QuilloBrowseEditor::chooseScaleId (int id)
{
    if (id < 1 || id > (int) quillo::ui::Ui::kUiScaleSteps.size())
        return;
    const float scale = quillo::ui::Ui::kUiScaleSteps[(size_t) id - 1];
    applyScale (scale);
    // The casts give jlimit three doubles, as its template takes a single type. The stored factor
    // is held to 0.5 to 2.0.
    settings.setValue ("uiScaleFactor", juce::jlimit (0.5, 2.0, (double) scale));
}

// Places the header with two cursors: right moves leftwards from the window edge, then x moves
// rightwards from 8. The right-hand controls are placed first, so when space runs out the
// left-hand ones shrink, down to zero width, before they can run into them. The order of the calls
// is the order on screen.
void QuilloBrowseEditor::layoutHeader (int W, int headerH)
{
    // The right-hand controls, from the right, in a band centred vertically.
    const juce::Rectangle<int> band (8, 16, juce::jmax (0, W - 16), juce::jmax (0, headerH - 18));
    int right = band.getRight();
    // Reserves a slot at the right cursor and centres the item in it. With W 1000 and headerH 50
    // the band ends at 992, so the 30 pixel settings slot starts at 962 and its 26 pixel item
    // lands at x 964, y 19. The slot is limited to the space left, while the item keeps its size.
    const auto slotRight = [&] (int slotW, int itemW, int itemH) -> juce::Rectangle<int>
    {
        slotW = juce::jmax (0, juce::jmin (slotW, right - band.getX()));
        const juce::Rectangle<int> slot (right - slotW, band.getY(), slotW, band.getHeight());
        right -= slotW;
        return { slot.getX() + (slot.getWidth() - itemW) / 2, slot.getY() + (slot.getHeight() - itemH) / 2, itemW, itemH };
    };
    settingsButton->setBounds (slotRight (30, 26, 26));
    right -= 8;
    scaleBox.setBounds (slotRight (80, 80, 24));
    right -= 4;
    const auto border = scaleLabel.getBorderSize();
    // Text 60 pixels wide with borders of 10 gives a label of 74; short text gets the minimum, 54
    // plus 4, which is 58.
    const int labelW = juce::jmax (54, (int) std::ceil (uiFont (11.0f).getStringWidthFloat (scaleLabel.getText())) + border.getLeftAndRight()) + 4;
    scaleLabel.setBounds (slotRight (labelW, labelW, 22));
    right -= 6;
    const auto& stopText = stopAllButton->text;
    // Adds 42 pixels to the text and holds the sum to 80 to 220: text of 70 gives 112, text of 30
    // gives 80. An empty text gets a fixed 40.
    const int stopW = stopText.isEmpty()
                          ? 40
                          : juce::jlimit (80, 220, (int) std::ceil (uiFont (11.0f, juce::Font::bold).getStringWidthFloat (stopText) + 2 + 24 + 16));
    stopAllButton->setBounds (slotRight (stopW, stopW, 24));
    right -= 8;

    // The rest from the left, centred in the full header height.
    int x = 8;
    // Takes up to w pixels at the left cursor, less if right is nearer, and centres the height
    // between y and y + height.
    const auto take = [&] (int w, int h, int y, int height) -> juce::Rectangle<int>
    {
        w = juce::jmax (0, juce::jmin (w, right - x));
        const juce::Rectangle<int> r (x, y + (height - h) / 2, w, h);
        x += w;
        return r;
    };
    // Capped at right, so right - x can't be negative after a gap.
    const auto gap = [&] (int g) { x = juce::jmin (right, x + g); };
    aboutButton->setBounds (take (36, 36, 0, headerH));
    gap (8);
    const int available = right - x;
    // With 300 pixels free the label gets 161 - 9 = 152, with 100 free it gets 91, and below 9 it
    // gets none, which keeps the width from going negative.
    versionLabel.setBounds (take (available < 9 ? 0 : juce::jmin (available, 161) - 9, 22, 0, headerH));
    gap (6);
    helpButton->setBounds (take (24, 26, 0, headerH));
    gap (6);
    firstSeparator->setBounds (take (1, 32, 0, headerH));
    gap (8);

    // The output sub-band: a caption line at y 2 and the control line below it.
    auto& bar = *outputBar;
    // The same offset and height as the right-hand band, so both groups share a centre line. At
    // headerH 50 the 24 pixel picker sits at y 20.
    const int controlY = 16, controlH = juce::jmax (0, headerH - 18);
    const int captionH = juce::jmin (14, juce::jmax (0, headerH - 4));
    const int pickerTextW = (int) std::ceil (uiFont (11.0f).getStringWidthFloat (bar.picker.selectedLabel()));
    const int pickerX = x;
    // The text has at least 66 pixels plus 50 for the rest: a label of 40 gives 116, one of 90
    // gives 140. The width follows the selected label, so a new choice needs a new layout.
    const auto picker = take (juce::jmax (66, pickerTextW) + 50, 24, controlY, controlH);
    bar.picker.setBounds (picker);
    // The caption line has only the picker below it, so the caption may run on above the
    // controls to the picker's right and show its whole text.
    const auto& caption = bar.previewLabel;
    const int captionTextW = (int) std::ceil (caption.getFont().getStringWidthFloat (caption.getText())) + caption.getBorderSize().getLeftAndRight();
    // At least 160, the picker's width or the text's, whichever is largest, but not past right. A
    // picker of 116 and text of 210 give 210 with 400 free and 150 with 150 free. The cursor x
    // doesn't move for the caption.
    const int captionW = juce::jmax (0, juce::jmin (juce::jmax (160, picker.getWidth(), captionTextW), right - pickerX));
    bar.previewLabel.setBounds (pickerX, 2, captionW, captionH);
    gap (12);
    // At headerH 50 the line runs from y 9 to 41. When a 14 pixel caption reaches over it, its top
    // moves to 18 and 23 pixels remain.
    auto separatorLine = take (1, 32, 0, headerH);
    // Under a caption that runs on, the separator starts below the caption line.
    if (separatorLine.getX() < pickerX + captionW && separatorLine.getY() < 2 + captionH)
        separatorLine.setTop (juce::jmin (separatorLine.getBottom(), 2 + captionH + 2));
    secondSeparator->setBounds (separatorLine);
    gap (12);
    const bool icon = bar.dawSetupButton.iconImage.isValid() || bar.dawSetupButton.iconPath != nullptr;
    // The icon's 18 pixels are added only when there is an image or a path to draw.
    const int dawW = (int) std::ceil (uiFont (11.0f).getStringWidthFloat (bar.dawSetupButton.getButtonText())) + 40 + (icon ? 18 : 0);
    bar.dawSetupButton.setBounds (take (dawW, 30, controlY, controlH));
    gap (10);
    // The status text gets whatever is left, possibly nothing.
    bar.statusLabel.setBounds (take (right - x, 16, controlY, controlH));
}
// Stores the regions even while no help is open, and copies them into the overlay if there is one.
// That is why showHelp() runs a layout right after creating it.
void QuilloBrowseEditor::updateHelpRegions (int W, int headerH, int left, int mid, int bodyH)
{
    helpHeader = { 0, 0, W, 50 };
    helpLibrary = { 0, headerH, left, bodyH };
    helpBrowse = { left, headerH, mid, bodyH };
    // The body regions lie side by side: with W 1200, left 250 and mid 600, the tools start at 850
    // and are 350 wide. A window too narrow gives width 0.
    helpTools = { left + mid, headerH, juce::jmax (0, W - left - mid), bodyH };
    const bool dividerShown = sectionResizer != nullptr && sectionResizer->isVisible() && sectionResizer->getWidth() > 0
                              && sectionResizer->getHeight() > 0;
    // -1 tells the overlay that no divider is on screen.
    helpDividerY = dividerShown ? sectionResizer->getBounds().getCentreY() : -1;
    auto* help = helpOverlay();
    if (help == nullptr)
        return;
    help->headerArea = helpHeader;
    help->libraryArea = helpLibrary;
    help->browseArea = helpBrowse;
    help->toolsArea = helpTools;
    help->collectionsDividerY = helpDividerY;
    help->setBounds (0, 0, content->getWidth(), content->getHeight());
    // setBounds() calls resized() only when the size changes, but the regions can move while the
    // size stays the same, so it is called directly.
    help->resized();
    help->repaint();
    // Raised without taking the keyboard focus.
    help->toFront (false);
}

void QuilloBrowseEditor::showHelp()
{
    if (helpOverlay() != nullptr)
        return;
    // Over the content; the layout pass copies the regions in.
    auto& help = overlays->showOverlay (quillo::ui::OverlayTag::help, std::make_unique<quillo::ui::HelpOverlay>(), { .parent = content.get() });
    layoutContent();

    // The callbacks are held by the overlay, so they carry a safe pointer and their own copy of
    // the closed flag, and look the overlay up again when they run.
    const auto safe = juce::Component::SafePointer<QuilloBrowseEditor> (this);
    const auto closed = closedFlag;
    help.onClose = [safe, closed]
    {
        if (! closed->load() && safe != nullptr && safe->helpOverlay() != nullptr)
            safe->helpOverlay()->exitModalState (0);
    };
    help.onOpenDawSetup = [safe, closed]
    {
        if (closed->load() || safe == nullptr)
            return;
        if (auto* open = safe->helpOverlay())
            open->exitModalState (0);
        // The callout opens in a later message, after this click has returned and the help overlay
        // has been told to close. The window may go away in between, hence the second test.
        juce::MessageManager::callAsync ([safe, closed]
        {
            if (! closed->load() && safe != nullptr)
                safe->showDawSetupCallout();
        });
    };
}
