// Selecting, in the genre editor, a genre that tags every file of a 200,000-file library:
// from the click until the matching-folders preview shows (its counts read on the
// session's workers) should stay under 200 ms. The library lives in a private data
// folder of its own.
#include "bench/BenchRuns.h"
#include "library/db/WatchedFolderRows.h"
#include "ui/session/WindowSession.h"
#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "core/genres/GenreManager.h"
#include "library/db/QuilloDatabase.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/genres/GenreEditorPanel.h"
#include "ui/genres/GenreMatchingPreview.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
const char* const fillSql = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199999)"
                            " INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added, genre)"
                            " SELECT 'f' || i || '.mid', '/bench/Genres/Pack' || (i % 400) || '/Sub' || (i % 7) || '/f' || i || '.mid',"
                            "   ?1, 'f' || i || '.mid', 1, CASE i % 3 WHEN 0 THEN 'House;Deep' ELSE 'House' END FROM n";

// Points the data folder at a fresh one for its lifetime and puts the old one back.
struct PrivateDataFolder
{
    PrivateDataFolder()
    {
        if (const char* old = std::getenv ("XDG_DATA_HOME"))
            previous = old;
        folder = quillo::bench::scratchFolder ("quillo-bench-genres");
        ::setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~PrivateDataFolder()
    {
        folder.deleteRecursively();
        if (previous.isNotEmpty())
            ::setenv ("XDG_DATA_HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("XDG_DATA_HOME");
    }
    juce::File folder;
    juce::String previous;
};

void BM_GenreEditor_SelectGenreTaggingEveryFile (benchmark::State& state)
{
    PrivateDataFolder data;
    {
        QuilloDatabase db;
        if (! db.open (PathProvider::forUser().getDatabaseFile()))
        {
            state.SkipWithError ("no library");
            return;
        }
        LibraryStatement fill (db.connection(), fillSql);
        fill.bind (1, WatchedFolderRows::upsertWatchedFolder (db, "/bench/Genres", "Genres", false));
        if (! fill.stepDone())
        {
            state.SkipWithError ("the rows were not written");
            return;
        }
    }
    QuilloSettings settings;
    settings.writeObject (juce::var (new juce::DynamicObject()));
    settings.setValue ("updateCheckUrl", "http://127.0.0.1:9/none");
    auto processor = std::make_unique<QuilloMasterProcessor>();
    for (int i = 0; i < 200 && processor->getLibraryOperations().getConnection() == nullptr; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    if (processor->getLibraryOperations().getConnection() == nullptr)
    {
        state.SkipWithError ("the library did not open");
        return;
    }
    GenreDefinition house, ambient;
    house.name = "House";
    house.keywords = { "house" };
    house.pinnedFolders = { "/bench/Genres/Pack1", "/bench/Genres/Pack2" };
    ambient.name = "Ambient";
    processor->getGenreManager().loadFromConfiguration (juce::Array<juce::var> { ambient.toVar(), house.toVar() });

    {
        quillo::ui::WindowSession session { *processor };
        quillo::ui::GenreEditorPanel panel (session.library(), std::make_shared<std::atomic<bool>> (false));
        panel.setSize (880, 620);
        // Runs the message loop until the preview shows rows; false when it did not within
        // a time only a fault reaches.
        const auto previewShown = [&panel]
        {
            const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;
            while (panel.getMatchingPreview().entries.empty())
            {
                if (juce::Time::getMillisecondCounterHiRes() > deadline)
                    return false;
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            }
            return true;
        };
        panel.getGenreList().selectRow (1);
        const bool opened = previewShown(); // the files per genre counted as the editor opened
        if (! opened)
            state.SkipWithError ("the preview did not show");
        for (auto _ : state)
        {
            if (! opened)
                break;
            panel.getGenreList().selectRow (0); // Ambient: no files
            const double started = juce::Time::getMillisecondCounterHiRes();
            panel.getGenreList().selectRow (1);
            if (! previewShown())
            {
                state.SkipWithError ("the preview did not show");
                break;
            }
            state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);
        }
        state.counters["rows"] = (double) panel.getMatchingPreview().entries.size();
    }
    processor.reset();
    quillo::master::LibraryWorkers::waitForAll (60000);
}
BENCHMARK (BM_GenreEditor_SelectGenreTaggingEveryFile)->UseManualTime()->Iterations (quillo::bench::smokeRuns (10))->Unit (benchmark::kMillisecond);
} // namespace
