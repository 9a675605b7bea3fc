#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quillo::ui
{
// A chevron with its own clock: flips half a turn with an overshooting bounce,
// nudges and brightens while its owner is hovered, and can run an attention
// period that keeps the owner repainting. Runs no clock while idle; prefers the
// owner's display vertical blank while the owner is on screen, else a 16 ms timer.
// Message thread only.
class AnimatedChevron : private juce::Timer
{
public:
    enum Direction { Right = 0, Down = 1, Left = 2, Up = 3 };

    AnimatedChevron (juce::Component* owner, Direction direction);
    ~AnimatedChevron() override;

    void setFlipped (bool flipped, bool animate);
    void setHovered (bool hovered);
    void startAttention();
    void updateDriving();
    void tick();
    void paint (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour) const;

    // The overshooting ease of a flip at t in 0 .. 1 (passes 1 before it settles).
    static float flipEase (float t);

    bool isDrivenByTimer() const { return isTimerRunning(); }
    bool isDrivenByVBlank() const { return vblank != nullptr; }

    juce::Component* owner;
    Direction direction;
    std::unique_ptr<juce::VBlankAttachment> vblank;
    bool flipped = false;
    bool hovered = false;
    bool bouncing = false;
    bool attention = false;
    float flip = 0.0f;
    float flipFrom = 0.0f;
    float flipTo = 0.0f;
    float hoverAmount = 0.0f;
    double flipStartMs = 0.0;
    double lastTickMs = 0.0;
    double attentionStartMs = 0.0;

    static constexpr double flipMs = 440.0;
    static constexpr double attentionMs = 3750.0;

private:
    void timerCallback() override;
    float flipProgress (double nowMs) const;
    void repaintOwner() const;
};

// 0.5 - 0.5 cos over 750 ms periods for the first 3750 ms after start, else 0.
float attentionPulse (double elapsedMs);
} // namespace quillo::ui
