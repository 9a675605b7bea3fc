/*
 * Carries out the writing tools: setting ratings, changing genres, and registering and scanning a
 * folder. Both edits follow one path: take the lock, check arguments, open through openForEdit,
 * read the rows' present tags, write only the rows that differ, and end in finishEdit. The scan
 * registers its folder under the lock, lets go of it, and hands the scanner a gate for its write
 * batches. A lock not obtained or a replaced library throws, while other failed opens and writes
 * come back as an object with "ok" false.
 */
#include "mcp/tools/LibraryEditTools.h"

#include "app/paths/FolderPath.h"
#include "app/platform/FileErrors.h"
#include "app/settings/QuilloSettings.h"
#include "app/text/CaseMapping.h"
#include "core/genres/GenreManager.h"
#include "core/genres/GenreUtils.h"
#include "library/db/LibraryTagStates.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "library/db/ScopedLibraryDbLock.h"
#include "library/db/WatchedFolderRows.h"
#include "library/records/FileRecord.h"
#include "library/rename/PendingRenames.h"
#include "library/scan/DrumPathPrefixes.h"
#include "library/scan/LibraryScanCore.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/LibraryAccess.h"
#include "mcp/tools/ScanBatchLock.h"

namespace quillo::mcp
{
namespace
{
constexpr int editLockTimeoutMs = 10000;
// Also the time given to PendingRenames when the scan finishes cut-off renames before it registers
// the folder.
constexpr int scanLockTimeoutMs = 1000;
constexpr int maxCorruptedListed = 50;
constexpr const char* folderWentOfflineText = "the folder went offline during the scan (moved, renamed or unplugged), "
                                              "so its library rows wait for it to come back: ";

void requireLibraryLock (const ScopedLibraryDbLock& lock)
{
    if (! lock.isHeld())
        throw ToolError (libraryLockedText (lock));
}

// The status follows the number of rows written, so an edit whose rows all had the wanted value
// already is a success with "noop".
juce::var successResult (int matched, int updated, const juce::StringArray& missing)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("ok", true);
    object->setProperty ("status", updated > 0 ? "updated" : "noop");
    setLibraryEditCounts (*object, matched, updated, missing);
    return juce::var (object);
}

// The second identity check, the flag and the change signal of an edit's result.
juce::var finishEdit (QuilloDatabase& db, juce::var result, bool identityUnverified, bool changed)
{
    // Comes after the write and throws when the file was replaced, so a lost edit is neither
    // reported as done nor announced. The flag is a copy here, which is enough because it is read
    // just below and not needed afterwards.
    checkLibraryFileIdentity (db, identityUnverified);
    auto* object = result.getDynamicObject();
    if (identityUnverified)
        object->setProperty ("identity_unverified", true);
    if (changed)
        notifyLibraryEdit (db, *object);
    return result;
}

// The writable open, the first identity check and the rows of "paths"; false when the
// library does not open (the bad-argument and replaced-file errors throw).
bool openForEdit (QuilloDatabase& db, const juce::File& file, const juce::var& arguments, bool& identityUnverified,
                  ResolvedLibraryPaths& resolved)
{
    // The identity is checked before the paths are resolved, so rows are not looked up in a file
    // that was already replaced. On false, resolved is untouched and db still holds the open error
    // for openFailedError.
    if (! db.open (file))
        return false;
    checkLibraryFileIdentity (db, identityUnverified);
    resolved = resolveLibraryPaths (db, arguments);
    return true;
}

// Keeps the order of the records. The ids are distinct because resolveLibraryPaths takes each row
// once.
std::vector<std::int64_t> idsOf (const ResolvedLibraryPaths& resolved)
{
    std::vector<std::int64_t> ids;
    for (const auto& record : resolved.records)
        ids.push_back (record.id);
    return ids;
}

// Adds the stored paths of the given rows, in the order of ids. The error has to hold an object,
// as one from makeLibraryEditError does. The nested search stays small because a call resolves at
// most 500 paths.
juce::var withFailedPaths (juce::var error, const ResolvedLibraryPaths& resolved, const std::vector<std::int64_t>& ids)
{
    juce::Array<juce::var> failed;
    for (const auto id : ids)
        for (const auto& record : resolved.records)
            if (record.id == id)
                failed.add (record.filePath);
    error.getDynamicObject()->setProperty ("failed", failed);
    return error;
}

// The edit's error with SQLite's reason for the failed write, so a full disk is named
// rather than hidden behind "cannot update". A write that waited out another connection's
// write lock is answered as a lock not obtained is: by its holder, with a retry asked for.
juce::var writeFailedError (const QuilloDatabase& db, const juce::File& file, const juce::String& text)
{
    // This throws instead of returning, so a caller with an open transaction has to roll it back
    // before calling, as toolLibraryGenre does after a failed row or commit.
    if (db.lastWriteWaitedOutLock())
        throw ToolError (libraryWriteLockedText (file));
    const auto& cause = db.lastWriteError();
    return makeLibraryEditError (cause.isNotEmpty() ? text + ": " + cause : text);
}

// The database path, with why it did not open.
juce::var openFailedError (const QuilloDatabase& db, const juce::File& file)
{
    return makeLibraryEditError (platform::withCause ("cannot open library DB: " + file.getFullPathName(), db.getOpenError()));
}
} // namespace

