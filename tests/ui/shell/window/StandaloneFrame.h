#pragma once

// The Standalone's window as the X server shows it to a test in another process: the
// editor fills the framework's window below its title bar inside an even border, and
// the title bar's close button sits at its right end.
#include "app/settings/QuilloSettings.h"
#include "tests/support/NativeWindowInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstdlib>

namespace quillo::test
{
// Fresh settings for a Standalone a test starts: no update check reaches out, no scale, and
// the editor at the given size.
inline void writeStandaloneStartSettings (QuilloSettings& settings, juce::Point<int> editorSize)
{
    settings.writeObject (juce::var (new juce::DynamicObject()));
    settings.setValue ("updateCheckUrl", "http://127.0.0.1:9/none");
    settings.setValue ("uiScaleFactor", 1.0);
    settings.setValue ("browseWindowW", editorSize.x);
    settings.setValue ("browseWindowH", editorSize.y);
}

inline juce::Point<int> standaloneEditorOrigin (std::uintptr_t frame, juce::Point<int> editorSize)
{
    const auto area = nativeWindowArea (frame);
    const int border = (area.getWidth() - editorSize.x) / 2;
    return { border, area.getHeight() - border - editorSize.y };
}

inline juce::Point<int> standaloneCloseButton (std::uintptr_t frame, juce::Point<int> editorSize)
{
    const auto area = nativeWindowArea (frame);
    const int border = (area.getWidth() - editorSize.x) / 2;
    const int titleBar = area.getHeight() - 2 * border - editorSize.y;
    return { area.getWidth() - border - titleBar / 2, border + titleBar / 2 };
}

// The share of the window's pixels in the area (its own pixels) that match the picture
// of that area within a small tolerance; 0 when the window shows nothing there.
inline double standaloneShare (std::uintptr_t frame, juce::Rectangle<int> area, const juce::Image& picture)
{
    const auto shown = nativeWindowImage (frame, area);
    if (! shown.isValid() || ! picture.isValid() || area.isEmpty())
        return 0.0;
    int same = 0;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto a = shown.getPixelAt (x, y), b = picture.getPixelAt (x, y);
            same += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) <= 6;
        }
    return same / (double) (area.getWidth() * area.getHeight());
}
} // namespace quillo::test
