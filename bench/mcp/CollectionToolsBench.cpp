// collection_list with counts and library_query of one smart collection through the tool
// handlers, on a 10,000-file library of sample packs (drum folders among them) with the
// built-in collections and six of the user's own. Each runs on a library whose stored
// collection membership is absent (as after scans by the tool program alone) and on one
// where a window has built it.
#include "bench/BenchRuns.h"
#include "app/settings/QuilloSettings.h"
#include "bench/library/SyntheticLibrary.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "mcp/cores/DefinitionLoad.h"
#include "mcp/cores/DefinitionReadTools.h"
#include "mcp/tools/LibraryQueryTools.h"
#include "tests/library/browse/SmartCollectionFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
using quillo::bench::percentile99;

// This has to agree with the recursion in the SQL below, which counts from 0 to 9,999. The fill
// compares the rows in the table with it and fails on a difference.
constexpr int libraryFiles = 10000;

// Ten folders per pack, each with its own words, types and instruments; every twelfth
// pack lies in a watched drum folder, and the drum folders of four packs are marked.
const char* const fillSql
    = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999),"
      " c(i, pack, folder, word, type, instruments) AS (SELECT i, 'Pack ' || (i / 10 % 83),"
      "   CASE i % 10 WHEN 0 THEN 'Drums/Kicks' WHEN 1 THEN 'Drums/Snares' WHEN 2 THEN 'Drums/Loops' WHEN 3 THEN 'Bass'"
      "    WHEN 4 THEN 'Chords' WHEN 5 THEN 'Pads' WHEN 6 THEN 'Melodies' WHEN 7 THEN 'Plucks' WHEN 8 THEN 'Arps' ELSE 'Tops' END,"
      "   CASE i % 10 WHEN 0 THEN 'Kick' WHEN 1 THEN 'Snare Roll' WHEN 2 THEN 'Groove' WHEN 3 THEN (CASE i % 3 WHEN 0 THEN 'Sub Bass'"
      "    WHEN 1 THEN 'Reese' ELSE 'Bassline' END) WHEN 4 THEN 'Chord Progression' WHEN 5 THEN 'Warm Pad' WHEN 6 THEN"
      "    (CASE i % 4 WHEN 0 THEN 'Lead Melody' WHEN 1 THEN 'Piano Riff' WHEN 2 THEN 'Rhodes Keys' ELSE 'Topline' END)"
      "    WHEN 7 THEN 'Pluck' WHEN 8 THEN 'Arp Sequence' ELSE 'Hihat Shaker' END,"
      "   CASE i % 10 WHEN 0 THEN 'drums' WHEN 1 THEN 'drums' WHEN 2 THEN 'drums;bass' WHEN 3 THEN 'bass' WHEN 4 THEN 'chord'"
      "    WHEN 5 THEN 'pad' WHEN 6 THEN (CASE i % 5 WHEN 0 THEN 'song' ELSE 'melody' END) WHEN 7 THEN 'plucks'"
      "    WHEN 8 THEN 'arpeggios' ELSE (CASE i % 3 WHEN 0 THEN '' ELSE 'drums' END) END,"
      "   CASE i % 10 WHEN 0 THEN 'Standard Kit' WHEN 1 THEN 'Standard Kit' WHEN 2 THEN 'Drums; Synth Bass'"
      "    WHEN 3 THEN 'Synth Bass' WHEN 4 THEN 'Electric Piano; Strings' WHEN 5 THEN 'Warm Pad; Choir Aahs'"
      "    WHEN 6 THEN 'Lead 1 (square); Piano' WHEN 7 THEN 'Pizzicato Strings' WHEN 8 THEN 'Synth Strings' ELSE 'Drums' END FROM n),"
      " f(i, root, folder, name, type, instruments) AS (SELECT i,"
      "   CASE WHEN i / 10 % 83 % 12 = 5 THEN '/bench/Drum Kits/' ELSE '/bench/Packs/' END || pack,"
      "   folder, (CASE i % 6 WHEN 0 THEN 'Dark ' WHEN 1 THEN 'Lofi ' WHEN 2 THEN (CASE WHEN i % 36 = 2 THEN 'Dark Techno ' ELSE 'Techno ' END)"
      "   WHEN 3 THEN 'Vintage ' ELSE '' END)"
      "   || word || ' ' || (i % 97) || ' ' || (90 + i % 70) || 'bpm.mid', type, instruments FROM c)"
      " INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added, key, tempo, duration,"
      "   track_count, note_count, rating, genre, midi_classification, time_signature, instruments_data)"
      " SELECT name, root || '/' || folder || '/' || name, CASE WHEN root LIKE '/bench/Drum Kits/%' THEN ?2 ELSE ?1 END,"
      "   folder || '/' || name, 1,"
      "   CASE i % 12 WHEN 0 THEN 'C' WHEN 1 THEN 'C#' WHEN 2 THEN 'D' WHEN 3 THEN 'Eb' WHEN 4 THEN 'E' WHEN 5 THEN 'F'"
      "    WHEN 6 THEN 'F#' WHEN 7 THEN 'G' WHEN 8 THEN 'Ab' WHEN 9 THEN 'A' WHEN 10 THEN 'Bb' ELSE 'B' END"
      "   || CASE WHEN i / 12 % 2 = 0 THEN ' major' ELSE ' minor' END,"
      "   90 + i % 70, (i % 8 + 1) * 2.0, 1 + i % 4, 16 + i % 300, i % 6,"
      "   CASE i % 5 WHEN 0 THEN 'House' WHEN 1 THEN 'House;Techno' WHEN 2 THEN 'Hip Hop' WHEN 3 THEN 'Ambient' ELSE 'Pop' END,"
      "   type, CASE WHEN i % 10 = 0 THEN '6/8' ELSE '4/4' END, instruments FROM f";