// Reads the present ratings and writes only the rows that differ, so status, counts and signal
// speak of real changes. Rows rated 3, 5 and 3 that are set to 5 give matched 3, updated 2 and
// unchanged 1.
juce::var toolLibraryRate (const juce::var& arguments)
{
    const auto file = libraryDbFile();
    // Declared before the database object, so it is destroyed after it and the lock outlasts the
    // connection on each way out, throws included.
    const ScopedLibraryDbLock lock (file, editLockTimeoutMs, "a rating edit");
    requireLibraryLock (lock);
    const auto rating = requireInt (arguments, "rating");
    if (rating < 0 || rating > 5)
        return makeLibraryEditError ("rating must be in range 0..5");
    QuilloDatabase db;
    bool unverified = false;
    ResolvedLibraryPaths resolved;
    if (! openForEdit (db, file, arguments, unverified, resolved))
        return openFailedError (db, file);

    std::vector<LibraryTagState> states;
    if (! readLibraryTagStates (db, idsOf (resolved), states))
        return makeLibraryEditError ("cannot read current library ratings");
    std::vector<std::int64_t> changed;
    for (const auto& state : states)
        if (state.rating != rating)
            changed.push_back (state.id);
    // With nothing to change the write is skipped, and finishEdit then sends no signal.
    if (! changed.empty() && ! RowWrites::setFilesRating (db, changed, rating))
        return writeFailedError (db, file, "cannot update library ratings");
    return finishEdit (db, successResult ((int) resolved.records.size(), (int) changed.size(), resolved.missing), unverified,
                       ! changed.empty());
}

