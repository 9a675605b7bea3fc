/*
 * Turns a connection's last error into text for logs and messages, adding the system's reason
 * where SQLite's own words are too general. I/O errors take the cause from the system error
 * number; for a file that cannot be opened or written, refusalCause looks at the file, then its
 * folder, then that number.
 */
#include "library/db/LibraryErrorText.h"

#include "app/platform/FileErrors.h"
#include "app/text/Utf8Text.h"

#include <sqlite3.h>

namespace
{
// Why the library file or its folder refuses what the connection needed: reading it
// (opening), or writing it and the journal files beside it.
juce::String refusalCause (sqlite3* connection, const juce::File& databaseFile, bool writing)
{
    if (databaseFile != juce::File())
    {
        // The file's own refusal comes first; the folder matters as well because SQLite creates
        // its journal files there.
        if (const auto refused = quillo::platform::fileAccessCause (databaseFile, writing); refused.isNotEmpty())
            return refused;
        if (const auto unwritable = quillo::platform::writeFailureCause (databaseFile.getParentDirectory());
            unwritable.isNotEmpty())
            return "its folder cannot be written: " + unwritable;
    }
    const int error = sqlite3_system_errno (connection);
    return error != 0 ? quillo::platform::describeFileError (error) : juce::String();
}
} // namespace

juce::String libraryErrorText (sqlite3* connection, const juce::File& databaseFile)
{
    if (connection == nullptr)
        return "database not open";
    // Copied into a string at once, as SQLite owns the message and may overwrite it on a later
    // call.
    const auto text = quillo::text::decodeUtf8Replacing (sqlite3_errmsg (connection));
    // The low byte is the primary code, so extended codes share a case: SQLITE_IOERR_READ is 266,
    // and 266 & 0xff gives 10, SQLITE_IOERR.
    switch (sqlite3_errcode (connection) & 0xff)
    {
        case SQLITE_IOERR:
        {
            const int error = sqlite3_system_errno (connection);
            return quillo::platform::withCause (text, error != 0 ? quillo::platform::describeFileError (error) : juce::String());
        }
        case SQLITE_CANTOPEN:
            return quillo::platform::withCause (text, refusalCause (connection, databaseFile, false));
        case SQLITE_READONLY:
            return quillo::platform::withCause (text, refusalCause (connection, databaseFile, true));
        default:
            return text;
    }
}
