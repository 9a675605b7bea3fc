// The header bar: its controls, their actions and its row of the layout, the output
// choices and the DAW setup callout.
#include "ui/shell/header/HeaderController.h"

#include "app/json/FiniteNumber.h"
#include "app/settings/QuilloSettings.h"
#include "app/version/BuildInfo.h"
#include "core/audition/TransformChain.h"
#include "master/playback/TransportFollow.h"
#include "ui/about/AboutOverlay.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/controller/MidiControllerPopup.h"
#include "ui/fileops/McpActivityIndicator.h"
#include "ui/header/DawSetupState.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/help/HelpOverlay.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/ControllerInputPort.h"
#include "ui/session/GridPort.h"
#include "ui/session/OutputPort.h"
#include "ui/shell/header/HeaderImages.h"
#include "ui/shell/header/HeaderSeparator.h"
#include "ui/shell/header/IconPlateButton.h"
#include "ui/shell/header/ScaleMenu.h"
#include "ui/shell/frame/UiScale.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/CardCommands.h"
#include "ui/session/HeaderCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowModel.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/HeaderButtons.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <cmath>

using quillo::ui::uiFont;

namespace
{
using quillo::ui::OutputInputs;

// Takes one reading of the three ports. The header's output bar and the DAW setup panel are both
// fed from it, so they follow the same rules for what counts as the current output.
OutputInputs readOutputInputs (quillo::ui::AuditionPort& audition, quillo::ui::GridPort& grid, quillo::ui::OutputPort& output)
{
    OutputInputs in;
    for (const auto& r : grid.getLiveReceiverChoices())
        in.receivers.push_back (r);
    in.mode = (int) output.getOutputMode();
    in.auditionUuid = output.getAuditionReceiverUuid();
    in.forcedProgram = output.getAuditionInstrument();
    in.drums = output.isAuditionDrums();
    const auto state = audition.getAuditionState();
    // The clip's own drums flag and program count only while an audition is active; otherwise both
    // fields keep their defaults.
    if (state.active)
    {
        in.clipDrums = state.autoDrums;
        in.clipProgram = state.autoProgram;
    }
    in.dawSync = output.isDawSyncEnabled();
    in.autoFollow = output.isAutoFollowDAWTransport();
    in.followTarget = (int) output.getAutoFollowTarget();
    in.launchQuantization = output.getLaunchQuantization();
    const auto device = output.getMidiOutputDevice();
    in.sinkStatus = device.state;
    in.deviceId = device.selectedId;
    // The opened name is read only in this state. In the others deviceName keeps its default,
    // while deviceId still tells which device is selected.
    if (in.sinkStatus == 1)
        in.deviceName = device.openedName;
    return in;
}

quillo::ui::DawSetupPanel::State buildDawSetupState (quillo::ui::AuditionPort& audition, quillo::ui::GridPort& grid,
                                                     quillo::ui::OutputPort& output)
{
    const auto onSynth = output.getRowsOnSynth();
    return quillo::ui::dawSetupState (readOutputInputs (audition, grid, output), grid.getRoutingSnapshot(),
                                      grid.getMidiStackGridSnapshot(), onSynth);
}
} // namespace

