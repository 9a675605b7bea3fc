/*
 * Brings files into a folder one by one and reports the result. For each path importInto chooses
 * the changed copy or the original, finds a free name, copies or moves the file and updates an
 * Outcome, which statusText turns into a sentence. A file that fails is counted as skipped and the
 * loop goes on. watchedFolderIdForFolder is independent of this and finds the watched folder
 * covering a path.
 */
#include "ui/sidebar/FolderFileImport.h"

#include "app/log/QuilloLog.h"
#include "app/paths/BulkExportPaths.h"
#include "app/platform/FileSystem.h"

namespace quillo::ui
{
juce::String FolderFileImport::Outcome::statusText() const
{
    juce::String text;
    if (imported < 1)
        text = TRANS ("No MIDI files imported");
    else if (imported == changed)
        text = (changed == 1 ? TRANS ("Copied %d changed MIDI file") : TRANS ("Copied %d changed MIDI files")).replace ("%d", juce::String (changed));
    else if (moved < 1)
        text = (imported == 1 ? TRANS ("Copied %d MIDI file") : TRANS ("Copied %d MIDI files")).replace ("%d", juce::String (imported));
    else
        text = (imported == 1 ? TRANS ("Moved %d MIDI file") : TRANS ("Moved %d MIDI files")).replace ("%d", juce::String (imported));
    if (skipped > 0)
        text << " " << TRANS ("(%d skipped)").replace ("%d", juce::String (skipped));
    return text;
}

juce::int64 FolderFileImport::watchedFolderIdForFolder (const std::vector<LibraryBrowse::WatchedFolder>& folders, const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    juce::int64 best = 0;
    int bestLength = -1;
    for (const auto& w : folders)
    {
        if (! w.enabled || ! juce::File::isAbsolutePath (w.folderPath))
            continue;
        // Compared as the folder it names: a stored trailing separator does not count.
        const auto root = juce::File (w.folderPath).getFullPathName();
        const bool holds = path == root || path.startsWith (root + "/");
        // The longest root wins, so nested watched folders resolve to the inner one: with /m as id
        // 1 and /m/jazz as id 2, the folder /m/jazz/live gives 2. Of two equal roots the first
        // stays.
        if (holds && root.length() > bestLength)
        {
            best = w.id;
            bestLength = root.length();
        }
    }
    return best;
}

FolderFileImport::Outcome FolderFileImport::importInto (const juce::StringArray& paths, const juce::Array<juce::int64>& ids,
                                                        const juce::File& folder, bool move, const ChangedCopy& changedCopy)
{
    Outcome out;
    for (int i = 0; i < paths.size(); ++i)
    {
        juce::String changedName;
        juce::File changedFile;
        // A path without an id, or with one below 1, does not reach changedCopy and is taken as it
        // lies on disk.
        if (i < ids.size() && ids[i] >= 1 && changedCopy)
            changedFile = changedCopy (ids[i], changedName);
        const bool isChanged = changedFile.getFullPathName().isNotEmpty() && changedFile.existsAsFile();
        const auto& p = paths[i];
        const juce::File source = isChanged ? changedFile : (juce::File::isAbsolutePath (p) ? juce::File (p) : juce::File());
        if (source == juce::File() || ! source.existsAsFile())
        {
            ++out.skipped;
            continue;
        }
        const auto baseName = isChanged ? changedName : source.getFileNameWithoutExtension();
        const auto ext = source.getFileExtension();
        // The preferred name. If a.mid and a_1.mid are already there, the search below settles on
        // a_2.mid.
        auto destination = BulkExportPaths::plainChildFile (folder, baseName + ext);
        // A file dropped onto the folder it is already in has itself as destination. It has to be
        // caught before the search, which would otherwise make a numbered duplicate of it.
        if (destination == juce::File() || destination.getFullPathName() == source.getFullPathName())
        {
            ++out.skipped;
            continue;
        }
        // A name held by a folder ends the search; the copy onto it then fails.
        for (int n = 1; destination.existsAsFile(); ++n)
            destination = BulkExportPaths::plainChildFile (folder, baseName + "_" + juce::String (n) + ext);

        // A changed copy is copied even when a move was asked for, and the original stays where it
        // is.
        const bool moving = move && ! isChanged;
        const bool ok = moving ? platform::moveWithoutReplacing (source, destination) : platform::copyWithoutReplacing (source, destination);
        if (! ok)
        {
            ++out.skipped;
            QuilloLog::write ("[FolderDrop] could not " + juce::String (moving ? "move '" : "copy '") + source.getFullPathName() + "'");
            continue;
        }
        ++out.imported;
        if (isChanged)
            ++out.changed;
        if (moving)
        {
            ++out.moved;
            // Being a set, it holds a folder once however many files left it.
            out.movedFrom.insert (source.getParentDirectory().getFullPathName());
        }
    }
    return out;
}
} // namespace quillo::ui
