#pragma once

#include "ui/settings/AiClients.h"

// One attempt to add or repair the tool program's entry in a client's
// configuration: a safety copy of the old file, the new text written beside it
// and swapped in atomically, a symbolic link kept and its target edited. Stops at
// the first folder that fails. Message thread (it writes other programs' files
// synchronously, as the settings page asks).
namespace quillo::ai
{
Result connect (App app, const juce::File& helperFile, const Roots& roots, const juce::File& dataFolder);
} // namespace quillo::ai