namespace quillo::ui
{
HeaderSeparator::HeaderSeparator()
{
    // The line lies over the header as decoration, so clicks go through to what is beneath it.
    setInterceptsMouseClicks (false, false);
}

void HeaderSeparator::paint (juce::Graphics& g)
{
    // The alpha 0xbf is 191 of 255, so the grey covers about 75 percent and some of the header
    // shows through.
    g.fillAll (juce::Colour (0xbf3a3a3a));
}

HeaderController::HeaderController (juce::Component& contentToFill, WindowContext& contextToUse, Window windowToUse)
    : content (contentToFill),
      context (contextToUse),
      editor (contextToUse.editor),
      overlays (contextToUse.overlays),
      audition (contextToUse.audition),
      gridPort (contextToUse.grid),
      output (contextToUse.output),
      settings (contextToUse.settings),
      lookAndFeel (contextToUse.lookAndFeel),
      window (std::move (windowToUse))
{
    // Runs in the body, when the references and members it uses are all bound. It creates the
    // buttons and the output bar that the other methods dereference without a null check.
    build();
    commandHandlers.push_back (context.commands.handle<command::ShowMidiControllerPopover> ([this] (const command::ShowMidiControllerPopover& v)
    { showMidiControllerPopover (v.target); }));
    commandHandlers.push_back (context.commands.handle<command::ControllerCalloutOpen> ([this] (const auto&)
    { return getMidiControllerCallout() != nullptr; }));
}

HeaderController::~HeaderController()
{
    // The call-out may sit on a window that outlives this one and go later, when the
    // window's ports are gone: its popup ends what it started now.
    if (auto* box = midiControllerCallout.getComponent())
    {
        // The box holds the popup as a child component, so a cast picks it out. The popup must be
        // told before dismiss(), which only posts a request to close: box and popup are still
        // alive when this destructor returns.
        for (auto* child : box->getChildren())
            if (auto* popup = dynamic_cast<MidiControllerPopup*> (child))
                popup->closeWithWindow();
        box->dismiss();
    }
}

// Ties the header to the audition view: a newly shown audition refreshes the picker, a playhead
// change sets the two animations, and other changes do nothing here. The handler captures this and
// the view by reference, so the subscription must not outlive either.
void HeaderController::followAuditionView()
{
    auto& view = context.model.audition();
    pollSubscriptions.push_back (view.changed.subscribe ([this, &view] (const AuditionViewChange& change)
    {
        // The picker names the preview's instrument (the drums switch among them) as the audition shows it.
        if (change.what == AuditionViewChange::What::shown)
            refreshOutputChoices();
        if (change.what != AuditionViewChange::What::playhead)
            return;
        const auto& state = view.state();
        // An active state with a negative dbId counts as sounding even when playing is false. With
        // dbId 12, playing must be true as well.
        const bool sounding = state.active && (state.playing || state.dbId < 0);
        setStopAllAnimating (sounding);
        setPreviewPulse (sounding);
    }));
}

// Creates the controls, adds them to content and wires their actions; the bounds come later from
// layout(). The order matters in places: aboutButton exists before the activity indicator that
// drives it, and the output bar before its picker is set up and wired.
void HeaderController::build()
{
    aboutButton = std::make_unique<IconPlateButton>();
    aboutButton->image = headerImage (aboutImageName ((juce::AudioProcessor::WrapperType) output.getWrapperType()));
    aboutButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    aboutButton->setTooltip (TRANS ("About Quillo"));
    aboutButton->setTitle (TRANS ("About Quillo"));
    aboutButton->onClick = [this] { showAbout(); };
    content.addAndMakeVisible (*aboutButton);

    // The plate shows the tool program's face while it works with the library.
    mcpActivity = std::make_unique<McpActivityIndicator>();
    // These callbacks use aboutButton without a check, so the button has to stay alive for as long
    // as the indicator's timer can fire.
    mcpActivity->onFrame = [this] (McpActivityState::State state, int frame) {
        aboutButton->activityState = (int) state;
        aboutButton->frame = frame;
        aboutButton->repaint();
    };
    mcpActivity->onActiveChanged = [this] (bool active) {
        aboutButton->setTooltip (active ? TRANS ("An AI is working with Quillo via MCP.") : TRANS ("About Quillo"));
    };
    // Started only after both callbacks are set, so the first tick finds them in place. 250 ms
    // gives about four ticks a second.
    mcpActivity->startTimer (250);

    versionLabel.setText ("Quillo V" + quillo::build::versionNumbers(), juce::dontSendNotification);
    versionLabel.setFont (uiFont (13.0f, juce::Font::bold));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    // The text may be squeezed to 75 percent of its width before it is cut short, since layout()
    // gives this label at most 152 pixels.
    versionLabel.setMinimumHorizontalScale (0.75f);
    versionLabel.setJustificationType (juce::Justification::centredLeft);
    versionLabel.setInterceptsMouseClicks (false, false);
    content.addAndMakeVisible (versionLabel);

    firstSeparator = std::make_unique<HeaderSeparator>();
    content.addAndMakeVisible (*firstSeparator);

    const auto gear = headerImage ("gear.png");
    auto settingsImage = std::make_unique<juce::ImageButton> ("Settings");
    // The same picture serves all three states: 85 percent opaque at rest, full under the mouse,
    // and full with a faint white tint when pressed (0x22 is 34 of 255, about 13 percent). It is
    // rescaled with the button and keeps its proportions.
    settingsImage->setImages (false, true, true, gear, 0.85f, {}, gear, 1.0f, {}, gear, 1.0f, juce::Colour (0x22ffffff));
    settingsImage->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    settingsImage->setTooltip (TRANS ("Settings"));
    settingsImage->setTitle (TRANS ("Settings"));
    settingsImage->onClick = [this] { context.commands.perform (command::ShowSettings {}); };
    settingsButton = std::move (settingsImage);
    content.addAndMakeVisible (*settingsButton);

    helpButton = std::make_unique<HelpChipButton>();
    helpButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    helpButton->setTooltip (TRANS ("Help"));
    helpButton->onClick = [this] { showHelp(); };
    content.addAndMakeVisible (*helpButton);

    // Has to come before the next line, which dereferences outputBar.
    buildOutputBar();
    auto& bar = *outputBar;
    bar.previewLabel.setFont (uiFont (11.0f, juce::Font::bold));
    bar.picker.instrumentLabel = TRANS ("Auto");
    bar.picker.setLookAndFeel (&lookAndFeel);
    bar.picker.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    bar.picker.setWantsKeyboardFocus (false);
    secondSeparator = std::make_unique<HeaderSeparator>();
    content.addAndMakeVisible (*secondSeparator);
    bar.dawSetupButton.iconImage = gear;

    stopAllButton = std::make_unique<EkgStopButton>();
    stopAllButton->text = TRANS ("Stop All");
    stopAllButton->setTooltip (TRANS ("Stop all playback"));
    stopAllButton->onClick = [this] { stopAll(); };
    content.addAndMakeVisible (*stopAllButton);

    scaleLabel.setText (TRANS ("UI Scale"), juce::dontSendNotification);
    scaleLabel.setJustificationType (juce::Justification::centredRight);
    scaleLabel.setFont (uiFont (11.0f));
    scaleLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    // A scale of 1 forbids squeezing the text, which is why layout() measures it and makes the
    // label wide enough.
    scaleLabel.setMinimumHorizontalScale (1.0f);
    scaleLabel.setInterceptsMouseClicks (false, false);
    content.addAndMakeVisible (scaleLabel);

    scaleBox.setName ("UI Scale");
    scaleBox.setTitle (TRANS ("UI scale"));
    scaleBox.setLookAndFeel (&lookAndFeel);
    scaleBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff141414));
    scaleBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffe8e8e8));
    scaleBox.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff8a8a8a));
    scaleBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3a3a));
    scaleBox.setTooltip (TRANS ("UI Scale"));
    content.addAndMakeVisible (scaleBox);
    // Filled before onChange is set, and without notification, so listing the steps does not apply
    // or store a scale.
    refreshScaleBox();
    scaleBox.onChange = [this] { chooseScaleId (scaleBox.getSelectedId()); };
    wireOutputPicker();
}

