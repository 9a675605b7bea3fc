#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
// Holds every area of the window; scaled as a whole by the UI scale. Its layout and
// what it paints over its children are the window's. Message thread.
class WindowContent : public juce::Component
{
public:
    WindowContent (std::function<void()> layout, std::function<void (juce::Graphics&)> paintOver);
    void resized() override;
    void paintOverChildren (juce::Graphics&) override;

private:
    std::function<void()> layout;
    std::function<void (juce::Graphics&)> paintOver;
};
} // namespace quillo::ui
