#pragma once

#include <juce_core/juce_core.h>

// Folders in places every user writes to (the system's temporary folder): only a
// real folder of this user may be worked in. Any thread.
namespace quillo::platform
{
// True when the path itself (not a link's target) is a folder owned by this user.
// modifiedMs (when given) gets its modification time in ms since 1970, or 0 when
// the path cannot be read.
bool isOwnedRealFolder (const juce::File& folder, juce::int64* modifiedMs = nullptr);
} // namespace quillo::platform
