/*
 * Works out which folders a removal really concerns and words the question and the receipt for it.
 * buildFolderRemovalPrompt first resolves the ids to watched roots, then keeps those paths that no
 * chosen root already covers, and finally picks a text by how many of each are left. It removes
 * nothing; the caller gets the lists along with the texts.
 */
#include "ui/fileops/FolderRemovalPrompt.h"

namespace quillo::ui
{
juce::String watchedFolderName (const LibraryBrowse::WatchedFolder& folder)
{
    return folder.displayName.isNotEmpty() ? folder.displayName : juce::File (folder.folderPath).getFileName();
}

bool liesUnderRoot (const juce::String& path, const juce::String& rootPath)
{
    // The added slash keeps "/music/jazz2" from counting as under "/music/jazz"; the root itself
    // does not count either.
    return path.startsWith (juce::File (rootPath).getFullPathName() + "/");
}

FolderRemovalPrompt buildFolderRemovalPrompt (const std::vector<LibraryBrowse::WatchedFolder>& watched,
                                              const std::vector<juce::int64>& ids, const std::vector<juce::String>& paths)
{
    FolderRemovalPrompt prompt;
    for (const auto id : ids)
    {
        // Only positive ids are looked up; one that matches no watched folder is dropped without
        // notice.
        if (id <= 0)
            continue;
        for (const auto& folder : watched)
            if (folder.id == id)
            {
                prompt.roots.push_back (folder);
                break;
            }
    }

    juce::String rootName;
    for (const auto& path : paths)
    {
        // A subfolder of a chosen root goes with that root, so it is not listed separately. This
        // needs prompt.roots to be complete, which is why the ids come first.
        const bool covered = std::any_of (prompt.roots.begin(), prompt.roots.end(),
                                          [&] (const auto& root) { return liesUnderRoot (path, root.folderPath); });
        if (covered)
            continue;
        // A path under no watched folder finds no match here and is left out.
        for (const auto& folder : watched)
            if (liesUnderRoot (path, folder.folderPath))
            {
                prompt.subfolders.push_back (path);
                // Overwritten by each accepted path, but read only when the total is 1, where it
                // belongs to that single subfolder.
                rootName = watchedFolderName (folder);
                break;
            }
    }

    prompt.total = (int) (prompt.roots.size() + prompt.subfolders.size());
    if (prompt.total == 0)
        return prompt;

    if (prompt.total == 1 && prompt.roots.size() == 1)
    {
        const auto& root = prompt.roots.front();
        prompt.title = TRANS ("Remove Folder");
        prompt.message = TRANS ("Remove folder '{name}' from library?\n\nThis will remove the folder and its MIDI files from the "
                                "library.\nPath: {path}")
                             .replace ("{name}", watchedFolderName (root))
                             .replace ("{path}", root.folderPath);
        return prompt;
    }
    if (prompt.total == 1)
    {
        prompt.title = TRANS ("Remove Folder");
        prompt.message = TRANS ("Remove folder '%s' from library?\n\nIts MIDI files are removed from the library. Files on "
                                "disk stay.\nYou can bring it back from the right-click menu of '%ROOT%'.")
                             .replace ("%ROOT%", rootName)
                             .replace ("%s", juce::File (prompt.subfolders.front()).getFileName());
        return prompt;
    }

    juce::StringArray names;
    for (const auto& root : prompt.roots)
        names.add (watchedFolderName (root));
    for (const auto& path : prompt.subfolders)
        names.add (juce::File (path).getFileName());
    juce::String list = names.joinIntoString (", ");
    // Up to three names are written out; five become the first three "and 2 more".
    if (names.size() >= 4)
    {
        juce::StringArray firstThree (names);
        firstThree.removeRange (3, names.size() - 3);
        list = TRANS ("%NAMES% and %d more")
                   .replace ("%NAMES%", firstThree.joinIntoString (", "))
                   .replace ("%d", juce::String (names.size() - 3));
    }
    prompt.title = TRANS ("Remove Folders");
    // One subfolder among the choices is enough for the second wording, even when roots are chosen
    // too.
    const auto body = prompt.subfolders.empty()
                          ? TRANS ("Remove {count} folders from library?\n\nThis will remove them and their MIDI files from the "
                                   "library.\n\n{names}")
                          : TRANS ("Remove {count} folders from library?\n\nTheir MIDI files are removed from the library. Files "
                                   "on disk stay.\nYou can bring them back from the right-click menu of their watched "
                                   "folders.\n\n{names}");
    prompt.message = body.replace ("{count}", juce::String (prompt.total)).replace ("{names}", list);
    return prompt;
}

juce::String folderRemovalReceipt (int done, int total, const juce::String& name)
{
    // Tested first, so 1 of 3 reads "Removed 1 of 3 folders"; the name appears only when the
    // single folder asked for was removed.
    if (done < total)
        return TRANS ("Removed %d of %TOTAL% folders").replace ("%TOTAL%", juce::String (total)).replace ("%d", juce::String (done));
    if (done == 1)
        return TRANS ("Removed folder: %s").replace ("%s", name);
    return TRANS ("Removed %d folders").replace ("%d", juce::String (done));
}
} // namespace quillo::ui
