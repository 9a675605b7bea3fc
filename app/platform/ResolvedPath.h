#pragma once

#include <juce_core/juce_core.h>

namespace quillo::platform
{
// The item's absolute path with every symbolic link, "." and ".." resolved; empty
// when the item does not exist, cannot be resolved or the result is not valid UTF-8.
// Any thread.
juce::File resolvedPath (const juce::File& item);
} // namespace quillo::platform
