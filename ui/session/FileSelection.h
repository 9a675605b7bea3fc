#pragma once

#include "ui/session/BrowseSource.h"
#include "ui/session/WindowEvents.h"

#include <juce_core/juce_core.h>

namespace quillo::ui
{
class LoopRegionStore;
class SelectedFileModel;

// What of the selection changed; listeners read the new state from the selection.
struct FileSelectionChange
{
    enum class What
    {
        loopRegion, // the selected file's loop region
        revision,   // what the selected file sounds like (a new file shown, or its stored offsets)
        row         // what the list holds of the file: a list arrived or emptied, the row amended, its pattern drawn
    };
    What what = What::loopRegion;
};

// The window's selected library file as every area reads it: the file, its loop region
// and the revision of its stored offsets (raised when what the file sounds like changes
// without another file being selected). Message thread only.
class FileSelection
{
public:
    struct LoopRegion
    {
        double start = 0.0, end = 1.0;
        bool active = false;
    };

    explicit FileSelection (const BrowseSource& sourceToRead) : source (sourceToRead) {}

    // The active tab's selected row is the window's selected file.
    juce::int64 fileId() const noexcept { return source.get().selectedFileId; }

    const LoopRegion& loopRegion() const noexcept { return loop; }
    void setLoopRegion (double start, double end, bool active)
    {
        loop = { start, end, active };
        changed.raise (FileSelectionChange { FileSelectionChange::What::loopRegion });
    }
    void clearLoopRegion() { setLoopRegion (0.0, 1.0, false); }

    // Raised when a stored octave or semitone offset of the selected file changes.
    int selectedFileRevision() const noexcept { return offsetsRevision; }
    // Raised by every file the inspector is handed, every offsets change and every tool
    // change: the staged transport start, the inspector and the tool previews follow it.
    int previewRevision() const noexcept { return shownRevision; }
    // What the inspector's and the detail roll's pictures of the selected file follow.
    int displayRevision() const noexcept { return shownRevision + offsetsRevision; }

    void offsetsChanged()
    {
        ++offsetsRevision;
        ++shownRevision;
        changed.raise (FileSelectionChange { FileSelectionChange::What::revision });
    }
    // Another file shown, or a tool's setting changed the chain the file plays through.
    void soundChanged()
    {
        ++shownRevision;
        changed.raise (FileSelectionChange { FileSelectionChange::What::revision });
    }

    // The list holds the selected file afresh, or no longer: the inspector shows it again.
    void rowChanged() { changed.raise (FileSelectionChange { FileSelectionChange::What::row }); }

    // The selected file's model and the stored loops of every file, as the inspector
    // publishes them; null until it is built.
    SelectedFileModel* details() const noexcept { return detail; }
    LoopRegionStore* loopRegions() const noexcept { return loops; }
    void showDetails (SelectedFileModel* model, LoopRegionStore* store) noexcept
    {
        detail = model;
        loops = store;
    }

    WindowEvent<FileSelectionChange> changed;

private:
    const BrowseSource& source;
    LoopRegion loop;
    int offsetsRevision = 0;
    int shownRevision = 0;
    SelectedFileModel* detail = nullptr;
    LoopRegionStore* loops = nullptr;
};
} // namespace quillo::ui
