/*
 * Opens the text-input card and the file-type card over the window and passes what the user enters
 * to a handler or to the library. Each kind of card is limited to one at a time by its overlay
 * tag. The callbacks can arrive after the window, this object or the card is gone, so they test
 * the closed flag and the weak pointers before doing anything.
 */
#include "ui/shell/FileEditCards.h"

#include "ui/fileops/FileTextInputOverlay.h"
#include "ui/fileops/FileTypeOverlay.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/LibraryPort.h"

namespace quillo::ui
{
FileEditCards::FileEditCards (LibraryPort& libraryToUse, OverlayHost& overlaysToUse, std::shared_ptr<std::atomic<bool>> closed,
                              std::function<void (juce::String, juce::String)> showMessageToUse)
    : library (libraryToUse), overlays (overlaysToUse), closedFlag (std::move (closed)), showMessage (std::move (showMessageToUse))
{
}

FileEditCards::~FileEditCards() = default;

bool FileEditCards::openFileTextInput (std::unique_ptr<FileTextInputOverlay> overlay,
                                       std::function<void (FileTextInputOverlay&, const juce::String&)> onSubmit)
{
    // The overlay is owned by this call, so a refused one is destroyed on return; false tells the
    // caller that its card was not shown.
    if (overlays.isOpen (OverlayTag::fileTextInput) || overlay == nullptr)
        return false;
    auto& shown = overlays.showOverlay (OverlayTag::fileTextInput, std::move (overlay));
    // Entering the modal state focused the card itself: typing belongs in the field.
    shown.textEditor.grabKeyboardFocus();
    shown.textEditor.selectAll();
    // The handler receives the card as well as the text and decides itself what happens to the
    // card. Without a handler a submit does nothing.
    shown.onSubmit = [safe = juce::WeakReference<FileEditCards> (this), card = juce::Component::SafePointer<FileTextInputOverlay> (&shown),
                      closed = closedFlag, handler = std::move (onSubmit)] (juce::String text) {
        if (closed->load() || safe == nullptr || card == nullptr || ! handler)
            return;
        handler (*card, text);
    };
    return true;
}

void FileEditCards::showFileTypeOverlay (std::vector<FileContextItem> items, bool patchInPlace)
{
    // An open card keeps its own files; a second request is dropped, not merged into it.
    if (overlays.isOpen (OverlayTag::fileType) || items.empty())
        return;
    FileTypeOverlay::TypeList files;
    // The card gets each file's id with its present classification, and onApply later brings back
    // a list of the same kind.
    for (const auto& item : items)
        files.emplace_back (item.dbId, item.classification);
    auto& shown = overlays.showOverlay (OverlayTag::fileType, std::make_unique<FileTypeOverlay> (std::move (files)));
    shown.onApply = [safe = juce::WeakReference<FileEditCards> (this), card = juce::Component::SafePointer<FileTypeOverlay> (&shown),
                     closed = closedFlag, patchInPlace] (const FileTypeOverlay::TypeList& result) {
        if (closed->load() || safe == nullptr || card == nullptr || result.empty())
            return;
        safe->patchTypesInPlace = patchInPlace;
        safe->library.updateFileTypes (
            result, [safe, closed, patchInPlace] (bool ok, juce::String error) {
                if (closed->load() || safe == nullptr)
                    return;
                if (patchInPlace)
                    safe->patchTypesInPlace = false;
                // A failure is shown only if it comes with a text.
                if (! ok && error.isNotEmpty())
                    safe->showMessage (juce::translate ("Set Type Failed"), error);
            });
    };
}
} // namespace quillo::ui
