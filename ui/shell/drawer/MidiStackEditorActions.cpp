/*
 * Builds the stack-set menu from the files on disk, carries out the chosen item and puts a
 * randomly drawn set into the grid. Opening the menu fills a SetMenuContext that is copied into
 * the later callbacks, so an answer acts on the files listed at that moment. Changes go through
 * the grid port first, then the grid view, if there is one, is refreshed. Answers from the menu
 * and the dialogs pass windowGone before they touch the owner; the random draw hands over flags
 * that are raised when the window or these actions go.
 */
#include "ui/shell/drawer/MidiStackEditorActions.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/text/TypedName.h"
#include "app/platform/DirectoryReader.h"
#include "core/stack/MidiStackSetFiles.h"
#include "master/playback/RowPublisher.h"
#include "ui/fileops/Reveal.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/toolkit/QuilloMessageDialog.h"

namespace quillo::ui
{
namespace
{
// Folder order ignoring case, then the exact path, so the order is total.
bool pathBefore (const juce::File& a, const juce::File& b)
{
    // Paths that differ in case alone give 0 here and the exact compare decides: "/sets/Bass.json"
    // sorts before "/sets/bass.json". As both make the same key in listInto, this also settles
    // which of the two is listed.
    const int folded = a.getFullPathName().compareIgnoreCase (b.getFullPathName());
    return folded != 0 ? folded < 0 : a.getFullPathName().compare (b.getFullPathName()) < 0;
}

// Adds to the listing without replacing an entry, so a call for a second folder just fills in the
// keys the first one lacked.
void listInto (MidiStackEditorActions::SetListing& listing, const juce::File& folder)
{
    // A missing folder is no error: before the first set is saved the listing simply stays empty.
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;
    auto files = quillo::platform::listFiles (folder, "*.json");
    std::sort (files.begin(), files.end(), pathBefore);
    for (const auto& file : files)
    {
        // "Bass .json" and "bass.json" both give the key "bass", and the later one in path order
        // is left out. A name made of spaces gives an empty key and is skipped.
        const auto key = file.getFileNameWithoutExtension().trim().toLowerCase();
        if (key.isNotEmpty() && listing.count (key) == 0)
            listing.emplace (key, file);
    }
}
} // namespace

MidiStackEditorActions::MidiStackEditorActions (Owner o) : owner (std::move (o))
{
    chooseSetFile = [this] (const juce::File& folder, std::function<void (const juce::File&)> done)
    {
        // The chooser must stay alive until its asynchronous answer, hence the member; opening
        // another one destroys the earlier chooser. After a cancel getResult is an empty File,
        // which setMenuChosen tests for.
        chooser = std::make_unique<juce::FileChooser> (TRANS ("Load MidiStack Set"), folder, "*.json");
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [done = std::move (done)] (const juce::FileChooser& c) { done (c.getResult()); });
    };
}

// The draw's callback captures this, so the flag passed along by applyRandomSet has to be raised
// before the members go.
MidiStackEditorActions::~MidiStackEditorActions() { gone->store (true); }

// The map sorts by key, so the menu lists the sets by lower-case name with both folders mixed, not
// one folder after the other.
MidiStackEditorActions::SetListing MidiStackEditorActions::listSets (const juce::File& setsFolder, const juce::File& legacyFolder)
{
    SetListing listing;
    listInto (listing, setsFolder);
    listInto (listing, legacyFolder);
    return listing;
}

// With checkFlag false the safe pointer alone decides. With true a raised lifetime flag also
// counts as gone, even while the component still exists; a null flag counts as not raised.
bool MidiStackEditorActions::windowGone (const juce::Component::SafePointer<juce::Component>& safe, bool checkFlag) const
{
    return safe == nullptr || (checkFlag && owner.lifetime != nullptr && owner.lifetime->load());
}

