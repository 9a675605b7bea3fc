#pragma once

#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
// Asks whether a folder pinned to a genre reclassifies its files now or later.
// "Apply Now" ends the modal state with 1, "Later" with 2; a click outside the
// buttons or a plain Escape with 0. Message thread only.
class PinFolderToGenreOverlay : public juce::Component
{
public:
    explicit PinFolderToGenreOverlay (juce::String message);

    // The question for a folder and a genre, as the card shows it (never translated).
    static juce::String messageFor (const juce::File& folder, const juce::String& genreName);
    // The card for an overlay of w x h.
    static juce::Rectangle<int> cardBounds (int w, int h);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    std::function<void()> onApplyNow;
    std::function<void()> onLater;
    const juce::String message;
    StyledButton applyNowButton { TRANS ("Apply Now"), StyledButton::Primary };
    StyledButton laterButton { TRANS ("Later"), StyledButton::Secondary };
};
} // namespace quillo::ui
