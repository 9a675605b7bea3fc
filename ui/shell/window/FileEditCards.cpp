/*
 * Answers window commands by putting cards into the overlay host and passing their answers on. The
 * constructor registers a handler for each card command, and these call the show and open methods
 * below. A file type answer goes on to the library, whose later reply ends the in-place patch
 * state and may open a message card. Answers and replies arrive long after the call that set them
 * up, so each one checks the closing flag and a weak or safe pointer before it acts.
 */
#include "ui/shell/window/FileEditCards.h"

#include "ui/fileops/FeedbackOverlays.h"
#include "ui/fileops/FileTextInputOverlay.h"
#include "ui/fileops/FileTypeOverlay.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/CardCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"

namespace quillo::ui
{
FileEditCards::FileEditCards (WindowContext& contextToUse)
    : context (contextToUse), library (contextToUse.library), overlays (contextToUse.overlays)
{
    auto& c = context.commands;
    commandHandlers.push_back (c.handle<command::OpenFileTypeCard> ([this] (const command::OpenFileTypeCard& v) { showFileTypeOverlay (v.items, true); }));
    commandHandlers.push_back (c.handle<command::ShowMessage> ([this] (const command::ShowMessage& v) { showMessage (v.title, v.text); }));
    commandHandlers.push_back (c.handle<command::AskConfirmation> ([this] (const command::AskConfirmation& v)
    { return showConfirmation (v.name, v.title, v.message, v.confirmText, v.onConfirm); }));
    // v.card() runs before openFileTextInput looks for an open card, so a refused request still
    // builds its card and then destroys it.
    commandHandlers.push_back (c.handle<command::OpenTextInput> ([this] (const command::OpenTextInput& v) { return openFileTextInput (v.card(), v.onSubmit); }));
    commandHandlers.push_back (c.handle<command::OpenFileTypeCardForFolder> ([this] (const command::OpenFileTypeCardForFolder& v)
    { showFileTypeOverlay (v.items, false); }));
}

FileEditCards::~FileEditCards() = default;

void FileEditCards::showMessage (juce::String title, juce::String text)
{
    // Closing first lets the newest message win; the other cards keep the one already open and
    // refuse the new one.
    overlays.closeOverlay (OverlayTag::message);
    overlays.showOverlay (OverlayTag::message, std::make_unique<MessageOverlay> (std::move (title), std::move (text)));
}

bool FileEditCards::showConfirmation (const juce::String& name, const juce::String& title, const juce::String& message,
                                      const juce::String& confirmText, std::function<void()> action)
{
    if (overlays.isOpen (OverlayTag::confirmation))
        return false;
    auto& shown = overlays.showOverlay (OverlayTag::confirmation, std::make_unique<SmartCollectionDeleteOverlay> (name, title, message, confirmText));
    // The answer uses no member of this class, so its guards are the editor and the closing flag.
    // An empty action is accepted, and confirming then does nothing.
    shown.onConfirm = [safe = juce::Component::SafePointer<juce::Component> (&context.editor), lifetime = context.lifetime, action = std::move (action)] {
        if (lifetime->load() || safe == nullptr || ! action)
            return;
        action();
    };
    return true;
}

bool FileEditCards::openFileTextInput (std::unique_ptr<FileTextInputOverlay> overlay,
                                       std::function<void (FileTextInputOverlay&, const juce::String&)> onSubmit)
{
    if (overlays.isOpen (OverlayTag::fileTextInput) || overlay == nullptr)
        return false;
    auto& shown = overlays.showOverlay (OverlayTag::fileTextInput, std::move (overlay));
    // Entering the modal state focused the card itself: typing belongs in the field.
    shown.textEditor.grabKeyboardFocus();
    // With the whole text selected, the first key typed replaces it.
    shown.textEditor.selectAll();
    // The host owns the card and may have deleted it, hence the safe pointer. The handler is not
    // used up by a call, so a card left open can submit another text.
    shown.onSubmit = [safe = juce::WeakReference<FileEditCards> (this), card = juce::Component::SafePointer<FileTextInputOverlay> (&shown),
                      lifetime = context.lifetime, handler = std::move (onSubmit)] (juce::String text) {
        if (lifetime->load() || safe == nullptr || card == nullptr || ! handler)
            return;
        handler (*card, text);
    };
    return true;
}

void FileEditCards::showFileTypeOverlay (std::vector<FileContextItem> items, bool patchInPlace)
{
    if (overlays.isOpen (OverlayTag::fileType) || items.empty())
        return;
    FileTypeOverlay::TypeList files;
    for (const auto& item : items)
        files.emplace_back (item.dbId, item.classification);
    auto& shown = overlays.showOverlay (OverlayTag::fileType, std::make_unique<FileTypeOverlay> (std::move (files)));
    shown.onApply = [safe = juce::WeakReference<FileEditCards> (this), card = juce::Component::SafePointer<FileTypeOverlay> (&shown),
                     lifetime = context.lifetime, patchInPlace] (const FileTypeOverlay::TypeList& result) {
        if (lifetime->load() || safe == nullptr || card == nullptr || result.empty())
            return;
        // Set before the write starts, so isPatchingTypesInPlace already answers for whatever the
        // write sets off.
        safe->patchTypesInPlace = patchInPlace;
        safe->library.updateFileTypes (
            result, [safe, lifetime, patchInPlace] (bool ok, juce::String error) {
                if (lifetime->load() || safe == nullptr)
                    return;
                // A folder write leaves the flag alone: if a list write began after it, the flag
                // is still true for that write when the folder's reply comes in.
                if (patchInPlace)
                    safe->patchTypesInPlace = false;
                // A failure without an error text ends silently.
                if (! ok && error.isNotEmpty())
                    safe->showMessage (juce::translate ("Set Type Failed"), error);
            });
    };
}
} // namespace quillo::ui
