#include "library/db/QuilloDatabase.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileErrors.h"
#include "library/db/LibraryErrorText.h"

#include <sqlite3.h>

namespace
{
// Readers wait this long for a writer's exclusive phase before a statement fails.
constexpr int readOnlyBusyTimeoutMs = 5000;
} // namespace

bool QuilloDatabase::openReadOnly (const juce::File& file)
{
    resetForOpen (file);

    const auto fail = [] (const juce::String& logged)
    {
        QuilloLog::write ("DB openReadOnly failed: " + logged);
        return false;
    };
    // A failed step after SQLite opened the file: the error text and identity stay.
    const auto closeAfterFailure = [this]
    {
        excludedSubfoldersAvailable = false;
        close();
    };

    if (! file.existsAsFile())
    {
        openError = "database file not found: " + file.getFullPathName();
        return fail (openError);
    }

    sqlite3* handle = nullptr;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
    {
        // The file given and why it refused: "permission denied" for one this user may not read.
        const auto message = file.getFullPathName() + ": "
                             + (handle != nullptr ? libraryErrorText (handle, file) : juce::String ("unknown error"));
        openError = "sqlite open (read-only) failed: " + message;
        if (handle != nullptr)
            sqlite3_close_v2 (handle);
        return fail (message);
    }
    db = handle;
    keepIdentityOfOpenedFile();
    // Before the first read: the pragmas read the schema, and a writer's exclusive phase
    // (another connection's last close checkpointing, say) must be waited for, not fail.
    sqlite3_busy_timeout (db, readOnlyBusyTimeoutMs);

    // Reading a WAL library opens (or makes) the shared-memory file beside it, which a
    // folder that cannot be written refuses (the error text says so).
    if (! execute ("PRAGMA schema_version") && (sqlite3_errcode (db) & 0xff) == SQLITE_CANTOPEN)
    {
        openError = file.getFullPathName() + ": " + lastError();
        fail (openError);
        closeAfterFailure();
        return false;
    }

    static const char* const pragmas[] = { "PRAGMA cache_size=-64000", "PRAGMA temp_store=MEMORY", memoryMapPragma };
    for (auto* pragma : pragmas)
    {
        if (execute (pragma))
            continue;
        openError = "read-only pragma failed (" + juce::String (pragma) + "): " + lastError();
        fail (openError);
        closeAfterFailure();
        return false;
    }

    if (! registerCustomFunctions())
    {
        if (openError.isEmpty())
            openError = "custom function registration failed: " + lastError();
        closeAfterFailure();
        return false;
    }

    if (! schemaSanityCheck())
    {
        if (openError.isEmpty())
            openError = "schema sanity check failed: " + lastError();
        // An empty file is a library whose first open could not set it up (a full
        // disk, a folder it may not write): that is why it has no tables.
        if (file.getSize() == 0)
            if (const auto why = quillo::platform::noRoomCause (file.getParentDirectory()); why.isNotEmpty())
                openError = quillo::platform::withCause (openError, "the library file is empty and cannot be set up: " + why);
        fail (openError);
        closeAfterFailure();
        return false;
    }

    excludedSubfoldersAvailable = hasObject ("table", "excluded_subfolder_paths");
    return true;
}
