#pragma once

#include "mcp/cores/DefinitionApply.h"

#include <juce_core/juce_core.h>

// genre_edit: a preview computed alone from the settings and a read-only look at
// the library, then the same change list saved by a running Quillo window. The
// tool program's request thread.
namespace quillo::mcp
{
juce::var previewGenreEdit (const juce::File& databaseFile, const juce::var& arguments);
juce::var applyGenreEdit (const juce::var& arguments, const SendCommand& send);
} // namespace quillo::mcp
