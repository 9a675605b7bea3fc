#pragma once

#include "core/collections/FlexibleCollection.h"
#include "core/genres/GenreManager.h"
#include "library/db/ScopedLibraryDbLock.h"
#include "library/records/RecordDeclarations.h"
#include "library/scan/LibraryScanCore.h"
#include "mcp/cores/LibraryPathLookup.h"

#include <juce_core/juce_core.h>

#include <vector>

class QuilloDatabase;

// What every library tool of the tool program shares: where the library is, the check
// that a write still goes to it, argument paths resolved to rows, the edit results and the
// change signal. Nothing is kept between calls. Request thread only.
namespace quillo::mcp
{
// QUILLO_MCP_DB when set and not empty, else the data folder's library file.
juce::File libraryDbFile();

// Throws ToolError when the open file was replaced; sets the flag (logging once per call)
// when that cannot be told.
void checkLibraryFileIdentity (const QuilloDatabase& db, bool& identityUnverified);

enum class LibraryChangeSignal
{
    signalled,
    sequenceFailed,  // the content sequence did not move; the counter was left alone
    registryForeign  // registry.dat is another build's: left as it is, counter skipped
};

// The content sequence, then the registry's change counter. A missing registry file is
// created; one of another size, magic or version is never recreated.
LibraryChangeSignal signalLibraryChange (QuilloDatabase& db);

// After a write that changed something: signals it, with "notify_failed" true in the
// result when that did not fully happen.
void notifyLibraryEdit (QuilloDatabase& db, juce::DynamicObject& result);

struct ResolvedLibraryPaths
{
    std::vector<LibraryBrowse::FileRecord> records; // one per row, first reach first
    juce::StringArray missing;                       // argument texts that reached no row, once each
};

// Reads and checks "paths" (1..500 absolute paths); throws RpcError -32602 on a bad one.
ResolvedLibraryPaths resolveLibraryPaths (const QuilloDatabase& db, const juce::var& arguments);

// The configured smart collection (built-ins included) with that id, else that name, both
// ignoring case, with the library's drum folders filled in; throws ToolError when none.
FlexibleCollection requireCollection (const juce::String& name, const QuilloDatabase& db);

// {"scanned", "added", "updated", "removed", "skipped", "corrupted"} of a scan.
juce::var scanCountsObject (const LibraryScan::SyncScanResult& counts);

// Adds "refused_links" when the scan did not follow links out of its folder: the first 50
// as {"path", "target", "reason"}.
void addRefusedLinks (juce::DynamicObject& result, const LibraryScan::SyncScanResult& counts);

// The configured genres of the home folder's settings (the defaults when none are stored).
void loadConfiguredGenres (GenreManager& genres);

// A backslash before every "%", "_" and "\"; the pattern carries ESCAPE '\'.
juce::String escapeLike (const juce::String& text);

juce::var makeLibraryEditError (const juce::String& text);

// "library is temporarily locked by <what held it>, please retry" for a lock not obtained;
// "the library's folder cannot be written (<folder>: <cause>)" when its lock file cannot be made.
juce::String libraryLockedText (const ScopedLibraryDbLock& lock);
// "library is temporarily locked by a write in progress (<program>, pid <n>), please
// retry" once a write waited out another connection's hold on the library's write lock;
// the program and process where the system's lock table names them.
juce::String libraryWriteLockedText (const juce::File& databaseFile);
void setLibraryEditCounts (juce::DynamicObject& result, int matched, int updated, const juce::StringArray& missing);

// registry.dat of the data folder, also when QUILLO_MCP_DB names a library elsewhere.
juce::File toolRegistryFile();
} // namespace quillo::mcp
