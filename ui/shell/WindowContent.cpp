/*
 * Hands its layout and its painting over its children to two callbacks given at construction.
 */
#include "ui/shell/WindowContent.h"

namespace quillo::ui
{
WindowContent::WindowContent (std::function<void()> layoutContent, std::function<void (juce::Graphics&)> paintOverContent)
    : layout (std::move (layoutContent)), paintOver (std::move (paintOverContent))
{
    // Clicks on bare areas pass through; children still receive theirs.
    setInterceptsMouseClicks (false, true);
}

void WindowContent::resized()
{
    layout();
}

void WindowContent::paintOverChildren (juce::Graphics& g)
{
    paintOver (g);
}
} // namespace quillo::ui
