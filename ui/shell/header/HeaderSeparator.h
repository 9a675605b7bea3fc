#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// A thin divider of the header row; clicks pass through it. Message thread.
class HeaderSeparator : public juce::Component
{
public:
    HeaderSeparator();
    void paint (juce::Graphics&) override;
};
} // namespace quillo::ui
