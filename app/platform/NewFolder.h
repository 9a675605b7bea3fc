#pragma once

#include <juce_core/juce_core.h>

namespace quillo::platform
{
// Creates the folder with mode 0700; false when anything (a folder, a file, a
// link) is already there or it cannot be made, so a caller never writes into a
// folder someone else prepared. Any thread.
bool createNewPrivateFolder (const juce::File& folder);
} // namespace quillo::platform