// Adds, removes or clears a genre on the given rows. The genre is settled from the settings before
// the library is opened, so an unknown name ends the call without touching the database.
juce::var toolLibraryGenre (const juce::var& arguments)
{
    const auto file = libraryDbFile();
    const ScopedLibraryDbLock lock (file, editLockTimeoutMs, "a genre edit");
    requireLibraryLock (lock);
    // Trimmed and lowered here because the tests further down compare with these three exact
    // words: " Add " is accepted as "add".
    const auto operation = requireString (arguments, "operation").trim().toLowerCase();
    if (operation != "add" && operation != "remove" && operation != "clear")
        return makeLibraryEditError ("unknown operation '" + operation + "' (known: add, remove, clear)");

    // Stays empty for "clear", whose change test does not look at it.
    juce::String genre;
    if (operation != "clear")
    {
        const auto wanted = requireString (arguments, "genre").trim();
        if (wanted.containsChar (';'))
            return makeLibraryEditError ("genre must not contain ';'");
        GenreManager genres;
        loadConfiguredGenres (genres);
        // Only enabled genres are accepted, and the configured spelling replaces the caller's:
        // with "Deep House" configured, "deep house" is written as "Deep House".
        auto enabled = genres.getEnabledGenres();
        if (enabled.empty())
            return makeLibraryEditError ("no enabled genres are configured");
        std::sort (enabled.begin(), enabled.end(), [] (const auto& a, const auto& b) { return a.name < b.name; });
        for (const auto& definition : enabled)
            if (text::equalsIgnoringCase (definition.name, wanted))
                genre = definition.name; // the last in name order wins
        if (genre.isEmpty())
        {
            // The names go out in the sorted order from above, so the caller can pick a valid one
            // and try again.
            auto error = makeLibraryEditError ("unknown or empty genre");
            juce::Array<juce::var> names;
            for (const auto& definition : enabled)
                names.add (definition.name);
            error.getDynamicObject()->setProperty ("valid_genres", names);
            return error;
        }
    }

    QuilloDatabase db;
    bool unverified = false;
    ResolvedLibraryPaths resolved;
    if (! openForEdit (db, file, arguments, unverified, resolved))
        return openFailedError (db, file);

    // Remove and clear read and write inside one transaction, so no writer slips between.
    const bool transaction = operation != "add";
    if (transaction && ! db.beginTransaction())
        return writeFailedError (db, file, "cannot begin library genre transaction");
    std::vector<LibraryTagState> states;
    if (! readLibraryTagStates (db, idsOf (resolved), states))
    {
        // Remove and clear have their transaction open at this point, so it must be ended before
        // leaving; add has none.
        if (transaction)
            db.rollbackTransaction();
        return makeLibraryEditError ("cannot read current library genres");
    }
    std::vector<std::int64_t> changed;
    for (const auto& state : states)
    {
        const bool has = GenreUtils::hasGenre (state.genre, genre);
        // Add also counts a row that has the genre already but not from source "manual", so that
        // it is written again. Remove counts the rows that have the genre. Clear counts a row
        // unless its genre is empty and its source "auto", so clearing twice changes nothing the
        // second time.
        const bool change = operation == "add"      ? (! has || state.genreSource != "manual")
                            : operation == "remove" ? has
                                                    : (state.genre.isNotEmpty() || state.genreSource != "auto");
        if (change)
            changed.push_back (state.id);
    }

    bool applied = true;
    // The batch reports how many rows it wrote, and fewer than asked for counts as a failure: 4 of
    // 5 is not applied.
    if (operation == "add" && ! changed.empty())
        applied = RowWrites::setFileGenreBatchAdd (db, changed, genre) == (int) changed.size();
    // Writes row by row for remove and clear and stops at the first failure. For add it leaves at
    // once, as the batch above has done the work.
    for (const auto id : changed)
    {
        if (! applied || operation == "add")
            break;
        applied = operation == "remove" ? RowWrites::setFileGenreManual (db, id, genre) : RowWrites::clearFileGenreManual (db, id);
    }
    if (transaction)
    {
        // A failed commit takes the same way as a failed row: everything is rolled back and all
        // the rows meant to change are listed as failed.
        if (applied)
            applied = db.commitTransaction();
        if (! applied)
        {
            db.rollbackTransaction();
            return withFailedPaths (writeFailedError (db, file, "cannot update library genres"), resolved, changed);
        }
    }
    // Only add gets here with a failure, since remove and clear have returned above; its error
    // carries no "failed" list.
    if (! applied)
        return writeFailedError (db, file, "cannot update library genres");

    auto result = successResult ((int) resolved.records.size(), (int) changed.size(), resolved.missing);
    // An empty list on success, so a caller can read the key here as it does after a failed remove
    // or clear.
    result.getDynamicObject()->setProperty ("failed", juce::Array<juce::var>());
    return finishEdit (db, result, unverified, ! changed.empty());
}

