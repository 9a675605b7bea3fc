#pragma once

#include "ui/session/FileContextItem.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
class LibraryPort;
struct WindowContext;

// The file menu's edits of chosen files: delete, tempo, key and rename, each asked on a
// card over the window and written by the library.
//
// Threads: message thread. The library's answers arrive on the message loop and are
// dropped once the window is closing or the edits are gone.
class FileMenuEdits
{
public:
    explicit FileMenuEdits (WindowContext& context);

    // Asks, then deletes the files from the disk and the library (dropped while a confirmation shows).
    void showFileDeleteConfirm (std::vector<FileContextItem> items);
    // Asks for a tempo and sets it in the library, or also in the MIDI files.
    void showFileBpmInput (std::vector<FileContextItem> items);
    // Asks for a key (typed or picked; empty re-detects it) and sets it in the library.
    void showFileKeyInput (std::vector<FileContextItem> items);
    // Asks for a new name (extension kept) and renames the file on disk and in the library.
    void showFileRenameInput (FileContextItem item);

private:
    // The library's answer: its error on a card titled so, unless it worked.
    std::function<void (bool, juce::String)> failureShown (juce::String title);

    LibraryPort& library;
    WindowContext& context;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FileMenuEdits)
    JUCE_DECLARE_NON_COPYABLE (FileMenuEdits)
};
} // namespace quillo::ui
