/*
 * Renames files and their library rows block by block, with a journal written ahead of the moves.
 * A run groups the items into chains, packs the chains into blocks and takes each block from old
 * names to temporary names, to new names and then to the library update; an error moves that
 * block's files back and ends the run. Repair reads the journals that lack a done record and,
 * going by the library's stored path and the block's last record, finishes a rename or returns the
 * file to its old name.
 */
#include "library/rename/BatchRenameRunner.h"

#include "app/json/FiniteNumber.h"
#include "app/json/JsonReader.h"
#include "app/log/QuilloLog.h"
#include "app/paths/TemporaryFiles.h"
#include "app/platform/FileErrors.h"
#include "app/platform/FileSystem.h"
#include "library/browse/FileRecordReads.h"
#include "library/db/LibraryConnection.h"
#include "library/db/RowWrites.h"
#include "library/db/ScopedLibraryDbLock.h"
#include "library/rename/RenameJournal.h"

#include <cerrno>
#include <map>
#include <numeric>
#include <set>

namespace
{
using quillo::platform::withCause;

// One hook for the whole process, kept in a function so that it exists before its first use.
// Access to it is not synchronised: set it only while no run or repair is active.
std::function<bool (BatchRenameRunner::Step)>& stepHook()
{
    static std::function<bool (BatchRenameRunner::Step)> hook;
    return hook;
}

// With no hook set every step goes ahead. A hook that returns false makes the step fail like a
// real error, and it is asked about the moves of a rollback or a repair as well.
bool stepAllowed (BatchRenameRunner::Step step)
{
    const auto& hook = stepHook();
    return ! hook || hook (step);
}

// The entry of the file's folder whose name is the file's, letter case included.
// Where the folder tells case apart a direct look-up answers; listing a large
// folder for every call made the repair far too slow.
juce::String exactNameOnDisk (const juce::File& file)
{
    switch (quillo::platform::checkExactName (file))
    {
        case quillo::platform::ExactName::present:
            return quillo::platform::fileBelow (file.getParentDirectory(), file.getFileName()).getFullPathName();
        case quillo::platform::ExactName::absent:
            return {};
        case quillo::platform::ExactName::unknown:
            break;
    }
    // The comparison respects letter case, so a folder that holds "Song.mid" gives nothing for
    // "song.mid" even where the volume treats the two as one file.
    const auto name = file.getFileName();
    for (const auto& child : file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        if (child.getFileName() == name)
            return child.getFullPathName();
    return {};
}

// On a failed move, cause (when given) says why the system refused it.
bool moveWithoutOverwrite (const juce::File& source, const juce::File& target, bool* targetExisted = nullptr,
                           juce::String* cause = nullptr)
{
    bool occupied = false;
    const auto targetPath = target.getFullPathName();
    // A link whose target is gone does not count as existing, yet it takes up the name, hence the
    // second test.
    if (targetPath.isNotEmpty() && (target.exists() || target.isSymbolicLink()))
    {
        // A case-only rename on a volume that ignores case finds its own file there.
        if (! source.getFullPathName().equalsIgnoreCase (targetPath))
            occupied = true;
        else
        {
            const auto sourceExact = exactNameOnDisk (source);
            occupied = sourceExact.isEmpty() || exactNameOnDisk (target) != sourceExact;
        }
    }
    // Written before any return, so a caller can tell a taken name from a move that failed for
    // another reason.
    if (targetExisted != nullptr)
        *targetExisted = occupied;
    if (occupied)
        return false;
    // Nothing to move counts as success, without asking the hook.
    if (source.getFullPathName() == targetPath)
        return true;
    if (! stepAllowed (BatchRenameRunner::Step::move))
        return false;
    // The look at the target above may be out of date by now, so the move itself must not replace
    // a file either.
    if (quillo::platform::renameWithoutReplacing (source, target))
        return true;
    // errno is read straight after the failed call, before another call can change it.
    if (cause != nullptr)
        *cause = quillo::platform::describeFileError (errno);
    return false;
}

bool writeRecord (RenameJournal& journal, std::initializer_list<std::pair<const char*, juce::var>> members)
{
    if (! stepAllowed (BatchRenameRunner::Step::journalWrite))
    {
        // A refused write leaves the stream failed, as a real one does.
        journal.close();
        return false;
    }
    // The var made from this pointer below shares ownership by reference count, so the object
    // needs no delete.
    auto* object = new juce::DynamicObject();
    for (const auto& [key, value] : members)
        object->setProperty (key, value);
    return journal.writeLine (juce::var (object));
}

// The temporary file stays in the old file's folder, so the move is a rename within one folder.
// The position is the item's index in the whole list, which differs for each item of a run.
juce::File temporaryFileFor (const juce::File& old, int block, size_t position)
{
    return quillo::platform::fileBelow (old.getParentDirectory(),
                                        quillo::TemporaryFiles::renameName (old.getFileName(), block, (std::int64_t) position));
}

// The new name in the file's own folder, whatever it starts with (the framework's
// sibling reads a leading "~" as a home folder); empty for a name that would leave it.
juce::File targetOf (const BatchRenameRunner::Item& item)
{
    return quillo::platform::plainChildFile (juce::File (item.path).getParentDirectory(), item.newName);
}

// Groups of items that must share a block: one's new name is another's old name.
std::vector<std::vector<size_t>> chainsOf (const std::vector<BatchRenameRunner::Item>& items)
{
    // A union-find forest: each item points towards the root of its group and starts as its own
    // root. The look-up shortens the path as it climbs.
    std::vector<size_t> parent (items.size());
    std::iota (parent.begin(), parent.end(), size_t { 0 });
    auto find = [&parent] (size_t i) {
        while (parent[i] != i)
        {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    };

    // Keys are in lower case, so names that differ only by case are linked as they would clash on
    // a volume that ignores case. Elsewhere this merely puts two items into one block without
    // need.
    std::map<juce::String, size_t> byOldKey;
    for (size_t i = 0; i < items.size(); ++i)
        byOldKey[items[i].path.toLowerCase()] = i;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto newKey = targetOf (items[i]).getFullPathName().toLowerCase();
        if (const auto it = byOldKey.find (newKey); it != byOldKey.end())
        {
            const auto a = find (i), b = find (it->second);
            // The smaller index becomes the root. With a to b, b to c and x to y as items 0, 1 and
            // 2, items 0 and 1 end up under root 0 and item 2 stays alone, which gives the chains
            // {0, 1} and {2}.
            if (a != b)
                parent[std::max (a, b)] = std::min (a, b);
        }
    }

    std::vector<std::vector<size_t>> chains;
    // Maps a root to its chain's place in the result, so chains come in the order of their first
    // items and keep the item order inside.
    std::map<size_t, size_t> chainOfRoot;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto root = find (i);
        const auto [it, added] = chainOfRoot.emplace (root, chains.size());
        if (added)
            chains.emplace_back();
        chains[it->second].push_back (i);
    }
    return chains;
}

// Packs whole chains into blocks in their given order. With a limit of 4, chains of 3, 2 and 1
// items give two blocks of 3. A chain longer than the limit is not split and gets a block of its
// own, because one of its files may need a name that another must first give up.
std::vector<std::vector<size_t>> blocksOf (const std::vector<std::vector<size_t>>& chains)
{
    std::vector<std::vector<size_t>> blocks;
    std::vector<size_t> block;
    for (const auto& chain : chains)
    {
        if (! block.empty() && block.size() + chain.size() > BatchRenameRunner::blockLimit)
            blocks.push_back (std::exchange (block, {}));
        block.insert (block.end(), chain.begin(), chain.end());
    }
    if (! block.empty())
        blocks.push_back (std::move (block));
    return blocks;
}

// Takes a failed block back in two passes, using where each state says its file is now. Files that
// already have their new name first return to their temporary one, since that new name may be the
// old name of another file in the block. Files that never moved are left alone.
void rollBack (std::vector<BatchRenameRunner::MoveState>& states, const std::vector<BatchRenameRunner::Item>& items)
{
    for (auto& state : states)
    {
        const auto old = juce::File (items[state.index].path);
        const auto path = state.current.getFullPathName();
        if (path != old.getFullPathName() && ! path.equalsIgnoreCase (state.temp.getFullPathName())
            && state.current.existsAsFile() && moveWithoutOverwrite (state.current, state.temp))
            state.current = state.temp;
    }
    for (auto it = states.rbegin(); it != states.rend(); ++it)
    {
        if (! it->current.getFullPathName().equalsIgnoreCase (it->temp.getFullPathName()))
            continue;
        const auto old = juce::File (items[it->index].path);
        // On failure the file keeps its temporary name. The journal holds that name and gets no
        // done record after an error, so a later repair can still find the file.
        if (moveWithoutOverwrite (it->current, old))
            it->current = old;
        else
            QuilloLog::write ("BatchRename: rollback move failed for " + it->current.getFullPathName());
    }
}

// Runs one block; the error text, empty on success.
juce::String runBlock (const std::vector<BatchRenameRunner::Item>& items, const std::vector<size_t>& block, int number,
                       LibraryConnection& db, RenameJournal& journal, std::vector<BatchRenameRunner::MoveState>& states)
{
    // Checked for the whole block before anything is written or moved, so this error leaves
    // nothing to undo.
    for (const auto index : block)
        if (targetOf (items[index]) == juce::File())
            return "new name leaves the file's folder";

    // Every file's line is in the journal before the first one moves, so no temporary name can
    // exist on disk that the journal does not know.
    for (const auto index : block)
    {
        const auto& item = items[index];
        const juce::File old (item.path);
        const auto target = targetOf (item);
        const auto temp = temporaryFileFor (old, number, index);
        if (! writeRecord (journal, { { "id", (juce::int64) item.id },
                                      { "old", old.getFullPathName() },
                                      { "new", target.getFullPathName() },
                                      { "temp", temp.getFullPathName() },
                                      { "block", number } }))
            return withCause ("could not flush rename journal", journal.failureCause());
        // The current place starts as the old path. If the third line of five cannot be written,
        // the two states made so far still say "old" and the rollback moves nothing.
        states.push_back ({ index, old, temp, target });
    }

    // All files leave their old names before any takes its new one. That is what lets a.mid and
    // b.mid swap names: both are free once this loop ends.
    for (auto& state : states)
    {
        juce::String cause;
        if (! moveWithoutOverwrite (state.current, state.temp, nullptr, &cause))
            return withCause ("temporary file move failed", cause);
        state.current = state.temp;
    }

    // From this record on, all files of the block are known to have reached their temporary names,
    // so a repair may go forward to the new names. Without it a repair goes back.
    if (! writeRecord (journal, { { "final", number } }))
        return withCause ("could not flush rename journal", journal.failureCause());

    // A set, so a folder shared by many files is synchronised once.
    std::set<juce::String> folders;
    for (auto& state : states)
    {
        bool targetExisted = false;
        juce::String cause;
        if (! moveWithoutOverwrite (state.current, state.target, &targetExisted, &cause))
            return targetExisted ? juce::String ("target exists") : withCause ("file move failed", cause);
        state.current = state.target;
        folders.insert (state.target.getParentDirectory().getFullPathName());
    }
    // The new names reach the device before the library records them.
    for (const auto& folder : folders)
        quillo::platform::syncFolder (juce::File (folder));

    std::vector<LibraryBrowse::PathUpdate> updates;
    updates.reserve (block.size());
    for (const auto& state : states)
        updates.push_back ({ items[state.index].id, state.target.getFullPathName(), items[state.index].newName });
    if (! stepAllowed (BatchRenameRunner::Step::commit))
        return "database batch update failed";
    // The library comes last: if the update fails, the caller's rollback can still return the
    // files to the names the library holds.
    if (! RowWrites::updateFilePathsBatch (db, updates))
        return withCause ("database batch update failed", db.lastWriteError());
    return {};
}
} // namespace