// The data folder and library of the tool calls, for one benchmark: other benches of the
// same run set their own.
class ScopedToolHome
{
public:
    // In the initialiser list the name dataHome inside the brackets is the parameter, not the
    // member it hides.
    ScopedToolHome (const juce::File& dataHome, const juce::File& database)
        : dataHome ("XDG_DATA_HOME", dataHome.getFullPathName()), library ("QUILLO_MCP_DB", database.getFullPathName())
    {
    }

private:
    struct Variable
    {
        // Only the pointer to the name is kept, so it must outlive the object; the callers here
        // pass string literals.
        Variable (const char* variableName, const juce::String& value) : name (variableName)
        {
            // The old value is copied into a string, because the pointer from getenv may no longer
            // be valid after setenv.
            if (const auto* old = std::getenv (name))
                previous = old;
            ::setenv (name, value.toRawUTF8(), 1);
        }
        ~Variable()
        {
            // A variable that was not set before is removed again rather than left empty, since a
            // program can tell the two apart. The optional keeps that difference.
            if (previous)
                ::setenv (name, previous->c_str(), 1);
            else
                ::unsetenv (name);
        }
        const char* name;
        std::optional<std::string> previous;
    };
    // The two are set in this order and put back in the reverse one when the object goes.
    Variable dataHome, library;
};

struct CollectionLibrary
{
    juce::File folder;
    juce::File withoutMembership, withMembership;
    bool ready = false;

    static CollectionLibrary& get()
    {
        // The library is built at the first call and shared by all benchmarks and repetitions
        // after it. The folder is deleted when the process ends.
        static CollectionLibrary library;
        return library;
    }

    ~CollectionLibrary() { folder.deleteRecursively(); }

private:
    CollectionLibrary()
    {
        folder = quillo::bench::scratchFolder ("quillo-bench-collections");
        withoutMembership = folder.getChildFile ("plain.db");
        withMembership = folder.getChildFile ("built.db");
        // The scratch folder must be the data home before the settings are written, or the
        // collections would go into the user's own. It stays so to the end of the constructor,
        // because buildMembership loads the configured collections again.
        const ScopedToolHome home (folder, withoutMembership);
        QuilloSettings().setFlexibleCollections (juce::JSON::parse (quillo::test::userCollectionsJson));
        // The order matters: the copy is taken after the fill has closed its database and before
        // any membership is built. The two files thus hold the same rows and differ only in what
        // buildMembership adds.
        ready = fill (withoutMembership) && withoutMembership.copyFileTo (withMembership) && buildMembership (withMembership);
    }

    static bool fill (const juce::File& file)
    {
        QuilloDatabase db;
        if (! db.open (file))
            return false;
        const auto packs = WatchedFolderRows::upsertWatchedFolder (db, "/bench/Packs", "Packs", false);
        const auto kits = WatchedFolderRows::upsertWatchedFolder (db, "/bench/Drum Kits", "Drum Kits", true);
        // Row 50 as an example: pack 50 / 10 % 83 = 5, and 5 % 12 = 5 puts it under the drum kits.
        // Its path is /bench/Drum Kits/Pack 5/Drums/Kicks/Techno Kick 50 140bpm.mid, with the key
        // D major. No path occurs twice: the same pack and folder return every 830 rows and the
        // same i % 97 every 97, so both agree again only after 80,510 rows.
        LibraryStatement insert (db.connection(), fillSql);
        // The first parameter is the folder of the ordinary packs and the second that of the drum
        // kits, as the CASE on the root expects.
        insert.bind (1, packs);
        insert.bind (2, kits);
        if (! insert.stepDone() || LibraryCounts::getMidiFileCount (db) != libraryFiles)
            return false;
        // These four must be packs that lie under /bench/Packs. Numbers that leave 5 when divided
        // by 12, such as 5, 17 or 29, lie under the drum kits and would make a path with no files.
        for (const auto* pack : { "Pack 1", "Pack 20", "Pack 33", "Pack 61" })
            if (! WatchedFolderRows::addDrumSubfolderPath (db, packs, "/bench/Packs/" + juce::String (pack) + "/Drums"))
                return false;
        // ANALYZE gives SQLite's query planner its statistics. It runs before the file is copied,
        // so both libraries have them.
        return LibraryCounts::bumpLibraryContentSeq (db) && db.execute ("ANALYZE");
    }

