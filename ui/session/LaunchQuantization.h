#pragma once

namespace quillo::ui
{
// When a grid launch or an audition launch takes effect; the values are the processor's.
enum class LaunchQuantization
{
    bar = 0,
    beat = 1,
    song = 2
};
} // namespace quillo::ui