namespace
{
// Collects the journal entries whose block has no committed record, from journals without a done
// record. All lines of a file are read before any entry is judged, as the records that settle a
// block come after its entries.
std::vector<RenameJournal::Entry> pendingEntries (const juce::File& journalFolder)
{
    std::vector<RenameJournal::Entry> pending;
    for (const auto& file : journalFolder.findChildFiles (juce::File::findFiles, false, "*.jsonl"))
    {
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        bool done = false;
        int committed = 0, final = 0;
        std::vector<RenameJournal::Entry> entries;
        for (const auto& line : lines)
        {
            juce::var record;
            // A line that does not parse, for example one cut off in the middle, is passed over
            // and the others still count.
            if (quillo::json::parse (line, record).failed())
                continue;
            auto* object = record.getDynamicObject();
            if (object == nullptr)
                continue;
            if (object->hasProperty ("done"))
                done = (bool) object->getProperty ("done");
            else if (object->hasProperty ("committed"))
                committed = std::max (committed, quillo::json::wholeNumberOr (object->getProperty ("committed"), 0));
            else if (object->hasProperty ("final"))
                final = std::max (final, quillo::json::wholeNumberOr (object->getProperty ("final"), 0));
            else if (object->hasProperty ("id"))
                entries.push_back ({ quillo::json::wholeNumberOr (object->getProperty ("id"), (juce::int64) 0), object->getProperty ("old").toString(),
                                     object->getProperty ("new").toString(), object->getProperty ("temp").toString(),
                                     quillo::json::wholeNumberOr (object->getProperty ("block"), 0), false });
        }
        if (done)
            continue;
        for (auto& entry : entries)
        {
            // Blocks run in ascending order, so the highest committed number settles all blocks up
            // to it. With committed 2 and final 3, an entry of block 2 is dropped, and one of
            // block 3 is pending with its final record written.
            if (entry.block <= committed)
                continue;
            entry.finalWritten = entry.block <= final;
            pending.push_back (std::move (entry));
        }
    }
    return pending;
}

// Adds the done record to each journal that lacks it, so the next repair does not take up the same
// entries again. A file that cannot be opened stays unfinished.
void markJournalsFinished (const juce::File& journalFolder)
{
    for (const auto& file : journalFolder.findChildFiles (juce::File::findFiles, false, "*.jsonl"))
    {
        if (RenameJournal::isFinishedFile (file))
            continue;
        juce::FileOutputStream out (file, 16384);
        if (out.failedToOpen())
            continue;
        out.setPosition (file.getSize());
        out.writeText ("{\"done\":true}\n", false, false, nullptr);
        out.flush();
    }
}

void logRepairSummary (size_t checked, size_t repaired)
{
    QuilloLog::write ("BatchRename: journal repair checked " + juce::String ((juce::int64) checked) + ", repaired "
                      + juce::String ((juce::int64) repaired));
}
} // namespace

