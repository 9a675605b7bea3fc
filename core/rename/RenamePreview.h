#pragma once

#include "core/rename/FileFacts.h"
#include "core/rename/RenameNote.h"
#include "core/rename/RenamePlanCheck.h"
#include "core/rename/RenameSettings.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The one preview of a batch rename that the dialog shows, the tool program reports and
// the runner executes: per file its new name, the rules' notes and its plan status.
// Pure functions; any thread. The caller keeps the inputs unchanged while a call runs.
namespace QuilloRename
{
// One file offered for renaming.
struct PreviewInput
{
    std::int64_t id = 0; // midi_files id
    juce::String path;
    FileFacts facts;
    bool folderReadOnly = false; // the file exists and its folder is not writable
    bool fileMissing = false;
    bool included = true;
    juce::String manualName; // typed by hand; empty when none
};

struct PreviewRow
{
    juce::String newName; // with extension
    std::vector<RenameNote> notes;
    PlanStatus status = PlanStatus::Rename;
    bool targetInUse = false;
};

struct Preview
{
    std::vector<PreviewRow> rows; // one per input, same order
    bool canApply = false;
    std::int32_t renameCount = 0;
    std::int32_t conflictCount = 0;
};

// The dialog's selection buttons.
enum class SelectMode : std::int32_t
{
    All = 0,
    None = 1,
    SureOnly = 2,
    Invert = 3
};

// The rules' name of one input, with its extension, and the rules' notes.
struct RuleName
{
    juce::String name;
    std::vector<RenameNote> notes;
};

// The rules' name of every input, typed names aside. They rest on the settings and the
// inputs' facts alone, so a preview after a tick, a typed name or a selection reuses them.
std::vector<RuleName> ruleNames (const std::vector<PreviewInput>& inputs, const RenameSettings& settings);

Preview buildPreview (const std::vector<PreviewInput>& inputs, const RenameSettings& settings, const NamesByFolder& namesByFolder);
// The same over names ruleNames made for these inputs; an input without one gets an empty
// name, which never applies.
Preview buildPreview (const std::vector<PreviewInput>& inputs, const std::vector<RuleName>& names, const NamesByFolder& namesByFolder);

// The rule-made file name of one row (number indexes over the whole list); empty for a
// row that does not exist. A typed name equal to it is no hand edit.
juce::String ruleFileName (const std::vector<PreviewInput>& inputs, size_t row, const RenameSettings& settings);

bool isSureRow (const PreviewInput& input, const PreviewRow& row);
std::int32_t countSureRows (const std::vector<PreviewInput>& inputs, const Preview& preview);
std::int32_t countRowsWithNotes (const Preview& preview);

// One `included` flag per input for the mode; the caller writes them back and rebuilds.
std::vector<bool> selectionFor (SelectMode mode, const std::vector<PreviewInput>& inputs, const Preview& preview);

// The number index of each input: its position, or with per-folder numbering its
// position among the inputs of its folder.
std::vector<std::int32_t> numberIndices (const std::vector<PreviewInput>& inputs, const RenameSettings& settings);

// The rules' stem plus the file's extension; the notes go to `notes` when given.
juce::String ruleFileNameAt (const PreviewInput& input, const RenameSettings& settings, std::int32_t index,
                             std::vector<RenameNote>* notes = nullptr);

// A hand-typed name made safe: trimmed, its extension dropped in any letter case, the
// stem sanitised and the file's own extension appended.
juce::String manualFileName (const juce::String& typed, const juce::String& extension);
} // namespace QuilloRename
