#include "ui/sidebar/FolderFileImport.h"

#include "app/log/QuilloLog.h"
#include "app/paths/BulkExportPaths.h"

namespace quillo::ui
{
juce::String FolderFileImport::Outcome::statusText() const
{
    if (done == 0)
        return TRANS ("No MIDI files imported");
    auto text = juce::String::formatted (move ? TRANS ("Moved %d MIDI files") : TRANS ("Copied %d MIDI files"), done);
    if (skipped > 0)
        text << " " << juce::String::formatted (TRANS ("(%d skipped)"), skipped);
    return text;
}

juce::int64 FolderFileImport::watchedFolderIdForFolder (const std::vector<QuilloDatabase::WatchedFolder>& folders, const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    juce::int64 best = 0;
    int bestLength = -1;
    for (const auto& w : folders)
    {
        if (! w.enabled || w.folderPath.isEmpty())
            continue;
        const bool holds = path == w.folderPath || path.startsWith (w.folderPath + "/");
        if (holds && w.folderPath.length() > bestLength)
        {
            best = w.id;
            bestLength = w.folderPath.length();
        }
    }
    return best;
}

FolderFileImport::Outcome FolderFileImport::importInto (const juce::StringArray& paths, const juce::File& folder, bool move)
{
    Outcome out;
    out.move = move;
    for (const auto& p : paths)
    {
        const juce::File source (juce::File::isAbsolutePath (p) ? juce::File (p) : juce::File());
        if (source == juce::File() || ! source.existsAsFile())
        {
            ++out.skipped;
            continue;
        }
        // Moving a file into its own folder would only rename it.
        if (move && source.getParentDirectory() == folder)
        {
            ++out.skipped;
            continue;
        }
        const auto target = BulkExportPaths::mirroredTargetFile (source.getParentDirectory(), source, folder, source.getFileNameWithoutExtension());
        const bool ok = target != juce::File() && (move ? source.moveFileTo (target) : source.copyFileTo (target));
        if (ok)
            ++out.done;
        else
        {
            ++out.skipped;
            QuilloLog::write ("[FolderDrop] could not " + juce::String (move ? "move '" : "copy '") + p + "'");
        }
    }
    return out;
}
} // namespace quillo::ui
