#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// Paints a drop verdict over the area it covers: a tinted field, a caption panel
// and a dashed frame, green when accepted, red when refused. Never takes clicks.
class FolderDropOverlay : public juce::Component
{
public:
    FolderDropOverlay();
    void setVerdict (bool accepted, const juce::String& message);
    void paint (juce::Graphics&) override;

    bool accepted = false;
    juce::String text;
};
} // namespace quillo::ui
