#pragma once

#include "ui/session/FileContextItem.h"
#include "ui/session/WindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
class FileTextInputOverlay;
class LibraryPort;
class OverlayHost;
struct WindowContext;

// The cards over the window: the message card, the yes/no card, and those that edit
// chosen files: the file type card and the one text input the tempo, key and rename
// questions share. The message, confirmation and file type verbs are its own.
//
// Threads: message thread. A card's answer and the library's reply are dropped once the
// window is closing or this object is gone.
class FileEditCards
{
public:
    explicit FileEditCards (WindowContext& context);
    ~FileEditCards();

    // Replaces the message card showing, if any.
    void showMessage (juce::String title, juce::String text);
    // The yes/no card, dropped (false) while one shows; the action never runs once the window closes.
    bool showConfirmation (const juce::String& name, const juce::String& title, const juce::String& message,
                           const juce::String& confirmText, std::function<void()> action);

    // Dropped (false) while one is open; the handler gets each accepted text, ends the modal state itself
    // and never runs once the window closes or the card is gone.
    bool openFileTextInput (std::unique_ptr<FileTextInputOverlay> overlay,
                            std::function<void (FileTextInputOverlay&, const juce::String&)> onSubmit);
    // Dropped while one is open or for no files; patchInPlace updates the loaded rows without a query.
    void showFileTypeOverlay (std::vector<FileContextItem> items, bool patchInPlace);
    bool isPatchingTypesInPlace() const noexcept { return patchTypesInPlace; }

private:
    WindowContext& context;
    LibraryPort& library;
    OverlayHost& overlays;
    // Set from a file-list type write until its completion.
    bool patchTypesInPlace = false;
    std::vector<WindowEventSubscription> commandHandlers;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FileEditCards)
    JUCE_DECLARE_NON_COPYABLE (FileEditCards)
};
} // namespace quillo::ui
