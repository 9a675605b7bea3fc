#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The column of round icon buttons at the right edge of a file tile: play or
// stop, drag out, export, groove donor, open the piano roll. The owner hands a
// fresh button list over whenever its state changes. Clicks fire on press,
// drags after the pointer moved more than 5 px. Message thread only.
class ThumbnailGutter : public juce::Component, public juce::TooltipClient, private juce::Timer
{
public:
    struct ButtonConfig
    {
        juce::String id;      // "play", "stop", "drag", "export", "donor", "expand"; others stay blank
        juce::String tooltip; // kept, never shown
        std::function<void()> onClick;
        std::function<void()> onDrag;
        bool enabled = true;
        bool active = false;
        bool hero = false;    // any hero button switches the column to the hero layout
        juce::String label;   // the hover text
    };

    struct Button : ButtonConfig
    {
        explicit Button (ButtonConfig config) : ButtonConfig (std::move (config)) {}

        juce::Rectangle<int> bounds;
        bool hovered = false;
        bool pressed = false;
    };

    ~ThumbnailGutter() override;

    // The column of a whole-file preview: play (stop while playing), open the
    // piano roll and drag out, all enabled together.
    static std::vector<ButtonConfig> playExpandDragButtons (bool playing, bool enabled, std::function<void()> play,
                                                            std::function<void()> expand, std::function<void()> drag);

    void setButtons (std::vector<ButtonConfig> configs);
    void setPlaying (bool shouldPlay);
    // The waiting-for-launch pulse (busy).
    void setWaiting (bool shouldWait);
    void layoutButtons();

    static void paintHeroDisc (juce::Graphics& g, juce::Rectangle<int> bounds, bool isStop, bool enabled, bool hovered,
                               bool pressed, bool playing, bool busy, float phase);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;

    std::vector<Button> buttons;
    int pressedIndex = -1;
    bool dragStarted = false;
    bool playing = false;
    bool busy = false;
    float pulsePhase = 0.0f;

private:
    void timerCallback() override;
    // The 33 ms pulse runs while playing or waiting; else it stops at phase 0.
    void updatePulse();
    int buttonAt (juce::Point<int> position) const;
    void paintButton (juce::Graphics& g, const Button& button) const;
};
