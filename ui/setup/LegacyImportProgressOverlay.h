#pragma once

#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace quillo::ui
{
// Covers the whole window while the earlier generation's data is imported: a card
// with the elapsed time and the database import's four steps, and Cancel. It only
// shows what the import writes into it. Message thread only.
class LegacyImportProgressOverlay : public juce::Component, private juce::Timer
{
public:
    LegacyImportProgressOverlay();
    ~LegacyImportProgressOverlay() override;

    std::function<void()> onCancel;

    // The last progress record of the database import; phase 0 copying, 1 verifying,
    // 2 optimizing, 3 compacting.
    void setProgress (std::int64_t done, std::int64_t total, int phase);

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int cardWidth = 440, cardHeight = 300, barWidth = 364;
    juce::Rectangle<int> getCardBounds() const;
    // The bar of step i (0 to 3), in the overlay's coordinates.
    juce::Rectangle<int> getBarBounds (int step) const;
    // Filled width of the current step's bar; -1 while it shows the moving highlight.
    static int barFillWidth (std::int64_t done, std::int64_t total, int phase);
    // "25%", or empty where the step shows none.
    static juce::String percentText (std::int64_t done, std::int64_t total, int phase);
    static juce::String elapsedText (std::uint32_t elapsedMs);

    StyledButton& getCancelButton() noexcept { return cancelButton; }
    // Tests pin the clock and the highlight.
    void setStartTime (std::uint32_t ms) noexcept { startMs = ms; }
    void setAnimationPhase (float p) noexcept { animationPhase = p; }
    void stopAnimation() { stopTimer(); }

private:
    void timerCallback() override;
    juce::Rectangle<int> stepRow (int step) const;

    StyledButton cancelButton { TRANS ("Cancel"), StyledButton::Secondary };
    std::int64_t done = 0, total = 0;
    int phase = 0;
    std::uint32_t startMs = juce::Time::getMillisecondCounter();
    float animationPhase = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LegacyImportProgressOverlay)
};
} // namespace quillo::ui
