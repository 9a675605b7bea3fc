#pragma once

#include "ui/session/BrowseSource.h"
#include "ui/session/WindowEvents.h"

#include <juce_core/juce_core.h>

namespace LibraryBrowse
{
struct FileRecord;
}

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
        row,        // what the list holds of the file: a list arrived or emptied, the row amended, its pattern drawn
        shown,      // the inspector took the selected file (record set) or none (record null): the tool panels follow
        loopEdited  // the selected file's loop was edited or reset: the tool panels take it again
    };
    What what = What::loopRegion;
    // With shown: the file the inspector took (0 with none), its record and its list row's
    // classification, valid while the change is raised.
    juce::int64 fileId = 0;
    const LibraryBrowse::FileRecord* record = nullptr;
    juce::String listClassification;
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
        announce (FileSelectionChange::What::loopRegion);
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
        announce (FileSelectionChange::What::revision);
    }
    // Another file shown, or a tool's setting changed the chain the file plays through.
    void soundChanged()
    {
        ++shownRevision;
        announce (FileSelectionChange::What::revision);
    }

    // The list holds the selected file afresh, or no longer: the inspector shows it again.
    void rowChanged() { announce (FileSelectionChange::What::row); }

    // The inspector took the file (after its own refresh, before the file sounds anew), or none.
    void fileShown (juce::int64 shownId, const LibraryBrowse::FileRecord& record, const juce::String& listClassification)
    {
        FileSelectionChange change;
        change.what = FileSelectionChange::What::shown;
        change.fileId = shownId;
        change.record = &record;
        change.listClassification = listClassification;
        changed.raise (change);
    }
    void noFileShown() { announce (FileSelectionChange::What::shown); }
    // Raised by an edit of the selected file's loop, after its region and store changed; not by a file shown.
    void loopEdited() { announce (FileSelectionChange::What::loopEdited); }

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
    void announce (FileSelectionChange::What what)
    {
        FileSelectionChange change;
        change.what = what;
        changed.raise (change);
    }

    const BrowseSource& source;
    LoopRegion loop;
    int offsetsRevision = 0;
    int shownRevision = 0;
    SelectedFileModel* detail = nullptr;
    LoopRegionStore* loops = nullptr;
};
} // namespace quillo::ui
