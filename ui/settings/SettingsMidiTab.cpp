#include "ui/settings/SettingsMidiTab.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "master/midiout/MidiOutputSink.h"
#include "master/midiout/MidiServiceBootstrap.h"
#include "ui/session/OutputPort.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"

namespace quillo::ui
{
namespace
{
    using Sink = quillo::master::MidiOutputSink;

    const juce::Colour kGood (0xff4caf50);
    const juce::Colour kBad (0xffe04040);
} // namespace

SettingsMidiTab::SettingsMidiTab (OutputPort& o, std::function<void (juce::Rectangle<int>)> onPopover)
    : output (o), onShowControllerPopover (std::move (onPopover))
{
    outputBox = std::make_unique<juce::ComboBox> ("MidiOutputDevice");
    outputBox->setSize (260, 26);
    outputBox->onChange = [this] { outputChosen(); };

    statusLabel = std::make_unique<juce::Label> ("MidiOutputStatus");
    statusLabel->setFont (juce::Font (13.0f));
    statusLabel->setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (*statusLabel);

    testButton = std::make_unique<StyledButton> (TRANS ("Play"), StyledButton::Secondary);
    testButton->setSize (settingsButtonWidth (TRANS ("Play")), kSettingsButtonHeight);
    testButton->onClick = [this] { testClicked(); };

    drumSwitch = std::make_unique<PillToggle> (juce::String(), PillToggle::Switch);
    drumSwitch->onChange = [this] (bool on) { output.setAuditionDrumsOnChannel10 (on); };

    controllerButton = std::make_unique<StyledButton> (TRANS ("Choose controller..."), StyledButton::Secondary);
    controllerButton->setSize (settingsButtonWidth (TRANS ("Choose controller...")), kSettingsButtonHeight);
    controllerButton->onClick = [this] {
        if (onShowControllerPopover)
            onShowControllerPopover (controllerButton->getScreenBounds());
    };

    outputRow = makeSettingRow (TRANS ("Preview output"), TRANS ("Built-in sound, or any MIDI device on this computer."),
                                outputBox.get());
    drumRow = makeSettingRow (TRANS ("Drum files on channel 10"),
                              TRANS ("Single-channel drum files preview and drag out on channel 10, as drum plugins expect."),
                              drumSwitch.get());
    testRow = makeSettingRow (TRANS ("Send test note"), TRANS ("Plays a short C major chord through the selected output."),
                              testButton.get(), false);
    controllerRow = makeSettingRow (TRANS ("MIDI controller"), TRANS ("No controller selected"), controllerButton.get(), false);
    for (auto* row : { outputRow.get(), drumRow.get(), testRow.get(), controllerRow.get() })
        addAndMakeVisible (*row);

    load();
    startTimer (1000);
}

SettingsMidiTab::~SettingsMidiTab()
{
    stopTimer();
    output.stopDeviceTestNote();
    stopBuiltInTest();
}

bool SettingsMidiTab::isBuiltInAvailable() const
{
    return builtInAvailable ? builtInAvailable() : output.isSystemSynthAvailable();
}

void SettingsMidiTab::load()
{
    listBuilt = false;
    updateDeviceList();
    updateStatus();
    updateInputDisplay();
    // The processor writes the key before its own flag, so the key is the truth.
    drumSwitch->setOn ((bool) QuilloSettings().getValue ("auditionDrumsOnChannel10", false), false);
}

juce::String SettingsMidiTab::getResetDescription() const
{
    return TRANS ("Resets the preview output to the built-in sound and switches Drum files on channel 10 off.");
}

void SettingsMidiTab::resetToDefaults()
{
    output.clearMidiOutputDevice();
    output.setAuditionDrumsOnChannel10 (false);
    load();
}

void SettingsMidiTab::timerCallback()
{
    updateDeviceList();
    updateStatus();
    updateInputDisplay();
}

void SettingsMidiTab::updateDeviceList()
{
    if (outputBox == nullptr || listBuilt)
        return;
    if (! quillo::master::MidiServiceBootstrap::isReady())
    {
        quillo::master::MidiServiceBootstrap::requestBootstrap();
        return;
    }
    listBuilt = true;
    const juce::ScopedValueSetter<bool> updating (listUpdating, true);

    outputBox->clear (juce::dontSendNotification);
    {
        const std::lock_guard<std::mutex> lock (quillo::master::MidiServiceBootstrap::deviceMutex());
        devices = juce::MidiOutput::getAvailableDevices();
    }
    outputBox->addItem (TRANS ("Built-in sound"), 1);
    for (int i = 0; i < devices.size(); ++i)
        outputBox->addItem (devices[i].name, i + 2);

    const auto device = output.getMidiOutputDevice();
    const auto id = device.selectedId;
    const auto name = device.selectedName;
    if (id.isEmpty() && name.isEmpty())
    {
        outputBox->setSelectedId (1, juce::dontSendNotification);
        return;
    }
    for (int i = 0; i < devices.size(); ++i)
        if (devices[i].identifier == id)
        {
            outputBox->setSelectedId (i + 2, juce::dontSendNotification);
            return;
        }
    const int missingId = devices.size() + 2;
    outputBox->addItem (name.isNotEmpty() ? name : id, missingId);
    outputBox->setSelectedId (missingId, juce::dontSendNotification);
}

void SettingsMidiTab::updateStatus()
{
    if (statusLabel == nullptr)
        return;
    const auto device = output.getMidiOutputDevice();
    const auto state = (Sink::State) device.state;
    const bool open = device.active;
    const bool builtIn = isBuiltInAvailable();

    juce::String text;
    juce::Colour colour = kBad;
    switch (state)
    {
        case Sink::State::open:
            text = TRANS ("Connected: {device}").replace ("{device}", device.openedName);
            colour = kGood;
            break;
        case Sink::State::missing: text = TRANS ("Device not found - preview uses the built-in sound."); break;
        case Sink::State::openFailed: text = TRANS ("Device could not be opened - preview uses the built-in sound."); break;
        case Sink::State::idle:
        default:
            text = builtIn ? TRANS ("Built-in sound") : TRANS ("Built-in sound is not available on this system.");
            colour = builtIn ? kGood : kBad;
            break;
    }
    statusLabel->setText (text, juce::dontSendNotification);
    statusLabel->setColour (juce::Label::textColourId, colour);

    const bool deviceSelected = state != Sink::State::idle;
    if (deviceSelected)
        stopBuiltInTest();
    testButton->setEnabled (deviceSelected ? open : builtIn);

    const bool warning = ! open && ! builtIn;
    if (warning != warningShown)
    {
        warningShown = warning;
        setSize (getWidth(), getContentHeight());
        resized();
        repaint();
    }
}

void SettingsMidiTab::updateInputDisplay()
{
    const auto name = output.getControllerInputName();
    const auto text = name.isNotEmpty() ? name : TRANS ("No controller selected");
    if (controllerRow->description != text)
    {
        controllerRow->description = text;
        controllerRow->repaint();
    }
}

void SettingsMidiTab::stopBuiltInTest()
{
    if (! builtInTestPlaying)
        return;
    QuilloLog::write ("SettingsMidiTab: Stopping built-in synth test");
    output.stopSynthTest();
    builtInTestPlaying = false;
    testButton->setButtonText (TRANS ("Play"));
}

void SettingsMidiTab::outputChosen()
{
    if (listUpdating)
        return;
    const int id = outputBox->getSelectedId();
    if (id > 1)
    {
        if (id - 2 >= devices.size())
            return;
        stopBuiltInTest();
        output.chooseMidiOutputDevice (devices[id - 2].identifier, devices[id - 2].name);
    }
    else if (id == 1)
    {
        output.clearMidiOutputDevice();
    }
    else
    {
        return;
    }
    updateStatus();
}

void SettingsMidiTab::testClicked()
{
    if (output.getMidiOutputDevice().state != (int32_t) Sink::State::idle)
    {
        output.sendDeviceTestNote();
        return;
    }
    if (builtInTestPlaying)
    {
        stopBuiltInTest();
        return;
    }
    QuilloLog::write ("SettingsMidiTab: Starting built-in synth test");
    output.playSynthTest();
    builtInTestPlaying = true;
    testButton->setButtonText (TRANS ("Stop"));
}

void SettingsMidiTab::resized()
{
    SettingsColumn column (getWidth(), getHeight());
    column.take (32 + 24 + 6);
    outputHeader = column.take (28);
    column.take (6);
    outputRow->setBounds (column.take (60));
    const auto band = column.take (28);
    statusLabel->setBounds (36, band.getY() + 4, juce::jmax (0, getWidth() - 72), 20);
    drumRow->setBounds (column.take (60));
    testRow->setBounds (column.take (60));
    warningBand = warningShown ? column.take (54) : juce::Rectangle<int>();
    column.take (14);
    inputHeader = column.take (28);
    column.take (6);
    controllerRow->setBounds (column.take (60));
}

void SettingsMidiTab::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    SettingsLayout::drawTitle (g, { 32, 18, juce::jmax (0, getWidth() - 64), 56 }, TRANS ("MIDI"),
                               TRANS ("Where Quillo sends notes when you preview, and which controller it listens to."));
    SettingsLayout::drawSectionHeader (g, outputHeader, TRANS ("Output"));
    SettingsLayout::drawSectionHeader (g, inputHeader, TRANS ("Input"));
    if (warningShown && warningBand.getHeight() > 6)
    {
        const auto box = warningBand.withTrimmedTop (6).withHeight (juce::jmin (42, warningBand.getHeight() - 6)).toFloat();
        g.setColour (juce::Colour (0xff2a1c1c));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (kBad);
        g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
        g.setFont (juce::Font (11.0f));
        g.drawFittedText (TRANS ("No sound during preview. The built-in sound is not available and no MIDI device is connected. "
                                 "Pick one of your MIDI devices above."),
                          warningBand.withTrimmedTop (14).reduced (11, 0).withHeight (juce::jmax (0, warningBand.getHeight() - 14)),
                          juce::Justification::topLeft, 3, 1.0f);
    }
}
} // namespace quillo::ui
