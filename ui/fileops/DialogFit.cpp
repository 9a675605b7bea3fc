/*
 * Picks the scale and bounds of a covering dialog; the UI scale is applied last, so below 1 it
 * beats the minimum.
 */
#include "ui/fileops/DialogFit.h"

#include <algorithm>
#include <cmath>

namespace quillo::ui
{
DialogFit fitCoveringDialog (int w, int h, float uiScale)
{
    float s = std::min ((float) w / 940.0f, (float) h / 700.0f);
    s = std::max (s, 1.0f);
    s = std::min (s, uiScale);
    if (s <= 0.0f)
        s = 1.0f;
    // Rounding up keeps the scaled bounds from ending short of the window's edge.
    return { s, { 0, 0, (int) std::ceil ((float) w / s), (int) std::ceil ((float) h / s) } };
}
} // namespace quillo::ui
