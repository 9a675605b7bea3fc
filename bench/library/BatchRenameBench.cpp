// Batch rename: a 2,000-file batch (files per second, syncs per file) and the journal
// repair of one 200-file block in a 50,000-file folder, as the library open runs it.
#include "bench/BenchRuns.h"
#include "library/db/QuilloDatabase.h"
#include "library/rename/BatchRenameRunner.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
// A private data and library folder, so a run never touches a user's files.
struct RenameBenchFolder
{
    explicit RenameBenchFolder (int fileCount)
    {
        root = quillo::bench::scratchFolder ("quillo-bench-rename");
        ::setenv ("XDG_DATA_HOME", root.getFullPathName().toRawUTF8(), 1);
        files = root.getChildFile ("Files");
        files.createDirectory();
        db.open (root.getChildFile ("db").getChildFile ("Quillo_Library.db"));
        // One transaction for all the inserts; with 50,000 files, a commit each would dominate the
        // setup.
        db.execute ("BEGIN IMMEDIATE");
        // ?1 stands for both the file name and the relative path, so two binds fill three columns.
        LibraryStatement insert (db.connection(), "INSERT INTO midi_files (file_name, file_path, relative_path, date_added)"
                                                           " VALUES (?1, ?2, ?1, 1)");
        for (int i = 0; i < fileCount; ++i)
        {
            const auto file = files.getChildFile ("f" + juce::String (i) + ".mid");
            // The rename needs real files on disk, but the content is only a placeholder and no
            // valid MIDI.
            file.replaceWithText ("x");
            // SQLite takes new bindings only on a statement that has been reset since its last
            // step.
            insert.resetAndClear();
            insert.bind (1, file.getFileName());
            insert.bind (2, file.getFullPathName());
            insert.step();
        }
        insert.reset();
        db.execute ("COMMIT");
    }

    ~RenameBenchFolder()
    {
        // The database is closed first, so its file is not deleted while the connection is open.
        db.close();
        root.deleteRecursively();
    }

    // Pairs the first count rows, in id order, with the new names g0.mid, g1.mid and so on,
    // numbered by the list's size before each push. Fewer rows give a shorter list.
    std::vector<BatchRenameRunner::Item> items (int count)
    {
        std::vector<BatchRenameRunner::Item> list;
        LibraryStatement rows (db.connection(), "SELECT id, file_path FROM midi_files ORDER BY id LIMIT ?1");
        rows.bind (1, count);
        while (rows.stepRow())
            list.push_back ({ rows.columnInt64 (0), rows.columnText (1), "g" + juce::String (list.size()) + ".mid" });
        return list;
    }

    juce::File journals() const { return root.getChildFile ("rename_journal"); }

    juce::File root, files;
    QuilloDatabase db;
};

void batchOf2000 (benchmark::State& state)
{
    const int count = quillo::bench::smokeSized (2000, 200);
    RenameBenchFolder bench (count);
    const auto items = bench.items (count);
    // Stays false throughout, so the run is never asked to stop early.
    const std::atomic<bool> stop { false };
    for (auto _ : state)
    {
        const auto result = BatchRenameRunner::run (items, bench.db, bench.journals(), stop, {});
        benchmark::DoNotOptimize (result.renamed.size());
    }
    // Per block: its records and two markers, one folder sync and one commit; then the done marker.
    int journalLines = 0;
    // trimEnd() matters here: a newline at the end of the journal would otherwise count as one
    // more, empty line.
    for (const auto& journal : bench.journals().findChildFiles (juce::File::findFiles, false, "*.jsonl"))
        journalLines += juce::StringArray::fromLines (journal.loadFileAsString().trimEnd()).size();
    // Rounds up, so a part-filled block counts as a whole one: at a limit of 200, 450 files make
    // (450 + 199) / 200 = 3 blocks.
    const int blocks = (count + (int) BatchRenameRunner::blockLimit - 1) / (int) BatchRenameRunner::blockLimit;
    state.counters["files/s"] = benchmark::Counter ((double) count, benchmark::Counter::kIsRate);
    // Worked out from the journal, not measured: one sync per journal line, plus a folder sync and
    // a commit per block. At 200 files per block, 2,000 files make 2,000 records, 20 markers and a
    // done marker; with 20 more syncs that is 2,041 / 2,000, about 1.02.
    state.counters["syncs/file"] = (double) (journalLines + 2 * blocks) / count;
}
// One iteration only, because the items hold the old paths and a second run would no longer find
// the files there.
BENCHMARK (batchOf2000)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

void repairOf200In50000 (benchmark::State& state)
{
    // The smoke size must stay at 200 or more, or the journal below would cover fewer files than
    // the name says.
    RenameBenchFolder bench (quillo::bench::smokeSized (50000, 1000));
    const auto items = bench.items (200);
    // A run cut off after block 1's final marker: every file at its temporary name.
    bench.journals().createDirectory();
    juce::String text;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const juce::File old (items[i].path);
        // The first file, f0.mid, becomes f0.mid.quillo-rename-1-0. Only the disk changes here;
        // the database rows keep the old path.
        const auto temp = old.getSiblingFile (old.getFileName() + ".quillo-rename-1-" + juce::String ((int) i));
        old.moveFileTo (temp);
        // The JSON is put together without escaping, so the paths must hold no quotes or
        // backslashes.
        text << "{\"id\":" << juce::String (items[i].id) << ",\"old\":\"" << old.getFullPathName() << "\",\"new\":\""
             << old.getSiblingFile (items[i].newName).getFullPathName() << "\",\"temp\":\"" << temp.getFullPathName()
             << "\",\"block\":1}\n";
    }
    // Written after all 200 records, since it marks the block's list as complete.
    text << "{\"final\":1}\n";
    bench.journals().getChildFile ("1700000000000.jsonl").replaceWithText (text);

    for (auto _ : state)
        BatchRenameRunner::repairFromJournal (bench.db, bench.journals());
}
// The cut-off state is set up once, before the loop, so a second iteration would time a folder
// already repaired.
BENCHMARK (repairOf200In50000)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
