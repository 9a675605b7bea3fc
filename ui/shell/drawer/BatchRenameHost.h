#pragma once

#include "ui/session/FileContextItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

struct RenameInputs;

namespace quillo::ui
{
struct WindowContext;

// The window's host of the batch-rename dialog: whether it may open, its saved state,
// the inputs the library loads for it, and the rename through the library's service.
//
// Threads: message thread. The inputs and the rename's progress and result come back
// through the message loop and are dropped once the window is closing or the dialog is gone.
class BatchRenameHost
{
public:
    // The dialog covers the editor, fitted to its size at the window's UI scale.
    explicit BatchRenameHost (WindowContext& context);

    // Refused (with a message) while a rename runs or a dialog is open.
    bool canOpenBatchRenameDialog();
    // Opens it with the saved state (void: the setting) and returns what takes the loaded inputs.
    std::function<void (RenameInputs)> openBatchRenameDialog (int fileCount, const juce::var& state);
    // The file menu's entry for the files, and the folder menu's for every file under a folder.
    void showBatchRenameDialog (std::vector<FileContextItem> items);
    void showBatchRenameDialogForFolder (const juce::String& folderPath);

private:
    WindowContext& context;

    JUCE_DECLARE_NON_COPYABLE (BatchRenameHost)
};
} // namespace quillo::ui