void HeaderController::showAbout()
{
    (new AboutOverlay (AboutOverlay::buildVersionString()))->launchModal (&editor);
}

juce::Button& HeaderController::getHelpButton() const noexcept
{
    return *helpButton;
}

// The shared ending of an output choice. The ports must already hold the new choice: the audition
// is republished for it first, then the picker reads the ports back, and listeners hear of the
// change last.
void HeaderController::outputChosen()
{
    context.commands.perform (command::RepublishAuditionForOutput {});
    refreshOutputChoices();
    context.events.auditionMoved.raise (AuditionMoved { AuditionMoved::What::state });
}

void HeaderController::wireOutputPicker()
{
    using Kind = OutputPreviewPicker::Target::Kind;
    using Mode = OutputPort::Mode;
    auto& picker = outputBar->picker;
    picker.onTargetChosen = [this] (const OutputPreviewPicker::Target& target)
    {
        if (context.isClosing())
            return;
        juce::String mode;
        switch (target.kind)
        {
            case Kind::receiver:
                // An offline entry keeps the stored Receiver.
                if (target.live)
                    output.setAuditionReceiver (target.uuid);
                // The mode is switched after the Receiver is set, so the output does not enter
                // receiver mode while still pointing at the one chosen before.
                output.chooseOutputMode (Mode::receiver);
                mode = "receiver";
                break;
            case Kind::internalSynth:
                output.chooseOutputMode (Mode::systemSynth);
                mode = "gm";
                break;
            case Kind::thisTrack:
                output.chooseOutputMode (Mode::direct);
                mode = "direct";
                break;
            // Another kind leaves before anything is dispatched or republished, so the current
            // output stays as it is.
            default: return;
        }
        // Only a receiver choice carries its uuid; for the synth and this track the second
        // argument is empty.
        HeaderOutputChoices::dispatchOutputModeSet (mode, target.kind == Kind::receiver ? target.uuid : juce::String());
        outputChosen();
    };
    picker.onInstrumentChosen = [this] (int program, bool drums)
    {
        if (context.isClosing())
            return;
        // Picking an instrument also moves the output to the system synth, even if a Receiver or
        // this track was the target until now.
        output.chooseAuditionInstrument (program, drums);
        output.chooseOutputMode (Mode::systemSynth);
        outputChosen();
    };
    picker.onRemove = [this]
    {
        if (context.isClosing())
            return;
        // Forgets the stored Receiver and falls back to direct output, so the mode does not go on
        // naming a Receiver that was removed.
        output.setAuditionReceiver ({});
        output.chooseOutputMode (Mode::direct);
        refreshOutputChoices();
        context.events.auditionMoved.raise (AuditionMoved { AuditionMoved::What::state });
    };
}

