#pragma once

#include "ui/session/BrowseSource.h"
#include "ui/session/WindowEvents.h"

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// What of the selection changed; listeners read the new state from the selection.
struct FileSelectionChange
{
};

// The window's selected library file as every area reads it: the file, its loop region
// and the revision of its stored offsets (raised when what the file sounds like changes
// without another file being selected). Message thread only.
class FileSelection
{
public:
    explicit FileSelection (const BrowseSource& sourceToRead) : source (sourceToRead) {}

    // The active tab's selected row is the window's selected file.
    juce::int64 fileId() const noexcept { return source.get().selectedFileId; }

    WindowEvent<FileSelectionChange> changed;

private:
    const BrowseSource& source;
};
} // namespace quillo::ui
