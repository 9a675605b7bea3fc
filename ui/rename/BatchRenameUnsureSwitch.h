#pragma once

#include "ui/toolkit/PillToggle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The switch for writing values the analysis is unsure about, with a grey hint below
// it that explains the current state. It knows nothing of the settings; its owners
// read and set the toggle. Message thread only.
namespace quillo::ui
{
class BatchRenameUnsureSwitch : public juce::Component
{
public:
    BatchRenameUnsureSwitch();

    int getIdealHeight (int width) const;

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void()> onChange;
    PillToggle toggle;
};
} // namespace quillo::ui
