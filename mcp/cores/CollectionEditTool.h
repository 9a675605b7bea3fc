#pragma once

#include "mcp/cores/DefinitionApply.h"

#include <juce_core/juce_core.h>

// collection_edit: a preview of the created and updated collections with their
// file counts and first files, then the same change list saved by a running
// Quillo window. The tool program's request thread.
namespace quillo::mcp
{
juce::var previewCollectionEdit (const juce::File& databaseFile, const juce::var& arguments);
juce::var applyCollectionEdit (const juce::var& arguments, const SendCommand& send);
} // namespace quillo::mcp
