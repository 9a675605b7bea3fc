/*
 * Joins the rows into one string, with 0x1f between fields and 0x1e between rows, and has
 * planIdOfBytes hash it.
 */
#include "core/rename/RenamePlanId.h"

#include "core/collections/DefinitionPlanId.h"

namespace QuilloRename
{
juce::String computePlanId (const std::vector<PlanIdRow>& rows)
{
    // Without a separator, id 1 with path "2/a" and id 12 with path "/a" would give the same text.
    const auto unitSeparator = juce::String::charToString (0x1f);
    juce::String bytes;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        if (i > 0)
            bytes << juce::String::charToString (0x1e);
        bytes << juce::String (row.fileId) << unitSeparator << row.path << unitSeparator << row.newName << unitSeparator
              << juce::String (row.size) << unitSeparator << juce::String (row.modifiedMs);
    }
    return planIdOfBytes (bytes);
}
} // namespace QuilloRename
