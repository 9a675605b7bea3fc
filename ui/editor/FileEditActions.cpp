// The file menu's edits of chosen files from the window: delete, tempo, key and rename.
#include "ui/editor/BrowseEditor.h"
#include "ui/sidebar/FolderFileImport.h"

#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "app/log/QuilloLog.h"
#include "ui/fileops/FileDeleteText.h"
#include "ui/fileops/FileKeyInput.h"
#include "ui/fileops/KeyInput.h"
#include "ui/fileops/FileTempoInput.h"
#include "ui/fileops/FileTextInputOverlay.h"
#include "ui/toolkit/CountText.h"

namespace
{
// Keeps the order of the items, one id for one item, without filtering or removing duplicates.
std::vector<std::int64_t> idsOf (const std::vector<QuilloBrowseEditor::FileContextItem>& items)
{
    std::vector<std::int64_t> ids;
    for (const auto& item : items)
        ids.push_back (item.dbId);
    return ids;
}

// The last part of the path stands in for a missing file name. This works on the text alone, so
// the file need not exist. The result can still be empty, which is why the callers test it before
// putting it above their message.
juce::String shownNameOf (const QuilloBrowseEditor::FileContextItem& item)
{
    return item.fileName.isNotEmpty() ? item.fileName : juce::File::createFileWithoutCheckingPath (item.path).getFileName();
}
} // namespace

// Does nothing for an empty list or while a confirmation is already open, so a second request
// can't replace the first. The deletion itself starts only in the callback of the confirmation,
// which owns the list of files.
void QuilloBrowseEditor::showFileDeleteConfirm (std::vector<FileContextItem> items)
{
    if (confirmOverlay() != nullptr || items.empty())
        return;
    // Has to be built before the callback below, which takes the items away by move.
    const auto message = quillo::ui::fileDeleteQuestion (items);
    showConfirmation ({}, "Delete File(s)?", message, "Delete",
                      [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag, items = std::move (items)]
                      {
                          // The answer can come after the window has closed. Both the shared flag
                          // and the safe pointer are therefore tested before the editor is
                          // touched, here and again in the library's reply.
                          if (closed->load() || safe == nullptr)
                              return;
                          // The two lists run in parallel: position i in both describes the same
                          // file, so they must be filled together.
                          std::vector<std::int64_t> ids;
                          juce::StringArray paths;
                          for (const auto& item : items)
                          {
                              ids.push_back (item.dbId);
                              paths.add (item.path);
                          }
                          safe->processorRef.getLibraryOperations().deleteFiles (
                              ids, paths, [safe, closed] (bool ok, juce::String error)
                              {
                                  if (closed->load() || safe == nullptr)
                                      return;
                                  // A failure without a reason stays silent, and so does success.
                                  if (! ok && error.isNotEmpty())
                                      safe->showMessageOverlay (juce::translate ("Delete Failed"), error);
                              });
                      });
}

// Asks with the library's current watched folders on each call. The caller in the tempo edit
// treats only an id above 0 as a match.
juce::int64 QuilloBrowseEditor::watchedFolderIdForFolder (const juce::File& folder) const
{
    return quillo::ui::FolderFileImport::watchedFolderIdForFolder (processorRef.getLibraryOperations().getWatchedFolders(), folder);
}

