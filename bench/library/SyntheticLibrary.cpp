#include "bench/library/SyntheticLibrary.h"

#include "bench/BenchRuns.h"

#include "app/paths/PathProvider.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"

#include <cstdlib>

namespace quillo::bench
{
namespace
{
// One statement writes every row; the values cycle with different periods so that
// filters and sorts meet realistic mixes.
const char* const fillSql
    = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?2),"
      " f(i, name) AS (SELECT i, (CASE i % 7 WHEN 0 THEN 'Kick' WHEN 1 THEN 'Bass' WHEN 2 THEN 'Lead' WHEN 3 THEN 'Pad'"
      "   WHEN 4 THEN 'Chords' WHEN 5 THEN 'Arp' ELSE 'Groove' END) || ' ' || (i * 7919 % 100000) || '.mid' FROM n)"
      " INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added, key, tempo, duration,"
      "   track_count, note_count, rating, genre, midi_classification, time_signature, instruments_data)"
      " SELECT name, ?3 || '/' || (i % 100) || '/' || i || '_' || name, ?1, name, 1,"
      "   CASE WHEN i % 29 = 0 THEN NULL ELSE"
      "   (CASE i % 12 WHEN 0 THEN 'C' WHEN 1 THEN 'C#' WHEN 2 THEN 'D' WHEN 3 THEN 'Eb' WHEN 4 THEN 'E' WHEN 5 THEN 'F'"
      "    WHEN 6 THEN 'F#' WHEN 7 THEN 'G' WHEN 8 THEN 'Ab' WHEN 9 THEN 'A' WHEN 10 THEN 'Bb' ELSE 'B' END)"
      "   || CASE WHEN (i / 12) % 2 = 0 THEN ' major' ELSE ' minor' END END,"
      "   CASE WHEN i % 31 = 0 THEN NULL ELSE 60 + (i * 7) % 121 END, ((i % 8) + 1) * 2.0, 1 + i % 6, 16 + i % 400, i % 6,"
      "   CASE i % 5 WHEN 0 THEN 'House' WHEN 1 THEN 'House;Techno' WHEN 2 THEN 'Hip Hop' WHEN 3 THEN 'Ambient;Downtempo'"
      "    ELSE 'Pop' END,"
      "   CASE i % 7 WHEN 0 THEN 'drums' WHEN 1 THEN 'bass' WHEN 2 THEN 'melody' WHEN 3 THEN 'pad' WHEN 4 THEN 'chord'"
      "    WHEN 5 THEN 'arpeggios' ELSE 'drums;bass' END,"
      "   CASE WHEN i % 10 = 0 THEN '6/8' ELSE '4/4' END,"
      "   CASE i % 4 WHEN 0 THEN 'Drums' WHEN 1 THEN 'Bass; Piano' WHEN 2 THEN 'Synth Lead' ELSE 'Strings' END"
      " FROM f";
} // namespace

// QUILLO_BENCH_MILLION_FILES also runs every benchmark of this library on a million files.
const int SyntheticLibrary::files = std::getenv ("QUILLO_BENCH_MILLION_FILES") != nullptr ? smokeSized (1000000, 5000)
                                                                                          : smokeSized (100000, 5000);

bool SyntheticLibrary::openConnection (QuilloDatabase& db)
{
    return get().ready && db.open (get().file);
}

void SyntheticLibrary::useAsDataFolder() const
{
    ::setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
}

SyntheticLibrary::SyntheticLibrary()
{
    // A private data folder, so a run never touches a user's files or log.
    folder = quillo::bench::scratchFolder ("quillo-bench-synthetic");
    useAsDataFolder();
    // Where every job of the processor looks for the library.
    file = PathProvider::forUser().getDatabaseFile();

    // The watched root exists, as a user's does: a window finding it missing would mark it
    // offline, a write that lands in whatever the benchmark measures next.
    const auto root = folder.getChildFile ("Library");
    QuilloDatabase db;
    if (! root.createDirectory() || ! db.open (file))
        return;
    LibraryStatement fill (db.connection(), fillSql);
    watchedFolderId = WatchedFolderRows::upsertWatchedFolder (db, root.getFullPathName(), "Library", false);
    fill.bind (1, watchedFolderId);
    fill.bind (2, files - 1);
    fill.bind (3, root.getFullPathName());
    ready = fill.stepDone() && db.execute ("ANALYZE");
}

SyntheticLibrary::~SyntheticLibrary()
{
    folder.deleteRecursively();
}

const SyntheticLibrary& SyntheticLibrary::get()
{
    static const SyntheticLibrary library;
    return library;
}
} // namespace quillo::bench
