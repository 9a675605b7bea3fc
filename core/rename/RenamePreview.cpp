/*
 * Builds the rows of a rename preview in two stages: rule names come first, from settings and
 * facts, then buildPreview lets typed names override them, has checkRenamePlan judge the outcome
 * and counts the statuses. Inputs, names, rows and check results are matched by position, so the
 * lists must keep one order. The selection helpers read a finished preview and return new flags
 * without changing it.
 */
#include "core/rename/RenamePreview.h"

#include "app/text/CaseMapping.h"
#include "core/rename/RenameRules.h"

#include <unordered_map>

namespace QuilloRename
{
std::vector<std::int32_t> numberIndices (const std::vector<PreviewInput>& inputs, const RenameSettings& settings)
{
    std::vector<std::int32_t> indices;
    indices.reserve (inputs.size());
    std::unordered_map<juce::String, std::int32_t> perFolder;
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        // Inputs from /a, /b, /a get 0, 0, 1 per folder and 0, 1, 2 otherwise. Inputs that are not
        // included use up a number too.
        if (settings.numberingPerFolder)
            indices.push_back (perFolder[parentFolderOf (inputs[i].path)]++);
        else
            indices.push_back ((std::int32_t) i);
    }
    return indices;
}

juce::String ruleFileNameAt (const PreviewInput& input, const RenameSettings& settings, std::int32_t index,
                             std::vector<RenameNote>* notes)
{
    auto result = applyRules (input.facts, settings, index);
    // Replaces what the caller's list held; nothing is appended.
    if (notes != nullptr)
        *notes = std::move (result.notes);
    return result.name + input.facts.extension;
}

juce::String ruleFileName (const std::vector<PreviewInput>& inputs, size_t row, const RenameSettings& settings)
{
    if (row >= inputs.size())
        return {};
    // The indices are worked out over the whole list because a row's number within its folder
    // depends on the rows before it.
    return ruleFileNameAt (inputs[row], settings, numberIndices (inputs, settings)[row]);
}

juce::String manualFileName (const juce::String& typed, const juce::String& extension)
{
    auto stem = typed.trim();
    const auto extensionLength = extension.length();
    // "Loop.MID" typed for a ".mid" file gives "Loop.mid"; without the cut it would become
    // "Loop.MID.mid".
    if (stem.length() >= extensionLength
        && quillo::text::equalsIgnoringCase (stem.substring (stem.length() - extensionLength), extension))
        stem = stem.dropLastCharacters (extensionLength);
    // A typed "-" is cleaned down to nothing and leaves just the extension, which the plan check
    // reports as EmptyName for an included file.
    return sanitizeStem (stem) + extension;
}

std::vector<RuleName> ruleNames (const std::vector<PreviewInput>& inputs, const RenameSettings& settings)
{
    const auto indices = numberIndices (inputs, settings);
    std::vector<RuleName> names (inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
        names[i].name = ruleFileNameAt (inputs[i], settings, indices[i], &names[i].notes);
    return names;
}

Preview buildPreview (const std::vector<PreviewInput>& inputs, const RenameSettings& settings, const NamesByFolder& namesByFolder)
{
    return buildPreview (inputs, ruleNames (inputs, settings), namesByFolder);
}

Preview buildPreview (const std::vector<PreviewInput>& inputs, const std::vector<RuleName>& names, const NamesByFolder& namesByFolder)
{
    Preview preview;
    std::vector<PlanEntry> entries;
    entries.reserve (inputs.size());
    preview.rows.reserve (inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const auto& input = inputs[i];
        PreviewRow row;
        // A typed name wins over the rules' name and takes none of their notes along.
        if (input.manualName.isNotEmpty())
            row.newName = manualFileName (input.manualName, input.facts.extension);
        else if (i < names.size())
        {
            row.newName = names[i].name;
            row.notes = names[i].notes;
        }

        // Filled by position, so the order must follow PlanEntry's fields; two swapped flags would
        // still compile.
        entries.push_back ({ input.id, input.path, row.newName, input.included, input.folderReadOnly, input.fileMissing });
        preview.rows.push_back (std::move (row));
    }

    const auto check = checkRenamePlan (entries, namesByFolder);
    for (size_t i = 0; i < preview.rows.size(); ++i)
    {
        auto& row = preview.rows[i];
        row.status = check.entries[i].status;
        row.targetInUse = check.entries[i].targetInUse;
        if (row.status == PlanStatus::Rename)
            ++preview.renameCount;
        if (isConflict (row.status))
            ++preview.conflictCount;
    }
    // A plan where each file is unchanged or excluded has no conflict but nothing to do either, so
    // it cannot be applied.
    preview.canApply = preview.renameCount > 0 && check.ok;
    return preview;
}

bool isSureRow (const PreviewInput& input, const PreviewRow& row)
{
    // The included flag plays no part, so an unticked row can be sure and be ticked by SureOnly.
    if (input.fileMissing || input.folderReadOnly || input.manualName.isNotEmpty() || ! row.notes.empty() || isConflict (row.status))
        return false;
    // Compared directly because an unticked row has the status Excluded even when its name would
    // not change.
    return row.newName != fileNameOf (input.path);
}

std::int32_t countSureRows (const std::vector<PreviewInput>& inputs, const Preview& preview)
{
    std::int32_t count = 0;
    for (size_t i = 0; i < std::min (inputs.size(), preview.rows.size()); ++i)
        if (isSureRow (inputs[i], preview.rows[i]))
            ++count;
    return count;
}

std::int32_t countRowsWithNotes (const Preview& preview)
{
    std::int32_t count = 0;
    for (const auto& row : preview.rows)
        if (! row.notes.empty())
            ++count;
    return count;
}

std::vector<bool> selectionFor (SelectMode mode, const std::vector<PreviewInput>& inputs, const Preview& preview)
{
    std::vector<bool> flags;
    flags.reserve (inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const auto& input = inputs[i];
        const bool blocked = input.folderReadOnly || input.fileMissing;
        switch (mode)
        {
            // A file that is missing or in a read-only folder keeps its flag under All and Invert;
            // None and SureOnly clear it.
            case SelectMode::All: flags.push_back (blocked ? input.included : true); break;
            case SelectMode::None: flags.push_back (false); break;
            case SelectMode::SureOnly: flags.push_back (i < preview.rows.size() && isSureRow (input, preview.rows[i])); break;
            case SelectMode::Invert: flags.push_back (blocked ? input.included : ! input.included); break;
            // A mode outside the enum leaves the selection as it was.
            default: flags.push_back (input.included); break;
        }
    }
    return flags;
}
} // namespace QuilloRename
