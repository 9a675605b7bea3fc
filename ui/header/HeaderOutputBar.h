#pragma once

#include "ui/header/HeaderOutputChoices.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/toolkit/WholeTextLabel.h"

#include <functional>

namespace quillo::ui
{
// The header's output controls: the preview picker, the preview label, the status
// line and the DAW setup button. refresh rebuilds the choices and texts only when
// their inputs changed, so the window's poll can call it freely. Message thread.
class HeaderOutputBar
{
public:
    HeaderOutputBar();

    // The framework's description of the running host; tests replace it.
    std::function<juce::String()> hostDescription;

    // True when the inputs changed and the choices and texts were rebuilt.
    bool refresh (const OutputInputs& in);

    OutputPreviewPicker picker;
    juce::Label previewLabel;
    // Whole or not at all: a header too narrow for the status line leaves it out.
    WholeTextLabel statusLabel;
    StyledButton dawSetupButton;

    // Written on every refresh.
    int liveReceiverCount = 0;
    bool receiverModeActive = false;
    bool noReceiverChosen = true;

    const juce::String& getSignature() const noexcept { return outputSignature; }

private:
    juce::String outputSignature;
    bool built = false;
};

// The running host's description as the framework names it ("Unknown" when unknown).
juce::String pluginHostDescription();
} // namespace quillo::ui