    // What a window's count pass and membership builds leave behind.
    static bool buildMembership (const juce::File& file)
    {
        QuilloDatabase db;
        if (! db.open (file))
            return false;
        // The collections come from the settings written in the constructor, so this needs the
        // scoped data home to be in force. A result of zero counts as a failed build.
        return quillo::test::buildMembershipAsAWindow (db, quillo::mcp::loadConfiguredCollections()) > 0;
    }
};

const juce::File& libraryFor (const benchmark::State& state)
{
    const auto& library = CollectionLibrary::get();
    // The first benchmark argument chooses the file: 0 for the library without stored membership,
    // 1 for the one with it. Both benchmarks below must therefore keep it as their first argument.
    return state.range (0) != 0 ? library.withMembership : library.withoutMembership;
}

void BM_CollectionListWithCounts (benchmark::State& state)
{
    if (! CollectionLibrary::get().ready)
        return state.SkipWithError ("could not build the library");
    const auto& file = libraryFor (state);
    // The tool takes the file as an argument here, but the environment names the same one, so that
    // both ways lead to one library.
    const ScopedToolHome home (CollectionLibrary::get().folder, file);
    const auto call = juce::JSON::parse (R"({"with_counts": true})");
    juce::String failure;
    for (auto _ : state)
    {
        const auto result = quillo::mcp::toolCollectionList (file, call);
        // Thirteen is the built-in collections plus the six of the user's own, so adding to either
        // set means changing it. On a mismatch the whole result is kept and reported after the
        // loop.
        if (! (bool) result["ok"] || result["collections"].size() != 13)
            failure = juce::JSON::toString (result, true);
        benchmark::DoNotOptimize (result);
    }
    if (failure.isNotEmpty())
        state.SkipWithError (("collection_list failed: " + failure).toRawUTF8());
}
// Each repetition runs one iteration and so gives one sample, and the p99 is taken over the
// repetitions. More iterations in a repetition would be averaged first and hide the slow calls.
BENCHMARK (BM_CollectionListWithCounts)
    ->ArgName ("stored")
    ->Arg (0)
    ->Arg (1)
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (30))
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);

// The first page of 50 of a dense built-in collection, of a sparse one matched by path
// words, and of one matched by type alone; with and without the total.
void BM_LibraryQueryCollection (benchmark::State& state)
{
    if (! CollectionLibrary::get().ready)
        return state.SkipWithError ("could not build the library");
    // This is set up before the timed loop and puts the environment back when the benchmark
    // returns.
    const ScopedToolHome home (CollectionLibrary::get().folder, libraryFor (state));
    const char* const collections[] = { "melody", "dark_techno", "bass_types" };
    // The pieces join into one JSON object, for example {"limit": 50, "with_total": true,
    // "collection": "dark_techno"}.
    const auto call = juce::JSON::parse (R"({"limit": 50, "with_total": )" + juce::String (state.range (2) != 0 ? "true" : "false")
                                         + R"(, "collection": ")" + collections[state.range (1)] + "\"}");
    // The rows are either the result itself, when it is an array, or its files member.
    const auto rowsOf = [] (const juce::var& result) { return result.isArray() ? result.size() : result["files"].size(); };
    juce::String failure;
    for (auto _ : state)
    {
        // A refusal by the tool arrives as an exception. It is turned into a failure text so that
        // the loop ends normally and the other variants still run.
        try
        {
            const auto result = quillo::mcp::toolLibraryQuery (call);
            // A full page is required, so each of the three collections must match at least 50
            // files. For comparison, 278 file names begin with Dark Techno, one in every 36.
            if (rowsOf (result) != 50)
                failure = "rows: " + juce::String (rowsOf (result));
            benchmark::DoNotOptimize (result);
        }
        catch (...)
        {
            failure = "the tool refused the call";
        }
    }
    // The label shows the collection by name, since the argument is only its index in the array
    // above.
    state.SetLabel (collections[state.range (1)]);
    if (failure.isNotEmpty())
        state.SkipWithError (("library_query failed: " + failure).toRawUTF8());
}
// The product gives 2 * 3 * 2 = 12 variants. The second range has to stay within the collections
// array.
BENCHMARK (BM_LibraryQueryCollection)
    ->ArgNames ({ "stored", "collection", "total" })
    ->ArgsProduct ({ { 0, 1 }, { 0, 1, 2 }, { 0, 1 } })
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (30))
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond);
} // namespace
