/*
 * Converts between window pixels and logical pixels, and picks scales and sizes that fit a
 * display. The direction of rounding carries the rule in each function: up where pixels must cover
 * something, down where a size must fit into a given room. The minimum logical size is applied
 * last, so it wins even when the room is smaller.
 */
#include "ui/shell/frame/UiScale.h"

#include <cmath>

namespace quillo::ui::Ui
{
int roundHalfAway (double value)
{
    return (int) std::round (value);
}

// 1.125 is equally far from 1.0 and 1.25 and gives 1.0; anything below 0.75 ends at the first
// step.
int scaleStepIndex (float s)
{
    const auto clamped = juce::jlimit (0.5f, 2.0f, s);
    int best = 0;
    for (int i = 1; i < (int) kUiScaleSteps.size(); ++i)
        if (std::abs (kUiScaleSteps[(size_t) i] - clamped) < std::abs (kUiScaleSteps[(size_t) best] - clamped))
            best = i; // strictly nearer only: a tie keeps the smaller step
    return best;
}

int scaledCeil (int n, float step)
{
    return (int) std::ceil ((float) n * step);
}

juce::Point<int> logicalSizeFor (int windowW, int windowH, float scale)
{
    return { juce::jmax (kMinLogicalW, roundHalfAway (windowW / (double) scale)),
             juce::jmax (kMinLogicalH, roundHalfAway (windowH / (double) scale)) };
}

bool scaleStepFitsArea (float step, juce::Rectangle<int> userArea, juce::Point<int> frame, juce::Point<int> chrome)
{
    // Step 2 needs 1440 x 920 pixels after the frame and chrome are subtracted.
    return userArea.getWidth() - frame.x - chrome.x >= scaledCeil (kMinLogicalW, step)
           && userArea.getHeight() - frame.y - chrome.y >= scaledCeil (kMinLogicalH, step);
}
juce::Point<int> fittedDefaultSize (juce::Rectangle<int> userArea, float scale)
{
    // Frame and title bar, and a host's own bar above the editor (a standalone's options row).
    constexpr int marginW = 48, marginH = 96;
    const auto fit = [scale] (int available, int preferred, int least)
    { return juce::jmax (least, juce::jmin (preferred, (int) std::floor ((available) / (double) scale))); };
    // A 1366 x 768 area at scale 1 leaves 1318 x 672, both below the default, so that becomes the
    // size.
    return { fit (userArea.getWidth() - marginW, kDefaultLogicalW, kMinLogicalW), fit (userArea.getHeight() - marginH, kDefaultLogicalH, kMinLogicalH) };
}

juce::Point<int> logicalSizeFitting (juce::Point<int> logical, juce::Point<int> available, float step)
{
    const auto fit = [step] (int size, int room, int least) { return juce::jmax (least, juce::jmin (size, (int) std::floor (room / (double) step))); };
    return { fit (logical.x, available.x, kMinLogicalW), fit (logical.y, available.y, kMinLogicalH) };
}

float overlayScaleFor (float w, float h, float uiScale)
{
    // A 1080 x 920 window gives min (2, 1.5) = 1.5; at a UI scale of 0.75 the result is 0.75.
    return juce::jmin (juce::jmax (juce::jmin (h / 460.0f, w / 720.0f), 1.0f), uiScale);
}
juce::Rectangle<int> coveringBounds (float w, float h, float s)
{
    return { 0, 0, (int) std::ceil (w / s), (int) std::ceil (h / s) };
}
} // namespace quillo::ui::Ui
