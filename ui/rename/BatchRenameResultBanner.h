#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The coloured box above the preview that states how a finished batch went: its
// summary, its detail and a round mark. Message thread only.
namespace quillo::ui
{
// Amber, shared with the dialog's remarks.
inline constexpr juce::uint32 kNoteColour = 0xffffc24b;

class BatchRenameResultBanner : public juce::Component
{
public:
    enum Kind { success = 0, partial = 1, failure = 2 };

    void paint (juce::Graphics&) override;

    static juce::Colour accentFor (int kind);

    int kind = success;
    juce::String title;
    juce::String text;
};
} // namespace quillo::ui
