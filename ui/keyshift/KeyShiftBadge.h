#pragma once

#include <juce_core/juce_core.h>

namespace quillo::master { struct KeyShiftConfig; }

namespace quillo::ui
{
// The Key Shift badge: the target root, and unless the policy keeps foreign notes, the
// scale's short name; empty while Key Shift is off.
juce::String keyShiftBadgeText (const quillo::master::KeyShiftConfig& config, bool compact);
} // namespace quillo::ui
