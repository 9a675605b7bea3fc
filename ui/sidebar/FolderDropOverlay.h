#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// Paints a drop verdict over the area it covers; never takes clicks.
class FolderDropOverlay : public juce::Component
{
public:
    FolderDropOverlay();
    void setVerdict (bool accepted, const juce::String& message);
    void paint (juce::Graphics&) override;

    bool accepted = false;
    juce::String message;
};
} // namespace quillo::ui