// For changes that replace the whole set (new, load, delete), where the view's transient state
// belongs to the old cells. Saving keeps the cells, so those paths call refresh alone.
void MidiStackEditorActions::refreshMidiStackAfterSetChange()
{
    // gridView may be an empty function, and calling one throws, so it is tested before its result
    // is.
    if (auto* grid = owner.gridView ? owner.gridView() : nullptr)
    {
        grid->clearTransientState();
        grid->refresh();
    }
}

//==== The set menu ==============================================================
juce::PopupMenu MidiStackEditorActions::buildSetMenu (SetMenuContext& context) const
{
    context.setsFolder = MidiStackSetFiles::getSetsFolder();
    // Through the set files' one rule: a set name never names a file outside "sets".
    context.currentSetFile = MidiStackSetFiles::fileForSetName (owner.grid.getMidiStackSetName(), context.setsFolder);
    // Load ids count up from this list's size, so a reused context has to start empty for the
    // first one to be 100.
    context.listed.clear();

    juce::PopupMenu menu;
    // The ids are tied to the cases in setMenuChosen, not to the position: "Load Set..." stands
    // fifth and has id 7.
    menu.addItem (1, TRANS ("Save Set"));
    menu.addItem (2, TRANS ("Save Set As..."));
    menu.addItem (4, TRANS ("Export as MIDI..."));
    menu.addSeparator();
    menu.addItem (3, TRANS ("New Set"));
    menu.addItem (7, TRANS ("Load Set..."));
    menu.addItem (5, TRANS ("Delete Set..."), context.currentSetFile.existsAsFile());
    menu.addItem (6, TRANS ("Open Sets Folder"));
    menu.addSeparator();
    for (const auto& [key, file] : listSets (context.setsFolder, PathProvider::legacyChild ("midi_stacks")))
    {
        // The id is taken before the push, so it is the file's index plus 100: the third file gets
        // 102 and is read back as listed[2].
        menu.addItem (100 + (int) context.listed.size(), TRANS ("Load: {name}").replace ("{name}", file.getFileNameWithoutExtension().trim()));
        context.listed.push_back (file);
    }
    return menu;
}

void MidiStackEditorActions::showMidiStackSetMenu()
{
    SetMenuContext context;
    auto menu = buildSetMenu (context);
    menu.setLookAndFeel (&owner.window.getLookAndFeel());
    auto* grid = owner.gridView ? owner.gridView() : nullptr;
    const auto target = grid != nullptr ? grid->getSetMenuButton().getScreenBounds() : owner.window.getScreenBounds();
    juce::Component::SafePointer<juce::Component> safe (&owner.window);
    // The context is captured by copy because the local one is gone when the answer comes.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (target),
                        [this, safe, context] (int result)
                        {
                            if (! windowGone (safe, true))
                                setMenuChosen (context, result);
                        });
}

// A dismissed menu gives 0, which lands in the default branch, fails the range test and changes
// nothing.
void MidiStackEditorActions::setMenuChosen (const SetMenuContext& context, int result)
{
    auto& port = owner.grid;
    auto refreshGrid = [this]
    {
        if (auto* grid = owner.gridView ? owner.gridView() : nullptr)
            grid->refresh();
    };
    switch (result)
    {
        case 1:
            port.saveSet();
            return refreshGrid();
        case 2:
            return saveSetAs (context);
        case 3:
            port.newSet();
            return refreshMidiStackAfterSetChange();
        case 4:
            return port.exportAsMidiFile();
        case 5:
            return deleteSet (context);
        case 6:
            // Created first so there is a folder to reveal even if no set was saved yet; an
            // existing folder is left as it is.
            context.setsFolder.createDirectory();
            return revealInFinder (context.setsFolder);
        case 7:
        {
            juce::Component::SafePointer<juce::Component> safe (&owner.window);
            chooseSetFile (context.setsFolder,
                           [this, safe] (const juce::File& chosen)
                           {
                               if (windowGone (safe, false) || chosen == juce::File())
                                   return;
                               owner.grid.loadSet (chosen);
                               refreshMidiStackAfterSetChange();
                           });
            return;
        }
        default:
            // With three listed files the ids 100 to 102 pass and 103 does not, so the index stays
            // inside the list.
            if (result >= 100 && result - 100 < (int) context.listed.size())
            {
                port.loadSet (context.listed[(size_t) (result - 100)]);
                refreshMidiStackAfterSetChange();
            }
            return;
    }
}

