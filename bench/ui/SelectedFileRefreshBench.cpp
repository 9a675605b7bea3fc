// One selection change on the message thread: the record read, the inspector's refresh
// (its range job only queued) and ten panels that take the file, alternating between
// two 5,000-note files of a real library. Goal: under 2 ms.
#include "bench/BenchRuns.h"
#include "bench/master/BenchDoruvuFiles.h"
#include "master/processor/MasterProcessor.h"
#include "ui/session/WindowModel.h"
#include "ui/session/WindowSession.h"
#include "library/db/QuilloDatabase.h"
#include "ui/browse/FileTableModel.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/shell/drawer/DrawerSelection.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdlib>

namespace
{
using namespace quillo::ui;

// Writes 5,000 notes, one every 120 ticks and each 100 long, climbing from pitch 36 to 83 and
// starting over every 48 notes. The parent folder is created first because the output stream does
// not make missing folders.
juce::File writeFile (const juce::File& file)
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < 5000; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 48, (juce::uint8) 100), i * 120);
        track.addEvent (juce::MidiMessage::noteOff (1, 36 + i % 48), i * 120 + 100);
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    midi.writeTo (out);
    return file;
}

void BM_SelectedFileRefresh (benchmark::State& state)
{
    const auto home = quillo::bench::makeBenchDataHome();
    {
        // This inner block ends the processor, session, database connection and workers before the
        // data home is deleted below it.
        QuilloMasterProcessor processor;
        quillo::ui::WindowSession session { processor };
        QuilloDatabase db;
        if (! db.open (processor.getDatabaseFile()))
        {
            state.SkipWithError ("no library");
            return;
        }
        const auto folder = home.getChildFile ("midi");
        std::vector<std::int64_t> ids;
        for (const auto* name : { "a.mid", "b.mid" })
        {
            const auto file = writeFile (folder.getChildFile (name));
            // ?1 is used twice, so the file name also serves as the relative path.
            LibraryStatement insert (db.connection(), "INSERT INTO midi_files (file_name, file_path, relative_path,"
                                                               " date_added) VALUES (?1, ?2, ?1, 1)");
            insert.bind (1, file.getFileName());
            insert.bind (2, file.getFullPathName());
            if (! insert.stepDone())
            {
                state.SkipWithError ("no file row");
                return;
            }
            // SQLite keeps the last row id per connection, so it is read from the inserting
            // connection before the next insert.
            ids.push_back ((std::int64_t) sqlite3_last_insert_rowid (db.connection()));
        }
        // There is no WHERE clause, so every row in the table gets these values.
        db.execute ("UPDATE midi_files SET note_count = 5000, time_signature = '4/4'");

        quillo::ui::WindowWorkers workers;

        InspectorPanel inspector { workers, std::make_shared<std::atomic<bool>> (false) };
        inspector.setSize (400, 186);
        inspector.transformProvider = [] { return TransformChain {}; };
        int revision = 0;
        // Captures the local by reference, so the inspector sees each value the timed loop stores
        // in it.
        inspector.revisionProvider = [&revision] { return revision; };
        FileTableModel table;
        LoopRegionStore store (home.getChildFile ("loop_regions.json"));
        auto& windowModel = session.model();
        // The model is given the address of the store and a way to reach the table, so both are
        // declared before it and outlive it.
        SelectedFileModel model ({ session.audition(), session.library(), inspector, windowModel.selection(), windowModel.audition(), &store, nullptr,
                                   [&table] { return &table; }, {}, [] { return false; }, {} });
        int taken = 0;
        std::array<DrawerSelection::Follower, DrawerSelection::panelCount> followers;
        for (auto& panel : followers)
            panel.setFile = [&taken] (const LibraryBrowse::FileRecord&, const juce::String&) { ++taken; };
        followers[0].applyLoopRegion = [&taken] { ++taken; }; // the tenth stand-in
        DrawerSelection panels (windowModel.selection());
        panels.follow (std::move (followers));

        size_t turn = 0;
        for (auto _ : state)
        {
            // The index goes 0, 1, 0, 1, so no pass selects the file that is already selected.
            model.update (ids[turn++ % 2]);
            // Carries the selection's preview revision over to the inspector's provider, ready for
            // the next update.
            revision = windowModel.selection().previewRevision();
        }
        benchmark::DoNotOptimize (taken);
        // The updates leave range reads queued, so they are stopped before the objects here go
        // away and the files are deleted.
        inspector.stopRangeReads();
    }
    home.deleteRecursively();
}
BENCHMARK (BM_SelectedFileRefresh)->Unit (benchmark::kMicrosecond)->Iterations (quillo::bench::smokeRuns (200));
} // namespace
