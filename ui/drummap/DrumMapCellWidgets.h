#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small components of the mapping table's cells. Message thread.
namespace quillo::ui
{
// The round play glyph shared by the status dot and the target play button.
struct DrumMapPlayIcon
{
    static void paint (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour, bool hover, bool pressed);
};

// The status dot in front of a row; a press plays the row's source note.
class DrumMapStatusIndicator : public juce::Component, public juce::SettableTooltipClient
{
public:
    juce::Colour statusColour { juce::Colours::grey };
    int note = -1;
    std::function<void (int)> onPlay;
    bool hover = false, pressed = false;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};

// Plays the row's target note; grey and inert without one.
class DrumMapTargetPlayButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    std::function<void()> onClick;
    bool hasTarget = false, hover = false, pressed = false;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};

// The grip in the "Drag" column: one drag per press, after 6 pixels.
class DrumMapDragIconButton : public juce::Component
{
public:
    std::function<void()> onDragStart;
    bool hover = false, pressed = false, dragStarted = false;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};
} // namespace quillo::ui