// Asks for a name and, if that name belongs to another set's file, asks again before overwriting.
// An empty name or an empty target ends the save without a message.
void MidiStackEditorActions::saveSetAs (const SetMenuContext& context)
{
    juce::Component::SafePointer<juce::Component> safe (&owner.window);
    QuilloMessageDialog::showInput (
        &owner.window, TRANS ("Save Set As"), TRANS ("Enter a name for the set:"),
        owner.grid.getMidiStackSetName(),
        TRANS ("Save"), TRANS ("Cancel"),
        [this, safe, context] (bool ok, juce::String typed)
        {
            if (! ok || windowGone (safe, true))
                return;
            const auto name = quillo::text::cleanTypedName (typed);
            if (name.isEmpty())
                return;
            const auto target = MidiStackSetFiles::fileForSetName (name, context.setsFolder);
            if (target == juce::File())
                return;
            // Shared by the direct save and the confirmed overwrite. It does not test the window
            // itself, so each caller has to do that just before.
            auto save = [this, name]
            {
                owner.grid.saveSetAs (name);
                if (auto* grid = owner.gridView ? owner.gridView() : nullptr)
                    grid->refresh();
            };
            // Saving under the current set's own file needs no question. The compare ignores case,
            // so renaming "Drums" to "drums" counts as the same file.
            if (! target.existsAsFile()
                || target.getFullPathName().equalsIgnoreCase (context.currentSetFile.getFullPathName()))
                return save();
            QuilloMessageDialog::showOkCancel (&owner.window, TRANS ("Save Set As"), TRANS ("Overwrite existing set?"),
                                               TRANS ("Overwrite"), TRANS ("Cancel"),
                                               [this, safe, save] (bool overwrite)
                                               {
                                                   // The second dialog is a wait of its own, so the
                                                   // window is tested again.
                                                   if (overwrite && ! windowGone (safe, true))
                                                       save();
                                               });
        });
}

void MidiStackEditorActions::deleteSet (const SetMenuContext& context)
{
    // The file fixed when the menu opened is the one named in the question and the one deleted,
    // whatever set is current by then.
    const auto file = context.currentSetFile;
    if (owner.grid.getMidiStackSetName().isEmpty() || ! file.existsAsFile())
        return;
    const auto message = TRANS ("Delete \"{name}\" from disk?").replace ("{name}", file.getFileNameWithoutExtension());
    juce::Component::SafePointer<juce::Component> safe (&owner.window);
    QuilloMessageDialog::showOkCancel (&owner.window, TRANS ("Delete Set"), message, TRANS ("Delete"), TRANS ("Cancel"),
                                       [this, safe, file] (bool confirmed)
                                       {
                                           if (! confirmed || windowGone (safe, false))
                                               return;
                                           // The file may have vanished while the dialog was open;
                                           // the grid still moves on to a new set, so it does not
                                           // keep the deleted one.
                                           if (file.existsAsFile())
                                               file.deleteFile();
                                           owner.grid.newSet();
                                           refreshMidiStackAfterSetChange();
                                       });
}

