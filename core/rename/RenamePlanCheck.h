#pragma once

#include "app/text/TypedName.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <vector>

// Decides, before any file is touched, which files of a batch rename will be renamed,
// stay as they are or are blocked by a conflict. Pure functions; any thread. The caller
// keeps the inputs unchanged while a call runs.
namespace QuilloRename
{
// Values above 2 are conflicts, and one conflict blocks the whole batch.
enum class PlanStatus : std::int32_t
{
    Rename = 0,
    Unchanged = 1,
    Excluded = 2,
    NameExists = 3,
    NameUsedTwice = 4,
    EmptyName = 5,
    NameTooLong = 6,
    FolderReadOnly = 7,
    FileMissing = 8,
    HiddenName = 9,     // the new name starts with "."
    UnshowableName = 10 // the new name holds a character that cannot be shown
};

bool isConflict (PlanStatus status);
// What the dialog shows for the row ("Name already exists"); empty for Rename.
juce::String planStatusLabel (PlanStatus status);
// The word the tool interface reports a conflict under ("exists"); "unknown" for a
// value that is not a conflict.
juce::String planStatusCode (PlanStatus status);

// From a folder's full path (written exactly as the parent folder of an entry's path)
// to the names of everything in it now, files and subfolders alike.
using NamesByFolder = std::map<juce::String, juce::StringArray>;

struct PlanEntry
{
    std::int64_t fileId = 0;
    juce::String path;    // full path of the file now
    juce::String newName; // new file name with extension
    bool included = true;
    bool folderReadOnly = false;
    bool missing = false;
};

struct PlanEntryResult
{
    PlanStatus status = PlanStatus::Rename;
    // The new name is taken on disk now, but by a file this plan renames away or by the
    // file itself in another letter case.
    bool targetInUse = false;
};

struct PlanCheckResult
{
    std::vector<PlanEntryResult> entries; // one per entry, same order
    bool ok = true;
};

// The longest file name, in UTF-8 bytes.
constexpr size_t maxNameBytes = quillo::text::maxFileNameBytes;

PlanCheckResult checkRenamePlan (const std::vector<PlanEntry>& entries, const NamesByFolder& namesByFolder);

// The parent folder of a path and its file name, written as the plan check joins them.
juce::String parentFolderOf (const juce::String& path);
juce::String fileNameOf (const juce::String& path);
} // namespace QuilloRename