void HeaderController::stopAll()
{
    context.commands.perform (command::AuditionTaken { -1 });
    audition.stopAudition();
    gridPort.stopStack();
    // Comes after the audition and the stack have been stopped. Silenced first, an output could be
    // made to sound again by a source that was still running.
    output.silenceEveryOutput();
    // The events go out once the ports have stopped, so a listener that reads them back finds the
    // stopped state.
    context.events.gridChanged.raise (GridChange {});
    context.events.auditionMoved.raise (AuditionMoved { AuditionMoved::What::state });
    context.events.auditionMoved.raise (AuditionMoved { AuditionMoved::What::playhead });
}

void HeaderController::setStopAllAnimating (bool on)
{
    stopAllButton->setAnimating (on);
}

void HeaderController::setPreviewPulse (bool on)
{
    auto& picker = outputBar->picker;
    // Playhead changes call this again and again with the same value. Without the early return
    // each call would restart the timer and repaint the picker.
    if (picker.pulse == on)
        return;
    picker.pulse = on;
    if (on)
    {
        // 33 ms gives about 30 frames a second.
        picker.startTimer (33);
    }
    else
    {
        picker.stopTimer();
        // Back to the start of the cycle, so the picker rests in its plain look and the next pulse
        // begins from there.
        picker.pulsePhase = 0.0f;
    }
    picker.repaint();
}

//==== The UI Scale menu ===========================================================
void HeaderController::chooseScaleId (int id)
{
    // Menu ids are the step index plus one, because a ComboBox uses 0 for no selection. Id 3
    // therefore means step 2, and an id of 0 or one beyond the last step changes nothing.
    if (id < 1 || id > (int) Ui::kUiScaleSteps.size())
        return;
    const float scale = Ui::kUiScaleSteps[(size_t) id - 1];
    window.applyScale (scale);
    // The window gets the step itself, while the stored value is held to 0.5 to 2.0, the range
    // storedScale() also applies when it reads the setting.
    settings.setValue ("uiScaleFactor", juce::jlimit (0.5, 2.0, (double) scale));
}

float HeaderController::storedScale() const
{
    const auto stored = settings.getValue ("uiScaleFactor", 1.0);
    // Only a stored number counts. A text such as "1.5" or a bool gives 1.0, and a number outside
    // the range is pulled to its edge on the next line, so 3 becomes 2.0.
    const double scale = stored.isDouble() || stored.isInt() || stored.isInt64() ? quillo::json::finiteNumber (stored, 1.0) : 1.0;
    return (float) juce::jlimit (0.5, 2.0, scale);
}

void HeaderController::applyStoredFollowSide()
{
    // Exactly "midistack": the settings getter folds case, this rule does not.
    const bool stackFollows = settings.getValue ("autoFollowSource", "browser").toString() == "midistack";
    output.setAutoFollowTarget (stackFollows ? quillo::master::AutoFollowTarget::MidiStack : quillo::master::AutoFollowTarget::Browser);
}

void HeaderController::refreshScaleBox()
{
    // Cleared silently: a notification would reach chooseScaleId through onChange.
    scaleBox.clear (juce::dontSendNotification);
    const int current = Ui::scaleStepIndex (context.model.scale().factor());
    // The current step is listed even when it no longer fits the display, so the box can still
    // show it. Ids follow the step index and not the row, so leaving out a step does not shift the
    // meaning of those after it.
    for (int i = 0; i < (int) Ui::kUiScaleSteps.size(); ++i)
        if (i == current || ScaleMenu::scaleStepFits (editor, Ui::kUiScaleSteps[(size_t) i]))
            scaleBox.addItem (juce::String (juce::roundToInt (Ui::kUiScaleSteps[(size_t) i] * 100.0f)) + "%", i + 1);
    scaleBox.setSelectedId (current + 1, juce::dontSendNotification);
    // The window's timer compares this with the display under the window to notice a move.
    if (const auto* display = ScaleMenu::displayUnderWindow (editor))
        lastDisplayUserArea = display->userArea;
}

