/* Preloaded into a child program (LD_PRELOAD): every SQLite connection that program opens
   on the file named by QUILLO_TEST_FULL_LIBRARY gets SQLite's page limit at the file's size
   then ("PRAGMA max_page_count"), so the first write that grows the library fails with
   SQLITE_FULL, as on a full disk. The program must use the shared SQLite library. */
#include <sqlite3.h>

#include <stdlib.h>
#include <string.h>

static int limitPagesOnOpen (sqlite3* db, const char** error, const struct sqlite3_api_routines* api)
{
    (void) error;
    (void) api;
    const char* wanted = getenv ("QUILLO_TEST_FULL_LIBRARY");
    const char* name = sqlite3_db_filename (db, "main");
    /* A limit below the present size is raised to it. */
    if (wanted != NULL && name != NULL && strcmp (wanted, name) == 0)
        sqlite3_exec (db, "PRAGMA max_page_count = 1", NULL, NULL, NULL);
    return SQLITE_OK;
}

__attribute__ ((constructor)) static void installPageLimit (void)
{
    sqlite3_auto_extension ((void (*) (void)) limitPagesOnOpen);
}
