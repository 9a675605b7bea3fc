/*
 * Works out what a batch rename would do to a set of library files, without renaming them. The
 * arguments are checked before the database is opened; then paths or a folder become a list of
 * items, their inputs are loaded, and the connection is closed before the preview is built. Items,
 * inputs, given names and preview rows are matched by index alone, so their order must not change
 * on the way. The rules come from the request or, failing that, from the saved settings.
 */
#include "mcp/cores/RenamePreviewTool.h"

#include "app/json/JsonReader.h"
#include "app/paths/PathProvider.h"
#include "app/platform/FileErrors.h"
#include "app/platform/FileTimes.h"
#include "app/text/Utf8Text.h"
#include "core/rename/RenamePlanId.h"
#include "core/rename/RenamePreview.h"
#include "core/rename/RenameSettingsJson.h"
#include "library/db/QuilloDatabase.h"
#include "library/records/FileRecord.h"
#include "library/rename/RenameFolderItems.h"
#include "mcp/cores/LibraryPathLookup.h"
#include "mcp/cores/ToolResultObject.h"
#include "mcp/server/ToolArguments.h"

#include <algorithm>
#include <iterator>

namespace quillo::mcp
{
namespace
{
using QuilloRename::PlanStatus;
using result::error;
using result::object;
using result::put;

constexpr int maxFiles = 500;

// Excluded files read as unchanged, since their names stay too. Everything not listed falls to
// "conflict", so a new PlanStatus value needs a case here unless it is one.
juce::String statusText (PlanStatus status)
{
    switch (status)
    {
        case PlanStatus::Rename: return "rename";
        case PlanStatus::Unchanged:
        case PlanStatus::Excluded: return "unchanged";
        default: return "conflict";
    }
}

juce::String noteText (QuilloRename::RenameNote note)
{
    // Indexed by the numeric value of RenameNote, so the order here must follow that enum. A value
    // outside these 11 texts gives an empty one.
    static const char* const texts[] = { "type_missing",        "key_left_out_drums", "key_left_out_no_mode", "key_missing",
                                         "bpm_default_left_out", "bpm_missing",        "bars_missing",         "key_unsure_drums",
                                         "bpm_unsure_default",   "key_left_out_unsure", "key_unsure_content" };
    const auto index = (int) note;
    return index >= 0 && index < (int) std::size (texts) ? texts[index] : "";
}

juce::var stringsOf (const juce::StringArray& strings)
{
    juce::Array<juce::var> list;
    for (const auto& text : strings)
        list.add (text);
    return list;
}
} // namespace

QuilloRename::RenameSettings savedRules()
{
    const auto settingsFile = PathProvider::defaultDataFolder().getChildFile ("settings.json");
    const auto stored = quillo::json::parse (quillo::text::loadTextFile (settingsFile));
    const auto batchRename = stored["batchRename"];

    // The fileInfo card is passed as the fallback. Any card other than custom and oneName ends at
    // the last line with the smart settings.
    const auto card = QuilloRename::cardFromName (batchRename["card"].toString(), QuilloRename::RenameCard::fileInfo);
    const auto smart = QuilloRename::settingsFromVar (batchRename["smart"]);
    if (card == QuilloRename::RenameCard::custom)
    {
        auto custom = QuilloRename::settingsFromVar (batchRename["custom"]);
        // Card and info order are set over whatever the custom block holds; the order is shared by
        // all cards and kept with the smart settings.
        custom.card = QuilloRename::RenameCard::custom;
        custom.infoOrder = smart.infoOrder;
        return custom;
    }
    if (card == QuilloRename::RenameCard::oneName)
    {
        auto oneName = QuilloRename::RenameSettings::oneNameDefaults (batchRename["oneName"].toString());
        oneName.infoOrder = smart.infoOrder;
        return oneName;
    }
    return smart;
}

juce::var toolRenamePreview (const juce::File& databaseFile, const juce::var& arguments)
{
    const auto& paths = argValue (arguments, "paths");
    const auto& folder = argValue (arguments, "folder");
    const auto& names = argValue (arguments, "names");
    const auto& rules = argValue (arguments, "rules");
    // Asks for the key and not the value, so an argument of the wrong type still gets the message
    // about its type below.
    const auto given = [&arguments] (const char* key) { return argHasKey (arguments, key); };

    // Equal means both or neither was given.
    if (given ("paths") == given ("folder"))
        return error ("provide exactly one of paths or folder");
    if (given ("names") && given ("rules"))
        return error ("provide names or rules, not both");
    if (given ("paths") && (! paths.isArray() || paths.size() < 1 || paths.size() > maxFiles))
        return error ("paths must contain 1..500 absolute paths");
    if (given ("folder") && (! folder.isString() || ! juce::File::isAbsolutePath (folder.toString())))
        return error ("folder must be an absolute path; look up a folder by name with library_folders");
    if (given ("names") && ! names.isArray())
        return error ("names must be an array of strings");
    if (given ("rules") && (rules.getDynamicObject() == nullptr || rules.isArray()))
        return error ("rules must be an object");

    QuilloDatabase db;
    if (! db.openReadOnly (databaseFile))
        return error (platform::withCause ("cannot read library", db.getOpenError()));

    std::vector<RenameInputItem> items;
    juce::StringArray missing;
    if (given ("folder"))
    {
        // A folder above the limit is refused as a whole, not cut down to its first 500 files.
        items = renameItemsUnderFolder (db, folder.toString());
        if ((int) items.size() > maxFiles)
            return error ("too many files (" + juce::String ((int) items.size()) + "); limit 500");
    }
    else
    {
        for (const auto& entry : *paths.getArray())
        {
            // One malformed entry refuses the whole call, whereas a well-formed path the library
            // doesn't know is only listed as missing.
            if (! entry.isString() || entry.toString().isEmpty() || ! juce::File::isAbsolutePath (entry.toString()))
                return error ("paths must contain non-empty absolute paths");
            const auto record = resolveLibraryPath (db, entry.toString());
            if (! record.found)
            {
                missing.addIfNotAlreadyThere (entry.toString());
                continue;
            }
            // Two spellings of a path can lead to the same library row; the first one keeps its
            // place and later ones are dropped.
            const auto taken = std::any_of (items.begin(), items.end(), [&] (const RenameInputItem& item) { return item.id == record.id; });
            if (! taken)
                items.push_back ({ record.id, record.filePath });
        }
    }

    // When every path is missing the answer is this error alone, without the list of missing
    // paths.
    if (items.empty())
        return error ("no library files resolved");
    if (given ("names"))
    {
        // Names are counted against the resolved files, not the given paths: 4 paths with 1
        // missing and 1 repeated need exactly 2 names.
        if (names.size() != (int) items.size())
            return error ("names must match the number of resolved files");
        for (const auto& name : *names.getArray())
            if (! name.isString() || name.toString().trim().isEmpty())
                return error ("names must contain non-empty strings");
    }

    auto inputs = loadRenameInputs (db, items);
    // Nothing below needs the library any more; sizes and times are read from the files
    // themselves.
    db.close();
    // From here on rows are joined by index, so a list of another length would pair names and ids
    // with the wrong files.
    if (inputs.inputs.size() != items.size())
        return error ("cannot read library");

    // The saved rules are read also with names: they still fill what a name leaves open.
    const auto settings = given ("rules") ? QuilloRename::settingsFromVar (rules) : savedRules();
    // The trim above serves the check only; the name goes into the preview with its outer spaces.
    if (given ("names"))
        for (size_t i = 0; i < items.size(); ++i)
            inputs.inputs[i].manualName = names[(int) i].toString();

    const auto preview = QuilloRename::buildPreview (inputs.inputs, settings, inputs.folderNames);

    juce::Array<juce::var> rows;
    std::vector<QuilloRename::PlanIdRow> planRows;
    int unchanged = 0;
    for (size_t i = 0; i < preview.rows.size(); ++i)
    {
        const auto& previewRow = preview.rows[i];
        const auto& input = inputs.inputs[i];
        auto row = object();
        put (row, "path", input.path);
        put (row, "new_name", previewRow.newName);
        put (row, "status", statusText (previewRow.status));
        if (QuilloRename::isConflict (previewRow.status))
            put (row, "conflict", QuilloRename::planStatusCode (previewRow.status));
        juce::Array<juce::var> notes;
        for (const auto note : previewRow.notes)
            notes.add (noteText (note));
        put (row, "notes", notes);
        rows.add (row);

        if (previewRow.status == PlanStatus::Rename)
        {
            // Only rows to be renamed enter the plan id, with size and modification time read from
            // disk at this moment. Conflicts and unchanged files don't affect it.
            const auto status = platform::fileStatus (juce::File (items[i].path));
            planRows.push_back ({ items[i].id, items[i].path, previewRow.newName, status.sizeBytes, status.modificationTimeMs });
        }
        else if (statusText (previewRow.status) == "unchanged")
        {
            // The test goes by the text, so excluded rows are counted here as well as unchanged
            // ones.
            ++unchanged;
        }
    }

    auto previewed = object();
    put (previewed, "ok", true);
    put (previewed, "status", "preview");
    put (previewed, "rows", rows);
    if (! given ("names"))
        put (previewed, "rules_used", QuilloRename::settingsToVar (settings));
    put (previewed, "will_rename", (int) preview.renameCount);
    put (previewed, "unchanged", unchanged);
    put (previewed, "conflicts", (int) preview.conflictCount);
    // A preview with nothing to rename can't be applied, even when it has no conflicts.
    put (previewed, "can_apply", preview.renameCount > 0 && preview.canApply);
    put (previewed, "plan_id", QuilloRename::computePlanId (planRows));
    put (previewed, "missing", stringsOf (missing));
    return previewed;
}
} // namespace quillo::mcp
