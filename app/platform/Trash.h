#pragma once

#include <juce_core/juce_core.h>

// The desktop's Trash: on Linux the freedesktop.org home trash
// ("$XDG_DATA_HOME/Trash" with "files" and a ".trashinfo" per item in "info"),
// so the file manager can list and restore what was moved. Any thread.
namespace quillo::platform
{
// The home trash folder; created by moveToTrash when missing.
juce::File homeTrashFolder();

// Moves an existing file or folder into the Trash, never overwriting an earlier
// trashed item of the same name. False when nothing stands at the path, the
// trash folder cannot be made, or the move fails (then nothing is left behind).
bool moveToTrash (const juce::File& item);
} // namespace quillo::platform
