#include "library/db/SqliteProcessSettings.h"

#include "app/log/QuilloLog.h"

#include <sqlite3.h>

#include <mutex>

void SqliteProcessSettings::apply()
{
    static std::once_flag applied;
    std::call_once (applied, [] {
        // SQLITE_MISUSE: SQLite had started already, with the statistics on.
        if (sqlite3_config (SQLITE_CONFIG_MEMSTATUS, 0) != SQLITE_OK)
            QuilloLog::write ("SQLite was started before this program's settings; its memory statistics stay on");
    });
}