// Opens the tempo card for one or more files. On confirmation the checkbox picks one of two
// routes: the library's batch update, or the update that also works on the MIDI files and reports
// back counts and folders.
void QuilloBrowseEditor::showFileBpmInput (std::vector<FileContextItem> items)
{
    if (fileTextInputOverlay() != nullptr || items.empty())
        return;
    const bool single = items.size() == 1;
    juce::String initial, message;
    if (single)
    {
        const auto& item = items[0];
        // A tempo below 1 is treated as unknown and leaves the field empty instead of showing 0; a
        // tempo of 120 fills in "120".
        initial = item.tempo >= 1 ? juce::String (item.tempo) : juce::String();
        const auto name = shownNameOf (item);
        message = TRANS ("Enter new BPM (20-1000).");
        if (name.isNotEmpty())
            message = name + "\n\n" + message;
    }
    else
    {
        // The number goes in after translation, because the text with its placeholder is the key
        // that the translation is looked up by.
        message = TRANS ("Set BPM for %d files (20-1000).").replace ("%d", juce::String ((int) items.size()));
    }
    auto overlay = std::make_unique<FileTextInputOverlay> (
        TRANS ("Change BPM"), message, initial, TRANS ("OK"), [] (const juce::String& text) { return quillo::ui::tempoInputError (text); }, false,
        single ? TRANS ("Also change the tempo in the MIDI file") : TRANS ("Also change the tempo in the MIDI files"));
    // Starts with the remembered choice, which is saved again when the card is confirmed.
    overlay->checkbox.setOn (quillo::ui::loadChangeTempoInMidiFile(), false);
    openFileTextInput (std::move (overlay),
                       [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag,
                        items = std::move (items)] (FileTextInputOverlay& card, const juce::String& text)
    {
        if (closed->load() || safe == nullptr)
            return;
        const auto ids = idsOf (items);
        // getIntValue gives 0 for text without a leading number and reports no error, so checking
        // the input rests with the function handed to the card above.
        const int bpm = text.trim().getIntValue();
        // Read while the card is still open, before exitModalState ends it.
        const bool inFiles = card.checkbox.getToggleState();
        quillo::ui::saveChangeTempoInMidiFile (inFiles);
        card.exitModalState (1);
        auto& library = safe->processorRef.getLibraryOperations();
        if (! inFiles)
        {
            // The reply uses the guards again because the window may have closed while the library
            // was working.
            library.updateFileTempoBatch (ids, bpm, [safe, closed] (bool ok, juce::String error)
            {
                if (closed->load() || safe == nullptr)
                    return;
                if (! ok && error.isNotEmpty())
                    safe->showMessageOverlay (TRANS ("Change BPM Failed"), error);
            });
            return;
        }
        library.updateFileTempoInFiles (ids, bpm, [safe, closed] (int failed, int total, juce::String firstError, juce::String firstFailedPath,
                                                                 juce::StringArray rewrittenFolders)
        {
            if (closed->load() || safe == nullptr)
                return;
            // Runs before the failure test on purpose of order: when 2 of 5 files fail, the
            // folders of the rewritten ones are still scanned. Moving the early return above this
            // loop would skip them.
            for (const auto& path : rewrittenFolders)
            {
                const juce::File folder (path);
                // A folder outside the watched ones gives no id above 0 and is passed over, since
                // the scan request needs the id of its watched folder.
                if (const auto id = safe->watchedFolderIdForFolder (folder); id > 0)
                    safe->processorRef.getLibraryOperations().watchedFolders().requestLibraryFolderScan (folder, id);
            }
            if (failed <= 0)
                return;
            // Only the first failure is logged with its path and reason; the message on screen
            // gives just the counts.
            QuilloLog::write ("Change MIDI file tempo failed: " + firstFailedPath + " - " + firstError);
            safe->showMessageOverlay (TRANS ("Change BPM Failed"), quillo::ui::countOfText (failed, total, "Could not change the tempo in %d of %n file.",
                                                                                              "Could not change the tempo in %d of %n files."));
        });
    });
}

// Opens the key card, which follows the same course as the tempo card but changes only the
// library, so it has no checkbox text and no folders to scan afterwards.
void QuilloBrowseEditor::showFileKeyInput (std::vector<FileContextItem> items)
{
    if (fileTextInputOverlay() != nullptr || items.empty())
        return;
    juce::String initial, message;
    if (items.size() == 1)
    {
        const auto& item = items[0];
        // The present key comes from the library record, not from the menu item. If no record is
        // found, its id is not above 0 and the field starts empty.
        const auto record = processorRef.getLibraryOperations().getLibraryFileById (item.dbId);
        initial = record.id > 0 ? quillo::ui::keyInputInitialText (record.key) : juce::String();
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
        TRANS ("Change Key"), message, initial, TRANS ("OK"), [] (const juce::String& text) { return quillo::ui::keyInputError (text); }, true,
        juce::String());
    openFileTextInput (std::move (overlay),
                       [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag,
                        items = std::move (items)] (FileTextInputOverlay& card, const juce::String& text)
    {
        if (closed->load() || safe == nullptr)
            return;
        const auto ids = idsOf (items);
        // The typed text is normalised once here, so the whole batch gets the same key in the same
        // form.
        const auto key = quillo::ui::normalizeManualKeyInput (text);
        card.exitModalState (1);
        safe->processorRef.getLibraryOperations().classification().updateFileKeyBatch (ids, key, [safe, closed] (bool ok, juce::String error)
        {
            if (closed->load() || safe == nullptr)
                return;
            if (! ok && error.isNotEmpty())
                safe->showMessageOverlay (TRANS ("Change Key Failed"), error);
        });
    });
}

// Renames exactly one file and needs a library id of at least 1, since the request names the file
// by both id and path. The field starts without the extension: for "Loop.mid" it shows "Loop". The
// check handed to the card returns an empty text for whatever is typed, so it raises no objection
// of its own.
void QuilloBrowseEditor::showFileRenameInput (FileContextItem item)
{
    if (fileTextInputOverlay() != nullptr || item.dbId < 1)
        return;
    // Every check of the name is the processor's; its reasons show after the card closed.
    auto overlay = std::make_unique<FileTextInputOverlay> (
        "Rename File", "Renames the file on disk and in the Quillo library.",
        juce::File::createFileWithoutCheckingPath (item.path).getFileNameWithoutExtension(), "Rename",
        [] (const juce::String&) { return juce::String(); }, false, juce::String());
    openFileTextInput (std::move (overlay),
                       [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag,
                        item = std::move (item)] (FileTextInputOverlay& card, const juce::String& text)
    {
        if (closed->load() || safe == nullptr)
            return;
        card.exitModalState (1);
        // The text goes on as typed, neither trimmed nor given an extension here.
        safe->processorRef.getLibraryOperations().renameFile (item.dbId, item.path, text, [safe, closed] (bool ok, juce::String error)
        {
            if (closed->load() || safe == nullptr)
                return;
            if (! ok && error.isNotEmpty())
                safe->showMessageOverlay (TRANS ("Rename Failed"), error);
        });
    });
}
