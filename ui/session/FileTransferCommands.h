#pragma once

#include <juce_core/juce_core.h>
#include <vector>

namespace quillo::ui
{
// The verbs the files in and out does.
namespace command
{
// Files dropped on a folder row are copied or moved into it.
struct ImportMidiFilesToFolder
{
    juce::StringArray paths;
    juce::Array<juce::int64> fileIds;
    juce::File folder;
    bool move = false;
};
// A folder dropped on a folder row is copied into it.
struct CopyFolderIntoFolder
{
    juce::File source, target;
};
// A copy of the folder with the tools' changes written in.
struct ExportFolderWithChanges
{
    juce::File folder;
};
// The files' changed copies are saved where the user chooses.
struct SaveChangedCopies
{
    std::vector<juce::int64> fileIds;
};
// What a folder drag leaving the window hands over.
struct FolderDragExportFiles
{
    using Result = juce::StringArray;
    juce::File folder;
};
} // namespace command
} // namespace quillo::ui
