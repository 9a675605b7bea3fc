#pragma once

#include "core/audition/TransformChain.h"
#include "ui/notes/MidiDragExport.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

struct NotePattern;
namespace LibraryBrowse { struct BrowseRow; }

namespace quillo::ui
{
class AuditionPort;
class LibraryPort;
class LoopRegionStore;
class OutputPort;
class ToolSettingsPort;

// How a library file leaves the window changed: its render description (chain,
// render flag, tempo, metre and name), the cut to its stored loop region and the
// finished changed copy. Drags, exports, copies and the file menu all ask it.
//
// Threads: message thread.
class ChangedCopies
{
public:
    // What the window answers; all called on the message thread.
    struct Window
    {
        // The file's first row in the active tab's list; null when not loaded.
        std::function<const LibraryBrowse::BrowseRow* (juce::int64)> loadedRow;
        std::function<juce::int64()> selectedFileId;
        // The stored loop regions; may be null.
        std::function<LoopRegionStore*()> loopRegions;
    };

    ChangedCopies (LibraryPort& library, AuditionPort& audition, ToolSettingsPort& tools, OutputPort& output, Window window);

    MidiDragExport::DragRenderSpec resolveDragRenderSpec (juce::int64 libraryId, const juce::String& path, int octave, int semitone,
                                                          const std::optional<TransformChain>& chain) const;
    // The file's display axis in beats; 0 when unknown.
    double loopExportAxisBeats (juce::int64 libraryId, const juce::String& path, const NotePattern* pattern) const;
    // exportPath cut to the trimmed loop region stored for sourcePath, else exportPath.
    juce::String loopFilteredExportPath (juce::int64 libraryId, const juce::String& sourcePath, const juce::String& exportPath) const;
    // The changed copy to write with its name (no extension), or an empty File
    // when the file leaves unchanged.
    juce::File changedExportFile (juce::int64 libraryId, juce::String& outName) const;

private:
    LibraryPort& library;
    AuditionPort& audition;
    ToolSettingsPort& tools;
    OutputPort& output;
    Window window;

    JUCE_DECLARE_NON_COPYABLE (ChangedCopies)
};
} // namespace quillo::ui