// Registers the folder, scans it, then sorts out how the scan ended. The order of the closing
// checks matters: a replaced library comes first, as nothing may be announced for it, then the
// signal for what was written, then refusals, locks and write problems, and success last.
juce::var toolLibraryScan (const juce::var& arguments)
{
    const auto file = libraryDbFile();
    // Declared outside the registration block because the same connection serves the scan after
    // the lock is let go.
    QuilloDatabase db;
    bool unverified = false;
    bool watched = false;
    std::int64_t folderId = 0;
    juce::File folder;
    juce::String path;
    {
        // The registration only: the scan's write batches take the lock one at a time, so
        // other writers never wait for the whole scan.
        const ScopedLibraryDbLock lock (file, scanLockTimeoutMs, libraryScanHolder);
        requireLibraryLock (lock);
        const auto folderText = requireString (arguments, "folder");
        if (folderText.isEmpty() || ! juce::File::isAbsolutePath (folderText))
            throw RpcError (invalidParams, "argument 'folder' must be a non-empty absolute path");
        if (argPresent (arguments, "force") && ! argValue (arguments, "force").isBool())
            throw RpcError (invalidParams, "non-boolean argument 'force'");
        folder = juce::File (folderText);
        if (! folder.isDirectory())
            throw RpcError (invalidParams, "argument 'folder' must name an existing directory");

        if (! db.open (file))
        {
            // The reason from opening is preferred, and the connection's last error serves when
            // there is none.
            auto detail = db.getOpenError().isNotEmpty() ? db.getOpenError() : db.lastError();
            return makeLibraryEditError ("cannot open library DB (" + file.getFullPathName() + ")"
                                         + (detail.isNotEmpty() ? ": " + detail : juce::String()));
        }
        checkLibraryFileIdentity (db, unverified);
        // A cut-off batch rename is finished first, or its files would read as removed and new.
        if (! PendingRenames::finishBeforeWriting (db, scanLockTimeoutMs))
            throw ToolError ("library is temporarily locked by maintenance, please retry");
        // The one form the folder is stored and compared in, whatever the caller wrote.
        path = quillo::FolderPath::normalised (folder.getFullPathName());
        const auto& bare = path;
        // Watched folders may not lie inside one another. With "/a/b" watched, "/a/b/c" and "/a"
        // are both turned down, while the added slash lets "/a/bc" through. An exact match is a
        // rescan and ends the search.
        for (const auto& existing : WatchedFolderRows::getWatchedFolders (db, false))
        {
            const auto other = quillo::FolderPath::normalised (existing.folderPath);
            if (other == bare)
            {
                watched = true;
                break;
            }
            if (bare.startsWith (other + "/"))
                return makeLibraryEditError ("This folder is already inside a watched folder.");
            if (other.startsWith (bare + "/"))
                return makeLibraryEditError ("This folder contains an existing watched folder.");
        }
        // Called for a folder already watched as well, because the scan needs its id. An id of
        // zero or less means failure, told apart below by whether the step waited out a lock.
        folderId = WatchedFolderRows::upsertWatchedFolder (db, path, folder.getFileName(), false);
        if (folderId <= 0 && db.lastStepWaitedOutLock())
            throw ToolError (libraryWriteLockedText (file));
        if (folderId <= 0)
            return makeLibraryEditError ("cannot register watched folder: " + path);
    }
    const bool force = (bool) argValue (arguments, "force");

    // The drum folders and configured genres, as a Doruvu's scan classifies and genres.
    GenreManager genres;
    loadConfiguredGenres (genres);
    LibraryScan::ScanRejectContext rejects;
    // Built after the registration block has closed, so the first lock is released before the
    // batches ask for theirs. It also remembers why a batch was refused, which the checks after
    // the scan read.
    ScanBatchLock batches (file, db, unverified);
    const auto counts = LibraryScan::scanFolderSync (db, juce::File (path), folderId, force, {}, LibraryScan::buildDrumPathPrefixes (db),
                                                     genres.getMatchSnapshot(), &rejects, batches.gate());
    // A first registration counts as a change even when the scan found no files, since the list of
    // watched folders has grown.
    const bool changed = counts.added > 0 || counts.updated > 0 || counts.removed > 0 || ! watched || counts.changed;
    // A refusal without a lock ends the call before the signal. One caused by a lock waits until
    // the batches already written have been announced.
    if (counts.refused && ! batches.wasLocked())
        throw ToolError (batches.refusal()); // the library file was replaced
    checkLibraryFileIdentity (db, unverified);
    // Whatever the scan wrote before it stopped is announced; but not after a write waited
    // out another connection's write lock, as the announcement would wait all of it again
    // (the retry asked for writes the rest and announces it all).
    if (changed && ! counts.libraryLocked)
        signalLibraryChange (db);
    if (counts.refused)
        throw ToolError (batches.refusal());
    if (counts.libraryLocked)
        throw ToolError (libraryWriteLockedText (file));

    // An offline folder was a folder when the call began: it went while the scan read it.
    if (auto problem = counts.folderOffline ? folderWentOfflineText + path : scanWriteProblem (counts, db); problem.isNotEmpty())
    {
        // Carries the counts too, so the caller can see how far the scan came before the problem.
        auto error = makeLibraryEditError (problem);
        error.getDynamicObject()->setProperty ("folder", path);
        error.getDynamicObject()->setProperty ("counts", scanCountsObject (counts));
        return error;
    }

    juce::Array<juce::var> corrupted;
    for (const auto& entry : rejects.getCorruptedFiles())
    {
        // Cuts the list at 50 entries; the numbers in "counts" come from the scan and are not
        // affected by the cut.
        if (corrupted.size() >= maxCorruptedListed)
            break;
        auto* item = new juce::DynamicObject();
        item->setProperty ("path", entry.path);
        item->setProperty ("reason", entry.reason);
        corrupted.add (juce::var (item));
    }
    auto* result = new juce::DynamicObject();
    result->setProperty ("ok", true);
    // "noop" is left for a folder that was already watched, where nothing changed and no file was
    // scanned, such as an empty one.
    result->setProperty ("status", changed || counts.scanned > 0 ? "scanned" : "noop");
    result->setProperty ("folder", path);
    if (unverified)
        result->setProperty ("identity_unverified", true);
    result->setProperty ("counts", scanCountsObject (counts));
    result->setProperty ("corrupted", corrupted);
    addRefusedLinks (*result, counts);
    return juce::var (result);
}
} // namespace quillo::mcp
