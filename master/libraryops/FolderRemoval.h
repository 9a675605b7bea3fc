#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace quillo::master
{
class LibraryJobContext;
class LibraryOpen;

// Removing watched folders with all library data of their files, and excluding
// subfolders so the library drops their files and later scans skip them. Files on
// disk stay. A change that wrote rows raises the library change signal, so other
// windows and the galaxy similarity index follow.
// Message thread, on the processor's connection; nothing while a scan runs.
class FolderRemoval
{
public:
    FolderRemoval (LibraryJobContext& context, LibraryOpen& open) : context (context), open (open) {}

    // True when the folder was removed.
    bool removeWatchedFolder (std::int64_t id);
    // How many of the paths were written as excluded.
    int excludeSubfolders (const std::vector<juce::String>& paths);

private:
    bool ready (const char* member);

    LibraryJobContext& context;
    LibraryOpen& open;
};
} // namespace quillo::master
