#pragma once

#include "core/rename/FileFacts.h"
#include "core/rename/RenameNote.h"
#include "core/rename/RenameSettings.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The rules that turn the library's facts about one file into a new file name. Every
// place that shows or applies a new name (the batch-rename dialog, the previews and
// plan checks, the tool program) computes it here. Pure functions; any thread.
namespace QuilloRename
{
struct RenameResult
{
    juce::String name;             // the new stem, without extension
    std::vector<RenameNote> notes; // in the order the parts were processed
};

// index: the file's number index (0 for the first file of its folder or list).
RenameResult applyRules (const FileFacts& facts, const RenameSettings& settings, std::int32_t index);

// Forbidden characters become "_", doubled blanks, "-" and "_" shrink to one, and
// blanks, "_" and "-" go from both ends. No length limit.
juce::String sanitizeStem (juce::String text);

// The full order with the visible parts' slots refilled in their visible order.
std::vector<InfoPart> withVisibleOrder (std::vector<InfoPart> order, const std::vector<InfoPart>& visible);
} // namespace QuilloRename
