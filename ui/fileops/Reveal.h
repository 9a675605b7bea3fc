#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// Shows a file or folder in the desktop's file manager and records the user
// action ("file.reveal") first, whether or not the path still exists.
void revealInFinder (const juce::File& file);
} // namespace quillo::ui
