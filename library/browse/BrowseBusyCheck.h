#pragma once

class QuilloDatabase;

// The connection's last error says another connection held the database (SQLite's busy
// or locked texts, any case); such a read is given up, not retried. The connection's
// thread only.
bool isDatabaseBusyOrLocked (const QuilloDatabase& db);
