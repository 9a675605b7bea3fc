// The statistics rows of partial indexes on a real library file whose schema was
// written by someone else: what a closing connection and the library optimize make
// of stored index texts built to mislead them.
#include "library/db/LibraryMaintenance.h"
#include "library/db/QuilloDatabase.h"

#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <future>
#include <string>

using quillo::test::RawSqlite;

namespace
{
constexpr int filesInLibrary = 50;

// An analysed library of 50 files.
juce::File analysedLibrary (const juce::String& name)
{
    const auto file = quillo::test::freshLibraryFile (name);
    QuilloDatabase db;
    EXPECT_TRUE (db.open (file));
    for (int i = 0; i < filesInLibrary; ++i)
        quillo::test::addFile (db, 0, "/x/file" + juce::String (i) + ".mid");
    EXPECT_TRUE (db.execute ("ANALYZE"));
    return file;
}

juce::String statRow (const juce::File& library, const char* index)
{
    RawSqlite raw (library);
    return raw.queryText ("SELECT stat FROM sqlite_stat1 WHERE idx = '" + juce::String (index) + "'");
}
} // namespace

TEST (EmptyIndexStatistics, StoredIndexTextsAreNeverRun)
{
    // The text after an index's last " WHERE " sits in a comment: a query that never
    // ends, a condition that calls a full index empty, and names whose bytes are not UTF-8.
    const std::string indexes =
        "CREATE INDEX endless ON midi_files(file_name) WHERE rating > 5"
        " -- WHERE (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c) > 0\n;"
        "CREATE INDEX claims_empty ON midi_files(file_name, id) WHERE rating >= 0 -- WHERE 0\n;"
        "CREATE INDEX \"bad\xC0\x80 name of an index that runs on\" ON midi_files(tempo) WHERE rating > 5 -- \xC0\x80 WHERE \xF0\n;";

    struct Path
    {
        const char* name;
        std::function<void (QuilloDatabase&, const std::atomic<bool>& stop)> run;
    };
    const Path paths[] = {
        { "a closing connection", [] (QuilloDatabase& db, const std::atomic<bool>& stop) {
             db.setCancelFlag (&stop);
             db.close();
         } },
        { "the library optimize", [] (QuilloDatabase& db, const std::atomic<bool>& stop) {
             LibraryMaintenance::optimize (db, {}, [&stop] { return stop.load(); }, true, nullptr);
             db.close();
         } },
    };
    for (const auto& path : paths)
    {
        SCOPED_TRACE (path.name);
        const auto library = analysedLibrary ("empty-index-" + juce::String ((int) (&path - paths)));
        {
            RawSqlite raw (library);
            ASSERT_EQ (sqlite3_exec (raw.handle(), indexes.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        }

        QuilloDatabase db;
        ASSERT_TRUE (db.open (library)) << db.getOpenError();
        std::atomic<bool> stop { false };
        auto finished = std::async (std::launch::async, [&] { path.run (db, stop); });
        const bool inTime = finished.wait_for (quillo::test::failureDeadline) == std::future_status::ready;
        stop = true;
        finished.wait();
        EXPECT_TRUE (inTime) << "a query from an index's stored text ran";

        EXPECT_EQ (statRow (library, "endless"), "1 1") << "an empty index gets the row of one entry";
        EXPECT_TRUE (statRow (library, "claims_empty").startsWith (juce::String (filesInLibrary) + " "))
            << statRow (library, "claims_empty");
        EXPECT_EQ (statRow (library, "idx_midi_files_key").upToFirstOccurrenceOf (" ", false, false), juce::String (filesInLibrary));
    }
}
