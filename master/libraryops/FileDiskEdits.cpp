/*
 * Deletes or renames files on disk and brings their library rows along. The public calls filter
 * bad input, stop an audition of an affected file and start a job; the job's work step gets a
 * database pointer and runs deleteOnDisk or renameOnDisk, whose EditOutcome goes through finish to
 * the caller. In both edits the disk changes first and the row second, so a refused disk operation
 * leaves the row as it was.
 */
#include "master/libraryops/FileDiskEdits.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileIdentity.h"
#include "app/platform/FileSystem.h"
#include "app/text/TypedName.h"
#include "library/browse/FileRecordReads.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "master/libraryops/LibraryJobContext.h"

#include <algorithm>

namespace quillo::master
{
namespace
{
struct EditOutcome
{
    // Independent of message: deleting three files of which one is refused gives changed = true
    // together with a message naming the refused one.
    bool changed = false;
    juce::String message;
};

const char* const openFailedMessage = "Could not open the Quillo database.";

// Guards against a row that went away or got another path between the user's choice and the job,
// so an outdated selection cannot touch a different file.
bool rowMatches (const QuilloDatabase& db, std::int64_t id, const juce::String& path)
{
    const auto row = FileRecordReads::getMidiFileById (db, id);
    return row.found && row.filePath == path;
}

// juce::File expects an absolute path, so anything else becomes the empty File, for which
// existsAsFile is false.
juce::File fileAt (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// Lists at most five names and counts the rest: seven failures give five names and "...and 2
// more".
juce::String failedNamesMessage (const juce::StringArray& names)
{
    auto message = juce::translate ("Could not delete {count} file(s):").replace ("{count}", juce::String (names.size())) + "\n\n";
    for (int i = 0; i < std::min (5, names.size()); ++i)
        message << names[i] << "\n";
    if (names.size() > 5)
        message << juce::translate ("...and {count} more").replace ("{count}", juce::String (names.size() - 5));
    return message;
}

// ids and paths are read as pairs by index. Rows are collected in the loop and removed in one call
// after it, so only files that are gone from disk lose their row.
EditOutcome deleteOnDisk (QuilloDatabase& db, const std::vector<std::int64_t>& ids, const juce::StringArray& paths,
                          const LibraryFileLayer& disk)
{
    EditOutcome outcome;
    std::vector<std::int64_t> removals;
    juce::StringArray failedNames;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const auto& path = paths[(int) i];
        // A skipped pair is neither a removal nor a failure and adds nothing to the message.
        if (! rowMatches (db, ids[i], path))
            continue;
        const auto file = fileAt (path);
        // A file that is already gone counts as deleted, so its leftover row is removed too; the
        // delete call is reached only for an existing file.
        if (! file.existsAsFile() || disk.deleteFile (file))
        {
            removals.push_back (ids[i]);
            continue;
        }
        failedNames.add (file.getFileName());
        QuilloLog::write ("Delete: permission denied for: " + path);
    }

    // This message takes precedence: the names of refused files are reported only when the row
    // removal did not fail.
    if (! removals.empty() && ! RowWrites::deleteMidiFilesByIds (db, removals))
        outcome.message = juce::translate ("Deleted file(s) from disk, but could not remove them from the Quillo library.");
    if (outcome.message.isEmpty() && ! failedNames.isEmpty())
        outcome.message = failedNamesMessage (failedNames);
    outcome.changed = ! removals.empty();
    return outcome;
}

// Checks run from cheap to costly: the row, then the typed name, then the disk. Each refusal
// before the move returns changed = false with the sentence to show, and nothing has been altered
// by then.
EditOutcome renameOnDisk (QuilloDatabase& db, std::int64_t id, const juce::String& oldPath, const juce::String& typed,
                          const LibraryFileLayer& disk)
{
    if (! rowMatches (db, id, oldPath))
        return { false, "Could not find the selected file in the Quillo library." };
    // Cleaning can leave nothing, as when only spaces were typed, so emptiness is tested on the
    // cleaned name and not on the typed one.
    const auto cleaned = FileDiskEdits::cleanedFileName (typed);
    if (cleaned.isEmpty())
        return { false, "Please enter a file name." };
    if (quillo::text::fileNameProblem (cleaned) == quillo::text::FileNameProblem::hidden)
        return { false, quillo::text::hiddenNameSentence };

    // An unchanged name returns an empty outcome, which finish reports as success without an
    // announcement. The comparison is case-sensitive, so "song" to "Song" goes on as a real
    // rename.
    const auto oldFile = fileAt (oldPath);
    if (cleaned == oldFile.getFileNameWithoutExtension())
        return {};

    // The old extension is kept and the user types only the stem: "Take 2" for "a.mid" gives "Take
    // 2.mid".
    const auto newFileName = cleaned + oldFile.getFileExtension();
    const auto target = quillo::platform::plainChildFile (oldFile.getParentDirectory(), newFileName);
    if (target == juce::File())
        return { false, "Please enter a file name." };

    // The name is free only when nothing is there, or when what is there is the file
    // itself under another letter case (a case-insensitive volume); a distinct file
    // that differs only in case is another file on a case-sensitive one.
    if (target.exists())
    {
        // Inode numbers are unique only within one device, so both must agree. If either lookup
        // fails the two count as different files and the rename is refused.
        const auto there = quillo::platform::identityOf (target);
        const auto self = quillo::platform::identityOf (oldFile);
        const bool sameFile = there.ok && self.ok && there.device == self.device && there.inode == self.inode;
        if (! sameFile)
            return { false, "A file named \"" + newFileName + "\" already exists in this folder." };
    }

    // The exists check above can be outdated by now, so the move itself must also refuse to
    // replace a file.
    if (! disk.moveWithoutReplacing (oldFile, target))
        return { false, "Could not rename the file. Check permissions." };
    if (! RowWrites::updateFilePathName (db, id, target.getFullPathName(), newFileName))
    {
        disk.moveWithoutReplacing (target, oldFile);
        return { false, "Database update failed. File has been restored." };
    }
    return { true, {} };
}
} // namespace

juce::String FileDiskEdits::cleanedFileName (const juce::String& typed)
{
    auto name = typed.trim();
    for (const auto reserved : { '<', '>', ':', '"', '/', '\\', '|', '?', '*' })
        name = name.replaceCharacter ((juce::juce_wchar) reserved, '_');
    return name;
}

// Success is read from the message alone, so a partly refused deletion announces the change and
// still reports ok = false.
void FileDiskEdits::finish (bool changed, const juce::String& message, const Done& done)
{
    if (changed)
        context.announceLibraryChange();
    if (done)
        done (message.isEmpty(), message);
}

void FileDiskEdits::deleteFiles (const std::vector<std::int64_t>& fileIds, const juce::StringArray& paths, Done done)
{
    context.stampActivity();
    // A refused call returns without running done. The size check protects the pairing by index
    // that deleteOnDisk relies on.
    if (! LibraryJob::guard ("deleteFiles") || fileIds.empty() || (int) fileIds.size() != paths.size())
        return;
    LibraryJob::dispatchEvent ("file.delete", "Deleted file(s)", { { "count", juce::String ((int) fileIds.size()) } });
    // With no auditedFileId callback the value is -1, which the test for a positive id below rules
    // out. The audition is stopped before the job starts, so playback is not left on a file about
    // to be deleted.
    const auto audited = context.owner.auditedFileId ? context.owner.auditedFileId() : -1;
    if (audited > 0 && std::find (fileIds.begin(), fileIds.end(), audited) != fileIds.end() && context.owner.stopAudition)
        context.owner.stopAudition();

    // The work step captures its own copies of the ids, paths and file layer, so it does not reach
    // back into this object; only the completion uses this.
    LibraryJob::start<EditOutcome> (
        context.shutdownFlag, "delete files",
        [fileIds, paths, disk = context.fileLayer] (QuilloDatabase* db) {
            return db != nullptr ? deleteOnDisk (*db, fileIds, paths, disk) : EditOutcome { false, openFailedMessage };
        },
        [this, done = std::move (done)] (const EditOutcome& outcome) { finish (outcome.changed, outcome.message, done); });
}

void FileDiskEdits::renameFile (std::int64_t fileId, const juce::String& oldPath, const juce::String& newName, Done done)
{
    context.stampActivity();
    if (! LibraryJob::guard ("renameFile") || fileId <= 0 || oldPath.isEmpty())
        return;
    // Records the request, before the outcome is known; the new name is logged as typed, not as
    // cleaned.
    LibraryJob::dispatchEvent ("file.rename", "Renamed file",
                               { { "oldName", fileAt (oldPath).getFileName() }, { "newName", newName } });
    const auto audited = context.owner.auditedFileId ? context.owner.auditedFileId() : -1;
    // fileId is above zero here, so the fallback -1 cannot match.
    if (audited == fileId && context.owner.stopAudition)
        context.owner.stopAudition();

    LibraryJob::start<EditOutcome> (
        context.shutdownFlag, "rename file",
        [fileId, oldPath, newName, disk = context.fileLayer] (QuilloDatabase* db) {
            return db != nullptr ? renameOnDisk (*db, fileId, oldPath, newName, disk) : EditOutcome { false, openFailedMessage };
        },
        [this, done = std::move (done)] (const EditOutcome& outcome) { finish (outcome.changed, outcome.message, done); });
}
} // namespace quillo::master
