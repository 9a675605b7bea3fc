#pragma once

#include "library/rename/BatchRenameRunner.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class QuilloDatabase;

// One rename the tool program asks for: a stored library path and the new file name.
struct McpRenameRow
{
    juce::String path;
    juce::String newName;
};

// The items to rename when the check passed; else no items and the first failure.
struct McpRenameCheck
{
    std::vector<BatchRenameRunner::Item> items;
    juce::String error;
};

// Proves that a remote rename is still exactly the plan the tool previewed: every file
// in the library, every name one the rules keep as it is, nothing unchanged or in
// conflict and, when asked, the plan id of the files as they are now equal to the one
// sent. Reads only; on the rename worker, under the library lock, on its connection.
McpRenameCheck checkMcpRenamePlan (const QuilloDatabase& db, const std::vector<McpRenameRow>& rows, const juce::String& planId,
                                   std::int32_t expectedCount, bool verifyPlanId);