// Returns false only when the lock was not obtained. True means that there was nothing to do or
// that the pass ran to its end, even if single files could not be moved; those are logged.
bool BatchRenameRunner::repairFromJournal (LibraryConnection& db, const juce::File& journalFolder, int lockTimeoutMs)
{
    // Nothing unfinished: no lock to wait for, nobody's files to move.
    if (! RenameJournal::anyUnfinished (journalFolder))
    {
        logRepairSummary (0, 0);
        RenameJournal::pruneFinished (journalFolder);
        return true;
    }

    // Every run writes its journal under the library lock, this process's or another's:
    // with the lock held, each unfinished journal belongs to a run that is over.
    const ScopedLibraryDbLock lock (db.getDatabaseFile(), lockTimeoutMs);
    if (! lock.isHeld())
    {
        QuilloLog::write ("BatchRename: journal repair deferred, the library lock is held elsewhere; the next library writer repairs");
        logRepairSummary (0, 0);
        return false;
    }

    std::vector<RenameJournal::Entry> candidates;
    for (auto& entry : pendingEntries (journalFolder))
    {
        // The library decides which entries still need work. A row that no longer has the old path
        // was updated before the run ended, perhaps just before its committed record, and its file
        // must stay where it is.
        const auto record = FileRecordReads::getMidiFileById (db, entry.id);
        if (record.found && record.filePath == entry.oldPath)
            candidates.push_back (std::move (entry));
    }

    std::vector<const RenameJournal::Entry*> forward;
    for (const auto& entry : candidates)
    {
        // Without the final record no file of the block had started for its new name, so the entry
        // waits for the last loop, which returns it to the old one.
        if (! entry.finalWritten)
            continue;
        const juce::File temp (entry.tempPath), target (entry.newPath);
        // The temporary name still being there means that the second move did not happen. If the
        // target is taken, the file stays put and also goes back in the last loop.
        if (exactNameOnDisk (temp).isNotEmpty())
            moveWithoutOverwrite (temp, target);
        if (exactNameOnDisk (target) == entry.newPath && exactNameOnDisk (temp).isEmpty())
            forward.push_back (&entry);
    }

    size_t repaired = 0;
    if (! forward.empty())
    {
        std::vector<LibraryBrowse::PathUpdate> updates;
        for (const auto* entry : forward)
            updates.push_back ({ entry->id, entry->newPath, juce::File (entry->newPath).getFileName() });
        // When the update fails, the files first return to their temporary names and only then, in
        // the loop below, to their old ones. A direct way back could find an old name still held
        // by another file of the same chain.
        if (stepAllowed (Step::commit) && RowWrites::updateFilePathsBatch (db, updates))
            repaired = forward.size();
        else
            for (const auto* entry : forward)
                if (! moveWithoutOverwrite (juce::File (entry->newPath), juce::File (entry->tempPath)))
                    QuilloLog::write ("BatchRename: repair could not move back " + entry->newPath);
    }

    // Returns whatever still has a temporary name: entries without a final record, refused moves
    // and files taken back after a failed update. Entries that were finished have none left and
    // pass through untouched.
    for (const auto& entry : candidates)
    {
        const juce::File temp (entry.tempPath);
        const auto exact = exactNameOnDisk (temp);
        if (exact.isNotEmpty() && ! moveWithoutOverwrite (juce::File (exact), juce::File (entry.oldPath)))
            QuilloLog::write ("BatchRename: repair left temporary file " + exact);
    }

    logRepairSummary (candidates.size(), repaired);
    // Done only after all the moves, because a journal marked done yields no more entries.
    markJournalsFinished (journalFolder);
    RenameJournal::pruneFinished (journalFolder);
    return true;
}

