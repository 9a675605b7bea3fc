#pragma once

#include "master/controller/ControllerMappings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace quillo::ui
{
class ControllerInputPort;

// Eight learn targets for the browser and transpose actions, laid over the file
// table while the controller input is in learn mode; a click arms learn for one.
// Draws everything itself. Message thread only.
class LearnPillsOverlay : public juce::Component, private juce::Timer
{
public:
    using ActionType = quillo::master::controller::ActionType;

    struct Pill
    {
        int type = 0;
        juce::String label;
        juce::String glyph;
        juce::String badge;
        juce::Rectangle<float> bounds;
    };

    // What the overlay asks of the window that holds it.
    struct Editor
    {
        std::function<bool()> galaxyTabActive;
        std::function<bool()> controllerCalloutOpen;
    };

    LearnPillsOverlay (ControllerInputPort& input, Editor editor);
    ~LearnPillsOverlay() override;

    void updateVisibility();
    void refreshBadges();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    const std::array<Pill, 8>& getPills() const noexcept { return pills; }
    juce::Rectangle<float> getExitBounds() const noexcept { return exitBounds; }
    int getArmedIndex() const noexcept { return armedIndex; }
    bool isCompact() const noexcept { return getHeight() < 276; }

private:
    void timerCallback() override { repaint(); }

    std::array<Pill, 8> pills;
    int armedIndex = -1;
    juce::Rectangle<float> exitBounds;
    bool exitHovered = false;
    ControllerInputPort& input;
    Editor editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LearnPillsOverlay)
};
} // namespace quillo::ui
