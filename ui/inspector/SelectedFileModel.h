#pragma once

#include "library/records/FileRecord.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace quillo::ui
{
class AuditionPort;
class AuditionView;
class FileSelection;
class FileTableModel;
class InspectorPanel;
class LibraryPort;
class LoopRegionStore;

// What the window knows about the file selected in the browser, and the refresh that
// hands it to the inspector and announces it on the selection (which the tool panels
// follow) whenever the selection changes; the selected file's loop edits; and the
// follow-up of a batch rename.
//
// Threads: message thread only.
class SelectedFileModel
{
public:
    using FileRecord = LibraryBrowse::FileRecord;

    struct Owner
    {
        AuditionPort& audition;
        LibraryPort& library;
        InspectorPanel& inspector;
        // The selected file's loop region and revisions; the window's browser audition.
        FileSelection& selection;
        AuditionView& auditionView;
        LoopRegionStore* store = nullptr;
        // Comments written locally whose database write is not confirmed yet.
        const std::map<juce::int64, juce::String>* pendingComments = nullptr;
        std::function<FileTableModel*()> tableModel;
        std::function<void()> repaintTable;
        std::function<bool()> autoPlayEnabled;
        std::function<void()> updateAuditionUi;
    };

    explicit SelectedFileModel (Owner owner);

    void update (juce::int64 selectedFileId);
    void loopChanged (juce::int64 selectedFileId, double start, double end);
    void loopReset (juce::int64 selectedFileId);
    void loopKeysMoved (const juce::Array<std::pair<juce::String, juce::String>>& moves);
    // The audition's loop, only while the file is the window's browser audition.
    static void setAuditionLoop (AuditionPort& audition, const AuditionView& view, juce::int64 fileId, bool active, double start, double end);

    // The status-line note of a valid record (folder offline, note count, metre).
    static juce::String selectionNoteFor (const FileRecord& record);

    juce::String selectedFilePath;
    juce::int64 missingCheckId = 0;
    bool selectedFileMissing = false, missingNoticeActive = false;
    juce::uint32 missingCheckTimeMs = 0;
    // The missing-file notice ends on the first check more than 7999 ms after its stamp.
    void expireMissingNotice (juce::uint32 nowMs)
    {
        if (missingNoticeActive && nowMs - missingCheckTimeMs > 7999)
            missingNoticeActive = false;
    }
    juce::String missingFileName;
    juce::int64 selectionNoteId = 0;
    juce::String selectionNote;
    double selectedFileBars = 0.0;
    // The selection's preview revision, for the tool panels that hold this model.
    int previewRevision() const noexcept;

private:
    void clearSelection();
    // The tool panels take the edited loop (they follow the selection), then the list shows it.
    void announceLoopEdit();

    Owner owner;
};
} // namespace quillo::ui
