#pragma once

#include "mcp/cores/DefinitionApply.h"

#include <juce_core/juce_core.h>

#include <functional>

// rename_apply, rename_undo, genre_edit and collection_edit: where the work runs.
// Renames and saves always go through the one running Doruvu; a definition edit
// without a plan id is a preview computed here. Request thread only.
namespace quillo::mcp
{
using DefinitionPreview = std::function<juce::var (const juce::File& databaseFile, const juce::var& arguments)>;
using DefinitionApplyStep = std::function<juce::var (const juce::var& arguments, const SendCommand& send)>;

juce::var toolRenameWithMaster (const juce::var& arguments, bool undo);
juce::var toolDefinitionEdit (const juce::var& arguments, const DefinitionPreview& preview, const DefinitionApplyStep& apply);
} // namespace quillo::mcp
