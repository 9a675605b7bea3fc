// A changed folder of 1,999 library files dragged out of the window: the drag start
// (file query, sort, change test and the first slice) on the message thread, the
// longest later timer slice (goal: under 8 ms), and the files per second until the
// worker has rendered the whole mirrored copy. Its own data folder under the
// temporary folder; needs a display only for JUCE's fonts (xvfb-run).
#include "bench/BenchRuns.h"
#include "app/settings/QuilloSettings.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/files/FilesInOut.h"
#include "ui/shell/files/FolderDragOut.h"
#include "ui/shell/files/FolderDragSnapshot.h"

#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>

namespace
{
const int dragFileCount = quillo::bench::smokeSized (1999, 200);

using quillo::bench::pump;

// Writes 32 notes on channel 1, one every 240 ticks (an eighth note at 480 ticks per quarter),
// each 200 ticks long, so no two overlap. The pitch stays within 48 to 71: seed 0 gives 48, 55,
// 62, 69, then 48 + 28 % 24 = 52. Seeds that differ by a multiple of 24 give the same notes.
void writeMidi (const juce::File& file, int seed)
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < 32; ++i)
    {
        const int note = 48 + (seed + i * 7) % 24;
        track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), i * 240);
        track.addEvent (juce::MidiMessage::noteOff (1, note), i * 240 + 200);
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    // The output stream does not create missing parent folders, so without this the open would
    // fail and nothing would be written.
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    if (out.openedOk())
    {
        // JUCE opens an existing file for writing at its end; going back to 0 and truncating
        // replaces the old content instead of appending to it.
        out.setPosition (0);
        out.truncate();
        midi.writeTo (out);
    }
}

// The data folder points at a fresh temporary one while the benchmark runs.
struct ScopedDataHome
{
    // The folder member is initialised before this body runs, so its path is ready for setenv. The
    // old value is copied into a String first, because the pointer from getenv may not outlive the
    // setenv call.
    ScopedDataHome()
    {
        if (const char* current = std::getenv ("XDG_DATA_HOME"))
            saved = current, had = true;
        ::setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedDataHome()
    {
        if (had)
            ::setenv ("XDG_DATA_HOME", saved.toRawUTF8(), 1);
        else
            ::unsetenv ("XDG_DATA_HOME");
        folder.deleteRecursively();
    }
    juce::File folder = quillo::bench::scratchFolder ("quillo-drag-bench");
    juce::String saved;
    // Tells a variable that was unset from one that was set but empty, so the destructor can
    // restore either state exactly.
    bool had = false;
};

void BM_FolderDragPreparation (benchmark::State& state)
{
    // Must stay the first local: it is then destroyed last, after the settings, the processor and
    // the editor, on the early return as well.
    ScopedDataHome home;
    QuilloSettings settings;
    settings.writeObject (juce::var (new juce::DynamicObject()));
    settings.setValue ("updateCheckUrl", "http://127.0.0.1:9/none");
    auto processor = std::make_unique<QuilloMasterProcessor>();
    pump (1500);
    const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi").getChildFile ("Pack");
    {
        QuilloDatabase db;
        if (! db.open (processor->getDatabaseFile()))
        {
            state.SkipWithError ("the library did not open");
            return;
        }
        const auto folderId = WatchedFolderRows::upsertWatchedFolder (db, folder.getFullPathName(), "Pack", false);
        // One transaction around all the inserts; otherwise SQLite would commit every row on its
        // own, which makes the setup far slower.
        db.execute ("BEGIN");
        for (int i = 0; i < dragFileCount; ++i)
        {
            // Spreads the files over ten subfolders by the last digit of the index: file 13
            // becomes part3/clip 13.mid.
            const auto file = folder.getChildFile ("part" + juce::String (i % 10)).getChildFile ("clip " + juce::String (i) + ".mid");
            writeMidi (file, i);
            // Every row gets a semitone_offset of 1, the one edit that sets the library's entry
            // apart from the plain file on disk.
            LibraryStatement insert (db.connection(), "INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path,"
                                                               " date_added, semitone_offset) VALUES (?1, ?2, ?3, ?1, 1, 1)");
            insert.bind (1, file.getFileName());
            insert.bind (2, file.getFullPathName());
            insert.bind (3, folderId);
            insert.stepDone();
        }
        db.execute ("COMMIT");
    }
    auto editor = std::make_unique<QuilloBrowseEditor> (*processor);
    pump (500);

    double startMs = 0, longestSliceMs = 0, filesPerSecond = 0;
    int rounds = 0;
    for (auto _ : state)
    {
        // Another folder first, so every round builds a new preparer.
        editor->getFilesInOut().getFolderDrag().beginFolderDragPreparation (folder.getParentDirectory());
        // Both the drag start and the files per second count from here, so the rate also includes
        // the start and all the slices.
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        editor->getFilesInOut().getFolderDrag().beginFolderDragPreparation (folder);
        const auto t1 = juce::Time::getMillisecondCounterHiRes();
        startMs += t1 - t0;
        // Calls the slices back to back instead of waiting for a timer, until the snapshot is
        // gone. The longest one is kept over all rounds, not averaged.
        while (editor->getFilesInOut().getFolderDrag().getFolderDragSnapshot() != nullptr)
        {
            const auto s0 = juce::Time::getMillisecondCounterHiRes();
            editor->getFilesInOut().getFolderDrag().advanceFolderDragPreparation();
            longestSliceMs = juce::jmax (longestSliceMs, juce::Time::getMillisecondCounterHiRes() - s0);
        }
        auto* prep = editor->getFilesInOut().getFolderDrag().getFolderDragPreparer();
        // Sleeps without running the message loop, so the worker has to finish without the message
        // thread. A null preparer skips the wait and adds 0 to the rate.
        while (prep != nullptr && ! prep->finished.load())
            juce::Thread::sleep (2);
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - t0) / 1000.0;
        filesPerSecond += prep != nullptr ? prep->copied.load() / seconds : 0.0;
        ++rounds;
    }
    state.counters["dragStartMs"] = startMs / juce::jmax (1, rounds);
    state.counters["longestSliceMs"] = longestSliceMs;
    state.counters["filesPerSecond"] = filesPerSecond / juce::jmax (1, rounds);
    // The editor was built on a reference to the processor, so it has to go first.
    editor.reset();
    processor.reset();
    pump (50);
}
} // namespace

BENCHMARK (BM_FolderDragPreparation)->Unit (benchmark::kMillisecond)->Iterations (quillo::bench::smokeRuns (3));
