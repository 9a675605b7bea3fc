#pragma once

#include "library/records/FileRecord.h"
#include "ui/session/WindowEvents.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

namespace quillo::ui
{
class FileSelection;
struct FileSelectionChange;

// The tool panels as they follow the window's selection: each takes the file the
// inspector shows, in the refresh order, and takes the selected file's loop again after
// an edit. A grid cell opened in Split or Variations is held there while the selection
// stays on the file it was opened over.
//
// Threads: message thread only.
class DrawerSelection
{
public:
    using FileRecord = LibraryBrowse::FileRecord;

    // The refresh order of the panels.
    enum Panel { Split, KeyShift, ChordFit, DrumMap, Groove, Analysis, Hooks, RhythmTransform, Variations, panelCount };

    // A tool panel as the selection reaches it; unset members are skipped.
    struct Follower
    {
        std::function<void (const FileRecord&, const juce::String& classification)> setFile;
        std::function<void()> empty;
        std::function<void()> applyLoopRegion;
    };

    // Listens to the selection from here on; no panel follows it until follow.
    explicit DrawerSelection (FileSelection& selectionToFollow);

    void follow (std::array<Follower, panelCount> followers);
    bool isFollowing() const noexcept { return following; }

    // Split or Variations shows the record, kept there while the selection stays on selectedFileId.
    void hold (Panel panel, juce::int64 selectedFileId, const FileRecord& record);
    bool isHeld (Panel panel) const noexcept { return holdOf (panel).on; }
    juce::int64 heldOver (Panel panel) const noexcept { return holdOf (panel).selectedFileId; }

private:
    struct Hold
    {
        bool on = false;
        juce::int64 selectedFileId = 0;
    };
    const Hold& holdOf (Panel panel) const noexcept { return panel == Variations ? variationsHold : splitHold; }
    void followChange (const FileSelectionChange& change);
    // A selection that moved off a hold's file ends it.
    void updateHolds (juce::int64 selectedFileId);
    bool heldNow (int panel) const noexcept;

    std::array<Follower, panelCount> panels;
    bool following = false;
    Hold splitHold, variationsHold;
    WindowEventSubscription subscription;
};
} // namespace quillo::ui
