#pragma once

#include <juce_core/juce_core.h>

struct sqlite3;

// SQLite's text for a connection's last error, with the cause where SQLite's own words
// hide it: a "disk I/O error" names the failed system call's error (a full disk), and
// "unable to open database file" says why the library file or its folder refused (the
// file may not be read; the folder cannot be written, so the shared-memory file a
// write-ahead-log library needs cannot be made there), and "attempt to write a readonly
// database" says why the file or its folder refuses writing. "database not open"
// without a connection. The connection's thread.
juce::String libraryErrorText (sqlite3* connection, const juce::File& databaseFile);
