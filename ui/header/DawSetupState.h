#pragma once

#include "master/playback/MidiStackGridSnapshot.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/header/HeaderOutputChoices.h"

#include <array>
#include <map>

namespace quillo::ui
{
// The DAW setup callout's state from what the processor reports: the output
// inputs, the Receiver-to-row routing, the grid and the rows sent to the built-in
// synthesiser. Message thread.
DawSetupPanel::State dawSetupState (const OutputInputs& in, const std::map<juce::String, int>& routing,
                                    const quillo::master::MidiStackGridSnapshot& grid, const std::array<bool, 4>& rowOnSynth);

// The callout's preview kind for a unified output mode (0 synth, 1 Receiver, 2 this track).
DawSetupPanel::PreviewKind previewKindForMode (int mode);
} // namespace quillo::ui
