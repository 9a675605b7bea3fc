#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
class BrowseSource;
class ChangedCopies;
struct WindowContext;

// Library files dragged out of the window: the list's rows (each with its stored pitch
// offsets), one file from the galaxy or the inspector, each drawn with its loop, and
// what a drag leaving the window hands the system.
//
// Threads: message thread.
class FileDrags
{
public:
    // The copies outlive the drags.
    FileDrags (WindowContext& context, BrowseSource& browseSource, ChangedCopies& copies);

    // Drags one existing library file out from the source (the galaxy view or the inspector's thumbnail).
    void startLibraryFileDrag (juce::int64 fileId, const juce::String& path, juce::Component& source);
    // The row, or the selection when the row is in it, from the list.
    void startFileDrag (int row);
    // What a drag leaving the window hands the system: a folder's files, or each file's
    // changed copy cut to its loop; false for none.
    bool filesForExternalDrop (const juce::var& description, juce::StringArray& files, bool& canMoveFiles);

private:
    juce::ScaledImage makeLoopAwareDragImage (const juce::StringArray& paths, juce::int64 firstId);

    WindowContext& context;
    BrowseSource& browseSource;
    ChangedCopies& copies;

    JUCE_DECLARE_NON_COPYABLE (FileDrags)
};
} // namespace quillo::ui
