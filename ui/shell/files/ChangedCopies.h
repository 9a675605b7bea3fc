#pragma once

#include "core/audition/TransformChain.h"
#include "ui/notes/MidiDragExport.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

struct NotePattern;

namespace quillo::ui
{
class AuditionPort;
class LibraryPort;
class OutputPort;
class ToolSettingsPort;
class WindowModel;
struct WindowContext;

// How a library file leaves the window changed: its render description (chain,
// render flag, tempo, metre and name), the cut to its stored loop region and the
// finished changed copy. Drags, exports, copies and the file menu all ask it.
//
// Threads: message thread.
class ChangedCopies
{
public:
    // The list's rows, the selected file and the stored loops come from the window model.
    explicit ChangedCopies (const WindowContext& context);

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
    WindowModel& model;

    JUCE_DECLARE_NON_COPYABLE (ChangedCopies)
};
} // namespace quillo::ui
