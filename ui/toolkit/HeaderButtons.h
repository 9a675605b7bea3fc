#pragma once

#include "ui/toolkit/AnimatedChevron.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small animated buttons of the window's frame. Message thread only.
namespace quillo::ui
{
// A square collapse toggle showing an AnimatedChevron.
class ChevronToggleButton : public juce::Button
{
public:
    ChevronToggleButton (const juce::String& name, AnimatedChevron::Direction direction);
    ~ChevronToggleButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    AnimatedChevron chevron;
    bool collapsed = false;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

// A square toggle with a window-with-side-panel glyph for the left or right panel.
class SidebarToggleButton : public juce::Button, private juce::Timer
{
public:
    enum Side { Left = 0, Right = 1 };

    SidebarToggleButton (const juce::String& name, Side side);
    ~SidebarToggleButton() override;

    void startAttention();

    const Side side;
    bool collapsed = false;
    double attentionStartMs = 0.0;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void timerCallback() override;
};

// The header's "Stop All": a heartbeat trace ending in a red stop block.
class EkgStopButton : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    EkgStopButton();
    ~EkgStopButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;
    juce::String text;
    bool hovered = false;
    bool pressed = false;
    float phase = 0.0f;
    float wobble = 0.0f;
    // The trace moves (33 ms) while something plays; stopped it returns to phase 0.
    void setAnimating (bool shouldAnimate);
    bool animating = false;

private:
    void timerCallback() override;
};

// The header's round "?" help chip.
class HelpChipButton : public juce::Button
{
public:
    explicit HelpChipButton (const juce::String& name = "help");
    ~HelpChipButton() override;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
} // namespace quillo::ui