//==== The random set ============================================================
void MidiStackEditorActions::sendRandomSetToStack()
{
    // Without loaded cells there is nothing to overwrite, so the question is left out.
    if (! owner.grid.hasLoadedStackCells())
        return applyRandomSet (false);
    juce::Component::SafePointer<juce::Component> safe (&owner.window);
    QuilloMessageDialog::showThreeButton (&owner.window, TRANS ("MidiStack contains files"),
                                          TRANS ("Some cells are already filled. How would you like to proceed?"),
                                          TRANS ("Overwrite All"), TRANS ("Fill empty only"), TRANS ("Cancel"),
                                          [this, safe] (int answer)
                                          {
                                              // 1 overwrites all cells and 2 fills the empty ones;
                                              // other answers leave the grid alone.
                                              if (windowGone (safe, true) || (answer != 1 && answer != 2))
                                                  return;
                                              applyRandomSet (answer == 2);
                                          });
}

void MidiStackEditorActions::applyRandomSet (bool fillEmptyOnly)
{
    if (owner.lifetime != nullptr && owner.lifetime->load())
        return;
    auto& port = owner.grid;
    bool playing = false;
    for (const auto& row : port.getGridPlaybackInfo())
        playing = playing || row.playing;
    // Stopped before the draw is requested, so the grid does not go on playing while the worker is
    // busy.
    if (playing)
        port.stopStack();
    // The draw reads the library for a while; the grid is written here once it is back.
    std::vector<WindowWorkers::Flag> dropWhen { gone };
    // Either flag is enough to drop the draw: gone stands for these actions, lifetime for the
    // window. The callback below has no test of its own.
    if (owner.lifetime != nullptr)
        dropWhen.push_back (owner.lifetime);
    port.buildRandomSetForGrid (randomSetLane, fillEmptyOnly, std::move (dropWhen),
                                [this] (std::vector<quillo::master::RandomSetPlacement> picks) { writeRandomSet (picks); });
}

void MidiStackEditorActions::writeRandomSet (const std::vector<quillo::master::RandomSetPlacement>& picks)
{
    // An empty draw leaves the cells as they are, even after "Overwrite All".
    if (picks.empty())
    {
        QuilloLog::write ("Send Random Set to MidiStack: empty");
        return;
    }
    const int written = owner.grid.applyRandomSetToGrid (picks);
    if (auto* grid = owner.gridView ? owner.gridView() : nullptr)
        grid->refresh();
    QuilloLog::write ("Send Random Set to MidiStack written=" + juce::String (written));
}

//==== The record of a grid cell ==================================================
LibraryBrowse::FileRecord MidiStackEditorActions::recordForStackCell (const MidiStack::Cell& cell) const
{
    const juce::File file = cell.filePath.isNotEmpty() ? juce::File (cell.filePath) : juce::File();
    if (cell.filePath.isEmpty() || ! file.existsAsFile())
    {
        QuilloLog::write ("stack tool skipped: cell file missing " + cell.filePath);
        return {};
    }
    // The id alone is not believed. With "beat.mid" in the library, a cell file "beat_part.mid"
    // passes and "loop.mid" is treated as a plain file. The test for an empty stem is needed
    // because any name starts with an empty string.
    if (cell.dbId > 0)
    {
        const auto record = owner.library.getLibraryFileById (cell.dbId);
        const auto libraryStem = record.filePath.isNotEmpty() ? juce::File (record.filePath).getFileNameWithoutExtension()
                                                              : juce::String();
        // The file itself, or a derived copy named after it.
        if (record.found && libraryStem.isNotEmpty() && file.getFileNameWithoutExtension().startsWith (libraryStem))
            return record;
        QuilloLog::write ("stack cell dbId " + juce::String (cell.dbId) + " misses / points elsewhere, using file");
    }
    // Id 0 marks a file without a library row, and key and tempo come from the cell. The folder
    // counts as online because the file was just found on disk.
    LibraryBrowse::FileRecord built;
    built.found = true;
    built.id = 0;
    built.filePath = cell.filePath;
    built.fileName = file.getFileName();
    built.key = cell.key;
    built.tempo = cell.tempo;
    built.folderOnline = true;
    return built;
}
} // namespace quillo::ui