void BatchRenameRunner::setStepHook (std::function<bool (Step)> hook)
{
    stepHook() = std::move (hook);
}

// Works through the blocks until the list ends, a stop is asked for or an error occurs; blocks
// finished before that stay renamed. It takes no lock itself, so the caller must hold the library
// lock for the whole call.
BatchRenameRunner::Result BatchRenameRunner::run (const std::vector<Item>& items, LibraryConnection& db, const juce::File& journalFolder,
                                                  const std::atomic<bool>& stopFlag, const std::function<void (int, int)>& progress)
{
    Result result;
    // One entry for each item at the same index, so results can be filled in by item index
    // whatever order the blocks run in.
    result.entries.resize (items.size());

    RenameJournal journal;
    if (! journal.open (journalFolder))
    {
        result.error = "could not create rename journal";
        return result;
    }

    int renamedCount = 0;
    int number = 0;
    for (const auto& block : blocksOf (chainsOf (items)))
    {
        // A stop is honoured only between blocks, so no block is left half moved by it.
        if (stopFlag.load())
            break;
        // Numbers start at 1, since the journal reader takes 0 to mean that no block was committed
        // or final.
        ++number;
        std::vector<MoveState> states;
        states.reserve (block.size());
        const auto error = runBlock (items, block, number, db, journal, states);
        if (error.isNotEmpty())
        {
            result.error = error;
            rollBack (states, items);
            // The whole block is marked failed with the same text, including items whose own moves
            // had worked, as all of them were rolled back.
            for (const auto index : block)
                result.entries[index] = { EntryState::failed, error };
            break;
        }

        for (const auto index : block)
        {
            result.entries[index] = { EntryState::renamed, {} };
            result.renamed.emplace_back (items[index].path, targetOf (items[index]).getFullPathName());
        }
        renamedCount += (int) block.size();
        if (progress)
            progress (renamedCount, (int) items.size());

        // The files and the library already agree here, so a failed write ends the run but undoes
        // nothing, and the entries stay marked renamed. A repair then skips them because their
        // rows no longer hold the old paths.
        if (! writeRecord (journal, { { "committed", number } }))
        {
            result.error = "could not mark rename block committed";
            break;
        }
    }

    // Items of blocks that were never reached get the reason why the run ended early.
    for (auto& entry : result.entries)
        if (entry.state == EntryState::notRun)
            entry.reason = result.error.isNotEmpty() ? result.error : (stopFlag.load() ? juce::String ("stopped") : juce::String());

    // A stopped run is marked done too, as its finished blocks are complete and the others never
    // began. After an error the record is left out, which keeps the journal open for repair.
    if (result.error.isEmpty() && writeRecord (journal, { { "done", true } }))
    {
        journal.close();
        RenameJournal::pruneFinished (journalFolder);
    }
    return result;
}
