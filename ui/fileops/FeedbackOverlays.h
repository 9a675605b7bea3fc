#pragma once

#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The window's report card (one "OK") and its two-button confirmation card, both
// modal children drawn over the whole window. Message thread only.
namespace quillo::ui
{
class MessageOverlay : public juce::Component
{
public:
    MessageOverlay (juce::String title, juce::String message);

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    static juce::Rectangle<int> cardFor (int w, int h);

    const juce::String title;
    const juce::String message;
    juce::TextButton okButton;
};

// The window's general yes/no card (its first user was deleting a smart collection).
class SmartCollectionDeleteOverlay : public juce::Component
{
public:
    SmartCollectionDeleteOverlay (juce::String name, juce::String title, juce::String message, juce::String confirmText);

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    static juce::Rectangle<int> cardFor (int w, int h);

    std::function<void()> onConfirm;

    const juce::String name;
    const juce::String title;
    const juce::String message;
    StyledButton confirmButton;
    StyledButton cancelButton;
};
} // namespace quillo::ui
