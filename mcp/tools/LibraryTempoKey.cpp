/*
 * Hands one path to the shared resolver; a failed open yields a default record instead of an
 * error.
 */
#include "mcp/tools/LibraryTempoKey.h"

#include "library/db/QuilloDatabase.h"
#include "mcp/tools/LibraryAccess.h"

namespace quillo::mcp
{
LibraryBrowse::FileRecord lookupLibraryTempoKey (const juce::String& path)
{
    QuilloDatabase db;
    if (! db.openReadOnly (libraryDbFile()))
        return {};
    return resolveLibraryPath (db, path);
}
} // namespace quillo::mcp
