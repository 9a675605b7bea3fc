#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The window's UI scale: six steps, snapping, and the fit of a step on a display.
// Pure functions; any thread.
namespace quillo::ui::Ui
{
inline constexpr std::array<float, 6> kUiScaleSteps { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };
inline constexpr int kMinLogicalW = 720;
inline constexpr int kMinLogicalH = 460;
inline constexpr int kMaxWindowSize = 10000;
// A first window opens at this size, where every area has room; smaller screens get
// what fits, and the layout stays readable down to the comfortable size.
inline constexpr int kDefaultLogicalW = 1400;
inline constexpr int kDefaultLogicalH = 860;
inline constexpr int kComfortableLogicalW = 880;
inline constexpr int kComfortableLogicalH = 620;

// The index of the step nearest to s after clamping it to 0.5 .. 2.0; a tie goes to
// the smaller step.
int scaleStepIndex (float s);
inline float snapScale (float s) { return kUiScaleSteps[(size_t) scaleStepIndex (s)]; }

// ceil (n x step), the window pixels of n logical pixels.
int scaledCeil (int n, float step);

// The logical size of a window size at a scale: each side divided and rounded (halves
// away from zero), at least 720 x 460.
juce::Point<int> logicalSizeFor (int windowW, int windowH, float scale);

// Whether the smallest window at the step fits a display's user area once the
// native frame and the host's chrome around the editor are taken off.
bool scaleStepFitsArea (float step, juce::Rectangle<int> userArea, juce::Point<int> frame, juce::Point<int> chrome);

// The logical size of a first window at the scale on a display's user area: the
// default, shrunk to what is left once room for the native frame and a host's chrome
// is taken off, never below the smallest layout.
juce::Point<int> fittedDefaultSize (juce::Rectangle<int> userArea, float scale);

// The logical size shrunk so that the window it makes at the step fits the available
// window pixels, never below the smallest layout.
juce::Point<int> logicalSizeFitting (juce::Point<int> logical, juce::Point<int> available, float step);

// Rounds to the nearest integer, halves away from zero.
int roundHalfAway (double value);
// The magnification of a full-window card over a window of w x h pixels: at least 1
// where the window is bigger than the smallest layout, never above the UI scale.
float overlayScaleFor (float w, float h, float uiScale);
// A full-window card's bounds at magnification s, rounded up so that it always covers the
// w x h window.
juce::Rectangle<int> coveringBounds (float w, float h, float s);
} // namespace quillo::ui::Ui
