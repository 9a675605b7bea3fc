#include "library/db/QuilloDatabase.h"

#include "app/log/QuilloLog.h"
#include "library/search/FullTextRank.h"

void QuilloDatabase::installFullTextRank()
{
    // Without it ranked searches are ranked in SQL, more slowly.
    if (! FullTextRank::install (db))
        QuilloLog::write ("DB rank function registration failed: " + lastError());
}
