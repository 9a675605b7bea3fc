/*
 * Builds the file context menu for a selection and later turns the chosen id back into a call. The
 * two halves share only the ids in FileMenuId: entries with a range carry their argument as an
 * offset from the range's first id, and the dispatcher subtracts it again. One item gets the full
 * menu, cut short when it has no library id, and several items get a smaller one with counts. The
 * selection and the genre list given to the dispatcher must therefore be those the menu was built
 * from.
 */
#include "ui/fileops/FileContextMenu.h"

#include "app/platform/DesktopOpen.h"
#include "core/genres/GenreUtils.h"

namespace quillo::ui
{
namespace
{
// Callers mark the text with NEEDS_TRANS, which leaves it untranslated; the lookup happens here,
// before the count goes in, so the key stays the same for each count.
juce::String counted (const char* text, size_t count)
{
    return juce::translate (text).replace ("%d", juce::String ((int) count));
}

// Every entry goes through here, so actionAvailable can disable any of them. An empty
// actionAvailable would throw for an enabled entry; leave the default in place instead.
void addItem (juce::PopupMenu& menu, const FileMenuInput& input, int id, const juce::String& text, bool enabled = true,
              bool ticked = false)
{
    menu.addItem (id, text, enabled && input.actionAvailable (id), ticked);
}

juce::PopupMenu genreMenu (const FileMenuInput& input, const juce::String& itemGenres, bool single)
{
    juce::PopupMenu menu;
    // The range holds 99999 - 1000 + 1 = 99000 genres; further ones are dropped so that no id runs
    // into the transpose range.
    const int count = juce::jmin (input.enabledGenres.size(), FileMenuId::genreLast - FileMenuId::genreFirst + 1);
    for (int k = 0; k < count; ++k)
    {
        const auto& name = input.enabledGenres[k];
        // Ticks appear for a single item only, as several files may differ in genre.
        addItem (menu, input, FileMenuId::genreFirst + k, name, true, single && GenreUtils::hasGenre (itemGenres, name));
    }
    if (count > 0)
        menu.addSeparator();
    addItem (menu, input, FileMenuId::clearGenre, TRANS ("Clear Genre"));
    return menu;
}

void addTranspose (juce::PopupMenu& menu, const FileMenuInput& input)
{
    if (input.addTransposeMenu)
        input.addTransposeMenu (menu);
}

juce::PopupMenu singleItemMenu (const FileMenuInput& input)
{
    juce::PopupMenu menu;
    const auto& item = input.items.front();
    // An id below 1 means the item isn't in the library; it gets only the entries that work from
    // its path or the galaxy.
    const bool library = item.dbId >= 1;
    if (library)
    {
        juce::PopupMenu similar;
        // The offset is the similarity mode, so "By Melody" is mode 1. "Combined" is mode 0 though
        // it is listed last.
        addItem (similar, input, FileMenuId::similarCombined + 1, TRANS ("By Melody"));
        addItem (similar, input, FileMenuId::similarCombined + 2, TRANS ("By Rhythm"));
        addItem (similar, input, FileMenuId::similarCombined + 3, TRANS ("By Chords"));
        addItem (similar, input, FileMenuId::similarCombined + 4, TRANS ("By Arpeggios"));
        addItem (similar, input, FileMenuId::similarCombined, TRANS ("Combined"));
        menu.addSubMenu (TRANS ("Find Similar"), similar);
        addItem (menu, input, FileMenuId::createRandomSet, TRANS ("Create Random Set"));
        menu.addSeparator();

        juce::PopupMenu stack;
        addItem (stack, input, FileMenuId::autoSplit, TRANS ("Split tracks automatically"));
        stack.addSeparator();
        // The cap of 4 keeps the ids within 100 to 103, however many labels there are.
        for (int r = 0; r < juce::jmin (4, input.rowLabels.size()); ++r)
            addItem (stack, input, FileMenuId::stackRowFirst + r, input.rowLabels[r]);
        menu.addSubMenu (TRANS ("Send to MidiStack"), stack);
        addItem (menu, input, FileMenuId::sendRandomSet, TRANS ("Send Random Set to MidiStack"));
        menu.addSeparator();
        addItem (menu, input, FileMenuId::chordFitReference, TRANS ("Use as ChordFit reference"));
        menu.addSeparator();
    }

    const juce::File file (item.path);
    // A file missing from disk leaves this entry visible but disabled.
    addItem (menu, input, FileMenuId::openInFinder, quillo::platform::inFileManagerText (TRANS ("Open in {fileManager}")),
             item.path.isNotEmpty() && file.existsAsFile());
    addItem (menu, input, FileMenuId::copyPath, TRANS ("Copy path to clipboard"));
    // Both branches use the id revealInList, only under different texts, so the menu never holds
    // it twice.
    if (input.fromGalaxy)
    {
        addItem (menu, input, FileMenuId::revealInList, TRANS ("Reveal in List View"));
        addItem (menu, input, FileMenuId::findSimilarInGalaxy, TRANS ("Find Similar in Galaxy"));
    }
    else if (library)
        addItem (menu, input, FileMenuId::revealInList, TRANS ("Go to Folder"));

    if (! library)
        return menu;
    menu.addSeparator();
    addItem (menu, input, FileMenuId::changeBpm, TRANS ("Change BPM..."));
    addItem (menu, input, FileMenuId::changeKey, TRANS ("Change key..."));
    addItem (menu, input, FileMenuId::renameFile, TRANS ("Rename File..."));
    addItem (menu, input, FileMenuId::batchRename, TRANS ("Rename with rules..."));
    if (input.wouldSaveChanged)
        addItem (menu, input, FileMenuId::saveChangedCopy, TRANS ("Save Copy with Transformations"));
    addItem (menu, input, FileMenuId::deleteFiles, TRANS ("Delete File..."));
    menu.addSeparator();
    addItem (menu, input, FileMenuId::setType, TRANS ("Set Type..."));
    menu.addSubMenu (TRANS ("Set Genre"), genreMenu (input, item.genre, true));
    addTranspose (menu, input);
    return menu;
}

juce::PopupMenu severalItemsMenu (const FileMenuInput& input)
{
    juce::PopupMenu menu;
    const auto n = input.items.size();
    addItem (menu, input, FileMenuId::changeBpm, counted (NEEDS_TRANS ("Change BPM for %d files..."), n));
    addItem (menu, input, FileMenuId::changeKey, counted (NEEDS_TRANS ("Change key for %d files..."), n));
    addItem (menu, input, FileMenuId::setType, counted (NEEDS_TRANS ("Set Type for %d files..."), n));
    // No item genres are passed, since nothing is ticked for several files.
    menu.addSubMenu (counted (NEEDS_TRANS ("Set Genre for %d files"), n), genreMenu (input, {}, false));
    addTranspose (menu, input);
    menu.addSeparator();
    addItem (menu, input, FileMenuId::batchRename, counted (NEEDS_TRANS ("Rename %d files..."), n));
    addItem (menu, input, FileMenuId::deleteFiles, counted (NEEDS_TRANS ("Delete %d files..."), n));
    return menu;
}

// Lets any action be left unset: an empty function is skipped. It returns void, so the dispatcher
// can write `return call (...)`.
template <typename Fn, typename... Args>
void call (const Fn& fn, Args&&... args)
{
    if (fn)
        fn (std::forward<Args> (args)...);
}
} // namespace

juce::PopupMenu buildFileContextMenu (const FileMenuInput& input)
{
    if (input.items.empty())
        return {};
    return input.items.size() == 1 ? singleItemMenu (input) : severalItemsMenu (input);
}

bool selectionWouldSaveChanged (const std::vector<FileContextItem>& items,
                                const std::function<bool (const FileContextItem&)>& renders)
{
    // Bounds the cost of opening the menu: `renders` runs at most 200 times.
    if (items.size() > 200)
        return true;
    // Items outside the library are skipped without asking `renders`, and the first hit ends the
    // search.
    for (const auto& item : items)
        if (item.dbId >= 1 && renders (item))
            return true;
    return false;
}

std::vector<juce::int64> fileIdsOf (const std::vector<FileContextItem>& items)
{
    // Nothing is filtered, so ids below 1 are kept and positions match those of the items.
    std::vector<juce::int64> ids;
    for (const auto& each : items)
        ids.push_back (each.dbId);
    return ids;
}

void dispatchFileMenuResult (int id, const std::vector<FileContextItem>& items, const juce::StringArray& enabledGenres,
                             const FileMenuActions& actions)
{
    // A JUCE menu closed without a choice returns 0.
    if (id == 0 || items.empty())
        return;
    // Similarity search and stack rows act on this first item alone; genre and transpose entries
    // take all the ids.
    const auto& item = items.front();
    const auto ids = fileIdsOf (items);
    const bool single = items.size() == 1;

    using namespace FileMenuId;
    // The ranges are tested before the switch and don't overlap its ids. Id 12 gives mode 2.
    if (id >= similarCombined && id <= similarLast)
        return call (actions.findSimilarInList, item.dbId, id - similarCombined);
    if (id >= stackRowFirst && id <= stackRowLast)
        return call (actions.loadStackRow, id - stackRowFirst, item.dbId);
    if (id >= genreFirst && id <= genreLast)
    {
        // The id holds just an index, so 1002 means enabledGenres[2]. An index past the end of the
        // list does nothing.
        if (id - genreFirst < enabledGenres.size())
            call (actions.setGenre, ids, enabledGenres[id - genreFirst]);
        return;
    }
    if (id >= transposeFirst && id <= transposeLast)
        return call (actions.transpose, ids, id - transposeFirst);

    switch (id)
    {
        case clearGenre: return call (actions.clearGenre, ids);
        case renameFile:
        // These two need exactly one file; for a larger selection the id is ignored.
        case autoSplit: return single ? call (actions.run, id, items) : void();
        case openInFinder:
        case copyPath:
        case revealInList:
        case findSimilarInGalaxy:
        case chordFitReference:
        case createRandomSet:
        case deleteFiles:
        case changeBpm:
        case changeKey:
        case batchRename:
        case saveChangedCopy:
        case sendRandomSet:
        case setType: return call (actions.run, id, items);
        // A new entry needs a case above, or choosing it does nothing.
        default: return;
    }
}
} // namespace quillo::ui
