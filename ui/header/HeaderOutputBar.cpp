/*
 * Keeps the header's output controls in step with the processor's state. Each refresh updates
 * three plain fields, then compares a signature of the inputs with the stored one and stops if
 * nothing shown has changed. Otherwise it rebuilds the picker first and the texts after it,
 * because the preview label is read from the picker's new targets.
 */
#include "ui/header/HeaderOutputBar.h"

#include "ui/toolkit/QuilloFonts.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillo::ui
{
juce::String pluginHostDescription()
{
    return juce::PluginHostType().getHostDescription();
}

HeaderOutputBar::HeaderOutputBar()
    : hostDescription (pluginHostDescription),
      dawSetupButton (juce::translate ("DAW setup"), StyledButton::Secondary)
{
    for (juce::Label* label : std::initializer_list<juce::Label*> { &previewLabel, &statusLabel })
    {
        // A minimum scale of 1 keeps the label text from being squeezed horizontally.
        label->setFont (uiFont (11.0f));
        label->setMinimumHorizontalScale (1.0f);
        label->setInterceptsMouseClicks (false, false);
    }
    previewLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    statusLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    previewLabel.setJustificationType (juce::Justification::centredRight);
    statusLabel.setJustificationType (juce::Justification::centredLeft);
}

bool HeaderOutputBar::refresh (const OutputInputs& in)
{
    // Set ahead of the early return, so these three are current even when refresh reports no
    // change.
    liveReceiverCount = (int) in.receivers.size();
    receiverModeActive = in.mode == 1;
    noReceiverChosen = in.auditionUuid.isEmpty();

    auto sig = HeaderOutputChoices::signature (in);
    // The built flag lets the first call through whatever the signature says.
    if (built && sig == outputSignature)
        return false;
    outputSignature = std::move (sig);
    built = true;

    auto list = HeaderOutputChoices::targets (in);
    // The index must be worked out before the list is moved into the picker below.
    const int index = HeaderOutputChoices::selectedIndex (in, list);
    picker.program = in.forcedProgram;
    picker.drums = in.drums;
    const auto gm = HeaderOutputChoices::gmLabel (in);
    if (gm != picker.instrumentLabel)
        picker.instrumentLabel = gm;
    picker.targets = std::move (list);
    picker.selectedIndex = index;
    picker.repaint();

    // Calling an empty std::function throws, hence the test. The host text is not part of the
    // signature, so a replaced hostDescription shows at the next rebuild.
    const auto host = hostDescription != nullptr ? hostDescription() : juce::String();
    statusLabel.setText (HeaderOutputChoices::statusLine (host, in), juce::dontSendNotification);
    const auto caption = HeaderOutputChoices::setupCaption (host);
    if (caption != dawSetupButton.getButtonText())
    {
        dawSetupButton.setButtonText (caption);
        dawSetupButton.repaint();
    }
    previewLabel.setText (HeaderOutputChoices::previewLabel (picker.targets, picker.selectedIndex), juce::dontSendNotification);
    return true;
}
} // namespace quillo::ui