void HeaderController::showScaleStep (int index)
{
    // Shows the step without applying it. The index counts from 0 and the step must be in the
    // list, since a ComboBox shows no text for an id it does not have.
    scaleBox.setSelectedId (index + 1, juce::dontSendNotification);
}

void HeaderController::followDisplay()
{
    // The window's centre decides, so a window lying across two displays belongs to the one that
    // holds its middle. Without a peer or a display the remembered area stays as it was.
    if (auto* peer = editor.getPeer())
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (peer->getBounds().getCentre()))
            if (display->userArea != lastDisplayUserArea)
            {
                // The first display was listed when the peer appeared (the window's parentHierarchyChanged).
                const bool moved = ! lastDisplayUserArea.isEmpty();
                lastDisplayUserArea = display->userArea;
                if (moved)
                    refreshScaleBox();
            }
}

//==== Layout ======================================================================
void HeaderController::layout (int W, int headerH)
{
    // The right-hand controls, from the right, in a band centred vertically.
    const juce::Rectangle<int> band (8, 16, juce::jmax (0, W - 16), juce::jmax (0, headerH - 18));
    // The left edge of what the right-hand controls have used so far. Each slot and gap moves it
    // further left, and the controls placed from the left later stop at it.
    int right = band.getRight();
    const auto slotRight = [&] (int slotW, int itemW, int itemH) -> juce::Rectangle<int>
    {
        // The slot is cut to the room left in the band, and a negative rest counts as 0. With W
        // 1000 and headerH 50 the band spans x 8 to 992 and y 16 to 48, so the settings button's
        // slot starts at 962 and its 26 pixel square lands at 964, 19.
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
    // The measured text plus the label's border, at least 54, and 4 pixels to spare.
    const int labelW = juce::jmax (54, (int) std::ceil (uiFont (11.0f).getStringWidthFloat (scaleLabel.getText())) + border.getLeftAndRight()) + 4;
    scaleLabel.setBounds (slotRight (labelW, labelW, 22));
    right -= 6;
    const auto& stopText = stopAllButton->text;
    // Without text the button is 40 wide. Otherwise it is the text plus 42, held between 80 and
    // 220: a text of 50 gives 92, and one of 30 gives 80 instead of 72.
    const int stopW = stopText.isEmpty()
                          ? 40
                          : juce::jlimit (80, 220, (int) std::ceil (uiFont (11.0f, juce::Font::bold).getStringWidthFloat (stopText) + 2 + 24 + 16));
    stopAllButton->setBounds (slotRight (stopW, stopW, 24));
    right -= 8;

    // The rest from the left, centred in the full header height.
    int x = 8;
    const auto take = [&] (int w, int h, int y, int height) -> juce::Rectangle<int>
    {
        // A control is narrowed, down to 0, rather than allowed to run into the right-hand ones.
        // Its height is kept and centred in the given band.
        w = juce::jmax (0, juce::jmin (w, right - x));
        const juce::Rectangle<int> r (x, y + (height - h) / 2, w, h);
        x += w;
        return r;
    };
    const auto gap = [&] (int g) { x = juce::jmin (right, x + g); };
    aboutButton->setBounds (take (36, 36, 0, headerH));
    gap (8);
    const int available = right - x;
    // The label takes at most 161 pixels less 9. With 500 free it is 152 wide, with 100 free it is
    // 91, and below 9 it vanishes instead of going negative.
    versionLabel.setBounds (take (available < 9 ? 0 : juce::jmin (available, 161) - 9, 22, 0, headerH));
    gap (6);
    helpButton->setBounds (take (24, 26, 0, headerH));
    gap (6);
    firstSeparator->setBounds (take (1, 32, 0, headerH));
    gap (8);

    // The output sub-band: a caption line at y 2 and the control line below it.
    auto& bar = *outputBar;
    // The same band as the right-hand controls use, so both groups share one centre line.
    const int controlY = 16, controlH = juce::jmax (0, headerH - 18);
    const int captionH = juce::jmin (14, juce::jmax (0, headerH - 4));
    const int pickerTextW = (int) std::ceil (uiFont (11.0f).getStringWidthFloat (bar.picker.selectedLabel()));
    const int pickerX = x;
    // The width follows the selected label: its text, at least 66, plus 50. A new choice can
    // therefore shift everything to the right of the picker, which is why refreshOutputChoices()
    // asks for a new layout.
    const auto picker = take (juce::jmax (66, pickerTextW) + 50, 24, controlY, controlH);
    bar.picker.setBounds (picker);
    // The caption line has only the picker below it, so the caption may run on above the
    // controls to the picker's right and show its whole text.
    const auto& caption = bar.previewLabel;
    const int captionTextW = (int) std::ceil (caption.getFont().getStringWidthFloat (caption.getText())) + caption.getBorderSize().getLeftAndRight();
    // The widest of 160, the picker and the caption's own text, cut off at the right-hand
    // controls. With a picker of 116 and a text of 210 the caption is 210 wide.
    const int captionW = juce::jmax (0, juce::jmin (juce::jmax (160, picker.getWidth(), captionTextW), right - pickerX));
    bar.previewLabel.setBounds (pickerX, 2, captionW, captionH);
    gap (12);
    // With headerH 50 the line runs from y 9 to 41. Under a long caption, which ends at y 16, its
    // top moves down to 18.
    auto separatorLine = take (1, 32, 0, headerH);
    // Under a caption that runs on, the separator starts below the caption line.
    if (separatorLine.getX() < pickerX + captionW && separatorLine.getY() < 2 + captionH)
        separatorLine.setTop (juce::jmin (separatorLine.getBottom(), 2 + captionH + 2));
    secondSeparator->setBounds (separatorLine);
    gap (12);
    const bool icon = bar.dawSetupButton.iconImage.isValid() || bar.dawSetupButton.iconPath != nullptr;
    // At least the English room, wider until the face's own font holds a longer translation.
    int dawW = (int) std::ceil (uiFont (11.0f).getStringWidthFloat (bar.dawSetupButton.getButtonText())) + 40 + (icon ? 18 : 0);
    // Widens one pixel at a time until the button says its text fits. The limit of 120 extra
    // pixels ends the loop even if the answer stays false.
    for (const int most = dawW + 120; dawW < most && ! bar.dawSetupButton.textFitsWidth (dawW);)
        ++dawW;
    bar.dawSetupButton.setBounds (take (dawW, 30, controlY, controlH));
    gap (10);
    // The status text comes last and gets whatever is left, which may be nothing.
    bar.statusLabel.setBounds (take (right - x, 16, controlY, controlH));
}

//==== The output choices and the DAW setup callout =================================
void HeaderController::layoutHelp (int W, int headerH, int left, int mid, int bodyH)
{
    helpHeader = { 0, 0, W, 50 };
    helpLibrary = { 0, headerH, left, bodyH };
    helpBrowse = { left, headerH, mid, bodyH };
    helpTools = { left + mid, headerH, juce::jmax (0, W - left - mid), bodyH };
    // Stays at -1 when the command brings no answer.
    helpDividerY = context.commands.perform (command::SectionDividerCentre {}).value_or (-1);
    auto* help = overlays.getOverlayIfOpen<HelpOverlay> (OverlayTag::help);
    if (help == nullptr)
        return;
    help->headerArea = helpHeader;
    help->libraryArea = helpLibrary;
    help->browseArea = helpBrowse;
    help->toolsArea = helpTools;
    help->collectionsDividerY = helpDividerY;
    help->setBounds (0, 0, content.getWidth(), content.getHeight());
    help->resized();
    help->repaint();
    // Raised above the other children without taking the keyboard focus.
    help->toFront (false);
}

void HeaderController::showHelp()
{
    if (overlays.isOpen (OverlayTag::help))
        return;
    // Over the content; the layout pass copies the regions in.
    auto& help = overlays.showOverlay (OverlayTag::help, std::make_unique<HelpOverlay>(), { .parent = &content });
    context.events.layoutChanged.raise (LayoutChange {});

    // The overlay's callbacks hold a weak reference and the shared lifetime flag instead of this,
    // so a click that comes after the window began to close, or after the controller went, does
    // nothing.
    const auto weak = juce::WeakReference<HeaderController> (this);
    const auto lifetime = context.lifetime;
    help.onClose = [weak, lifetime]
    {
        if (lifetime->load() || weak == nullptr)
            return;
        if (auto* open = weak->overlays.getOverlayIfOpen (OverlayTag::help))
            open->exitModalState (0);
    };
    help.onOpenDawSetup = [weak, lifetime]
    {
        if (lifetime->load() || weak == nullptr)
            return;
        if (auto* open = weak->overlays.getOverlayIfOpen (OverlayTag::help))
            open->exitModalState (0);
        // The callout is opened from a later message, after the help overlay has been told to
        // leave its modal state, because the callout becomes modal itself. The weak reference is
        // tested again since the controller may go in between.
        WindowWorkers::postIfAlive ({ lifetime }, [weak]
        {
            if (weak != nullptr)
                weak->showDawSetupCallout();
        });
    };
}

void HeaderController::buildOutputBar()
{
    outputBar = std::make_unique<HeaderOutputBar>();
    // The bar's parts become children of content one by one, so layout() places them in content's
    // coordinates.
    content.addAndMakeVisible (outputBar->picker);
    content.addAndMakeVisible (outputBar->previewLabel);
    content.addAndMakeVisible (outputBar->statusLabel);
    content.addAndMakeVisible (outputBar->dawSetupButton);
    outputBar->dawSetupButton.onClick = [this] { showDawSetupCallout(); };
}

void HeaderController::refreshOutputChoices()
{
    if (outputBar == nullptr)
        return;
    // Called from the slow tick as well as after a choice, so a false answer ends it here and an
    // idle tick causes no relayout.
    if (! outputBar->refresh (readOutputInputs (audition, gridPort, output)))
        return;
    pushDawSetupState();
    context.events.layoutChanged.raise (LayoutChange {});
}

DawSetupPanel* HeaderController::getDawSetupPanel() const noexcept
{
    return dynamic_cast<DawSetupPanel*> (dawSetupPanel.getComponent());
}

void HeaderController::pushDawSetupState()
{
    if (auto* panel = getDawSetupPanel())
        panel->setState (buildDawSetupState (audition, gridPort, output));
}

void HeaderController::followDawSetup()
{
    // While the panel is open, eleven ticks only count and the twelfth reads the ports again. The
    // count is kept when the panel closes.
    if (dawSetupPanel != nullptr && ++dawSetupPollTick >= 12)
    {
        dawSetupPollTick = 0;
        pushDawSetupState();
    }
}

void HeaderController::dismissDawSetupCallout()
{
    if (auto* box = dawSetupCallout.getComponent())
    {
        // Takes the box off the editor at once, unlike dismiss(). JUCE deletes the box later,
        // after the modal state has ended, so it must let go of the shared look and feel now.
        box->exitModalState (0);
        box->setLookAndFeel (nullptr);
        editor.removeChildComponent (box);
    }
}

void HeaderController::showMidiControllerPopover (juce::Rectangle<int> targetArea)
{
    if (! context.controllerInput.hasControllerInput() || targetArea.getWidth() < 1 || targetArea.getHeight() < 1)
        return;
    auto popup = std::make_unique<MidiControllerPopup> (context.controllerInput, context.lifetime);
    // The area comes in screen coordinates; the box points at it on the outermost component.
    auto* top = editor.getTopLevelComponent();
    // The box takes over the popup and deletes itself when closed, so only a pointer to it is
    // kept. The event below is raised after that pointer is set.
    midiControllerCallout = &juce::CallOutBox::launchAsynchronously (std::move (popup), top->getLocalArea (nullptr, targetArea), top);
    context.events.controllerChanged.raise (ControllerChange { ControllerChange::What::calloutShown });
}

void HeaderController::showDawSetupCallout()
{
    // One callout at a time; a second click while it is open leaves it alone.
    if (dawSetupCallout != nullptr || outputBar == nullptr)
        return;
    gridPort.refreshDawSyncMirrorsFromSettings();
    // The panel limits itself to the window's height less 56, and never under 450.
    auto panel = std::make_unique<DawSetupPanel> (buildDawSetupState (audition, gridPort, output), editor.getHeight());
    const int maxHeight = panel->getMaxHeight();

    // Wraps a panel action so that it runs only while the window is open and the controller
    // exists. The action is handed the controller as a parameter, so the lambdas below need not
    // capture this.
    const auto guarded = [weak = juce::WeakReference<HeaderController> (this), lifetime = context.lifetime] (auto action)
    {
        return [weak, lifetime, action] (auto... args)
        {
            if (lifetime->load() || weak == nullptr)
                return;
            action (*weak, args...);
        };
    };
    // Like guarded, but the action waits for a later message and the weak reference is tested when
    // that message arrives.
    const auto later = [weak = juce::WeakReference<HeaderController> (this), lifetime = context.lifetime] (std::function<void (HeaderController&)> action)
    {
        WindowWorkers::postIfAlive ({ lifetime }, [weak, action]
        {
            if (weak != nullptr)
                action (*weak.get());
        });
    };
    // Only asks the box to close. The panel's callback is still running at this point, and
    // deleting the panel under it would break the rest of the call.
    const auto dismiss = [] (HeaderController& h)
    {
        if (auto* box = h.dawSetupCallout.getComponent())
            box->dismiss();
    };

    // The settings callbacks share one pattern: write the new value, let the output refresh its
    // transport start arm, then read the ports back into the panel so it shows what they now hold.
    panel->onDawSyncChanged = guarded ([] (HeaderController& h, bool on)
    {
        h.gridPort.setDawSyncEnabled (on);
        h.output.refreshTransportStartArm();
        h.pushDawSetupState();
    });
    panel->onTransportFollowChanged = guarded ([] (HeaderController& h, bool on)
    {
        h.gridPort.setAutoFollowDAWTransport (on);
        h.output.refreshTransportStartArm();
        h.pushDawSetupState();
    });
    panel->onFollowSideChanged = guarded ([] (HeaderController& h, bool midiStack)
    {
        using quillo::master::AutoFollowTarget;
        const juce::String value = midiStack ? "midistack" : "browser";
        // The setting and the port are compared separately and written only where they differ, so
        // choosing the same side again writes nothing.
        if (h.settings.getAutoFollowSource() != value)
            h.settings.setValue ("autoFollowSource", value);
        const auto target = midiStack ? AutoFollowTarget::MidiStack : AutoFollowTarget::Browser;
        if (h.output.getAutoFollowTarget() != target)
            h.output.setAutoFollowTarget (target);
        h.output.refreshTransportStartArm();
        h.pushDawSetupState();
    });
    panel->onLaunchQuantizationChanged = guarded ([] (HeaderController& h, LaunchQuantization quantization)
    {
        h.gridPort.setLaunchQuantization (quantization);
        h.output.refreshTransportStartArm();
        h.pushDawSetupState();
    });
    panel->onPreviewTargetChosen = guarded ([] (HeaderController& h, DawSetupPanel::PreviewKind kind, const juce::String& uuid)
    {
        using Mode = OutputPort::Mode;
        juce::String modeText;
        if (kind == DawSetupPanel::PreviewKind::thisTrack)
        {
            h.output.chooseOutputMode (Mode::direct);
            modeText = "direct";
        }
        else if (kind == DawSetupPanel::PreviewKind::internalSynth)
        {
            h.output.chooseOutputMode (Mode::systemSynth);
            modeText = "gm";
        }
        else
        {
            // An entry without a uuid leaves before the mode is touched, so the output stays where
            // it was.
            if (uuid.isEmpty())
                return;
            h.output.setAuditionReceiver (uuid);
            h.output.chooseOutputMode (Mode::receiver);
            modeText = "receiver";
        }
        HeaderOutputChoices::dispatchOutputModeSet (modeText, uuid);
        h.outputChosen();
        // outputChosen() updates the panel only if the output bar reported a change, so the panel
        // is brought up to date here in any case.
        h.pushDawSetupState();
    });
    panel->onClose = guarded ([dismiss] (HeaderController& h) { dismiss (h); });
    // The callout is asked to close first and the command runs from a later message, once this
    // callback has returned. Opening the MIDI stack below works the same way.
    panel->onAutoAssign = guarded ([dismiss, later] (HeaderController& h)
    {
        dismiss (h);
        later ([] (HeaderController& hc)
        {
            hc.context.commands.perform (command::AutoAssignGridRows {});
        });
    });
    panel->onOpenMidiStack = guarded ([dismiss, later] (HeaderController& h)
    {
        dismiss (h);
        later ([] (HeaderController& hc) { hc.context.commands.perform (command::OpenMidiStack {}); });
    });

    // The state goes in before the height is read, so the panel is measured with its content. A
    // content height of 620 against a limit of 544 gives 544.
    panel->applyState();
    panel->setSize (700, juce::jmin (panel->contentHeight(), maxHeight));
    // Taken before the move below, which hands the panel to the box and leaves the unique_ptr
    // empty.
    dawSetupPanel = panel.get();
    // The box becomes a child of the editor, so the button's screen bounds are converted to the
    // editor's coordinates.
    const auto anchor = editor.getLocalArea (nullptr, outputBar->dawSetupButton.getScreenBounds());
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (panel), anchor, &editor);
    box.setLookAndFeel (&lookAndFeel);
    dawSetupCallout = &box;
}

// The slow tick catches changes that no event reported: the outputs first, then the open setup
// panel, then the display under the window. The handler captures this, so the subscription has to
// end with the controller.
void HeaderController::followPoll (WindowEvents& events)
{
    pollSubscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&)
    {
        refreshOutputChoices();
        followDawSetup();
        followDisplay();
    }));
}
} // namespace quillo::ui
