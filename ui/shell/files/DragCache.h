#pragma once

#include <juce_core/juce_core.h>

// The drag cache: "quillo_drag" in the system's temporary folder, where folder drags
// stage their files in "folder-*" subfolders. The temporary folder is shared by all
// users: only this user's real folders are cleaned, and no link is followed.
// Any thread.
namespace quillo::ui::DragCache
{
juce::File folder();

// Deletes the "folder-*" subfolders of the cache modified more than 24 hours before
// now (one whose time cannot be read counts as modified at time 0). Returns how many
// went; a folder that cannot be deleted stays.
int removeStale (const juce::File& cacheFolder, juce::int64 nowMs);
} // namespace quillo::ui::DragCache
