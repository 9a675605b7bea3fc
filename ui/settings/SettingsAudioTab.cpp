/*
 * Shows the internal synth's master volume and a button that starts and stops a test chord,
 * passing both straight to the output port. Slider moves go to the port as they happen, while load
 * and resetToDefaults set the slider silently so that the port is not called back. The testPlaying
 * flag is the page's own record of the test: toggleTest flips it and the destructor reads it.
 * resized stores the header rectangles that paint later draws into.
 */
#include "ui/settings/SettingsAudioTab.h"

#include "app/log/QuilloLog.h"
#include "ui/session/OutputPort.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"

namespace quillo::ui
{
SettingsAudioTab::SettingsAudioTab (OutputPort& o) : output (o)
{
    volumeSlider = std::make_unique<juce::Slider> (juce::Slider::LinearBar, juce::Slider::TextBoxRight);
    volumeSlider->setRange (0.0, 1.0, 0.01);
    volumeSlider->setValue (output.getSynthMasterVolume(), juce::dontSendNotification);
    volumeSlider->setSize (260, 26);
    // The framework's bar is dark blue on the page's grey with a text-box outline: the
    // level is filled in the accent over a trough the page paints (see paint).
    volumeSlider->setColour (juce::Slider::trackColourId, juce::Colour (0xffff8c00));
    volumeSlider->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffe8e8e8));
    volumeSlider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    // JUCE sliders report changes throughout a drag by default, so the synth's level follows the
    // mouse and does not wait for the release.
    volumeSlider->onValueChange = [this] { output.setSynthMasterVolume ((float) volumeSlider->getValue()); };

    testButton = std::make_unique<StyledButton> (TRANS ("Play"), StyledButton::Secondary);
    // Sized for the wider of the two captions, since toggleTest swaps the text without resizing
    // the button.
    testButton->setSize (juce::jmax (settingsButtonWidth (TRANS ("Play")), settingsButtonWidth (TRANS ("Stop"))),
                         kSettingsButtonHeight);
    testButton->onClick = [this] { toggleTest(); };

    // The rows get raw pointers to the controls. The members are declared with the controls first,
    // so the rows are destroyed before what they point to.
    volumeRow = makeSettingRow (TRANS ("Internal Synth master volume"), TRANS ("Output level of the built-in General MIDI synth."),
                                volumeSlider.get());
    testRow = makeSettingRow (TRANS ("Play test on internal synth"),
                              TRANS ("Plays a short C major chord through the internal synth."), testButton.get());
    addAndMakeVisible (*volumeRow);
    addAndMakeVisible (*testRow);
    load();
}

SettingsAudioTab::~SettingsAudioTab()
{
    // The port is used here, so it has to outlive the page.
    if (testPlaying)
        output.stopSynthTest();
}

void SettingsAudioTab::toggleTest()
{
    // Chosen before the flag flips, so it names the next action: with no test running, testPlaying
    // is false and the button becomes "Stop".
    const auto text = testPlaying ? TRANS ("Play") : TRANS ("Stop");
    if (testPlaying)
    {
        QuilloLog::write ("SettingsAudioTab: Stopping synth test");
        output.stopSynthTest();
    }
    else
    {
        QuilloLog::write ("SettingsAudioTab: Starting synth test");
        output.playSynthTest();
    }
    testPlaying = ! testPlaying;
    if (testButton->getButtonText() != text)
        testButton->setButtonText (text);
}

void SettingsAudioTab::load()
{
    volumeSlider->setValue (output.getSynthMasterVolume(), juce::dontSendNotification);
}

juce::String SettingsAudioTab::getResetDescription() const
{
    return TRANS ("Resets Internal Synth master volume to factory default. Audio device, sample rate, and buffer size are "
                  "left unchanged.");
}

void SettingsAudioTab::resetToDefaults()
{
    // The slider is set without notification below, so the port has to be told directly.
    output.setSynthMasterVolume (0.5f);
    volumeSlider->setValue (0.5, juce::dontSendNotification);
}

void SettingsAudioTab::resized()
{
    SettingsColumn column (getWidth(), getHeight());
    column.take (32 + 24 + 6);
    volumeHeader = column.take (28);
    column.take (6);
    volumeRow->setBounds (column.take (60));
    column.take (14);
    testHeader = column.take (28);
    column.take (6);
    testRow->setBounds (column.take (60));
}

void SettingsAudioTab::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    SettingsLayout::drawTitle (g, { 32, 18, juce::jmax (0, getWidth() - 64), 56 }, TRANS ("Audio"),
                               TRANS ("Audio device, internal synth volumes, and quick output tests."));
    SettingsLayout::drawSectionHeader (g, volumeHeader, TRANS ("Volume"));
    SettingsLayout::drawSectionHeader (g, testHeader, TRANS ("Test"));
    // The bar's trough: the framework paints only the filled part of a bar slider.
    const auto trough = getLocalArea (volumeSlider.get(), volumeSlider->getLocalBounds()).toFloat();
    g.setColour (juce::Colour (0xff141414));
    g.fillRect (trough);
    g.setColour (juce::Colour (0xff3a3a3a));
    // Grown by one pixel so that the outline lies just outside the slider, which as a child
    // component is painted on top of this.
    g.drawRect (trough.expanded (1.0f), 1.0f);
}
} // namespace quillo::ui
