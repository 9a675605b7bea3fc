/*
 * The edits share one path: refuse if such a card is already open or there is nothing to edit,
 * build the text, then open the card through a command with a callback that calls the library. The
 * chosen items move into that callback, so an edit applies to the files picked when the card
 * opened, whatever is selected later. Since cards and library answers come back after the method
 * has returned, the callbacks hold a weak reference to this object and the window's lifetime flag,
 * and check both before using either the object or the context.
 */
#include "ui/shell/browse/FileMenuEdits.h"

#include "app/log/QuilloLog.h"
#include "ui/fileops/FileDeleteText.h"
#include "ui/fileops/FileKeyInput.h"
#include "ui/fileops/FileTempoInput.h"
#include "ui/fileops/FileTextInputOverlay.h"
#include "ui/fileops/KeyInput.h"
#include "ui/session/LibraryPort.h"
#include "ui/sidebar/FolderFileImport.h"
#include "ui/toolkit/CountText.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/CardCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"

namespace quillo::ui
{
namespace
{
// Keeps the order of the items, so the ids line up with any path list built from the same items.
std::vector<std::int64_t> idsOf (const std::vector<FileContextItem>& items)
{
    std::vector<std::int64_t> ids;
    for (const auto& item : items)
        ids.push_back (item.dbId);
    return ids;
}

// The fallback is the last part of the path. createFileWithoutCheckingPath takes the text as it
// stands, without the absolute-path check of the File constructor, so an empty path simply gives
// an empty name.
juce::String shownNameOf (const FileContextItem& item)
{
    return item.fileName.isNotEmpty() ? item.fileName : juce::File::createFileWithoutCheckingPath (item.path).getFileName();
}
} // namespace

FileMenuEdits::FileMenuEdits (WindowContext& contextToUse)
    : library (contextToUse.library), context (contextToUse)
{
}

std::function<void (bool, juce::String)> FileMenuEdits::failureShown (juce::String title)
{
    return [self = juce::WeakReference<FileMenuEdits> (this), lifetime = context.lifetime, title = std::move (title)] (bool ok, juce::String error)
    {
        // A true lifetime flag means the window is closing. The weak reference covers the other
        // case, where this object went first.
        if (lifetime->load() || self == nullptr)
            return;
        // A failure that comes without an error text shows no card.
        if (! ok && error.isNotEmpty())
            self->context.commands.perform (command::ShowMessage { title, error });
    };
}

void FileMenuEdits::showFileDeleteConfirm (std::vector<FileContextItem> items)
{
    if (context.overlays.isOpen (OverlayTag::confirmation) || items.empty())
        return;
    // The question is built before the items move into the callback below; after that move the
    // vector can no longer be read here.
    const auto message = fileDeleteQuestion (items);
    context.commands.perform (command::AskConfirmation { {}, TRANS ("Delete File(s)?"), message, TRANS ("Delete"),
                             [self = juce::WeakReference<FileMenuEdits> (this), lifetime = context.lifetime, items = std::move (items)]
                             {
                                 if (lifetime->load() || self == nullptr)
                                     return;
                                 juce::StringArray paths;
                                 for (const auto& item : items)
                                     paths.add (item.path);
                                 // Ids and paths are passed as two lists in the same order, one
                                 // entry per item in each.
                                 self->library.deleteFiles (idsOf (items), paths, self->failureShown (juce::translate ("Delete Failed")));
                             } });
}

void FileMenuEdits::showFileBpmInput (std::vector<FileContextItem> items)
{
    if (context.overlays.isOpen (OverlayTag::fileTextInput) || items.empty())
        return;
    const bool single = items.size() == 1;
    juce::String initial, message;
    if (single)
    {
        const auto& item = items[0];
        // A tempo below 1 leaves the field empty instead of offering 0 as a starting value.
        initial = item.tempo >= 1 ? juce::String (item.tempo) : juce::String();
        const auto name = shownNameOf (item);
        message = TRANS ("Enter new BPM (20-1000).");
        if (name.isNotEmpty())
            message = name + "\n\n" + message;
    }
    else
    {
        message = TRANS ("Set BPM for %d files (20-1000).").replace ("%d", juce::String ((int) items.size()));
    }
    auto overlay = std::make_unique<FileTextInputOverlay> (
        TRANS ("Change BPM"), message, initial, TRANS ("OK"), [] (const juce::String& text) { return tempoInputError (text); }, false,
        single ? TRANS ("Also change the tempo in the MIDI file") : TRANS ("Also change the tempo in the MIDI files"));
    // The box starts as the last confirmed tempo edit left it. The choice is saved only in the
    // callback below, so closing the card without confirming does not change it.
    overlay->checkbox.setOn (loadChangeTempoInMidiFile(), false);
    context.commands.perform (command::OpenTextInput { [&overlay] { return std::move (overlay); }, // taken while this runs
                              [self = juce::WeakReference<FileMenuEdits> (this), lifetime = context.lifetime,
                               items = std::move (items)] (FileTextInputOverlay& card, const juce::String& text)
    {
        if (lifetime->load() || self == nullptr)
            return;
        const auto ids = idsOf (items);
        // The number is not checked against the range here; the card was given tempoInputError for
        // that.
        const int bpm = text.trim().getIntValue();
        // The checkbox is read and saved before exitModalState, and the card is not touched after
        // that call.
        const bool inFiles = card.checkbox.getToggleState();
        saveChangeTempoInMidiFile (inFiles);
        card.exitModalState (1);
        if (! inFiles)
        {
            self->library.updateFileTempoBatch (ids, bpm, self->failureShown (TRANS ("Change BPM Failed")));
            return;
        }
        // This answer arrives after the card's callback has returned, so it carries its own copies
        // of the weak reference and the flag and checks them again.
        self->library.updateFileTempoInFiles (ids, bpm, [self, lifetime] (int failed, int total, juce::String firstError, juce::String firstFailedPath,
                                                                           juce::StringArray rewrittenFolders)
        {
            if (lifetime->load() || self == nullptr)
                return;
            const auto watched = self->library.getWatchedFolders();
            // Rescans come before the failure test, so a partly failed edit still refreshes the
            // folders that were rewritten. If 2 of 5 files fail, the listed folders are scanned
            // first and then the card reports 2 of 5.
            for (const auto& path : rewrittenFolders)
            {
                const juce::File folder (path);
                // A folder for which no watched folder id is found is skipped.
                if (const auto id = FolderFileImport::watchedFolderIdForFolder (watched, folder); id > 0)
                    self->library.requestFolderScan (folder, id);
            }
            if (failed <= 0)
                return;
            // The path and reason of the first failure go to the log only; the card shows just the
            // counts.
            QuilloLog::write ("Change MIDI file tempo failed: " + firstFailedPath + " - " + firstError);
            self->context.commands.perform (command::ShowMessage { TRANS ("Change BPM Failed"), countOfText (failed, total, NEEDS_TRANS ("Could not change the tempo in %d of %n file."),
                                                                                 NEEDS_TRANS ("Could not change the tempo in %d of %n files.")) });
        });
    } });
}

void FileMenuEdits::showFileKeyInput (std::vector<FileContextItem> items)
{
    if (context.overlays.isOpen (OverlayTag::fileTextInput) || items.empty())
        return;
    juce::String initial, message;
    if (items.size() == 1)
    {
        const auto& item = items[0];
        // The starting text is the key the library holds at this moment, not one carried by the
        // menu item. A record without a positive id leaves the field empty.
        const auto record = library.getLibraryFileById (item.dbId);
        initial = record.id > 0 ? keyInputInitialText (record.key) : juce::String();
        const auto name = shownNameOf (item);
        message = TRANS ("Enter a key like C, F# min or Bb maj, or pick one from the two lists below. Leave empty to go back to the "
                         "detected key. Only changes the Quillo library, not the MIDI file.");
        if (name.isNotEmpty())
            message = name + "\n\n" + message;
    }
    else
    {
        message = TRANS ("Set the key for %d files, either by typing or with the two lists below. Leave empty to go back to the detected "
                         "key. Only changes the Quillo library, not the MIDI files.")
                      .replace ("%d", juce::String ((int) items.size()));
    }
    auto overlay = std::make_unique<FileTextInputOverlay> (
        TRANS ("Change Key"), message, initial, TRANS ("OK"), [] (const juce::String& text) { return keyInputError (text); }, true,
        juce::String());
    context.commands.perform (command::OpenTextInput { [&overlay] { return std::move (overlay); }, // taken while this runs
                              [self = juce::WeakReference<FileMenuEdits> (this), lifetime = context.lifetime,
                               items = std::move (items)] (FileTextInputOverlay& card, const juce::String& text)
    {
        if (lifetime->load() || self == nullptr)
            return;
        // The text is normalised once and the same key goes to every chosen file. Empty input
        // takes this route too and is not treated as a cancel.
        const auto key = normalizeManualKeyInput (text);
        card.exitModalState (1);
        self->library.updateFileKeyBatch (idsOf (items), key, self->failureShown (TRANS ("Change Key Failed")));
    } });
}

void FileMenuEdits::showFileRenameInput (FileContextItem item)
{
    // Renaming takes a single item and needs a library id of at least 1, since the library is
    // asked by id as well as by path.
    if (context.overlays.isOpen (OverlayTag::fileTextInput) || item.dbId < 1)
        return;
    // Every check of the name is the processor's; its reasons show after the card closed.
    // The card's own texts stay English.
    auto overlay = std::make_unique<FileTextInputOverlay> (
        "Rename File", "Renames the file on disk and in the Quillo library.",
        juce::File::createFileWithoutCheckingPath (item.path).getFileNameWithoutExtension(), "Rename",
        [] (const juce::String&) { return juce::String(); }, false, juce::String());
    context.commands.perform (command::OpenTextInput { [&overlay] { return std::move (overlay); }, // taken while this runs
                              [self = juce::WeakReference<FileMenuEdits> (this), lifetime = context.lifetime,
                               item = std::move (item)] (FileTextInputOverlay& card, const juce::String& text)
    {
        if (lifetime->load() || self == nullptr)
            return;
        card.exitModalState (1);
        // The typed text goes on as it is, next to the path the file had when the card opened. The
        // card is already closed by then, so a refusal appears on a message card and the typed
        // name is gone.
        self->library.renameFile (item.dbId, item.path, text, self->failureShown (TRANS ("Rename Failed")));
    } });
}
} // namespace quillo::ui
