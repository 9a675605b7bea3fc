#pragma once

class LibraryConnection;

// The connection's last error says another connection held the database (SQLite's busy
// or locked texts, any case); such a read is given up, not retried. The connection's
// thread only.
bool isDatabaseBusyOrLocked (const LibraryConnection& db);

// The connection's last statement ended in an error (any code but OK, ROW and DONE): a
// read that came back empty because of it is a failure, not an empty result. The
// connection's thread only.
bool lastReadFailed (const LibraryConnection& db);
