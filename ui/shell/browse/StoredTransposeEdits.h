#pragma once

#include "library/records/BrowseRow.h"
#include "ui/fileops/StoredTranspose.h"
#include "ui/session/WindowWorkers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
class BrowseSource;
struct WindowContext;

// The window's changes of the stored pitch offsets: one file's steps through the
// coalescer, shown on the loaded rows at once, and the Transpose submenu's changes of
// many files, asked first from 100 files on. Works on the list the browse source shows.
//
// Threads: message thread. The library's answers arrive on the message loop and are
// dropped once the window is closing or the edits are gone.
class StoredTransposeEdits
{
public:
    // showRows shows the loaded rows' offsets again in the table.
    StoredTransposeEdits (WindowContext& context, BrowseSource& browseSource, std::function<void()> showRows);
    ~StoredTransposeEdits();

    // One file's octave and semitone steps through the coalescer; the loaded rows show them at once.
    void applyDelta (juce::int64 fileId, int octaveDelta, int semitoneDelta);
    // The "Transpose" submenu (ids 100000 + the action) of the folder and file menus.
    void addMenu (juce::PopupMenu& menu);
    // Both menus' entry: one file steps through the coalescer, 100 files or more ask first.
    void request (std::vector<std::int64_t> fileIds, TransposeAction action, juce::String folderName);
    void run (std::vector<std::int64_t> fileIds, TransposeAction action);
    TransposeCoalescer* coalescer() const noexcept { return transposeCoalescer.get(); }
    // The window closes: pending steps are written at once and the coalescer goes.
    void commitPending();

private:
    // The question of 100 files or more, naming those already at the limit.
    void ask (std::vector<std::int64_t> ids, TransposeAction action, const juce::String& folderName, int atLimit);
    // The library's answer to a bulk write of those files.
    void bulkDone (const std::vector<std::int64_t>& ids, int changed);
    // The offsets read back after it: the loaded rows, the selection and the audition follow.
    void showStoredOffsets (const std::vector<LibraryBrowse::BrowseRow>& rows, juce::int64 playingId, bool selected);
    WindowContext& context;
    BrowseSource& browseSource;
    std::function<void()> showRows;
    std::unique_ptr<TransposeCoalescer> transposeCoalescer;
    // The read-back of the offsets; each job carries all it uses.
    WindowWorkers::Lane reads;

    JUCE_DECLARE_WEAK_REFERENCEABLE (StoredTransposeEdits)
    JUCE_DECLARE_NON_COPYABLE (StoredTransposeEdits)
};
} // namespace quillo::ui
