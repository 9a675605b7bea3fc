#pragma once

#include "core/rename/RenameSettings.h"

#include <juce_core/juce_core.h>

// rename_preview: the new names a batch rename would give library files, with a
// plan id that rename_apply hands back. Reads the library through a read-only
// connection of its own and changes nothing. The tool program's request thread.
namespace quillo::mcp
{
// The result or error object; never throws for bad arguments.
juce::var toolRenamePreview (const juce::File& databaseFile, const juce::var& arguments);

// The rules the Doruvu's batch-rename dialog saved in the home data folder's settings.
QuilloRename::RenameSettings savedRules();
} // namespace quillo::mcp
