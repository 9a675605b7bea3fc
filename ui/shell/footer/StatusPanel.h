#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
struct StatusFooterText;

// The window's status footer: a status text on the left, a notice on the right and a
// thin progress bar. Message thread.
class StatusPanel : public juce::Component
{
public:
    StatusPanel();
    void paint (juce::Graphics&) override;
    // Each repaints the footer only when what it shows changed.
    void showStatus (const StatusFooterText& text);
    void showNotice (const juce::String& text, bool fullWidth);
    void reserveRightWidth (int width);

    juce::String leftText { TRANS ("Status") };
    juce::String rightText;
    bool rightTextFullWidth = false;
    double progress = -1.0;
    juce::Colour background { 0xff141414 };
    int reservedRightWidth = 0;
};
} // namespace quillo::ui
