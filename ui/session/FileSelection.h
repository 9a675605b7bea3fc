#pragma once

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
    juce::int64 fileId() const noexcept { return selectedId; }

    WindowEvent<FileSelectionChange> changed;

private:
    juce::int64 selectedId = 0;
};
} // namespace quillo::ui
