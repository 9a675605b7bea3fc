/*
 * Gives the library tools their shared steps: locating the database file, telling whether an open
 * connection still points at it, turning argument paths into rows, and building result objects and
 * lock messages. An edit resolves its paths, writes, checks the file's identity again and then
 * announces the change, first in the database's content sequence and then in the registry's
 * counter. Bad path arguments throw RpcError, while a replaced library or an unknown collection
 * throws ToolError. Settings are read afresh by each call that needs them.
 */
#include "mcp/tools/LibraryAccess.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/ProcessInfo.h"
#include "app/settings/QuilloSettings.h"
#include "app/text/CaseMapping.h"
#include "app/text/Utf8Text.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "library/browse/BrowseSqlSupport.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WalSharedMemoryProbe.h"
#include "library/db/WatchedFolderRows.h"
#include "library/records/FileRecord.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "registry/RegistryFileCheck.h"
#include "registry/RegistryLock.h"
#include "registry/SessionRegistry.h"

#include <set>

namespace quillo::mcp
{
namespace
{
// The error text in resolveLibraryPaths spells this limit out as 500, so the two have to change
// together.
constexpr int maxPaths = 500;
} // namespace

juce::File libraryDbFile()
{
    const auto configured = juce::SystemStats::getEnvironmentVariable ("QUILLO_MCP_DB", {});
    // A relative setting is taken from the working folder, as a shell would.
    if (configured.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (configured);
    return PathProvider::forUser().getDatabaseFile();
}

juce::File toolRegistryFile()
{
    return SessionRegistry::standardFile();
}

// stillSameFile answers with a number: 1 is taken as replaced and ends the call, 2 as undecidable
// and lets it go on with the flag set, and other values pass without a trace.
void checkLibraryFileIdentity (const QuilloDatabase& db, bool& identityUnverified)
{
    const auto same = db.stillSameFile();
    if (same == 1)
        throw ToolError ("the library was replaced during this write; the change was lost, please retry");
    if (same == 2)
    {
        // An edit hands the same flag value to its check before and after the write, so the second
        // check finds it set and does not log again.
        if (! identityUnverified)
            QuilloLog::write ("MCP library write file identity is unverified");
        identityUnverified = true;
    }
}

// The sequence lives in the database and goes first. When it cannot be moved the registry is not
// touched at all, so the counter is not raised for a change the sequence does not show.
LibraryChangeSignal signalLibraryChange (QuilloDatabase& db)
{
    if (! LibraryCounts::bumpLibraryContentSeq (db))
        return LibraryChangeSignal::sequenceFailed;
    using namespace quillo::registry;
    const auto file = toolRegistryFile();
    // Held across the check and the handle (the named lock is recursive), so no handle
    // of ours recreates a file another build wrote: that would cut its processes off.
    RegistryLock lock (RegistryLock::standardName (file), RegistryLock::standardTimeoutMs);
    const RegistryLock::Guard guard (lock);
    if (! guard.isEntered())
        return LibraryChangeSignal::signalled; // the Masters still see the sequence
    if (inspectRegistryFile (file) == RegistryFileState::foreign)
    {
        QuilloLog::write ("MCP library change counter skipped: registry.dat belongs to another Quillo build");
        return LibraryChangeSignal::registryForeign;
    }
    SessionRegistry registry (file, {});
    // A registry that could not be mapped is passed over and the outcome is still signalled,
    // because the sequence has already moved by then.
    if (registry.isMapped())
        registry.notifyLibraryChanged();
    return LibraryChangeSignal::signalled;
}

void notifyLibraryEdit (QuilloDatabase& db, juce::DynamicObject& result)
{
    // The write is done by now, so a failed announcement is flagged but does not turn the edit
    // into an error. Only sequenceFailed is logged here, as signalLibraryChange has already logged
    // a foreign registry.
    const auto signal = signalLibraryChange (db);
    if (signal == LibraryChangeSignal::sequenceFailed)
        QuilloLog::write ("MCP library metadata write succeeded but content-sequence bump failed");
    if (signal != LibraryChangeSignal::signalled)
        result.setProperty ("notify_failed", true);
}

// The first bad element throws and drops what was resolved before it, so a caller gets the whole
// list checked or nothing. A well-formed path without a row is no error and goes to missing.
ResolvedLibraryPaths resolveLibraryPaths (const QuilloDatabase& db, const juce::var& arguments)
{
    const auto paths = argValue (arguments, "paths");
    if (! paths.isArray())
        throw RpcError (invalidParams, "missing or non-array required argument 'paths'");
    const auto& list = *paths.getArray();
    if (list.isEmpty() || list.size() > maxPaths)
        throw RpcError (invalidParams, "paths must contain 1..500 absolute paths");

    ResolvedLibraryPaths resolved;
    std::set<std::int64_t> ids;
    for (const auto& element : list)
    {
        // An element that is not a string becomes an empty text and fails the same check as an
        // empty path.
        const auto text = element.isString() ? element.toString() : juce::String();
        if (text.isEmpty() || ! juce::File::isAbsolutePath (text))
            throw RpcError (invalidParams, "paths must contain non-empty absolute paths");
        auto record = resolveLibraryPath (db, text);
        if (record.found)
        {
            // Several texts may reach one row, and the id set lets in only the first. With two
            // texts reaching row 7 and one reaching row 9, records holds two entries, so later
            // counts are of rows and not of arguments.
            if (ids.insert (record.id).second)
                resolved.records.push_back (std::move (record));
        }
        else
        {
            resolved.missing.addIfNotAlreadyThere (text);
        }
    }
    return resolved;
}

FlexibleCollection requireCollection (const juce::String& name, const QuilloDatabase& db)
{
    // Always the home folder's settings, also when QUILLO_MCP_DB points elsewhere.
    FlexibleCollectionManager manager;
    manager.loadFromConfiguration (QuilloSettings().getValue ("flexibleCollections", juce::var()));
    const auto collections = manager.getAllCollections();
    const FlexibleCollection* found = nullptr;
    // The whole list is searched by id before any name is looked at, so a matching id wins over an
    // earlier collection with a matching name. Within each pass the first match stays.
    for (const auto& collection : collections)
        if (found == nullptr && text::equalsIgnoringCase (collection.id, name))
            found = &collection;
    for (const auto& collection : collections)
        if (found == nullptr && text::equalsIgnoringCase (collection.name, name))
            found = &collection;
    if (found == nullptr)
    {
        juce::StringArray names;
        for (const auto& collection : collections)
            names.add (collection.name);
        throw ToolError ("unknown collection '" + name + "' (known: " + names.joinIntoString (", ") + ")");
    }
    // found points into the local list, which ends with this call, so the result has to be a copy.
    auto prepared = *found;
    // Folders held by the configuration are replaced, not added to: the drum folders come from the
    // given database, with end slashes cut, so "/kits/" becomes "/kits".
    prepared.drumFolderPaths.clear();
    for (const auto& path : WatchedFolderRows::getDrumFolderPaths (db))
        prepared.drumFolderPaths.push_back (path.trimCharactersAtEnd ("/"));
    return prepared;
}

juce::String escapeLike (const juce::String& text)
{
    return escapeLikeLiteral (text);
}

// The error is an ordinary result and not a throw. Callers may add properties to its object before
// returning it, as the edit tools do with "failed", "valid_genres" and "counts".
juce::var makeLibraryEditError (const juce::String& text)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("ok", false);
    object->setProperty ("status", "error");
    object->setProperty ("error", text);
    return juce::var (object);
}

void setLibraryEditCounts (juce::DynamicObject& result, int matched, int updated, const juce::StringArray& missing)
{
    result.setProperty ("matched", matched);
    result.setProperty ("updated", updated);
    // 5 matched rows with 2 updated give 3 unchanged. Paths in missing are in none of the three
    // numbers, and updated must not exceed matched or this goes negative.
    result.setProperty ("unchanged", matched - updated);
    juce::Array<juce::var> list;
    for (const auto& text : missing)
        list.add (text);
    result.setProperty ("missing", list);
}

void loadConfiguredGenres (GenreManager& genres)
{
    const auto stored = QuilloSettings().getGenres();
    if (stored.isArray())
        genres.loadFromConfiguration (stored);
}

juce::String libraryLockedText (const ScopedLibraryDbLock& lock)
{
    // No other process is in the way then: retrying cannot help.
    if (lock.getUnavailableCause().isNotEmpty())
        return "the library's folder cannot be written (" + lock.getUnavailableCause() + ")";
    const auto& holder = lock.getBlockingHolder();
    return "library is temporarily locked by " + (holder.isNotEmpty() ? holder : juce::String ("another Quillo process"))
           + ", please retry";
}

juce::String libraryWriteLockedText (const juce::File& databaseFile)
{
    // SQLite keeps its write lock in the shared-memory file beside the file it opened, a
    // link's target.
    const juce::File sharedMemory (ScopedLibraryDbLock::canonicalKeyFor (databaseFile) + "-shm");
    // Zero or less means that no process could be named, and the message then keeps the plain "a
    // write in progress".
    const int writer = WalSharedMemoryProbe::writerProcess (sharedMemory);
    juce::String holder ("a write in progress");
    if (writer > 0)
    {
        // With a program name the holder ends in "(Name, pid 41)", without one in "(pid 41)".
        const auto program = text::decodeUtf8Replacing (platform::processName (writer).c_str());
        holder << " (" << (program.isNotEmpty() ? program + ", " : juce::String()) << "pid " << writer << ")";
    }
    return "library is temporarily locked by " + holder + ", please retry";
}

juce::var scanCountsObject (const LibraryScan::SyncScanResult& counts)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("scanned", counts.scanned);
    object->setProperty ("added", counts.added);
    object->setProperty ("updated", counts.updated);
    object->setProperty ("removed", counts.removed);
    object->setProperty ("skipped", counts.skipped);
    object->setProperty ("corrupted", counts.corrupted);
    return juce::var (object);
}

void addRefusedLinks (juce::DynamicObject& result, const LibraryScan::SyncScanResult& counts)
{
    constexpr int maxListed = 50;
    // Without refused links the property is left out altogether, so its presence alone tells the
    // caller that there were some.
    if (counts.refusedLinks.empty())
        return;
    juce::Array<juce::var> links;
    for (const auto& link : counts.refusedLinks)
    {
        if (links.size() >= maxListed)
            break;
        auto* item = new juce::DynamicObject();
        item->setProperty ("path", link.path);
        item->setProperty ("target", link.target);
        item->setProperty ("reason", "the link leads outside the scanned folder, so it was not followed");
        links.add (juce::var (item));
    }
    result.setProperty ("refused_links", links);
}
} // namespace quillo::mcp
